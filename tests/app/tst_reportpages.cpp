// The pages of the plan report, read back from the PDF as a credit analyst
// reads them: a plan whose chapters hold monthly tables with amounts of
// tens of millions, stored as one-cell renderings that grow when the report
// regenerates them. Every figure of every embedded table is on the pages as
// a word of its own; the contents and the index of figures give the pages
// their headings and tables are on; the window ("Crear PDF", "Imprimir" to a
// PDF printer, the preview) and `orvalia --export-pdf` at 96, 100 and 144 dpi
// give the same pages.
//
// The window runs in this process at 144 dpi (QT_FONT_DPI, set in main) with
// no printer installed; the command line runs as a separate program.

#include "archivepassword.h"
#include "documentcodec.h"
#include "planarchive.h"
#include "reportrefresh.h"
#include "richtextstyles.h"
#include "sqlitedb.h"
#include "tablerender.h"
#include "tdtm.h"
#include "testsupport.h"
#include "tfrmreport.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

// The monthly sales in money, the first year's cash flow and the balance.
const QList<int> kEmbedded = {1, 5, 8};

// A body of a paragraph and stale one-cell renderings of tables ids.
QByteArray bodyWithTables(const QString &text, const QList<int> &ids)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(text);
    for (int id : ids) {
        cursor.insertBlock();
        QTextTableFormat format;
        RichText::SetItemName(format, RichText::TableItemName(id));
        cursor.insertTable(1, 1, format)->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("0"));
        cursor.movePosition(QTextCursor::End);
    }
    return DocumentCodec::Encode(document);
}

QString pdfPageText(const QString &path, int page)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                 QString::number(page), path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput())
        .section(QStringLiteral("Pages:"), 1)
        .section(u'\n', 0, 0)
        .trimmed()
        .toInt();
}

QStringList pdfPagesText(const QString &path)
{
    QStringList pages;
    const int count = pdfPages(path);
    for (int page = 1; page <= count; ++page)
        pages << pdfPageText(path, page);
    return pages;
}

// The words of a page in sorted order: the reading order pdftotext picks
// for a table may change with a fraction of a point, the words may not.
QStringList sortedWords(const QString &page)
{
    QStringList words = page.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    words.sort();
    return words;
}

// orvalia --export-pdf with the screen at dpi dots per inch.
bool exportPdf(const QString &plan, const QString &out, int dpi)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORVALIA_PROGRAM), {QStringLiteral("--export-pdf"), out, plan});
    process.waitForFinished(120000);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class TestReportPages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFigureOnThePages();
    void indexesGiveThePages();
    void windowAndCommandLineGiveTheSamePages();
    void outlineAndLinksLeadToThePages();

private:
    QTemporaryDir m_dir;
    QString m_db, m_plan, m_cliPdf;
    QStringList m_cliPages;
};

void TestReportPages::initTestCase()
{
    ORV_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
    ORV_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
    // The sample plan with prices a thousand times higher and chapters
    // holding stale renderings of monthly and yearly tables.

    m_db = m_dir.filePath(QStringLiteral("plan.db"));
    PlanArchive::extractDatabase(TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv"),
                                 QByteArray(DefaultArchivePassword), m_db);
    {
        SqliteDatabase db;
        db.open(m_db);
        db.exec(QStringLiteral("UPDATE \"Precio\" SET \"Venta\" = \"Venta\" * 1000, \"Compra\" = \"Compra\" * 1000"));
        db.exec(QStringLiteral("UPDATE \"Empresa\" SET \"Indice\" = 1, \"Figuras\" = 1, \"AutoEnc\" = 1"));
        db.exec(QStringLiteral("DELETE FROM \"Capítulo\""));
        const QString sql = QStringLiteral("INSERT INTO \"Capítulo\" (\"Capítulo\", \"SubCapítulo\", \"SubSubCapítulo\", "
                                           "\"Título\", \"TextoRVF\") VALUES (?1, ?2, ?3, ?4, ?5)");
        const QString text = QStringLiteral("Las cifras del plan, mes a mes y año a año. ").repeated(12);
        db.execParams(sql, {1, 0, 0, QStringLiteral("Resumen"), bodyWithTables(text, {})});
        db.execParams(sql, {2, 0, 0, QStringLiteral("Ventas"), bodyWithTables(text, {kEmbedded.at(0)})});
        db.execParams(sql, {2, 1, 0, QStringLiteral("Tesorería"), bodyWithTables(text, {kEmbedded.at(1)})});
        db.execParams(sql, {2, 2, 0, QStringLiteral("Situación patrimonial"), bodyWithTables(text, {kEmbedded.at(2)})});
        db.execParams(sql, {3, 0, 0, QStringLiteral("Conclusiones"), bodyWithTables(text, {})});
    }
    m_plan = m_dir.filePath(QStringLiteral("plan.orv"));
    PlanArchive::writeArchive(m_plan, QStringLiteral("20260101000000000.mdb"), m_db,
                              QByteArray(DefaultArchivePassword), false);
    m_cliPdf = m_dir.filePath(QStringLiteral("cli100.pdf"));
    QVERIFY(exportPdf(m_plan, m_cliPdf, 100));
    m_cliPages = pdfPagesText(m_cliPdf);
    QVERIFY(m_cliPages.size() > 5);
}

