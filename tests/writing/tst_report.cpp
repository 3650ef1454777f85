// The plan report: its document (cover, headings, page breaks, indexes,
// embedded objects), its pages read back from the PDF, and the preview
// window's navigation, zoom and printing.

#include "reporttesting.h"

#include "documentcodec.h"
#include "embeddedpicture.h"
#include "tablerender.h"
#include "reportdocument.h"
#include "reportexport.h"
#include "reportrefresh.h"
#include "reporttables.h"
#include "richtextstyles.h"
#include "tablesnapshot.h"
#include "tablesnapshotbuild.h"
#include "tablestyle.h"
#include "tfrmreport.h"
#include "plansettings.h"
#include "rtfwriter.h"
#include "programinfo.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QWheelEvent>

namespace {

QByteArray body(const QString &text)
{
    // The document exists only to be encoded, so a chapter body or a company's Encabezado or Pie
    // field can be given as plain text; reportOptions passes a single space to make a body the
    // test counts as having no text.
    QTextDocument document;
    QTextCursor(&document).insertText(text);
    return DocumentCodec::Encode(document);
}

// A body holding a stale rendering of catalogue table id: one cell "VIEJO".
QByteArray staleTableBody(int id)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Antes de la tabla"));
    QTextTableFormat format;
    // The item name on the table format ties this rendered table to catalogue table id;
    // RichText::FindTable later finds the report's table under the same name.
    RichText::SetItemName(format, RichText::TableItemName(id));
    QTextTable *table = cursor.insertTable(1, 1, format);
    // "VIEJO" is the marker the tests look for: once the report's refresh step has run, the text
    // must no longer hold it.
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("VIEJO"));
    return DocumentCodec::Encode(document);
}

// A body holding a stale snapshot of catalogue table id, as the writing
// editor stores it: its last row's first cell reads "VIEJO".
QByteArray staleSnapshotBody(const TTablasMgr &mgr, int id)
{
    TTextStyleSheet sheet;
    // The snapshot is built from the catalogue table's current figures with a default table style
    // and an empty style sheet. The result is dereferenced without a check, so id must name a
    // table the catalogue holds.
    TableSnapshot::Table table = SnapshotOfTable(*mgr.FindTable(id), TTableStyle(), sheet);
    // Only the first cell of the last row is changed, so a printed "VIEJO" shows that the stored
    // cells were used and not current figures. This needs a table with at least one row and one
    // cell.
    table.Rows.last().Cells.first().Text = QStringLiteral("VIEJO");
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Antes de la tabla"));
    // The new block puts the snapshot in a paragraph of its own after the text, as the writing
    // page's "Insertar tabla" does.
    cursor.insertBlock();
    InsertTableSnapshot(cursor, TableSnapshot::Encode(table), id);
    return DocumentCodec::Encode(document);
}

QByteArray pngOfSize(int width, int height)
{
    // A solid image of the requested pixel size; the logo tests look only at its width and height,
    // never at its colour.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    // The buffer writes straight into bytes, so the PNG encoding is what gets returned. It matches
    // the ".png" extension the logo test stores beside it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One row of the Capítulo table. chapter, sub and subSub place it in the outline, with zeros for
// missing levels: {1, 1, 0} is section 1.1 and {1, 1, 1} is 1.1.1. title is the heading text, and
// body the encoded TextoRVF; a default-constructed body is null and is stored as NULL.
struct Chapter {
    int chapter, sub, subSub;
    QString title;
    QByteArray body;
};

void setChapters(Tdtm &dtm, const QList<Chapter> &chapters)
{
    // Every slot shares m_plan, so the old rows are deleted first and no chapter from an earlier
    // slot leaks into the next report. IdCapítulo is not given, which leaves the ids to the
    // database.
    dtm.adocMain.exec(QStringLiteral("DELETE FROM \"Capítulo\""));
    // isNull separates an absent body ({}), bound as a null QVariant, from an encoded one. The
    // five values bind to ?1 to ?5 in the column order listed.
    for (const Chapter &c : chapters)
        dtm.adocMain.execParams(QStringLiteral("INSERT INTO \"Capítulo\" (\"Capítulo\", \"SubCapítulo\", "
                                               "\"SubSubCapítulo\", \"Título\", \"TextoRVF\") VALUES (?1, ?2, ?3, ?4, ?5)"),
                                {c.chapter, c.sub, c.subSub, c.title, c.body.isNull() ? QVariant() : QVariant(c.body)});
    // The helper is handed a query that changes nothing; the chapter rows above are what actually
    // change.
    changePlan(dtm, QStringLiteral("SELECT 1"));
}

// The three switches are written to the company record that TReport reads. contents turns on the
// contents index, figures the index of tables and charts, and autoHeader the generated header and
// footer in place of the plan's own, as the slots below check.
void setFlags(Tdtm &dtm, bool contents, bool figures, bool autoHeader)
{
    setEmpresa(dtm, {{QStringLiteral("Indice"), contents}, {QStringLiteral("Figuras"), figures},
                     {QStringLiteral("AutoEnc"), autoHeader}});
}

// Empty blocks are kept, so positions in the list match block numbers. The contents checks depend
// on that when they count lines after the index heading.
QStringList blockTexts(QTextDocument *document)
{
    QStringList texts;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        texts << b.text();
    return texts;
}

// Matches the whole block text exactly, and returns the first match. When nothing matches it
// returns an invalid block, which the callers test with isValid before asking its position.
QTextBlock findBlock(QTextDocument *document, const QString &text)
{
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        if (b.text() == text)
            return b;
    return QTextBlock();
}

QPageLayout a4()
{
    // The layout has zero margins. The rtf slot still finds rows limited to A4 less 2 cm a side,
    // so the text area's margins come from the report and not from this layout.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
}

} // namespace

