/*
 * Runs the plan report's preview window. The constructor connects the report's paginator and
 * status to the inherited preview and adds the three export actions next to the preview's own
 * commands. Every show, print or change of paper builds the report again for the printer's current
 * page layout, so the pages always match the paper. Each export asks for a path through
 * askSaveFile and shows a busy state while it writes; an ExportScope restores the cursor and the
 * state afterwards, also when writing throws. State text always goes to the window's own panel,
 * and also to the main window's status bar while the window is hidden.
 */
#include "tfrmreport.h"

#include "docxreport.h"
#include "programinfo.h"
#include "reportexport.h"
#include "shellopen.h"
#include "statusreport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QToolBar>

// Both hooks are empty unless set; while empty, the real save dialog and ShellOpen are used.
std::function<QString(const QString &, const QString &)> TfrmReport::SaveDialogHook;
std::function<bool(const QString &)> TfrmReport::OpenFileHook;

namespace {

// Restores the cursor and shows "Listo" when an export ends, also by an
// error.
struct ExportScope {
    std::function<void()> end;
    // The destructor runs the end step whether the export returns normally or leaves by an
    // exception during stack unwinding.
    ~ExportScope() { end(); }
};

} // namespace

TfrmReport::TfrmReport(Tdtm &dtm, TTablasMgr &tables, IStatusReport *mainStatus,
                       const QString &applicationTitle, QWidget *mainWindow)
    : TPrintPreview(mainWindow), m_report(dtm, tables), m_mainStatus(mainStatus),
      m_applicationTitle(applicationTitle)
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(applicationTitle + QStringLiteral(" - ") + QStringLiteral("Vista preliminar"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    if (mainWindow)
        PlaceOver(mainWindow);
    // The preview counts and paints pages from m_report's paginator, so the report must be built
    // before RefreshPages shows anything.
    SetPaginator(&m_report.Paginator());
    m_report.SetStatusReport(mainStatus);
    // The state panel follows the report also while the window is hidden
    // (the first build runs before it is shown).
    m_report.SetStateListener([this](const QString &text) { StatePanel()->setText(text); });

    m_export = new QAction(QIcon::fromTheme(QStringLiteral("document-export")), QStringLiteral("Exportar"), this);
    m_export->setToolTip(QStringLiteral("Exportar a Word"));
    m_pdf = new QAction(QIcon::fromTheme(QStringLiteral("application-pdf")), QStringLiteral("Crear PDF"), this);
    m_pdf->setToolTip(QStringLiteral("Exportar a PDF"));
    m_docx = new QAction(QIcon::fromTheme(QStringLiteral("x-office-document")),
                         QStringLiteral("Exportar a Word (.docx)"), this);
    m_docx->setToolTip(QStringLiteral("Exportar a un documento de Word (.docx)"));
    connect(m_export, &QAction::triggered, this, &TfrmReport::ExportCommand);
    connect(m_docx, &QAction::triggered, this, &TfrmReport::ExportDocxCommand);
    connect(m_pdf, &QAction::triggered, this, &TfrmReport::CreatePdfCommand);
    connect(CommandAction(cmdPrint), &QAction::triggered, this, &TfrmReport::PrintCommand);
    AddToToolBar({cmdFirst, cmdPrior, cmdNext, cmdLast, -1, cmdZoomOut, cmdZoomIn, cmdPageWidth,
                  cmdWholePage, -1, cmdSetup, cmdPrint});
    ToolBar()->addAction(m_export);
    ToolBar()->addAction(m_docx);
    ToolBar()->addAction(m_pdf);
    AddToToolBar({-1, cmdClose});
}

TfrmReport::~TfrmReport() = default;

void TfrmReport::Build()
{
    // The build follows the printer's paper and orientation, which is why PrinterChanged calls
    // Build again.
    m_report.Build(Printer().pageLayout());
    RefreshPages();
}

void TfrmReport::ShowPreview()
{
    Build();
    // When the window is already showing, the call only rebuilds and refreshes the pages without
    // starting a second modal loop.
    if (!isVisible())
        exec();
}

void TfrmReport::PrintWithoutPreview()
{
    Build();
    PrintCommand();
}

void TfrmReport::showEvent(QShowEvent *event)
{
    TPrintPreview::showEvent(event);
    UpdateNavigation();
}

void TfrmReport::PrinterChanged()
{
    // Another paper moves the pages the indexes point at: build again.
    Build();
}

void TfrmReport::ShowState(const QString &text)
{
    TPrintPreview::ShowState(text);
    // While hidden (for example during PrintWithoutPreview), the main window's status bar is the
    // only place the user sees the state.
    if (!isVisible() && m_mainStatus)
        m_mainStatus->SetStatusText(text);
}

void TfrmReport::ShowPrintProgress(int page, int count)
{
    ShowState(QStringLiteral("Imprimiendo página %1...").arg(page));
    // Percent of pages done: page 3 of 12 gives 3*100/12 = 25. The count > 0 test keeps the
    // division from dividing by zero.
    if (!isVisible() && m_mainStatus && count > 0)
        m_mainStatus->SetProgress(page * 100 / count);
}

void TfrmReport::PrintCommand()
{
    // When PrintWithDialog returns false, nothing else happens: no status message is set and the
    // window stays open.
    if (!PrintWithDialog(m_report.Plan().Title))
        return;
    if (m_mainStatus)
        m_mainStatus->SetStatus(0, QStringLiteral("Informe enviado a la impresora"));
    // Only a shown window is closed; PrintWithoutPreview never shows it.
    if (isVisible())
        accept();
}

QString TfrmReport::ProposedPath(const QString &company, const QString &suffix)
{
    // Characters no file name may hold become blanks; no dot or blank is
    // left at the end, so "Pan S.L." gives "Pan S.L.pdf", not two dots.
    QString name;
    for (const QChar c : company)
        name += c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c) ? QChar(u' ') : c;
    // simplified trims both ends and collapses runs of blanks: "A B  C" becomes "A B C".
    name = name.simplified();
    // Trailing dots and blanks are chopped one by one, so "Pan S.L." ends as "Pan S.L" before the
    // suffix is added.
    while (!name.isEmpty() && (name.back() == u'.' || name.back() == u' '))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("Informe");
    return QDir(DocumentsFolder()).filePath(name + u'.' + suffix);
}

