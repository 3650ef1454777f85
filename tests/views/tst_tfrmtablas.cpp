// The table page on the sample plan: navigation groups and tabs, style rows
// created on first display, style operations, copy, print and export.

#include "programinfo.h"
#include "resulttablemodel.h"
#include "resulttableview.h"
#include "richtextstyles.h"
#include "tablerender.h"
#include "tableworkbook.h"
#include "tfrmtablas.h"
#include "viewtesting.h"
#include "workbookfiledialog.h"
#include <QDir>

#include "messages.h"
#include "numberformat.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QTabBar>
#include <QtTest>

namespace {

// The model of the table shown, when it shows the current table.
TResultTableModel *shownTable(TfrmTablas &frame)
{
    // Returns the model only when the view has one, that model has a table, and that table is the
    // frame's current result table. Otherwise it returns nullptr, so a QVERIFY on the result fails
    // when the view still shows an older or different table.
    TResultTableModel *model = frame.RichView()->TableModel();
    return model && model->Table() && model->Table() == frame.CurrentResultTable() ? model : nullptr;
}

} // namespace

// Each slot builds its own SamplePlan and TfrmTablas, so the only state that carries from one slot
// to the next is the default locale and the system clipboard.
class TestTfrmTablas : public QObject {
    Q_OBJECT
private slots:
    // Sets Spanish as the default locale before each slot, so formatted numbers and captions can
    // be compared with es_ES text.
    void init() { QLocale::setDefault(QLocale(QStringLiteral("es_ES"))); }
    // Restores the C locale after each slot, so the Spanish default does not leak past the test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void groups_data();
    void groups();
    void tabSelectsTableAndSameGroupKeepsIt();
    void rendersOnlyTheTableShownUntilTheNextGeneration();
    void firstDisplayCreatesStyleRowWithDefaults();
    void numbersInTheLocaleSeparators();
    void styleOperationsWriteRowAndMarkModified();
    void unchangedBordersAndWidthWriteNothing();
    void copyPutsRichAndTabSeparatedText();
    void printUsesMarginsAndTitle();
    void exportTwiceAddsTwoSheets();
    void firstExportAsksWhereAndTellsWhere();
    void exportUnavailableWhenFileCannotBeWritten();
    void exportAllTablesOneSheetEach();
    void actionsOnContextMenu();
    void proposedWorkbookName_data();
    void proposedWorkbookName();
};

// Each row pairs a company name with the expected file name. For example, "Obrador S.A. . " loses
// its trailing dots and blanks to give "Tablas Obrador S.A.xlsx", and an empty name or a name of
// only dots gives the bare "Tablas.xlsx".
void TestTfrmTablas::proposedWorkbookName_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "Panadería Sol" << "Tablas Panadería Sol.xlsx";
    QTest::newRow("ends with a dot") << "Hornos del Sur S.L." << "Tablas Hornos del Sur S.L.xlsx";
    QTest::newRow("dots and blanks at the end") << "Obrador S.A. . " << "Tablas Obrador S.A.xlsx";
    QTest::newRow("forbidden characters") << "Pan/Dulce?" << "Tablas PanDulce.xlsx";
    QTest::newRow("none") << "" << "Tablas.xlsx";
    QTest::newRow("only dots") << "..." << "Tablas.xlsx";
}

// The workbook proposed in the documents folder carries the company's name,
// with no double dot before the extension.
void TestTfrmTablas::proposedWorkbookName()
{
    QFETCH(QString, company);
    QFETCH(QString, file);
    // The expected value is a full path: the documents folder joined with the file name, not the
    // file name alone.
    QCOMPARE(ProposedWorkbookPath(company), QDir(DocumentsFolder()).filePath(file));
}