// QtTest runs every slot on one object, so m_plan keeps its state from slot to slot. Each slot
// sets the chapters, flags or company fields it relies on. Those that change lasting settings put
// them back: the report options, the logo and the margins.
class TestReport : public QObject {
    Q_OBJECT

private slots:
    void headingsNumberedAndLevelOneOnNewPages();
    void withoutIndexesEndsWithLastBody();
    void reportOptions_data();
    void reportOptions();
    void rtfKeepsLeadersHeaderRowsAndHeadings();
    void logoScaledToAtMost500_data();
    void logoScaledToAtMost500();
    void decorationOnPagesAfterTheCover_data();
    void decorationOnPagesAfterTheCover();
    void embeddedTableShowsCurrentFigures();
    void snapshotPrintsAsTable_data();
    void snapshotPrintsAsTable();
    void indexesGiveThePagesOfHeadingsAndTables();
    void pdfKeepsTextAndDocumentInformation();
    void unwritablePdfIsAnError();
    void zoomStaysWithinLimits_data();
    void zoomStaysWithinLimits();
    void navigationFollowsThePage();
    void printsRangeCopiesAndCollation();
    void changedOrientationRebuildsBeforePrinting();
    void lastRowNeverStartsAPageAlone();
    void columnHeadingsRepeat_data();
    void columnHeadingsRepeat();
    void fitOnScreen_data();
    void fitOnScreen();
    void previewStaysInsideTheScreen_data();
    void previewStaysInsideTheScreen();
    void statePanelFollowsTheExports();
    void exportsProposeTheCompanyName_data();
    void exportsProposeTheCompanyName();

private:
    // The sample plan behind every report and preview window here: dtm gives the company and
    // chapter data, and mgr the catalogue of generated tables.
    SamplePlan m_plan;
};

void TestReport::headingsNumberedAndLevelOneOnNewPages()
{
    // Three outline levels under chapter 1, then a second top-level chapter, all without bodies,
    // so the headings alone decide the pages.
    setChapters(m_plan.dtm, {{1, 0, 0, QStringLiteral("Mercado"), {}},
                             {1, 1, 0, QStringLiteral("Clientes"), {}},
                             {1, 1, 1, QStringLiteral("Zona"), {}},
                             {2, 0, 0, QStringLiteral("Ventas"), {}}});
    setFlags(m_plan.dtm, true, false, true);
    TReport report(m_plan.dtm, m_plan.mgr);
    // Build lays the document out for the given page layout. Only after that can Paginator map a
    // document position to a page.
    report.Build(a4());
    QTextDocument *document = report.Document();

    const QStringList headings = {QStringLiteral("1 Mercado"), QStringLiteral("1.1 Clientes"),
                                  QStringLiteral("1.1.1 Zona"), QStringLiteral("2 Ventas")};
    // Only level-one headings force a page break. Sections and subsections run on under the
    // heading before them.
    const QList<bool> newPage = {true, false, false, true};
    const QList<int> styles = {tsTitulos, tsSubtitulo1, tsSubtitulo2, tsTitulos};
    for (int i = 0; i < headings.size(); ++i) {
        const QTextBlock block = findBlock(document, headings.at(i));
        QVERIFY2(block.isValid(), qPrintable(headings.at(i)));
        QCOMPARE(bool(block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore), newPage.at(i));
        // The style id stored on the heading's character format gives its outline level:
        // tsTitulos, tsSubtitulo1, tsSubtitulo2.
        QCOMPARE(block.charFormat().intProperty(RichText::TextStyleProperty), styles.at(i));
        // Sections and subsections follow an empty line.
        if (i == 1 || i == 2)
            QCOMPARE(block.previous().text(), QString());
    }
    // Page 1 is the cover, so chapter 1 starts on page 2. Sections 1.1 and 1.1.1 have no page
    // break and stay there, and chapter 2 forces page 3.
    QCOMPARE(report.Paginator().PageOfPosition(findBlock(document, headings.at(0)).position()), 2);
    QCOMPARE(report.Paginator().PageOfPosition(findBlock(document, headings.at(3)).position()), 3);

    QStringList contents;
    // A contents entry carries the bare title, indented by one tab per level below the first:
    // "Clientes" at level two becomes "\tClientes".
    for (const TReportEntry &entry : report.ContentsEntries())
        contents << entry.Text;
    QCOMPARE(contents, (QStringList{QStringLiteral("Mercado"), QStringLiteral("\tClientes"),
                                    QStringLiteral("\t\tZona"), QStringLiteral("Ventas")}));
    // The contents lines: the entry, a dot leader and the page after a tab.
    const QStringList texts = blockTexts(document);
    // The index heading follows the cover and the chapters, so its position is above zero. The
    // list search gives -1 when the heading is missing, which also fails this check.
    const int index = int(texts.indexOf(QStringLiteral("INDICE DE CONTENIDOS")));
    QVERIFY(index > 0);
    // The line after the heading is skipped, and the four entries follow in outline order. The
    // entry at +2 is Mercado, with a dot leader, a tab and page 2.
    QVERIFY(texts.at(index + 2).startsWith(QStringLiteral("Mercado ...")));
    QVERIFY(texts.at(index + 2).endsWith(QStringLiteral("\t2")));
    QVERIFY(texts.at(index + 4).startsWith(QStringLiteral("\t\tZona ")));
    // The entry at +5 is Ventas, the fourth entry, whose chapter starts page 3.
    QVERIFY(texts.at(index + 5).endsWith(QStringLiteral("\t3")));
}

void TestReport::reportOptions_data()
{
    QTest::addColumn<bool>("contentsFirst");
    QTest::addColumn<bool>("skipEmpty");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<int>("firstChapterPage");
    // Every heading the outline yields in document order. This is the expected list when no empty
    // chapter is left out.
    const QStringList all = {QStringLiteral("1 Mercado"), QStringLiteral("1.1 Clientes"), QStringLiteral("2 Ventas"),
                             QStringLiteral("2.1 Zona"), QStringLiteral("3 Vacío")};
    // With the contents index at the end, the cover alone comes before chapter 1, so chapter 1 is
    // on page 2. With the contents first it takes page 2, and chapter 1 moves to page 3.
    QTest::newRow("as before") << false << false << all << 2;
    QTest::newRow("contents first") << true << false << all << 3;
    // Clientes and Vacío have no body and are dropped. Ventas holds only a space, yet it stays
    // because its section 2.1 has text.
    QTest::newRow("empty chapters left out")
        << false << true << QStringList{QStringLiteral("1 Mercado"), QStringLiteral("2 Ventas"), QStringLiteral("2.1 Zona")} << 2;
}

