// The report's annex "Anexo: revisión del plan": absent by default, present
// with every finding of the plan check when the plan asks for it, on a page
// of its own at the end of the chapters, and readable in the PDF.

#include "reporttesting.h"
#include "plansettings.h"
#include "planreview.h"
#include "reportdocument.h"
#include "reportexport.h"
#include "reviewannex.h"
#include "reviewchapters.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>

namespace {

// A4 portrait page with no margins, used for every report this file builds.
QPageLayout a4()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
}

// Returns the last table whose first row has "Observación" as the text of its second cell, or
// nullptr when none does; a table with no rows is skipped before cellAt is reached.
QTextTable *annexTable(QTextDocument *document)
{
    QTextTable *found = nullptr;
    // Every block inside a table's cells gives that table through currentTable(), so one table can
    // match many times, and found ends on the last matching table in document order.
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        if (QTextTable *t = QTextCursor(b).currentTable(); t && t->rows() > 0
            && t->cellAt(0, 1).firstCursorPosition().block().text() == QStringLiteral("Observación"))
            found = t;
    return found;
}

} // namespace

class TestReviewAnnex : public QObject {
    Q_OBJECT
private slots:
    void annexAsThePlanAsks_data();
    void annexAsThePlanAsks();
    void noFindings();
    void pdfShowsTheAnnex();
};

// Two rows: the plan left as it is, and the plan with the annex flag set.
void TestReviewAnnex::annexAsThePlanAsks_data()
{
    QTest::addColumn<bool>("wanted");
    QTest::newRow("off by default") << false;
    QTest::newRow("asked for") << true;
}

void TestReviewAnnex::annexAsThePlanAsks()
{
    QFETCH(bool, wanted);
    SamplePlan plan;
    if (wanted)
        PlanSettings::setFlag(plan.dtm.adocMain, QString::fromLatin1(PlanSettings::kReportReviewAnnex), true);
    TReport report(plan.dtm, plan.mgr);
    report.Build(a4());
    const QString text = report.Document()->toPlainText();
    QCOMPARE(text.contains(QStringLiteral("Anexo: revisión del plan")), wanted);
    QTextTable *table = annexTable(report.Document());
    QCOMPARE(table != nullptr, wanted);
    if (!wanted)
        return;
    // The findings are worked out again from the same plan and chapters. Row 0 is the header, and
    // finding i sits in row i + 1, with its severity name in column 0 and its message in column 1.
    // For example, three findings give four rows.
    const QList<PlanReview::Finding> findings =
        PlanReview::Review(plan.mgr, plan.dtm.adocMain, ReviewChapters::Read(plan.dtm.adocMain));
    // With no findings the annex would hold no table, so an empty list here would make the row
    // checks below prove nothing.
    QVERIFY(!findings.isEmpty());
    QCOMPARE(table->rows(), findings.size() + 1);
    for (int i = 0; i < findings.size(); ++i) {
        QCOMPARE(table->cellAt(i + 1, 0).firstCursorPosition().block().text(),
                 PlanReview::SeverityName(findings.at(i).severity));
        QCOMPARE(table->cellAt(i + 1, 1).firstCursorPosition().block().text(), findings.at(i).message);
    }
    // The heading opens a page of its own.
    const QTextBlock heading = report.Document()->find(QStringLiteral("Anexo: revisión del plan")).block();
    // The policy must be exactly AlwaysBefore, not just include it.
    QCOMPARE(heading.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
}

void TestReviewAnnex::noFindings()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // An empty list of findings with default formats: the annex writes a sentence in place of the
    // table.
    ReviewAnnex::Insert(cursor, {}, QTextCharFormat(), QTextCharFormat(), QTextBlockFormat());
    QVERIFY(document.toPlainText().contains(QStringLiteral("No hay observaciones.")));
    QVERIFY(!annexTable(&document));
}

void TestReviewAnnex::pdfShowsTheAnnex()
{
    // pdftotext reads the text of each PDF page below.
    ORV_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
    SamplePlan plan;
    PlanSettings::setFlag(plan.dtm.adocMain, QString::fromLatin1(PlanSettings::kReportReviewAnnex), true);
    TReport report(plan.dtm, plan.mgr);
    report.Build(a4());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("informe.pdf"));
    WritePdf(report.Paginator(), {}, pdf);
    const int pages = pdfInfo(pdf, QStringLiteral("Pages")).toInt();
    const QString title = QStringLiteral("Anexo: revisión del plan");
    QString annexPages;
    int annexPage = 0;
    int listedPage = 0;
    // Matches a contents line: the title, dot leaders and a page number. For "Anexo: revisión del
    // plan ..... 12" it captures 12. At least one dot is needed, so the heading itself, which has
    // no leaders, does not match.
    const QRegularExpression contentsLine(QRegularExpression::escape(title) + QStringLiteral("[ .]*\\.[ .]*(\\d+)"));
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(pdf, page);
        // A page holding the contents line sets listedPage and is not taken as the annex page. The
        // first other page that holds the title becomes annexPage.
        if (const QRegularExpressionMatch line = contentsLine.match(text); line.hasMatch())
            listedPage = line.captured(1).toInt();
        else if (text.contains(title) && !annexPage)
            annexPage = page;
        // Pages with the column header "Gravedad" are joined together, so a finding is still found
        // when the annex table runs over several pages.
        if (text.contains(QStringLiteral("Gravedad")))
            annexPages += text;
    }
    // A message that the sample plan's check is expected to produce.
    QVERIFY(annexPages.contains(QStringLiteral("Cobertura del servicio de la deuda")));
    // The annex is the contents' last entry, with the page it starts on.
    QVERIFY(annexPage > 0);
    // The report's own contents list, the printed contents line and the page where the title
    // appears must all agree on the annex page.
    QCOMPARE(report.ContentsEntries().last().Text, title);
    QCOMPARE(report.ContentsEntries().last().Page, annexPage);
    QCOMPARE(listedPage, annexPage);
}

QTEST_MAIN(TestReviewAnnex)
#include "tst_reviewannex.moc"
