/*
 * Runs the "Tablas" page. Each Refresh finds the current table in the catalogue and makes sure it
 * has a TableType style row. It then shows the table in a TResultTableView held in a
 * QStackedWidget, and reuses the view made earlier for the same catalogue position while the
 * manager's Revision and the style stay the same. Style setters go through changeStyle, which
 * posts the row and calls Refresh; the stored style then differs from the cached one, so a fresh
 * view replaces the old. Copy, print and export never read the views: they draw the table again
 * into their own QTextDocument, or add it to one TTableWorkbook kept for the session.
 */
#include "tfrmtablas.h"

#include "errors.h"
#include "messages.h"
#include "resulttablemodel.h"
#include "resulttableview.h"
#include "richtextstyles.h"
#include "shellopen.h"
#include "statusreport.h"
#include "tablerender.h"
#include "tableworkbook.h"
#include "tdtm.h"
#include "tfrmconfigtable.h"
#include "ttablasmgr.h"
#include "workbookfiledialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

// m_sheet starts at the frame's own style sheet, so StyleSheet() always has one to return.
TfrmTablas::TfrmTablas(Tdtm &dtm, TTablasMgr &mgr, QWidget *parent)
    : TFrameTab(parent), m_dtm(dtm), m_mgr(mgr), m_ownSheet(std::make_unique<TTextStyleSheet>()),
      m_sheet(m_ownSheet.get()), m_views(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("frmTablas"));
    SetContent(m_views);
    // The actions must exist before newView, which adds Actions() to every view's context menu;
    // otherwise the views would get null actions.
    createActions();
    // The blank view is the first one in the stack and is shown whenever there is no table, so
    // RichView is never null.
    m_blank = newView();
    m_richView = m_blank;
    UpdateActions();
}

// Each view gets the four page commands as its context menu. The stack takes it as a child, so
// deleting the frame deletes every view.
TResultTableView *TfrmTablas::newView()
{
    auto *view = new TResultTableView(m_views);
    view->setObjectName(QStringLiteral("RichView"));
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    view->addActions(Actions());
    m_views->addWidget(view);
    return view;
}

TfrmTablas::~TfrmTablas() = default;

void TfrmTablas::createActions()
{
    // A null slot means the caller connects the action itself, as for actExport and actExportAll,
    // whose handlers return values and so do not fit the void() member type.
    auto make = [this](const QString &name, const QString &caption, const QString &hint,
                       void (TfrmTablas::*slot)()) {
        auto *action = new QAction(caption, this);
        action->setObjectName(name);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        if (slot)
            connect(action, &QAction::triggered, this, slot);
        return action;
    };
    actPrint = make(QStringLiteral("actPrint"), QStringLiteral("Imprimir tabla"),
                    QStringLiteral("Imprimir tabla"), &TfrmTablas::printWithDialog);
    actExport = make(QStringLiteral("actExport"), QStringLiteral("Exportar a Excel"),
                     QStringLiteral("Exportar a Excel"), nullptr);
    connect(actExport, &QAction::triggered, this, [this] { ExportTable(); });
    actColores = make(QStringLiteral("actColores"), QStringLiteral("Aspecto"),
                      QStringLiteral("Cambia los colores y fuente de la tabla"),
                      &TfrmTablas::ShowStyleDialog);
    actCopy = make(QStringLiteral("actCopy"), QStringLiteral("Copiar"),
                   QStringLiteral("Copiar la tabla al portapapeles"), &TfrmTablas::CopyTable);
    actExportAll = make(QStringLiteral("actExportAll"), QStringLiteral("Exportar todas las tablas"),
                        QStringLiteral("Exporta todas las tablas a un libro de Excel, una hoja por tabla"), nullptr);
    connect(actExportAll, &QAction::triggered, this, [this] { ExportAllTables(); });
}

IStatusReport &TfrmTablas::StatusReport() const
{
    // Without a report, IStatusReport::none() is returned, so callers never test for null.
    return m_report ? *m_report : IStatusReport::none();
}

void TfrmTablas::SetStyleSheet(TTextStyleSheet *sheet)
{
    // Null goes back to the frame's own sheet. Views drawn with the previous sheet are dropped so
    // the next Refresh draws with the new one.
    m_sheet = sheet ? sheet : m_ownSheet.get();
    DropRendered();
}

TTextStyleSheet &TfrmTablas::StyleSheet() const
{
    return *m_sheet;
}

QString TfrmTablas::DesignsFile() const
{
    if (!m_designsFile.isEmpty())
        return m_designsFile;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("DiseñoTabla.xml"));
}

QString TfrmTablas::ExportFile() const
{
    return m_exportFile;
}