void TestReport::reportOptions()
{
    QFETCH(bool, contentsFirst);
    QFETCH(bool, skipEmpty);
    QFETCH(QStringList, headings);
    QFETCH(int, firstChapterPage);
    // 1.1 and 3 have no text; 2 has none but its section 2.1 has.
    setChapters(m_plan.dtm, {{1, 0, 0, QStringLiteral("Mercado"), body(QStringLiteral("Texto del mercado"))},
                             {1, 1, 0, QStringLiteral("Clientes"), {}},
                             {2, 0, 0, QStringLiteral("Ventas"), body(QStringLiteral(" "))},
                             {2, 1, 0, QStringLiteral("Zona"), body(QStringLiteral("Texto de la zona"))},
                             {3, 0, 0, QStringLiteral("Vacío"), {}}});
    setFlags(m_plan.dtm, true, false, true);
    // Both report settings are written to the plan before Build and reset to false right after it.
    // The later slots share m_plan and expect the defaults.
    PlanSettings::setFlag(m_plan.dtm.adocMain, QString::fromLatin1(PlanSettings::kReportContentsFirst), contentsFirst);
    PlanSettings::setFlag(m_plan.dtm.adocMain, QString::fromLatin1(PlanSettings::kReportSkipEmptyChapters), skipEmpty);
    TReport report(m_plan.dtm, m_plan.mgr);
    report.Build(a4());
    PlanSettings::setFlag(m_plan.dtm.adocMain, QString::fromLatin1(PlanSettings::kReportContentsFirst), false);
    PlanSettings::setFlag(m_plan.dtm.adocMain, QString::fromLatin1(PlanSettings::kReportSkipEmptyChapters), false);

    QTextDocument *document = report.Document();
    // A number such as "2" or "2.1", one space and a single word. The titles here are one word
    // each, and the body texts start with a letter, so only heading blocks match.
    const QRegularExpression heading(QStringLiteral("^\\d+(\\.\\d+)* \\S+$"));
    QStringList found;
    for (const QString &text : blockTexts(document))
        if (heading.match(text).hasMatch())
            found << text;
    QCOMPARE(found, headings);
    QCOMPARE(report.Paginator().PageOfPosition(findBlock(document, headings.first()).position()), firstChapterPage);
    // The contents: after the cover or at the end; every line carries the
    // page its heading is on.
    const QTextBlock contents = findBlock(document, QStringLiteral("INDICE DE CONTENIDOS"));
    QVERIFY(contents.isValid());
    const int contentsPage = report.Paginator().PageOfPosition(contents.position());
    // The contents index is on page 2, just after the cover, exactly when contentsFirst is set;
    // otherwise it comes after the chapters.
    QCOMPARE(contentsPage == 2, contentsFirst);
    // The first entry is two blocks below the index heading, as in the slot above.
    QTextBlock line = contents.next().next();
    for (const QString &text : std::as_const(headings)) {
        // section drops the number, so "2.1 Zona" gives "Zona". trimmed then removes the tabs that
        // indent deeper levels.
        const QString title = text.section(u' ', 1);
        QVERIFY2(line.text().trimmed().startsWith(title + u' '), qPrintable(line.text()));
        const int page = report.Paginator().PageOfPosition(findBlock(document, text).position());
        // Each entry ends with a tab and the page its heading landed on after the options were
        // applied, so a moved chapter shows up here.
        QVERIFY2(line.text().endsWith(u'\t' + QString::number(page)), qPrintable(line.text()));
        line = line.next();
    }
}

void TestReport::rtfKeepsLeadersHeaderRowsAndHeadings()
{
    // A monthly table of the first year: wider than the text area as the
    // table page lays it out.
    setChapters(m_plan.dtm, {{1, 0, 0, QStringLiteral("Tesorería"), staleTableBody(5)},
                             {1, 1, 0, QStringLiteral("Ventas"), staleTableBody(1)}});
    setFlags(m_plan.dtm, true, false, true);
    TReport report(m_plan.dtm, m_plan.mgr);
    report.SetRefreshObjects(ReportRefreshObjects(m_plan.dtm, m_plan.mgr));
    report.Build(a4());
    const QByteArray rtf = WriteRtf(*report.Document());
    // Contents lines: a right tab stop with a dot leader, no dots as text.
    QVERIFY(rtf.contains("\\tldot\\tqr"));
    // No run of dots is written as text: the dots come only from the leader.
    QVERIFY(!rtf.contains("....."));
    // Headings as styles with their outline level.
    QVERIFY(rtf.contains("{\\s1\\outlinelevel0"));
    QVERIFY(rtf.contains("\\s2\\outlinelevel1\\keepn"));
    // Header rows repeat, and no row is wider than the text area (A4 less
    // 2 cm on each side: 9638 twips).
    QVERIFY(rtf.contains("\\trhdr"));
    // Each \cellx gives a cell's right edge in twips. The widest edge must exceed 5000, so the
    // table really is wide, and must not pass 9638: A4 is 11906 twips wide, less 1134 for 2 cm on
    // each side.
    const QRegularExpression cellx(QStringLiteral("\\\\cellx(\\d+)"));
    int widest = 0;
    for (auto it = cellx.globalMatch(QString::fromLatin1(rtf)); it.hasNext();)
        widest = qMax(widest, it.next().captured(1).toInt());
    QVERIFY2(widest > 5000 && widest <= 9638, qPrintable(QString::number(widest)));
}

void TestReport::withoutIndexesEndsWithLastBody()
{
    setChapters(m_plan.dtm, {{1, 0, 0, QStringLiteral("Mercado"), body(QStringLiteral("Primer cuerpo"))},
                             {2, 0, 0, QStringLiteral("Ventas"), body(QStringLiteral("Último cuerpo"))}});
    setFlags(m_plan.dtm, false, false, true);
    TReport report(m_plan.dtm, m_plan.mgr);
    report.Build(a4());
    QStringList texts = blockTexts(report.Document());
    // Trailing empty blocks are dropped, so the comparison sees the last block that holds text.
    while (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast();
    QCOMPARE(texts.last(), QStringLiteral("Último cuerpo"));
    QVERIFY(!texts.contains(QStringLiteral("INDICE DE CONTENIDOS")));
    QVERIFY(!texts.contains(QStringLiteral("INDICE DE FIGURAS")));
}

void TestReport::logoScaledToAtMost500_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSizeF>("shown");
    // The logo is scaled to at most 500 wide, keeping its shape. 1000 x 300 halves to 500 x 150,
    // and 1001 x 333 gives a height of 333 × 500 / 1001 = 166.3, cut down to 166.
    QTest::newRow("wide logo") << QSize(1000, 300) << QSizeF(500, 150);
    QTest::newRow("rounded down") << QSize(1001, 333) << QSizeF(500, 166);
    // A logo 500 or less wide is not scaled. The item then carries no size (0 x 0), and the
    // picture shows at its own size.
    QTest::newRow("narrow logo keeps its size") << QSize(400, 100) << QSizeF(0, 0);
}