void TestReportPages::everyFigureOnThePages()
{
    // Each cell of the embedded tables, as the table page shows it, is a
    // word of the PDF's text: no column cut off, no amounts run together.
    Tdtm dtm;
    QVERIFY(dtm.Connect(m_db));
    TTablasMgr mgr;
    mgr.BuildCatalogue(dtm.adocMain);
    mgr.GenerateAll();
    QStringList words;
    for (const QString &page : std::as_const(m_cliPages))
        words << page.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const QSet<QString> present(words.cbegin(), words.cend());
    bool large = false;
    for (int id : kEmbedded) {
        const TResultTable &table = *mgr.FindTable(id);
        for (int r = 0; r < table.VisibleRowCount(); ++r) {
            for (int c = 0; c < RenderedColumnCount(table); ++c) {
                QString text;
                if (!CellDisplayText(table.GetCell(c, r), text) || text.contains(u' ') || text.isEmpty())
                    continue;
                QVERIFY2(present.contains(text), qPrintable(QStringLiteral("%1: %2").arg(table.Title, text)));
                large = large || text.size() >= 10; // ten million and more
            }
        }
        // The unit under the title.
        QVERIFY(m_cliPages.join(u'\n').contains(table.Title + QStringLiteral("\nImportes en euros")));
    }
    QVERIFY2(large, "the plan has no amount of ten million or more");
    dtm.Disconnect();
}

void TestReportPages::indexesGiveThePages()
{
    // The contents and the index of figures are the last pages; each of
    // their lines ends with the page that shows its heading or table.
    const QRegularExpression line(QStringLiteral("^\\s*(.*?\\S)\\s*\\.{3,}\\s*(\\d+)\\s*$"),
                                  QRegularExpression::MultilineOption);
    int checked = 0;
    QSet<QString> titles;
    for (const QString &page : std::as_const(m_cliPages)) {
        if (!page.contains(QStringLiteral("INDICE DE CONTENIDOS")) && !page.contains(QStringLiteral("TABLAS")))
            continue;
        for (auto it = line.globalMatch(page); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString title = match.captured(1);
            const int number = match.captured(2).toInt();
            QVERIFY2(number >= 2 && number <= m_cliPages.size(), qPrintable(match.captured(0)));
            const QString target = m_cliPages.at(number - 1);
            // A heading is "number title" at the start of a line; a table
            // its title; neither is on the page before.
            const QRegularExpression shown(QStringLiteral("(^|\\n)(\\d+(\\.\\d+)* )?") + QRegularExpression::escape(title)
                                           + QStringLiteral("\\s*\\n"));
            QVERIFY2(shown.match(target).hasMatch(), qPrintable(title + QStringLiteral(" not on page ") + match.captured(2)));
            titles << title;
            ++checked;
        }
    }
    QVERIFY(titles.contains(QStringLiteral("Conclusiones")));
    QVERIFY(checked >= 5 + kEmbedded.size());
}