TResultTable *TfrmTablas::CurrentResultTable() const
{
    return m_mgr.Table(CurrentTable());
}

TTableStyle TfrmTablas::CurrentStyle() const
{
    const TResultTable *table = CurrentResultTable();
    // OfTable reads the stored row for the table's Id; with no table shown, the default style is
    // returned.
    return table ? TTableStyle::OfTable(m_dtm.tblTableType, table->Id) : TTableStyle();
}

void TfrmTablas::ShowGroup(int group)
{
    // ShowGroupOf does the switching. The quick-help line is shown only when the group exists and
    // the callback is set.
    const TTableGroup *shown = ShowGroupOf(Groups(), group);
    if (shown && ShowQuickHelp)
        ShowQuickHelp(shown->HelpLine);
}

void TfrmTablas::Refresh()
{
    // Generation is requested only when there are tables to generate and the main window gave a
    // way to do it.
    if (!m_mgr.Generated() && m_mgr.TableCount() > 0 && PrepareResults)
        PrepareResults();
    // A new Revision means a new generation, so every cached view belongs to stale data. For
    // example, Revision going from 3 to 4 drops them all before the current table is drawn again.
    if (m_renderedRevision != m_mgr.Revision()) {
        DropRendered();
        m_renderedRevision = m_mgr.Revision();
    }
    const TResultTable *table = CurrentResultTable();
    if (!table) {
        showView(m_blank);
        UpdateActions();
        return;
    }
    TDataSet &styles = m_dtm.tblTableType;
    TTableStyle style;
    // With the data set inactive the table is drawn with the default style, and no row is written.
    if (styles.Active()) {
        // The defaults stored for a table shown the first time are not a
        // change of the user's: the plan stays unmodified.
        const bool modified = m_dtm.PlanModified();
        if (LocateOrAppendStyleRow(styles, table->Id))
            m_dtm.SetPlanModified(modified);
        style = TTableStyle::FromRow(styles);
    }
    // A view of its own per generation and style; shown again as it was.
    Rendered &rendered = m_rendered[CurrentTable()];
    if (!rendered.view || !(rendered.style == style)) {
        TResultTableView *view = newView();
        view->SetTableModel(new TResultTableModel(m_mgr, *table, style, *m_sheet));
        // The new view is made current before the old one is deleted, so the stack never has a
        // deleted widget current.
        showView(view);
        delete rendered.view;
        rendered.view = view;
        rendered.style = style;
    } else {
        showView(rendered.view);
    }
    UpdateActions();
}

int TfrmTablas::RenderedCount() const
{
    return int(m_rendered.size());
}

void TfrmTablas::DropRendered()
{
    // The blank view is shown first so m_richView never points at a view deleted just below.
    showView(m_blank);
    for (auto &[position, rendered] : m_rendered)
        delete rendered.view;
    m_rendered.clear();
}

void TfrmTablas::showView(TResultTableView *view)
{
    m_richView = view;
    m_views->setCurrentWidget(view);
}

void TfrmTablas::UpdateActions()
{
    // Only export can be disabled. An empty export file stays enabled because the first export
    // asks for a path; a set one must be writable per TTableWorkbook::CanWrite.
    actPrint->setEnabled(true);
    actColores->setEnabled(true);
    actCopy->setEnabled(true);
    actExportAll->setEnabled(true);
    actExport->setEnabled(m_exportFile.isEmpty() || TTableWorkbook::CanWrite(m_exportFile));
}

void TfrmTablas::changeStyle(const std::function<void(TDataSet &)> &write)
{
    const TResultTable *table = CurrentResultTable();
    TDataSet &styles = m_dtm.tblTableType;
    // Without a table or an active data set nothing is written and the plan stays unmodified.
    if (!table || !styles.Active())
        return;
    LocateOrAppendStyleRow(styles, table->Id);
    styles.Edit();
    // If write or Post throws, the edit is cancelled so the data set is not left in edit state,
    // and the error goes on to the caller.
    try {
        write(styles);
        styles.Post();
    } catch (...) {
        styles.Cancel();
        throw;
    }
    m_dtm.SetPlanModified(true);
    // Refresh sees the posted style differs from the cached one and builds a new view for the
    // table.
    Refresh();
}

// Maps each colour kind to its column in the style row; any value outside the enum gives an empty
// name.
static QString colorField(TColorKind kind)
{
    switch (kind) {
    case TColorKind::Total:
        return QStringLiteral("ColorTotal");
    case TColorKind::Subtotal:
        return QStringLiteral("ColorSubtotal");
    case TColorKind::Base:
        return QStringLiteral("Color");
    case TColorKind::Text:
        return QStringLiteral("ColorText");
    case TColorKind::Borders:
        return QStringLiteral("ColorBorders");
    }
    return QString();
}