void TestReport::logoScaledToAtMost500()
{
    QFETCH(QSize, picture);
    QFETCH(QSizeF, shown);
    setEmpresa(m_plan.dtm, {{QStringLiteral("Logotipo"), pngOfSize(picture.width(), picture.height())},
                            {QStringLiteral("LogotipoExt"), QStringLiteral(".png")}});
    TReport report(m_plan.dtm, m_plan.mgr);
    report.Build(a4());
    // The logo is removed again after the build, so no later report has one.
    setEmpresa(m_plan.dtm, {{QStringLiteral("Logotipo"), QVariant()}});
    const QList<EmbeddedPicture::Item> items = EmbeddedPicture::Items(report.Document());
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().name, QStringLiteral("Logo"));
    QCOMPARE(items.first().size, shown);
    // The logo stands on the cover, after the 13 empty lines.
    QCOMPARE(report.Document()->findBlock(items.first().position).blockNumber(), 13);
}

void TestReport::decorationOnPagesAfterTheCover_data()
{
    QTest::addColumn<bool>("autoHeader");
    QTest::newRow("automatic header and footer") << true;
    QTest::newRow("the plan's header and footer") << false;
}

void TestReport::decorationOnPagesAfterTheCover()
{
    // The slot is skipped when the PDF text tools are not installed, since it reads the pages back
    // from the written file.
    ORV_REQUIRE_POPPLER();
    QFETCH(bool, autoHeader);
    setChapters(m_plan.dtm, {{1, 0, 0, QStringLiteral("Mercado"), {}}, {2, 0, 0, QStringLiteral("Ventas"), {}}});
    setFlags(m_plan.dtm, false, false, autoHeader);
    setEmpresa(m_plan.dtm, {{QStringLiteral("Encabezado"), body(QStringLiteral("Cabecera propia"))},
                            {QStringLiteral("Pie"), body(QStringLiteral("Pie propio"))},
                            {QStringLiteral("Ciudad"), QStringLiteral("Alzira")}});
    TReport report(m_plan.dtm, m_plan.mgr);
    report.Build(a4());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("informe.pdf"));
    WritePdf(report.Paginator(), ReportPdfInfo(report.Plan()), path);

    // The cover carries no decoration: no city, no header of the plan's own, and no "1" standing
    // on a line as a page number.
    const QString cover = pdfText(path, 1);
    const QString second = pdfText(path, 2);
    const QStringList secondLines = second.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!cover.contains(QStringLiteral("Alzira")));
    QVERIFY(!cover.contains(QStringLiteral("Cabecera propia")));
    QVERIFY(!cover.split(u'\n').contains(QStringLiteral("1")));
    QVERIFY(secondLines.contains(QStringLiteral("2")));
    QVERIFY(second.contains(QStringLiteral("1 Mercado")));
    // With autoHeader the pages after the cover carry the generated header, with the company, city
    // and plan title. Without it they carry the plan's own Encabezado and Pie bodies.
    QCOMPARE(second.contains(QStringLiteral("Tarvo Moda S.L.")), autoHeader);
    QCOMPARE(second.contains(QStringLiteral("Alzira")), autoHeader);
    QCOMPARE(second.contains(QStringLiteral("Plan de empresa 2026-2030")), autoHeader);
    QCOMPARE(second.contains(QStringLiteral("Cabecera propia")), !autoHeader);
    QCOMPARE(second.contains(QStringLiteral("Pie propio")), !autoHeader);
    // Chapter 2 starts page 3, which is numbered too.
    QVERIFY(pdfText(path, 3).split(u'\n', Qt::SkipEmptyParts).contains(QStringLiteral("3")));
}

void TestReport::embeddedTableShowsCurrentFigures()
{
    setChapters(m_plan.dtm, {{1, 0, 0, QStringLiteral("Cuentas"), staleTableBody(1)}});
    setFlags(m_plan.dtm, false, true, true);
    TReport report(m_plan.dtm, m_plan.mgr);
    // Without this refresh step the stale "VIEJO" table would be printed as stored.
    report.SetRefreshObjects(ReportRefreshObjects(m_plan.dtm, m_plan.mgr));
    report.Build(a4());
    const QString text = report.Document()->toPlainText();
    QVERIFY(!text.contains(QStringLiteral("VIEJO")));
    QTextTable *table = RichText::FindTable(report.Document(), RichText::TableItemName(1));
    QVERIFY(table);
    // A refreshed table counts once among the table entries, under its catalogue title, which
    // feeds the index of tables.
    QCOMPARE(report.TableEntries().size(), 1);
    QCOMPARE(report.TableEntries().first().Text, m_plan.mgr.FindTable(1)->Title);
    // The rendered table carries the table's own captions.
    const TResultTable *source = m_plan.mgr.FindTable(1);
    QString caption;
    // The text of the catalogue cell at (0, last visible row) must be readable and must appear in
    // the report, so the refreshed table holds the table's own captions and not only figures.
    QVERIFY(CellDisplayText(source->GetCell(0, source->VisibleRowCount() - 1), caption));
    QVERIFY2(text.contains(caption), qPrintable(caption));
}

// A chapter stored with a table snapshot prints a real table (which breaks
// across pages): the current figures with the refresh step, the snapshot's
// own cells without it.
void TestReport::snapshotPrintsAsTable_data()
{
    QTest::addColumn<bool>("refresh");
    QTest::newRow("refreshed") << true;
    QTest::newRow("as stored") << false;
}

void TestReport::snapshotPrintsAsTable()
{
    QFETCH(bool, refresh);
    setChapters(m_plan.dtm, {{1, 0, 0, QStringLiteral("Cuentas"), staleSnapshotBody(m_plan.mgr, 1)}});
    setFlags(m_plan.dtm, false, true, true);
    TReport report(m_plan.dtm, m_plan.mgr);
    if (refresh)
        report.SetRefreshObjects(ReportRefreshObjects(m_plan.dtm, m_plan.mgr));
    report.Build(a4());
    // Build turns every snapshot into a real QTextTable whether or not it refreshes. No snapshot
    // object is left for a page break to keep whole.
    QVERIFY(TableSnapshot::Items(report.Document()).isEmpty());
    QTextTable *table = RichText::FindTable(report.Document(), RichText::TableItemName(1));
    QVERIFY(table);
    // The title, the unit line under it, then the table's rows.
    QCOMPARE(table->rows(), m_plan.mgr.FindTable(1)->VisibleRowCount() + 2);
    QCOMPARE(table->cellAt(1, 0).firstCursorPosition().block().text(), QStringLiteral("Importes en euros"));
    // Without refresh the snapshot's stored cells are printed, "VIEJO" included. With refresh the
    // current figures replace them.
    QCOMPARE(report.Document()->toPlainText().contains(QStringLiteral("VIEJO")), !refresh);
    QCOMPARE(report.TableEntries().size(), 1);
    QCOMPARE(report.TableEntries().first().Text, m_plan.mgr.FindTable(1)->Title);
}