// Columns are the group number, the tab captions, each tab's table position (stored as tab data),
// the position of the group's first table, and the quick-help line expected.
void TestTfrmTablas::groups_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<int>("firstTable");
    QTest::addColumn<int>("helpLine");
    QStringList sales;
    QList<int> salesPos;
    // Group 1 has two tabs per year, units first. For n = 3, "Unidades Año 3" gets position 4 and
    // "Importes Año 3" gets position 5.
    for (int n = 1; n <= 5; ++n) {
        sales << QStringLiteral("Unidades Año %1").arg(n) << QStringLiteral("Importes Año %1").arg(n);
        salesPos << 2 * (n - 1) << 2 * (n - 1) + 1;
    }
    // The two annual tabs take positions 10 and 11, so group 1 ends with twelve tabs.
    sales << "Unidades anual" << "Importes anual";
    salesPos << 10 << 11;
    QTest::newRow("1 ventas") << 1 << sales << salesPos << 0 << 8;
    QTest::newRow("2 tesorería") << 2 << QStringList{"Primer año", "Anual"} << QList<int>{13, 14} << 13 << 42;
    // Empty lists mean the tab bar must have no tabs at all for groups 3 to 8.
    QTest::newRow("3 resultados") << 3 << QStringList() << QList<int>() << 15 << 43;
    QTest::newRow("4 balance") << 4 << QStringList() << QList<int>() << 16 << 44;
    QTest::newRow("5 inversiones") << 5 << QStringList() << QList<int>() << 17 << 39;
    QTest::newRow("6 financiación") << 6 << QStringList() << QList<int>() << 21 << 40;
    QTest::newRow("7 valoración") << 7 << QStringList() << QList<int>() << 22 << 41;
    QTest::newRow("8 ratios") << 8 << QStringList() << QList<int>() << 23 << 50;
}

void TestTfrmTablas::groups()
{
    QFETCH(int, group);
    QFETCH(QStringList, tabs);
    QFETCH(QList<int>, positions);
    QFETCH(int, firstTable);
    QFETCH(int, helpLine);
    SamplePlan plan;
    TfrmTablas frame(plan.dtm, plan.mgr);
    QList<int> lines;
    // Replaces the quick-help callback with a recorder, so the test can read the help line
    // requested last.
    frame.ShowQuickHelp = [&](int line) { lines.append(line); };
    frame.ShowGroup(3); // start elsewhere, so that every group is a change
    frame.ShowGroup(group);
    QCOMPARE(frame.CurrentGroup(), group);
    QCOMPARE(frame.CurrentTable(), firstTable);
    // The help context is 5200 plus the group number; for example, group 4 gives 5204.
    QCOMPARE(frame.HelpContext(), 5200 + group);
    QCOMPARE(lines.last(), helpLine);
    QTabBar *bar = frame.TabControl();
    QCOMPARE(bar->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i) {
        QCOMPARE(bar->tabText(i), tabs.at(i));
        // Each tab's data must hold the catalogue position of the table it selects.
        QCOMPARE(bar->tabData(i).toInt(), positions.at(i));
    }
    // Groups() is indexed from zero while group numbers start at 1, hence group - 1.
    QCOMPARE(frame.Groups().at(group - 1).Caption.isEmpty(), false);
}

void TestTfrmTablas::tabSelectsTableAndSameGroupKeepsIt()
{
    SamplePlan plan;
    TfrmTablas frame(plan.dtm, plan.mgr);
    frame.ShowGroup(1);
    // Index 11 is the last tab of group 1, "Importes anual", whose tab data is position 11.
    frame.TabControl()->setCurrentIndex(11);
    QCOMPARE(frame.CurrentTable(), 11);
    TResultTableModel *t = shownTable(frame);
    QVERIFY(t);
    // Model row 0 holds the table's title, so cell (0, 0) identifies which table is drawn.
    QCOMPARE(t->Look(0, 0).text, plan.mgr.Table(11)->Title);
    QVERIFY(frame.RichView()->isVisibleTo(&frame));
    // Choosing the group shown again keeps the table; after ResetGroup the
    // group starts again at its first table.
    frame.SelectGroup(-1);
    QCOMPARE(frame.CurrentTable(), 11);
    frame.ResetGroup();
    frame.SelectGroup(-1);
    QCOMPARE(frame.CurrentGroup(), 1);
    // After ResetGroup, group 1 starts again at its first table, position 0.
    QCOMPARE(frame.CurrentTable(), 0);
}