void TestReportPages::windowAndCommandLineGiveTheSamePages()
{
    QStringList variants;
    QList<QStringList> pages;
    for (int dpi : {96, 144}) {
        const QString out = m_dir.filePath(QStringLiteral("cli%1.pdf").arg(dpi));
        QVERIFY(exportPdf(m_plan, out, dpi));
        variants << QStringLiteral("--export-pdf a %1 dpi").arg(dpi);
        pages << pdfPagesText(out);
    }
    // The window: its own working copy of the plan, the report built for the
    // program's printer, "Crear PDF" and "Imprimir" to a PDF file.
    const QString db = m_dir.filePath(QStringLiteral("window.db"));
    PlanArchive::extractDatabase(m_plan, QByteArray(DefaultArchivePassword), db);
    Tdtm dtm;
    QVERIFY(dtm.Connect(db));
    TTablasMgr mgr;
    mgr.BuildCatalogue(dtm.adocMain);
    mgr.GenerateAll();
    {
        TfrmReport report(dtm, mgr, nullptr, QStringLiteral("Orvalia"));
        report.SetRefreshObjects(ReportRefreshObjects(dtm, mgr));
        report.Build();
        const QString created = m_dir.filePath(QStringLiteral("window.pdf"));
        TfrmReport::SaveDialogHook = [&](const QString &, const QString &) { return created; };
        report.CreatePdfCommand();
        TfrmReport::SaveDialogHook = {};
        variants << QStringLiteral("Crear PDF");
        pages << pdfPagesText(created);

        const QString printed = m_dir.filePath(QStringLiteral("printed.pdf"));
        TPrintPreview::PrintDialogHook = [&](QPrinter &printer, int) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return true;
        };
        report.PrintCommand();
        TPrintPreview::PrintDialogHook = {};
        variants << QStringLiteral("Imprimir");
        pages << pdfPagesText(printed);
        // The preview shows as many pages.
        QCOMPARE(report.View()->pageCount(), m_cliPages.size());
    }
    dtm.Disconnect();
    for (int v = 0; v < variants.size(); ++v) {
        QVERIFY2(pages.at(v).size() == m_cliPages.size(),
                 qPrintable(variants.at(v) + QStringLiteral(": %1 pages").arg(pages.at(v).size())));
        for (int p = 0; p < m_cliPages.size(); ++p) {
            const QStringList got = sortedWords(pages.at(v).at(p));
            const QStringList want = sortedWords(m_cliPages.at(p));
            for (int w = 0; w < qMax(got.size(), want.size()); ++w)
                QVERIFY2(got.value(w) == want.value(w),
                         qPrintable(variants.at(v) + QStringLiteral(", page %1: «%2» where --export-pdf at 100 dpi "
                                                                    "has «%3»")
                                                         .arg(p + 1).arg(got.value(w), want.value(w))));
        }
    }
}

void TestReportPages::outlineAndLinksLeadToThePages()
{
    ORV_REQUIRE_PROGRAM("pdftohtml", "poppler-utils");
    // poppler's own reading of the outline and of the links.
    QProcess process;
    process.start(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"),
                                                 m_cliPdf});
    process.waitForFinished(60000);
    const QString xml = QString::fromUtf8(process.readAllStandardOutput());
    const auto pageOf = [&](const QString &heading) {
        for (int p = 0; p < m_cliPages.size(); ++p)
            if (m_cliPages.at(p).contains(QRegularExpression(QStringLiteral("(^|\\n)") + QRegularExpression::escape(heading) + u'\n')))
                return p + 1;
        return 0;
    };
    // Chapters, with their sections nested under them.
    const QRegularExpression outline(QStringLiteral("<outline>\\s*<item page=\"(\\d+)\">Resumen</item>\\s*"
                                                    "<item page=\"(\\d+)\">Ventas</item>\\s*<outline>\\s*"
                                                    "<item page=\"(\\d+)\">Tesorería</item>"));
    const QRegularExpressionMatch match = outline.match(xml);
    QVERIFY2(match.hasMatch(), qPrintable(xml.left(2000)));
    QCOMPARE(match.captured(1).toInt(), pageOf(QStringLiteral("1 Resumen")));
    QCOMPARE(match.captured(2).toInt(), pageOf(QStringLiteral("2 Ventas")));
    QCOMPARE(match.captured(3).toInt(), pageOf(QStringLiteral("2.1 Tesorería")));
    // Every line of the indexes is a link to the page it names.
    const QRegularExpression link(QStringLiteral("<a href=\"[^\"]*#(\\d+)\">[^<]*?\\.{3,}\\s*(\\d+)</a>"));
    int links = 0;
    for (auto it = link.globalMatch(xml); it.hasNext(); ++links) {
        const QRegularExpressionMatch m = it.next();
        QCOMPARE(m.captured(1), m.captured(2));
    }
    QCOMPARE(links, 5 + kEmbedded.size());
}

int main(int argc, char *argv[])
{
    // The window as on a 144 dpi screen.
    qputenv("QT_FONT_DPI", "144");
    QApplication app(argc, argv);
    TestReportPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportpages.moc"