void TestReport::indexesGiveThePagesOfHeadingsAndTables()
{
    ORV_REQUIRE_POPPLER();
    // Chapter k starts page k + 1: chapter 4 on page 5, the table of
    // chapter 6 on page 7.
    const QStringList names = {QStringLiteral("Uno"), QStringLiteral("Dos"), QStringLiteral("Tres"),
                               QStringLiteral("Cuatro"), QStringLiteral("Cinco"), QStringLiteral("Seis")};
    QList<Chapter> chapters;
    for (int k = 1; k <= 6; ++k)
        chapters.append({k, 0, 0, QStringLiteral("Capítulo ") + names.at(k - 1), k == 6 ? staleTableBody(1) : QByteArray()});
    setChapters(m_plan.dtm, chapters);
    setFlags(m_plan.dtm, true, true, true);
    TReport report(m_plan.dtm, m_plan.mgr);
    report.SetRefreshObjects(ReportRefreshObjects(m_plan.dtm, m_plan.mgr));
    report.Build(a4());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("indices.pdf"));
    WritePdf(report.Paginator(), ReportPdfInfo(report.Plan()), path);

    QVERIFY(pdfText(path, 5).contains(QStringLiteral("4 Capítulo Cuatro")));
    const QString title = m_plan.mgr.FindTable(1)->Title;
    QVERIFY(pdfText(path, 7).contains(title));
    // The table's title is on page 7 and not on page 6, so the table follows its chapter's page
    // break.
    QVERIFY(!pdfText(path, 6).contains(title));
    // The index pages follow; their lines end with the right numbers.
    const QString indexes = pdfText(path, 8) + pdfText(path, 9);
    // Title, a run of dots, optional spaces, then the page. \b stops a page such as 50 from
    // matching 5.
    const QRegularExpression heading(QStringLiteral("Capítulo Cuatro \\.+ *5\\b"));
    QVERIFY2(heading.match(indexes).hasMatch(), qPrintable(indexes));
    QVERIFY(indexes.contains(QStringLiteral("TABLAS")));
    QVERIFY(indexes.contains(QStringLiteral("GRAFICOS")));
    const QRegularExpression table(QRegularExpression::escape(title) + QStringLiteral(" \\.+ *7\\b"));
    QVERIFY2(table.match(indexes).hasMatch(), qPrintable(indexes));
    // The PDF has exactly the paginator's page count: no page is dropped or added on writing.
    QCOMPARE(pdfInfo(path, QStringLiteral("Pages")).toInt(), report.Paginator().PageCount());
}

void TestReport::pdfKeepsTextAndDocumentInformation()
{
    ORV_REQUIRE_POPPLER();
    setChapters(m_plan.dtm, {{1, 0, 0, QStringLiteral("Mercado"), body(QStringLiteral("Texto buscable del capítulo"))}});
    setFlags(m_plan.dtm, false, false, true);
    // The description holds quotes and angle brackets. It must come back unchanged as the PDF
    // Subject.
    setEmpresa(m_plan.dtm, {{QStringLiteral("Descripción"), QStringLiteral("Moda femenina (y \"más\") <b>")}});
    TReport report(m_plan.dtm, m_plan.mgr);
    report.Build(a4());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("info.pdf"));
    // The second argument becomes the PDF's Creator entry. The two-argument form used elsewhere
    // leaves it out.
    WritePdf(report.Paginator(), ReportPdfInfo(report.Plan(), QStringLiteral("Orvalia Pro")), path);
    QCOMPARE(pdfInfo(path, QStringLiteral("Title")), QStringLiteral("Plan de empresa 2026-2030"));
    QCOMPARE(pdfInfo(path, QStringLiteral("Author")), QStringLiteral("Lucía Tarvo Ferrer"));
    QCOMPARE(pdfInfo(path, QStringLiteral("Subject")), QStringLiteral("Moda femenina (y \"más\") <b>"));
    QCOMPARE(pdfInfo(path, QStringLiteral("Creator")), QStringLiteral("Orvalia Pro"));
    // 595 x 842 points is A4 portrait, 210 x 297 mm at 72 points to the inch.
    QCOMPARE(pdfInfo(path, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
    QVERIFY(pdfText(path, 2).contains(QStringLiteral("Texto buscable del capítulo")));
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {path});
    // pdffonts prints two heading lines, then one line per font, and the check skips the headings.
    // The wait is capped at 60 seconds.
    fonts.waitForFinished(60000);
    const QStringList lines = QString::fromUtf8(fonts.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines.size() > 2);
    // Every font embedded, as a subset (a tag of six capitals and "+").
    for (const QString &line : lines.mid(2)) {
        // The columns are counted from the end: the type and encoding columns may hold spaces, but
        // the last five are emb, sub, uni and the object number and generation.
        const QStringList columns = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        QVERIFY2(columns.size() >= 7, qPrintable(line));
        QVERIFY2(columns.at(columns.size() - 5) == QStringLiteral("yes"), qPrintable(line));
        QVERIFY2(columns.at(columns.size() - 4) == QStringLiteral("yes"), qPrintable(line));
        // A subset font's name starts with a tag of six capitals and "+". A name without the tag
        // would mean the whole font was embedded.
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+\\S+$")).match(columns.first()).hasMatch(), qPrintable(line));
    }
    // The tagged fonts still draw the text.
    QVERIFY(pdfText(path, 2).contains(QStringLiteral("Texto buscable del capítulo")));
}

void TestReport::unwritablePdfIsAnError()
{
    TReport report(m_plan.dtm, m_plan.mgr);
    report.Build(a4());
    // Writing into a folder that does not exist must throw EReportError.
    QVERIFY_THROWS_EXCEPTION(EReportError,
                             WritePdf(report.Paginator(), ReportPdfInfo(report.Plan()),
                                      QStringLiteral("/nonexistent-folder/informe.pdf")));
}