void TestTfrmTablas::rendersOnlyTheTableShownUntilTheNextGeneration()
{
    SamplePlan plan;
    TTextStyleSheet sheet;
    TfrmTablas frame(plan.dtm, plan.mgr);
    frame.SetStyleSheet(&sheet);
    // Rendering a table names its text style in the sheet.
    const auto rendered = [&sheet](const TResultTable *table) {
        for (const TTextStyle &style : std::as_const(sheet.TextStyles))
            if (style.Name == RichText::TableItemName(table->Id))
                return true;
        return false;
    };

    frame.ShowGroup(1);
    // Showing group 1 draws only its first table, so exactly one table has been rendered.
    QCOMPARE(frame.RenderedCount(), 1);
    QVERIFY(rendered(plan.mgr.Table(0)));
    // Every other table in the catalogue must still have no style, which shows that tables are
    // drawn only when shown.
    for (int pos = 1; pos < plan.mgr.TableCount(); ++pos)
        QVERIFY2(!rendered(plan.mgr.Table(pos)), qPrintable(plan.mgr.Table(pos)->Title));
    // A QPointer turns null when the view it guards is deleted, so the test can tell when a redraw
    // has replaced the view.
    QPointer<TResultTableView> first = frame.RichView();

    // Another tab renders its table; coming back shows what was drawn.
    frame.TabControl()->setCurrentIndex(3);
    // Tab 3 is "Importes Año 2" at position 3; showing it draws a second table.
    QCOMPARE(frame.RenderedCount(), 2);
    QVERIFY(shownTable(frame));
    frame.TabControl()->setCurrentIndex(0);
    QCOMPARE(frame.RenderedCount(), 2);
    // Coming back to the first tab reuses the same view object instead of drawing the table again.
    QCOMPARE(frame.RichView(), first.data());
    QVERIFY(shownTable(frame));

    // A style change draws the table again.
    frame.SetBorders(true);
    // The style change deleted the previous view, so the guarded pointer is now null.
    QVERIFY(first.isNull());
    QVERIFY(shownTable(frame)->Style().Borders);
    first = frame.RichView();

    // A generation forgets every drawing: only the table shown is drawn again.
    plan.mgr.GenerateAll();
    // After the tables are generated again, Refresh drops every drawing; the old view is gone and
    // only the table shown is drawn, leaving a count of one.
    frame.Refresh();
    QVERIFY(first.isNull());
    QCOMPARE(frame.RenderedCount(), 1);
    QVERIFY(shownTable(frame));
    QCOMPARE(shownTable(frame)->Look(0, 0).text, plan.mgr.Table(0)->Title);
}

void TestTfrmTablas::firstDisplayCreatesStyleRowWithDefaults()
{
    SamplePlan plan;
    // No style rows exist before the frame displays anything.
    QCOMPARE(plan.storedStyleRows(), 0);
    TfrmTablas frame(plan.dtm, plan.mgr);
    frame.ShowGroup(3); // income statement, Id 7
    // Position 15 is group 3's first table, as listed in groups_data.
    const int id = plan.mgr.Table(15)->Id;
    QCOMPARE(plan.storedStyleRows(), 1);
    // The stored defaults are compared as integers read from the style row.
    QCOMPARE(plan.storedStyle(id, "Color").toLongLong(), 16777215);
    QCOMPARE(plan.storedStyle(id, "ColorTotal").toLongLong(), 15780518);
    QCOMPARE(plan.storedStyle(id, "ColorSubtotal").toLongLong(), 12639424);
    QCOMPARE(plan.storedStyle(id, "ColorText").toLongLong(), 0);
    QCOMPARE(plan.storedStyle(id, "Borders").toLongLong(), 0);
    QCOMPARE(plan.storedStyle(id, "ColorBorders").toLongLong(), 0);
    QCOMPARE(plan.storedStyle(id, "Font").toString(), QStringLiteral("Arial"));
    QCOMPARE(plan.storedStyle(id, "Size").toLongLong(), 8);
    QCOMPARE(plan.storedStyle(id, "Bold").toLongLong(), 0);
    // AutoWidth and StrikeOut stay null in a new row; they are not written as 0.
    QVERIFY(plan.storedStyle(id, "AutoWidth").isNull());
    QVERIFY(plan.storedStyle(id, "StrikeOut").isNull());
    // Showing it again creates no second row.
    frame.ResetGroup();
    frame.ShowGroup(3);
    QCOMPARE(plan.storedStyleRows(), 1);
}