std::unique_ptr<QFileDialog> TfrmReport::SaveDialog(const QString &filter, const QString &suffix)
{
    auto dialog = std::make_unique<QFileDialog>(this);
    // Qt's own dialog: the platform's one may ignore the default suffix.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(filter);
    dialog->setDefaultSuffix(suffix);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    // The proposed path is split so the dialog opens in its folder with the file name already
    // filled in.
    const QFileInfo proposed(ProposedPath(m_report.Plan().Company, suffix));
    dialog->setDirectory(proposed.absolutePath());
    dialog->selectFile(proposed.fileName());
    return dialog;
}

QString TfrmReport::askSaveFile(const QString &filter, const QString &suffix)
{
    // With a hook set, no dialog is created at all.
    if (SaveDialogHook)
        return SaveDialogHook(filter, suffix);
    const auto dialog = SaveDialog(filter, suffix);
    // A cancelled dialog or an empty selection gives an empty string, which every caller treats as
    // cancel.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

void TfrmReport::ExportCommand()
{
    const QString path = askSaveFile(QStringLiteral("Texto enriquecido (*.rtf *.RTF)"), QStringLiteral("rtf"));
    if (path.isEmpty())
        return;
    ShowState(QStringLiteral("Exportando a RTF..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The scope is created right after the override cursor is set, so exactly one
    // restoreOverrideCursor pairs with it.
    ExportScope scope{[this] {
        QApplication::restoreOverrideCursor();
        ShowState(QStringLiteral("Listo"));
    }};
    // The RTF uses the paginator's page layout, so it has the same paper as the preview.
    WriteReportRtf(*m_report.Document(), path, &m_report.Paginator().PageLayout());
    // The file is opened only after writing succeeds; if writing throws, this step is skipped but
    // the scope still resets the cursor and state.
    if (OpenFileHook)
        OpenFileHook(path);
    else
        ShellOpen(path);
}

void TfrmReport::ExportDocxCommand()
{
    const QString path = askSaveFile(QStringLiteral("Documento de Word (*.docx *.DOCX)"), QStringLiteral("docx"));
    if (path.isEmpty())
        return;
    ShowState(QStringLiteral("Exportando a Word..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ExportScope scope{[this] {
        QApplication::restoreOverrideCursor();
        ShowState(QStringLiteral("Listo"));
    }};
    // The Word writer takes the whole report rather than its document and layout.
    WriteReportDocx(m_report, path);
    if (OpenFileHook)
        OpenFileHook(path);
    else
        ShellOpen(path);
}

void TfrmReport::CreatePdfCommand()
{
    const QString path = askSaveFile(QStringLiteral("Archivo PDF (*.pdf *.PDF)"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    ShowState(QStringLiteral("Exportando a PDF..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ExportScope scope{[this] {
        QApplication::restoreOverrideCursor();
        ShowState(QStringLiteral("Listo"));
    }};
    // Unlike the RTF and Word exports, the PDF is not opened after it is written.
    WritePdf(m_report.Paginator(), ReportPdfInfo(m_report.Plan(), m_applicationTitle), path, {},
             m_report.Navigation());
}