void TestReport::zoomStaysWithinLimits_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("steps"); // positive: "Ampliar", negative: "Reducir"
    QTest::addColumn<int>("expected");
    // The zoom moves in steps of 10 and is held between 10 and 500. From 490 one step in reaches
    // 500, and from 500 it stays there; from 100, three steps in give 130.
    QTest::newRow("in from 490") << 490 << 1 << 500;
    QTest::newRow("in from 500") << 500 << 1 << 500;
    QTest::newRow("out from 20") << 20 << -1 << 10;
    QTest::newRow("out from 10") << 10 << -1 << 10;
    QTest::newRow("three steps in") << 100 << 3 << 130;
}

void TestReport::zoomStaysWithinLimits()
{
    QFETCH(int, start);
    QFETCH(int, steps);
    QFETCH(int, expected);
    TfrmReport window(m_plan.dtm, m_plan.mgr, nullptr, QStringLiteral("Orvalia"));
    window.Build();
    window.show();
    window.SetZoom(start);
    for (int i = 0; i < qAbs(steps); ++i)
        window.CommandAction(steps > 0 ? TPrintPreview::cmdZoomIn : TPrintPreview::cmdZoomOut)->trigger();
    QCOMPARE(window.Zoom(), expected);
    QCOMPARE(window.ZoomPanel()->text(), QStringLiteral("Zoom %1%").arg(expected));
    // The wheel moves by one step the same way.
    auto *viewport = window.View()->findChild<QGraphicsView *>()->viewport();
    // A delta of -120 is one wheel notch toward the user, which zooms out one step. From 130 it
    // gives 120, and at 10 the lower limit holds.
    QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    QCOMPARE(window.Zoom(), qMax(10, expected - 10));
    window.close();
}

void TestReport::navigationFollowsThePage()
{
    setChapters(m_plan.dtm, {{1, 0, 0, QStringLiteral("Mercado"), {}}, {2, 0, 0, QStringLiteral("Ventas"), {}}});
    setFlags(m_plan.dtm, false, false, true);
    TfrmReport window(m_plan.dtm, m_plan.mgr, nullptr, QStringLiteral("Orvalia"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Orvalia - Vista preliminar"));
    window.Build();
    window.show();
    // Three pages: the cover and two chapters. The flags above turn both indexes off.
    QCOMPARE(window.PageCount(), 3);
    window.CommandAction(TPrintPreview::cmdFirst)->trigger();
    QCOMPARE(window.PagePanel()->text(), QStringLiteral("Página 1 de 3"));
    // On the first page the previous-page command is off. On the last page the last-page command
    // is off.
    QVERIFY(!window.CommandAction(TPrintPreview::cmdPrior)->isEnabled());
    QVERIFY(window.CommandAction(TPrintPreview::cmdNext)->isEnabled());
    window.CommandAction(TPrintPreview::cmdNext)->trigger();
    QCOMPARE(window.PagePanel()->text(), QStringLiteral("Página 2 de 3"));
    QVERIFY(window.CommandAction(TPrintPreview::cmdFirst)->isEnabled());
    window.CommandAction(TPrintPreview::cmdLast)->trigger();
    QCOMPARE(window.PagePanel()->text(), QStringLiteral("Página 3 de 3"));
    QVERIFY(!window.CommandAction(TPrintPreview::cmdLast)->isEnabled());
    QVERIFY(window.CommandAction(TPrintPreview::cmdPrior)->isEnabled());
    // The toolbar in its order.
    QStringList captions;
    // Separators are skipped, so only the order of the commands is compared.
    for (QAction *a : window.ToolBar()->actions())
        if (!a->isSeparator())
            captions << a->text();
    QCOMPARE(captions, (QStringList{"Primera página", "Página anterior", "Página siguiente", "Última página",
                                    "Reducir", "Ampliar", "Ancho de página", "Página completa",
                                    "Configurar impresión", "Imprimir", "Exportar", "Exportar a Word (.docx)",
                                    "Crear PDF", "Cerrar"}));
    QCOMPARE(window.ExportAction()->toolTip(), QStringLiteral("Exportar a Word"));
    QCOMPARE(window.PdfAction()->toolTip(), QStringLiteral("Exportar a PDF"));
    window.close();
}

void TestReport::printsRangeCopiesAndCollation()
{
    ORV_REQUIRE_POPPLER();
    setChapters(m_plan.dtm, {{1, 0, 0, QStringLiteral("Mercado"), {}}, {2, 0, 0, QStringLiteral("Ventas"), {}},
                             {3, 0, 0, QStringLiteral("Finanzas"), {}}});
    setFlags(m_plan.dtm, false, false, true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("impreso.pdf"));
    // The hook stands in for the print dialog. It accepts only a 4-page report (the cover and
    // three chapters), so any other count prints nothing and the page check below fails. It asks
    // for pages 2 to 3, twice, collated.
    TPrintPreview::PrintDialogHook = [&](QPrinter &printer, int pages) {
        if (pages != 4)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        printer.setCopyCount(2);
        printer.setCollateCopies(true);
        return true;
    };
    RecordingStatus status;
    TfrmReport window(m_plan.dtm, m_plan.mgr, &status, QStringLiteral("Orvalia"));
    window.PrintWithoutPreview();
    // The hook is static and would outlive this slot, so it is cleared at once.
    TPrintPreview::PrintDialogHook = nullptr;
    QCOMPARE(pdfInfo(path, QStringLiteral("Pages")), QStringLiteral("4"));
    // Collated copies of pages 2 and 3: chapter 1, chapter 2, again.
    for (int page = 1; page <= 4; ++page) {
        const QString text = pdfText(path, page);
        // The collated copies give report pages 2, 3, 2 and 3. Odd output pages hold chapter 1 and
        // even ones chapter 2, and the page with chapter 3 is outside the range.
        QCOMPARE(text.contains(QStringLiteral("1 Mercado")), page % 2 == 1);
        QCOMPARE(text.contains(QStringLiteral("2 Ventas")), page % 2 == 0);
        QVERIFY(!text.contains(QStringLiteral("3 Finanzas")));
    }
    QVERIFY(status.texts.contains(QStringLiteral("Imprimiendo página 3...")));
    QCOMPARE(status.texts.last(), QStringLiteral("Informe enviado a la impresora"));
    // The status line ends on the sent message, with the progress back at 0.
    QCOMPARE(status.progress_.last(), 0);
}

void TestReport::changedOrientationRebuildsBeforePrinting()
{
    ORV_REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("apaisado.pdf"));
    TPrintPreview::PrintDialogHook = [&](QPrinter &printer, int) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPrintRange(QPrinter::AllPages);
        printer.setCopyCount(1);
        return true;
    };
    TfrmReport window(m_plan.dtm, m_plan.mgr, nullptr, QStringLiteral("Orvalia"));
    window.PrintWithoutPreview();
    TPrintPreview::PrintDialogHook = nullptr;
    // The printer is turned back to portrait after printing, yet the report keeps its landscape
    // layout. That shows it was rebuilt for the landscape chosen in the dialog before printing,
    // and is not rebuilt by the printer change alone.
    window.Printer().setPageOrientation(QPageLayout::Portrait);
    QCOMPARE(window.Report().Paginator().PageLayout().orientation(), QPageLayout::Landscape);
    // 842 x 595 points is A4 landscape. The page count shows the whole landscape report was
    // printed.
    QCOMPARE(pdfInfo(path, QStringLiteral("Page size")), QStringLiteral("842 x 595 pts (A4)"));
    QCOMPARE(pdfInfo(path, QStringLiteral("Pages")).toInt(), window.Report().Paginator().PageCount());
}