void TestTfrmTablas::numbersInTheLocaleSeparators()
{
    SamplePlan plan;
    TfrmTablas frame(plan.dtm, plan.mgr);
    frame.ShowGroup(1);
    frame.TabControl()->setCurrentIndex(11); // annual sales in money
    const TResultTable *table = frame.CurrentResultTable();
    TResultTableModel *t = shownTable(frame);
    QVERIFY(t);
    // Rows are counted from zero, so the total row is the last visible row.
    const int last = table->VisibleRowCount() - 1; // the total row
    const TCellType total = table->GetCell(1, last);
    QVERIFY(total.Value.isNumeric());
    // A value of at least 1000 guarantees that a grouping separator appears.
    QVERIFY(total.Value.toDouble() >= 1000); // grouped
    // Model rows are one below table rows, because model row 0 holds the title; that is why last +
    // 1 is used.
    const QString shown = t->data(t->index(last + 1, 1)).toString();
    // The expected text is built with es_ES explicitly, so the model must be formatting with the
    // default locale set in init().
    QCOMPARE(shown, FormatNumberMask(total.Value.toDouble(), total.Format, QLocale(QStringLiteral("es_ES"))));
    // In Spanish, '.' groups thousands and ',' marks decimals. The absence of a comma also
    // requires this total's mask to show no decimals.
    QVERIFY(shown.contains(QLatin1Char('.')));
    QVERIFY(!shown.contains(QLatin1Char(',')));
}

void TestTfrmTablas::styleOperationsWriteRowAndMarkModified()
{
    SamplePlan plan;
    TfrmTablas frame(plan.dtm, plan.mgr);
    frame.ShowGroup(1);
    const int id = frame.CurrentResultTable()->Id;
    // The sample plan starts unmodified, so any later change of the flag comes from the style
    // operations.
    QVERIFY(!plan.dtm.PlanModified());

    // QColorToWinColor gives the integer form that is stored in the style row, and the stored
    // value is compared against it.
    const qint32 blue = QColorToWinColor(QColor(0, 0, 200));
    frame.SetStyleColor(TColorKind::Total, blue);
    QCOMPARE(plan.storedStyle(id, "ColorTotal").toLongLong(), blue);
    QVERIFY(plan.dtm.PlanModified());
    QVERIFY(plan.mgr.Generated()); // styles do not make the tables stale
    // The total row shows the new colour.
    TResultTableModel *t = shownTable(frame);
    // The last model row is the total row; its column-1 background must show the new total colour.
    QCOMPARE(t->Look(t->rowCount() - 1, 1).background, QColor(0, 0, 200));

    // Of the three flags passed here, the test checks only that Bold and Underline end up stored
    // as 1.
    frame.SetStyleFont(QStringLiteral("Liberation Serif"), 12, true, false, true, blue);
    QCOMPARE(plan.storedStyle(id, "Font").toString(), QStringLiteral("Liberation Serif"));
    QCOMPARE(plan.storedStyle(id, "Size").toLongLong(), 12);
    QCOMPARE(plan.storedStyle(id, "Underline").toLongLong(), 1);
    QCOMPARE(plan.storedStyle(id, "Bold").toLongLong(), 1);
    QCOMPARE(plan.storedStyle(id, "ColorText").toLongLong(), blue);
    // The model is fetched again, because a style change redraws the table and can replace the
    // model t pointed to.
    t = shownTable(frame);
    QCOMPARE(t->Look(2, 1).font.pointSize(), 12);
    QVERIFY(t->Look(2, 1).font.bold());
    QCOMPARE(t->Look(2, 1).color, QColor(0, 0, 200));

    frame.SetBorders(true);
    QCOMPARE(plan.storedStyle(id, "Borders").toLongLong(), 1);
    QVERIFY(shownTable(frame)->Style().Borders);
    // With AutoWidth a column is as wide as its widest text (with padding and
    // border); without, as the table says unless its text needs more.
    const auto fit = [&](int k) { return shownTable(frame)->TextWidth(k) + 2 * TResultTableView::CellPadding + 1; };
    // The search stops at the first column the table makes wider than its fitted width. The
    // QVERIFY that follows ensures such a column exists; otherwise turning AutoWidth on could not
    // be seen to change anything.
    int wide = -1; // a column the table makes wider than its text
    for (int k = 0; k < shownTable(frame)->columnCount() && wide < 0; ++k)
        if (frame.CurrentResultTable()->ColWidth(k) > fit(k))
            wide = k;
    QVERIFY(wide >= 0);
    frame.SetAutoWidth(true);
    QCOMPARE(plan.storedStyle(id, "AutoWidth").toLongLong(), 1);
    // With AutoWidth on, that column shrinks to exactly its fitted width.
    QCOMPARE(frame.RichView()->columnWidth(wide), fit(wide));
    frame.SetAutoWidth(false);
    // With AutoWidth off, the column goes back to the width the table gives it.
    QCOMPARE(frame.RichView()->columnWidth(wide), frame.CurrentResultTable()->ColWidth(wide));
}