void TfrmTablas::SetStyleColor(TColorKind kind, qint32 color)
{
    // Capturing by reference is enough because changeStyle calls write before it returns.
    changeStyle([&](TDataSet &ds) { ds.FieldByName(colorField(kind))->setInteger(color); });
}

void TfrmTablas::SetStyleFont(const QString &name, int size, bool underline, bool italic, bool bold,
                              qint32 color)
{
    changeStyle([&](TDataSet &ds) {
        ds.FieldByName(u"Font")->setString(name);
        ds.FieldByName(u"Size")->setInteger(size);
        ds.FieldByName(u"ColorText")->setInteger(color);
        ds.FieldByName(u"Bold")->setBoolean(bold);
        ds.FieldByName(u"Italic")->setBoolean(italic);
        ds.FieldByName(u"Underline")->setBoolean(underline);
    });
}

void TfrmTablas::SetBorders(bool visible)
{
    // Skipping an unchanged value avoids marking the plan modified and rebuilding the view.
    if (CurrentStyle().Borders == visible)
        return;
    changeStyle([&](TDataSet &ds) { ds.FieldByName(u"Borders")->setBoolean(visible); });
}

void TfrmTablas::SetAutoWidth(bool on)
{
    if (CurrentStyle().AutoWidth == on)
        return;
    changeStyle([&](TDataSet &ds) { ds.FieldByName(u"AutoWidth")->setBoolean(on); });
}

void TfrmTablas::SetStyle(const TTableStyle &style)
{
    changeStyle([&](TDataSet &ds) { style.WriteRow(ds); });
}

QString TfrmTablas::TablePlainText(const QTextDocument *document)
{
    QStringList lines;
    // Only tables that are direct children of the root frame are read; text outside them is
    // ignored.
    for (QTextFrame *frame : document->rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        for (int r = 0; r < table->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // cellAt returns the spanning cell for every position it covers, and its column is
                // its first one. A title cell spanning three columns therefore yields one field,
                // not three.
                if (cell.column() != c)
                    continue; // covered by a merged cell
                QTextCursor cursor = cell.firstCursorPosition();
                cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                // Paragraph separators become spaces, so a cell with several lines stays on one
                // text line.
                cells.append(cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char(' ')));
            }
            lines.append(cells.join(QLatin1Char('\t')));
        }
    }
    // A trailing newline ends the last row only when there is at least one row; an empty document
    // gives an empty string.
    return lines.join(QLatin1Char('\n')) + (lines.isEmpty() ? QString() : QStringLiteral("\n"));
}

std::unique_ptr<QTextDocument> TfrmTablas::RenderedDocument() const
{
    const TResultTable *table = CurrentResultTable();
    if (!table)
        return nullptr;
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    RenderTable(*table, cursor, CurrentStyle(), *m_sheet);
    return document;
}

void TfrmTablas::CopyTable()
{
    // The clipboard takes ownership of the mime data. Without a table, empty text is put on the
    // clipboard instead.
    auto *mime = new QMimeData;
    if (const std::unique_ptr<QTextDocument> document = RenderedDocument()) {
        mime->setHtml(document->toHtml());
        mime->setText(TablePlainText(document.get()));
    } else {
        mime->setText(QString());
    }
    QGuiApplication::clipboard()->setMimeData(mime);
}

void TfrmTablas::PrintTo(QPrinter &printer)
{
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    const TResultTable *table = CurrentResultTable();
    printer.setDocName(table ? table->Title : QString());
    // Lay the table out on the printable area itself; QTextDocument::print
    // would add margins of its own to an unpaginated document.
    std::unique_ptr<QTextDocument> copy = RenderedDocument();
    if (!copy)
        copy = std::make_unique<QTextDocument>();
    // The printable area in millimetres is turned into pixels at the screen's logical dpi. For
    // example, A4 minus two 20 mm margins is 170 mm, and 170 / 25.4 × 96 ≈ 642.5 px wide.
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    // Without a primary screen, 96 dpi is assumed.
    const qreal dpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96.0;
    copy->setPageSize(QSizeF(area.width() / 25.4 * dpi, area.height() / 25.4 * dpi));
    QTextFrameFormat root = copy->rootFrame()->frameFormat();
    // With a page size set, the document prints paginated as it is; a zero root margin keeps the
    // table using the whole printable area.
    root.setMargin(0);
    copy->rootFrame()->setFrameFormat(root);
    copy->print(&printer);
}

void TfrmTablas::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(printer);
}