void TestReport::lastRowNeverStartsAPageAlone()
{
    // Pages a few centimetres high make the balance sheet and the yearly
    // cash flow run over several pages; each millimetre of top margin moves
    // their page breaks by a fraction of a row, so some heights would leave
    // a table's last row (its total) alone at the top of a page.
    setChapters(m_plan.dtm, {{1, 0, 0, QStringLiteral("Balance"), staleTableBody(8)},
                             {2, 0, 0, QStringLiteral("Tesorería"), staleTableBody(6)}});
    setFlags(m_plan.dtm, false, false, false);
    // The plan's margins are saved here and restored once the loop ends.
    const TDataSet &empresa = m_plan.dtm.tblEmpresa;
    const qint64 top = empresa.FieldByName(u"MarSup")->asInteger();
    const qint64 bottom = empresa.FieldByName(u"MarInf")->asInteger();
    int splitTables = 0;
    // Thirteen top margins of 100 to 112 mm with a 100 mm bottom margin. They leave between 85 and
    // 97 mm of A4's 297 mm for text, so both tables run over several pages and the breaks shift by
    // part of a row from one margin to the next.
    for (int margin = 100; margin <= 112; ++margin) {
        setEmpresa(m_plan.dtm, {{QStringLiteral("MarSup"), margin}, {QStringLiteral("MarInf"), 100}});
        TReport report(m_plan.dtm, m_plan.mgr);
        report.SetRefreshObjects(ReportRefreshObjects(m_plan.dtm, m_plan.mgr));
        report.Build(a4());
        for (QTextTable *table : ReportTables::FinancialTables(report.Document())) {
            const auto page = [&](int row) {
                return report.Paginator().PageOfPosition(table->cellAt(row, 0).firstPosition());
            };
            const int last = table->rows() - 1;
            // A table that fits on one page cannot leave a row alone, so it is not counted.
            if (page(0) == page(last))
                continue;
            ++splitTables;
            // A split table's last row must share a page with the row before it.
            QVERIFY2(page(last) == page(last - 1),
                     qPrintable(QStringLiteral("margen %1 mm: la última fila sola en la página %2").arg(margin).arg(page(last))));
        }
    }
    setEmpresa(m_plan.dtm, {{QStringLiteral("MarSup"), top}, {QStringLiteral("MarInf"), bottom}});
    // At least one table must have split, or the loop would pass without testing anything.
    QVERIFY(splitTables > 0);
}

void TestReport::columnHeadingsRepeat_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("heading");
    // Table id and the text its column-heading row must show: years for the balance, months for
    // monthly units, and concepts for investments.
    QTest::newRow("balance, years") << 8 << QStringLiteral("Año");
    QTest::newRow("monthly units, months") << 0 << QStringLiteral("Mes");
    QTest::newRow("investments, concepts") << 9 << QStringLiteral("Concepto");
}

void TestReport::columnHeadingsRepeat()
{
    // The rows a table repeats on every page it continues on: its title,
    // its unit and its column headings, although years print right-aligned
    // like figures.
    QFETCH(int, id);
    QFETCH(QString, heading);
    setChapters(m_plan.dtm, {{1, 0, 0, QStringLiteral("Cuentas"), staleTableBody(id)}});
    setFlags(m_plan.dtm, false, false, false);
    TReport report(m_plan.dtm, m_plan.mgr);
    report.SetRefreshObjects(ReportRefreshObjects(m_plan.dtm, m_plan.mgr));
    report.Build(a4());
    const QList<QTextTable *> tables = ReportTables::FinancialTables(report.Document());
    QVERIFY(!tables.isEmpty());
    for (QTextTable *table : tables) { // wide tables print in parts
        // Three header rows repeat on each page: the title, the unit and the column headings. The
        // headings are row 2, whose first cell must hold the expected word.
        QCOMPARE(table->format().headerRowCount(), 3);
        QCOMPARE(table->cellAt(2, 0).firstCursorPosition().block().text(), heading);
    }
}

void TestReport::fitOnScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");
    // The free area runs from y 30 to 730 and x 0 to 1000.
    const QRect screen(0, 30, 1000, 700); // below a panel 30 pixels high
    QTest::newRow("inside stays") << QRect(100, 100, 400, 300) << screen << QRect(100, 100, 400, 300);
    // A frame at y 50 and 700 high ends at 750, past 730, so it moves up to 30. A frame at x 800
    // and 400 wide ends at 1200, so it moves left to 600.
    QTest::newRow("20 px low moves up") << QRect(0, 50, 1000, 700) << screen << QRect(0, 30, 1000, 700);
    QTest::newRow("past the right edge moves left") << QRect(800, 100, 400, 300) << screen << QRect(600, 100, 400, 300);
    QTest::newRow("above the free area moves down") << QRect(10, 0, 400, 300) << screen << QRect(10, 30, 400, 300);
    // A frame larger than the free area is cut to it. An empty free area, for no known screen,
    // leaves the frame as it is.
    QTest::newRow("larger than the screen shrinks") << QRect(-20, -20, 1200, 900) << screen << QRect(0, 30, 1000, 700);
    QTest::newRow("no screen known") << QRect(5, 5, 10, 10) << QRect() << QRect(5, 5, 10, 10);
}

void TestReport::fitOnScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    QCOMPARE(TPrintPreview::FitOnScreen(frame, available), expected);
}