void TestTfrmTablas::unchangedBordersAndWidthWriteNothing()
{
    SamplePlan plan;
    TfrmTablas frame(plan.dtm, plan.mgr);
    frame.ShowGroup(1);
    // Borders and AutoWidth are already off, so setting them to false must neither write a value
    // nor mark the plan modified.
    frame.SetBorders(false);
    frame.SetAutoWidth(false);
    QVERIFY(!plan.dtm.PlanModified());
    QVERIFY(plan.storedStyle(frame.CurrentResultTable()->Id, "AutoWidth").isNull());
}

void TestTfrmTablas::copyPutsRichAndTabSeparatedText()
{
    SamplePlan plan;
    TfrmTablas frame(plan.dtm, plan.mgr);
    frame.ShowGroup(1);
    frame.TabControl()->setCurrentIndex(10); // annual units
    // The total colour is changed first so the copied HTML has to carry the style that is shown.
    frame.SetStyleColor(TColorKind::Total, QColorToWinColor(QColor(0, 0, 200)));
    frame.actCopy->trigger();
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    const TResultTable *table = frame.CurrentResultTable();
    QVERIFY(mime->hasHtml());
    QVERIFY(mime->html().contains(QStringLiteral("<table")));
    QVERIFY(mime->html().contains(table->Title.toHtmlEscaped()));
    // Empty lines are dropped. What remains must be the title line plus one line per visible row.
    const QStringList lines = mime->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), table->VisibleRowCount() + 1);
    QCOMPARE(lines.first(), table->Title);
    const QStringList totals = lines.last().split(QLatin1Char('\t'));
    // The total line has one tab-separated field per rendered column.
    QCOMPARE(totals.size(), RenderedColumnCount(*table));
    QString expected;
    // CellDisplayText fills expected with the display text of the total cell in column 1.
    CellDisplayText(table->GetCell(1, table->VisibleRowCount() - 1), expected);
    QCOMPARE(totals.at(1), expected);
    // What is copied is what the page shows, in the style shown.
    QVERIFY(mime->html().contains(QStringLiteral("#0000c8")));
    const TResultTableModel *shown = shownTable(frame);
    QVERIFY(shown);
    // Row 0 is the title both in the copied text and in the model, so each later line must equal
    // that model row's cells joined by tabs.
    for (int r = 1; r < shown->rowCount(); ++r) {
        QStringList cells;
        for (int k = 0; k < shown->columnCount(); ++k)
            cells << shown->Look(r, k).text;
        QCOMPARE(lines.at(r), cells.join(QLatin1Char('\t')));
    }
}