QString TfrmTablas::askWorkbookPath()
{
    QtWorkbookFileDialog qtDialog(this);
    // An injected dialog is preferred; otherwise the local Qt dialog is used, which lives only for
    // this call.
    IWorkbookFileDialog &dialog = m_exportDialog ? *m_exportDialog : qtDialog;
    // The company name comes from tblEmpresa only when it is open and has a row; otherwise an
    // empty name is passed to ProposedWorkbookPath.
    const QString company = m_dtm.tblEmpresa.Active() && !m_dtm.tblEmpresa.IsEmpty()
                                ? m_dtm.tblEmpresa.FieldByName(u"Nombre")->asString()
                                : QString();
    return dialog.saveWorkbookFileName(ProposedWorkbookPath(company));
}

void TfrmTablas::openWorkbook(bool several)
{
    const auto open = OpenDocument ? OpenDocument : [](const QString &file) { return ShellOpen(file); };
    // Nothing more happens when the workbook opened, or when the box was already shown once for
    // this frame.
    if (open(m_workbook->Path()) || m_toldNoApplication)
        return;
    m_toldNoApplication = true;
    const QString kept = several ? QStringLiteral("Las tablas están guardadas en:") : QStringLiteral("La tabla está guardada en:");
    ShowMessageBox(QStringLiteral("No hay ninguna aplicación que abra el libro de Excel. %1\n%2")
                       .arg(kept, QDir::toNativeSeparators(m_workbook->Path())),
                   QStringLiteral("Exportar a Excel"), MsgButtons::Ok, MsgIcon::Information);
}

QString TfrmTablas::ExportTable()
{
    const TResultTable *table = CurrentResultTable();
    if (!table)
        return QString();
    try {
        // The path is asked for only once. Cancelling leaves m_exportFile empty, so the next
        // export asks again.
        if (m_exportFile.isEmpty()) {
            m_exportFile = askWorkbookPath();
            if (m_exportFile.isEmpty())
                return QString();
        }
        // The workbook is created lazily on the first export and then kept, so later exports add
        // sheets to the same file.
        if (!m_workbook)
            m_workbook = std::make_unique<TTableWorkbook>(m_exportFile);
        const QString sheet = m_workbook->AddTable(*table, CurrentStyle());
        const QString path = QDir::toNativeSeparators(m_workbook->Path());
        StatusReport().SetStatusText(QStringLiteral("Tabla exportada a la hoja «%1» de %2").arg(sheet, path));
        openWorkbook(false);
        return sheet;
    } catch (const EOrvalia &e) {
        ShowErrorBox(e.message());
    }
    return QString();
}

QStringList TfrmTablas::ExportAllTables()
{
    try {
        if (!m_mgr.Generated() && m_mgr.TableCount() > 0 && PrepareResults)
            PrepareResults();
        QList<std::pair<const TResultTable *, TTableStyle>> tables;
        for (int pos = 0; pos < m_mgr.TableCount(); ++pos) {
            // Only catalogue entries flagged IsTable are written, each with its stored style.
            if (const TResultTable *table = m_mgr.Table(pos); table && table->IsTable)
                tables.append({table, TTableStyle::OfTable(m_dtm.tblTableType, table->Id)});
        }
        // With nothing to export, the user is not asked for a path.
        if (tables.isEmpty())
            return {};
        const QString path = askWorkbookPath();
        if (path.isEmpty())
            return {};
        // The workbook is built locally and becomes the session's only after AddTables succeeds.
        // If it fails, the previous workbook and export file are kept.
        auto workbook = std::make_unique<TTableWorkbook>(path);
        const QStringList sheets = workbook->AddTables(tables);
        m_workbook = std::move(workbook);
        m_exportFile = path;
        StatusReport().SetStatusText(QStringLiteral("%1 tablas exportadas a %2")
                                         .arg(sheets.size())
                                         .arg(QDir::toNativeSeparators(path)));
        openWorkbook(true);
        // The export file changed, so the enabled state of "Exportar a Excel" is worked out again.
        UpdateActions();
        return sheets;
    } catch (const EOrvalia &e) {
        ShowErrorBox(e.message());
    }
    return {};
}

void TfrmTablas::ShowStyleDialog()
{
    const TResultTable *table = CurrentResultTable();
    if (!table || !m_dtm.tblTableType.Active())
        return;
    // The row is positioned, or appended, before the dialog opens. Unlike Refresh, an appended row
    // here is not undone as a plan change.
    LocateOrAppendStyleRow(m_dtm.tblTableType, table->Id);
    try {
        TfrmConfigTable dialog(*this);
        dialog.exec();
    } catch (const EOrvalia &e) {
        ShowErrorBox(e.message());
    }
}