void TestReport::previewStaysInsideTheScreen_data()
{
    // The main window's place, relative to the screen's free area.
    QTest::addColumn<QRect>("offset"); // x, y, and width and height added to the free area's
    QTest::addColumn<bool>("unchanged");
    QTest::newRow("screen-sized, 20 px low") << QRect(0, 20, 0, 0) << false;
    QTest::newRow("half off the right edge") << QRect(400, 0, -200, -200) << false;
    QTest::newRow("larger than the screen") << QRect(-10, -10, 100, 100) << false;
    QTest::newRow("well inside") << QRect(40, 40, -200, -200) << true;
}

void TestReport::previewStaysInsideTheScreen()
{
    QFETCH(QRect, offset);
    QFETCH(bool, unchanged);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The offset's x and y move the main window within the free area, and its width and height are
    // added to the area's size.
    const QRect place(available.x() + offset.x(), available.y() + offset.y(), available.width() + offset.width(),
                      available.height() + offset.height());
    QWidget main;
    main.setGeometry(place);
    TfrmReport window(m_plan.dtm, m_plan.mgr, nullptr, QStringLiteral("Orvalia"), &main);
    window.Build();
    window.show();
    // Waiting for the window to be exposed lets frameGeometry include the window frame before the
    // check.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY2(available.contains(window.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(window.frameGeometry().x()).arg(window.frameGeometry().y())
                            .arg(window.frameGeometry().width()).arg(window.frameGeometry().height())));
    // The status bar, with the page and the zoom, is in sight.
    const QRect bar(window.StatusBar()->mapToGlobal(QPoint(0, 0)), window.StatusBar()->size());
    QVERIFY(window.StatusBar()->isVisible());
    QVERIFY(available.contains(bar));
    // Only the well-inside case must keep the main window's place exactly. The others must only
    // end up inside the free area.
    if (unchanged)
        QCOMPARE(window.geometry(), place);
    window.close();
}

void TestReport::statePanelFollowsTheExports()
{
    // The slot is skipped when unzip is missing, as it opens the written package.
    ORV_REQUIRE_PROGRAM("unzip", "unzip");
    setChapters(m_plan.dtm, {{1, 0, 0, QStringLiteral("Mercado"), body(QStringLiteral("Texto del mercado"))}});
    setFlags(m_plan.dtm, true, false, true);
    TfrmReport window(m_plan.dtm, m_plan.mgr, nullptr, QStringLiteral("Orvalia"));
    window.Build();
    // Built before it is shown: the panel says so, not a placeholder.
    QCOMPARE(window.StatePanel()->text(), QStringLiteral("Listo"));
    window.show();
    QCOMPARE(window.StatePanel()->text(), QStringLiteral("Listo"));
    QCOMPARE(window.PagePanel()->text(), QStringLiteral("Página 1 de %1").arg(window.PageCount()));

    QTemporaryDir dir;
    QString offered;
    QString opened;
    // The hook replaces the save dialog. It records the filter and suffix offered and answers with
    // a path in the temporary folder.
    TfrmReport::SaveDialogHook = [&](const QString &filter, const QString &suffix) {
        offered = filter + u'|' + suffix;
        return dir.filePath(QStringLiteral("informe.docx"));
    };
    // The open hook records the path instead of opening the file.
    TfrmReport::OpenFileHook = [&](const QString &path) {
        opened = path;
        return true;
    };
    QSignalSpy states(&window, &TPrintPreview::StateChanged);
    window.DocxAction()->trigger();
    // Both hooks are static; they are cleared before anything that might fail.
    TfrmReport::SaveDialogHook = {};
    TfrmReport::OpenFileHook = {};
    QCOMPARE(offered, QStringLiteral("Documento de Word (*.docx *.DOCX)|docx"));
    QCOMPARE(opened, dir.filePath(QStringLiteral("informe.docx")));
    // The export signals the state twice: first while writing, then "Listo" when done.
    QCOMPARE(states.size(), 2);
    QCOMPARE(states.at(0).at(0).toString(), QStringLiteral("Exportando a Word..."));
    QCOMPARE(states.at(1).at(0).toString(), QStringLiteral("Listo"));
    QCOMPARE(window.StatePanel()->text(), QStringLiteral("Listo"));
    // The file is a sound package holding the chapter.
    QProcess unzip;
    // unzip -p prints one entry of the archive; word/document.xml is the main body part of a .docx
    // package.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), opened, QStringLiteral("word/document.xml")});
    QVERIFY(unzip.waitForFinished(60000));
    QVERIFY(unzip.readAllStandardOutput().contains("Texto del mercado"));
    window.close();
}

void TestReport::exportsProposeTheCompanyName_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("file");
    // A name ending in a dot keeps it, and the suffix follows without a second dot.
    QTest::newRow("company with a final dot") << "Tarvo Moda S.L." << "pdf" << "Tarvo Moda S.L.pdf";
    // Characters a file name cannot hold are dropped, and each run of them becomes one space.
    QTest::newRow("characters no file name holds") << "Pan/Horno: \"Sol\" *24h*" << "pdf" << "Pan Horno Sol 24h.pdf";
    QTest::newRow("word document") << "Panadería Sol" << "docx" << "Panadería Sol.docx";
    // An empty name, or one of only spaces and dots, falls back to "Informe" with the requested
    // suffix.
    QTest::newRow("no company") << "" << "pdf" << "Informe.pdf";
    QTest::newRow("nothing usable") << "  ..  " << "rtf" << "Informe.rtf";
}

void TestReport::exportsProposeTheCompanyName()
{
    QFETCH(QString, company);
    QFETCH(QString, suffix);
    QFETCH(QString, file);
    // The proposed path is in the documents folder.
    QCOMPARE(TfrmReport::ProposedPath(company, suffix), QDir(DocumentsFolder()).filePath(file));
    // "Crear PDF" opens in the documents folder on the plan's company.
    TfrmReport window(m_plan.dtm, m_plan.mgr, nullptr, QStringLiteral("Orvalia"));
    window.Build();
    // The sample plan names a company, so the dialog's proposal is not the fallback name.
    QVERIFY(!window.Report().Plan().Company.isEmpty());
    const auto dialog = window.SaveDialog(QStringLiteral("Archivo PDF (*.pdf *.PDF)"), QStringLiteral("pdf"));
    QCOMPARE(QDir(dialog->directory()).absolutePath(), QDir(DocumentsFolder()).absolutePath());
    // The save dialog opens on the documents folder with the company-based file name already
    // selected.
    QCOMPARE(dialog->selectedFiles().value(0),
             QDir(DocumentsFolder()).filePath(QFileInfo(TfrmReport::ProposedPath(window.Report().Plan().Company,
                                                                                 QStringLiteral("pdf"))).fileName()));
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