void TestTfrmTablas::printUsesMarginsAndTitle()
{
    SamplePlan plan;
    TfrmTablas frame(plan.dtm, plan.mgr);
    frame.ShowGroup(1);
    QTemporaryDir dir;
    QPrinter printer;
    // Printing to a PDF in a temporary folder needs no real printer and leaves a file the test can
    // read.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("tabla.pdf")));
    frame.PrintTo(printer);
    QCOMPARE(printer.docName(), plan.mgr.Table(0)->Title);
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    // The page layout must have 20 mm margins on all four sides.
    QCOMPARE(margins, QMarginsF(20, 20, 20, 20));
    QFile pdf(printer.outputFileName());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // The file must start with the PDF header and contain at least one page object.
    QVERIFY(bytes.startsWith("%PDF"));
    QVERIFY(bytes.contains("/Type /Page"));
}

void TestTfrmTablas::exportTwiceAddsTwoSheets()
{
    // unzip is used later to read workbook.xml out of the saved file.
    ORV_REQUIRE_PROGRAM("unzip", "unzip");
    SamplePlan plan;
    TfrmTablas frame(plan.dtm, plan.mgr);
    QTemporaryDir dir;
    // Setting the export file beforehand means the export asks for no path.
    frame.SetExportFile(dir.filePath(QStringLiteral("tablas.xlsx")));
    QStringList opened;
    // Records each path opened and reports success, so no external program starts and no message
    // box is needed.
    frame.OpenDocument = [&](const QString &path) { opened.append(path); return true; };
    frame.ShowGroup(1);
    QVERIFY(frame.actExport->isEnabled());
    frame.actExport->trigger();
    frame.actExport->trigger();
    const QString title = plan.mgr.Table(0)->Title;
    const QString first = TTableWorkbook::SheetNameFor(title, {});
    // SheetNameFor receives the names already taken, so exporting the same table twice must yield
    // two different sheet names.
    const QString second = TTableWorkbook::SheetNameFor(title, {first});
    QVERIFY(first != second);
    QVERIFY(frame.Workbook());
    QCOMPARE(frame.Workbook()->SheetNames(), (QStringList{first, second}));
    // Each export opens the workbook once, giving two openings of the same file.
    QCOMPARE(opened, (QStringList{frame.ExportFile(), frame.ExportFile()}));
    QProcess unzip;
    // An .xlsx file is a zip archive; unzip -p prints its xl/workbook.xml member, which lists the
    // sheet names.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), frame.ExportFile(), QStringLiteral("xl/workbook.xml")});
    QVERIFY(unzip.waitForFinished(30000));
    const QString workbook = QString::fromUtf8(unzip.readAllStandardOutput());
    QVERIFY(workbook.contains(QStringLiteral("name=\"%1\"").arg(first)));
    QVERIFY(workbook.contains(QStringLiteral("name=\"%1\"").arg(second)));
}

namespace {

// Records every path it is offered and returns answer. While answer is empty, the export behaves
// as cancelled.
class ScriptedWorkbookDialog : public IWorkbookFileDialog {
public:
    QString answer;
    QStringList proposed;
    QString saveWorkbookFileName(const QString &proposedPath) override
    {
        proposed << proposedPath;
        return answer;
    }
};

} // namespace

// The first export asks where the workbook goes, proposing one named after
// the company in the documents folder; later exports add sheets to it. The
// status bar says where every time; without an application to open it, a
// message says so and where it is, once in the session.
void TestTfrmTablas::firstExportAsksWhereAndTellsWhere()
{
    SamplePlan plan;
    TfrmTablas frame(plan.dtm, plan.mgr);
    ScriptedWorkbookDialog dialog;
    RecordingStatus status;
    RecordingMessageBoxes boxes;
    frame.SetExportDialog(&dialog);
    frame.SetStatusReport(&status);
    // Reports that no application could open the workbook, which triggers the informational
    // message.
    frame.OpenDocument = [](const QString &) { return false; };
    frame.ShowGroup(1);
    QVERIFY(frame.actExport->isEnabled());

    // Cancelled: nothing is written, and the next export asks again.
    QVERIFY(frame.ExportTable().isEmpty());
    QVERIFY(!frame.Workbook());
    QVERIFY(boxes.shown.isEmpty());

    QTemporaryDir dir;
    dialog.answer = dir.filePath(QStringLiteral("mis tablas.xlsx"));
    const QString sheet = frame.ExportTable();
    QVERIFY(!sheet.isEmpty());
    const QString secondSheet = frame.ExportTable();
    QVERIFY(!secondSheet.isEmpty() && secondSheet != sheet);
    const QString company = plan.dtm.tblEmpresa.FieldByName(u"Nombre")->asString();
    QVERIFY(!company.isEmpty());
    // The sample plan's company name is fixed, so the proposed file name can be written out in
    // full.
    QCOMPARE(company, QStringLiteral("Tarvo Moda S.L."));
    const QString proposed = QDir(DocumentsFolder()).filePath(QStringLiteral("Tablas Tarvo Moda S.L.xlsx"));
    // There are two proposals, one for the cancelled attempt and one for the first successful
    // export; the second export reuses the chosen file without asking.
    QCOMPARE(dialog.proposed, (QStringList{proposed, proposed}));
    QCOMPARE(frame.ExportFile(), dialog.answer);
    QVERIFY(QFile::exists(dialog.answer));
    QCOMPARE(frame.Workbook()->SheetCount(), 2);
    QCOMPARE(status.texts, (QStringList{QStringLiteral("Tabla exportada a la hoja «%1» de %2").arg(sheet, dialog.answer),
                                        QStringLiteral("Tabla exportada a la hoja «%1» de %2").arg(secondSheet, dialog.answer)}));
    // Two exports each failed to open the workbook, but the message appears only once.
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown.first().icon, MsgIcon::Information);
    QVERIFY(boxes.shown.first().text.startsWith(QStringLiteral("No hay ninguna aplicación que abra el libro")));
    QVERIFY(boxes.shown.first().text.endsWith(dialog.answer));
}

void TestTfrmTablas::exportUnavailableWhenFileCannotBeWritten()
{
    SamplePlan plan;
    TfrmTablas frame(plan.dtm, plan.mgr);
    QTemporaryDir dir;
    // The "missing" folder does not exist inside the temporary folder, so the file cannot be
    // written. Export becomes disabled while print stays enabled.
    frame.SetExportFile(dir.filePath(QStringLiteral("missing/tablas.xlsx")));
    frame.ShowGroup(1);
    QVERIFY(!frame.actExport->isEnabled());
    QVERIFY(frame.actPrint->isEnabled());
    // Triggered anyway, the failure is reported, not swallowed.
    RecordingMessageBoxes boxes;
    QVERIFY(frame.ExportTable().isEmpty());
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown.first().caption, QStringLiteral("Error"));
    QVERIFY(boxes.shown.first().text.startsWith(QStringLiteral("No se puede escribir el archivo:")));
}

// "Exportar todas las tablas": one new workbook, asked for, with one sheet
// per table of the tables page in catalogue order, named after its title;
// it becomes the session's workbook, so a later single export adds to it.
void TestTfrmTablas::exportAllTablesOneSheetEach()
{
    ORV_REQUIRE_PROGRAM("unzip", "unzip");
    SamplePlan plan;
    TfrmTablas frame(plan.dtm, plan.mgr);
    ScriptedWorkbookDialog dialog;
    RecordingStatus status;
    RecordingMessageBoxes boxes;
    frame.SetExportDialog(&dialog);
    frame.SetStatusReport(&status);
    QStringList opened;
    frame.OpenDocument = [&](const QString &path) { opened.append(path); return true; };
    frame.ShowGroup(1);
    // Export-all appears among the menu actions but not among Actions(), which are the ones shown
    // on the view's context menu.
    QVERIFY(frame.MenuActions().contains(frame.actExportAll));
    QVERIFY(!frame.Actions().contains(frame.actExportAll));
    QVERIFY(frame.actExportAll->isEnabled());

    // Cancelled: nothing written.
    QVERIFY(frame.ExportAllTables().isEmpty());
    QVERIFY(!frame.Workbook());

    QTemporaryDir dir;
    dialog.answer = dir.filePath(QStringLiteral("todas.xlsx"));
    frame.actExportAll->trigger();
    QVERIFY(frame.Workbook());
    QStringList expected;
    // Builds the expected names the same way as the export: every IsTable entry in catalogue
    // order, passing the names so far so that repeated titles get distinct names.
    for (int pos = 0; pos < plan.mgr.TableCount(); ++pos) {
        const TResultTable *table = plan.mgr.Table(pos);
        if (table && table->IsTable)
            expected << TTableWorkbook::SheetNameFor(table->Title, expected);
    }
    QVERIFY(expected.size() >= 24);
    QCOMPARE(frame.Workbook()->SheetNames(), expected);
    QCOMPARE(frame.ExportFile(), dialog.answer);
    // The whole export opens the workbook once.
    QCOMPARE(opened, QStringList{dialog.answer});
    QCOMPARE(status.texts.last(), QStringLiteral("%1 tablas exportadas a %2").arg(expected.size()).arg(dialog.answer));
    QVERIFY(boxes.shown.isEmpty());

    // The file holds the same sheets, each titled with its table.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), dialog.answer, QStringLiteral("xl/workbook.xml")});
    QVERIFY(unzip.waitForFinished(30000));
    const QString workbook = QString::fromUtf8(unzip.readAllStandardOutput());
    // Captures each sheet name attribute. Only &amp; is unescaped, so titles containing & compare
    // equal to the expected names.
    static const QRegularExpression sheetName(QStringLiteral("<sheet name=\"([^\"]*)\""));
    QStringList written;
    for (auto it = sheetName.globalMatch(workbook); it.hasNext();)
        written << it.next().captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    QCOMPARE(written, expected);
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), dialog.answer, QStringLiteral("xl/sharedStrings.xml")});
    QVERIFY(unzip.waitForFinished(30000));
    const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
    // sharedStrings.xml holds the cells' text as XML, so the title is compared in its HTML-escaped
    // form.
    QVERIFY(strings.contains(plan.mgr.Table(0)->Title.toHtmlEscaped()));
    QVERIFY(strings.contains(QStringLiteral(">Importes en euros<")));

    // A single export afterwards adds to that workbook, asking nothing.
    const QString more = frame.ExportTable();
    QVERIFY(!more.isEmpty());
    QCOMPARE(frame.Workbook()->SheetCount(), expected.size() + 1);
    // Only two proposals are recorded, the cancelled one and the successful one, so the single
    // export afterwards asked nothing.
    QCOMPARE(dialog.proposed.size(), 2);
}

void TestTfrmTablas::actionsOnContextMenu()
{
    SamplePlan plan;
    TfrmTablas frame(plan.dtm, plan.mgr);
    // With ActionsContextMenu, right-clicking the view lists its own actions, which must be
    // exactly the frame's Actions().
    QCOMPARE(frame.RichView()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(frame.RichView()->actions(), frame.Actions());
    QStringList captions;
    for (QAction *a : frame.Actions())
        captions << a->text() + QLatin1Char('|') + a->toolTip();
    // Each action appears as text and tooltip joined by '|', in the order the frame lists them.
    QCOMPARE(captions, (QStringList{"Imprimir tabla|Imprimir tabla", "Exportar a Excel|Exportar a Excel",
                                    "Aspecto|Cambia los colores y fuente de la tabla",
                                    "Copiar|Copiar la tabla al portapapeles"}));
}

// Builds the application object and runs every private slot in declaration order.
QTEST_MAIN(TestTfrmTablas)
#include "tst_tfrmtablas.moc"
