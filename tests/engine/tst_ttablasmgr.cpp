// The catalogue: the entries built from a plan, and the generation of all
// tables with its status reports, failures and engine step.

#include "balance.h"
#include "cashflowanual.h"
#include "celltesting.h"
#include "ctaresult.h"
#include "archivepassword.h"
#include "fixtureplan.h"
#include "planarchive.h"
#include "sqlitedb.h"
#include "tableinputs.h"
#include "testsupport.h"
#include "ttablasmgr.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <numeric>

namespace {

// Records every report as one line: "status <progress> <text>",
// "text <text>", "progress <n>", "busy <0|1>".
class RecordingReport : public IStatusReport {
public:
    QStringList lines;
    void SetStatus(int progress, const QString &text) override
    {
        lines << QStringLiteral("status %1 %2").arg(progress).arg(text);
    }
    void SetStatusText(const QString &text) override { lines << QStringLiteral("text ") + text; }
    void SetProgress(int progress) override { lines << QStringLiteral("progress %1").arg(progress); }
    void SetBusy(bool busy) override { lines << QStringLiteral("busy %1").arg(busy ? 1 : 0); }

    QStringList statuses() const { return lines.filter(QStringLiteral("status ")); }
};

// A table that notes its generation in a shared log, and fails when told.
class LoggingTable : public TResultTable {
public:
    LoggingTable(SqliteDatabase *db, int pos, QList<int> *log, bool fail)
        : TResultTable(db), m_pos(pos), m_log(log), m_fail(fail)
    {
    }
    void Generate() override
    {
        *m_log << m_pos;
        if (m_fail)
            throw EDatabaseError(QStringLiteral("no such table: Venta"));
        Title = Title + QStringLiteral(" (hecha)");
    }

private:
    int m_pos;
    QList<int> *m_log;
    bool m_fail;
};

// An income statement whose generation fails before it gives a schedule.
class FailingIncomeStatement : public TCtaResult {
public:
    using TCtaResult::TCtaResult;
    void Generate() override { throw EDatabaseError(QStringLiteral("disk I/O error")); }
};

constexpr int CashFlowPos = 14;
constexpr int IncomePos = 15;
constexpr int BalancePos = 16;

// Compares the id, title (unless withTitle is false) and flags of table with
// the current row of catalogue_data.
void compareWithCatalogueRow(const TResultTable &table, bool withTitle = true)
{
    QFETCH(int, id);
    QFETCH(QString, title);
    QFETCH(QString, flags);
    QFETCH(int, chartKind);
    QFETCH(int, multiBar);
    QCOMPARE(int(table.Id), id);
    if (withTitle)
        QCOMPARE(table.Title, title);
    QCOMPARE(table.SumBlocks, flags.contains(QLatin1Char('S')));
    QCOMPARE(table.IsTable, flags.contains(QLatin1Char('T')));
    QCOMPARE(table.IsChart, flags.contains(QLatin1Char('C')));
    QCOMPARE(int(table.ChartKind), chartKind);
    QCOMPARE(int(table.ChartMultiBar), multiBar);
}

} // namespace

class TestTablasMgr : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void catalogue_data();
    void catalogue();
    void catalogueAsTheReferenceDumpShowsIt();
    void everyRoleResolvesToOneTable_data();
    void everyRoleResolvesToOneTable();
    void entryHoldsThroughGeneration_data() { catalogue_data(); }
    void entryHoldsThroughGeneration();
    void tableMadeAloneCarriesItsEntry_data() { catalogue_data(); }
    void tableMadeAloneCarriesItsEntry();
    void yearLabels_data();
    void yearLabels();
    void factoriesAndClearing();
    void derivedTablesGetTheirInputs_data();
    void derivedTablesGetTheirInputs();

    void generateAll();
    void generateAllWithoutFailures();
    void engineFailure();
    void emptyTablesAndNoPlan();

private:
    void setStart(int month, int year);
    void installLoggingTables(TTablasMgr &mgr, int failing);

    FixturePlan m_plan;
    SqliteDatabase &m_db = m_plan.db();
    QList<int> m_log;
};

void TestTablasMgr::initTestCase()
{
    // A whole plan without products: the engine and the sales tables run on
    // it and find nothing.
    m_plan.empresa(1, 2010);
}

void TestTablasMgr::init()
{
    setStart(1, 2010);
    m_log.clear();
}

void TestTablasMgr::setStart(int month, int year)
{
    m_db.execParams(QStringLiteral("UPDATE Empresa SET Mes = ?1, Año = ?2"), {month, year});
}

void TestTablasMgr::installLoggingTables(TTablasMgr &mgr, int failing)
{
    for (int pos = 0; pos < CatalogueSize; ++pos)
        mgr.SetFactory(pos, [this, pos, failing](SqliteDatabase *db, const TCatalogueEntry &) {
            return std::make_unique<LoggingTable>(db, pos, &m_log, pos == failing);
        });
}

void TestTablasMgr::catalogue_data()
{
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("flags"); // S SumBlocks, T IsTable, C IsChart
    QTest::addColumn<int>("chartKind");
    QTest::addColumn<int>("multiBar");

    const QString monthly = QStringLiteral("Previsiones de Ventas Mensuales - Año %1 (en %2)");
    const char *const units = "unidades";
    const char *const money = "moneda";
    struct Row {
        int id;
        QString title;
        const char *flags;
        int kind, multi;
    };
    const Row rows[] = {
        {0, monthly.arg(2010).arg(QLatin1String(units)), "STC", 0, 0},
        {1, monthly.arg(2010).arg(QLatin1String(money)), "STC", 0, 0},
        {16, monthly.arg(2011).arg(QLatin1String(units)), "STC", 0, 0},
        {17, monthly.arg(2011).arg(QLatin1String(money)), "STC", 0, 0},
        {18, monthly.arg(2012).arg(QLatin1String(units)), "STC", 0, 0},
        {19, monthly.arg(2012).arg(QLatin1String(money)), "STC", 0, 0},
        {20, monthly.arg(2013).arg(QLatin1String(units)), "STC", 0, 0},
        {21, monthly.arg(2013).arg(QLatin1String(money)), "STC", 0, 0},
        {22, monthly.arg(2014).arg(QLatin1String(units)), "STC", 0, 0},
        {23, monthly.arg(2014).arg(QLatin1String(money)), "STC", 0, 0},
        {2, QStringLiteral("Previsiones de Ventas Anuales (en unidades)"), "STC", 0, 0},
        {3, QStringLiteral("Previsiones de Ventas Anuales (en moneda)"), "STC", 0, 0},
        {4, QStringLiteral("Ventas totales"), "SC", 1, 0},
        {5, QStringLiteral("Previsiones de Tesorería - Primer Año"), "TC", 1, 0},
        {6, QStringLiteral("Previsiones de Tesorería anuales"), "TC", 1, 0},
        {7, QStringLiteral("Cuenta de Resultados"), "T", 0, 0},
        {8, QStringLiteral("Balance de Situación"), "T", 0, 0},
        {9, QStringLiteral("Inversiones en Inmovilizado"), "ST", 0, 0},
        {10, QStringLiteral("Activo"), "SC", 0, 2},
        {11, QStringLiteral("Pasivo"), "SC", 0, 2},
        {12, QStringLiteral("Beneficio"), "SC", 1, 0},
        {13, QStringLiteral("Necesidades y Fuentes de Financiación"), "TC", 0, 0},
        {14, QStringLiteral("Valoración del Mercado"), "STC", 0, 0},
        {15, QStringLiteral("Análisis de Ratios"), "T", 0, 0},
        // The tables appended after the first 24.
        {24, QStringLiteral("Umbral de rentabilidad"), "TC", 0, 0},
        {25, QStringLiteral("Cuadro de amortización de préstamos"), "T", 0, 0},
        {26, QStringLiteral("Capacidad de devolución"), "T", 0, 0},
        {27, QStringLiteral("Rentabilidad de la inversión"), "T", 0, 0},
    };
    int pos = 0;
    for (const Row &r : rows) {
        QTest::addRow("%d", pos) << pos << r.id << r.title << QString::fromLatin1(r.flags) << r.kind << r.multi;
        ++pos;
    }
}

void TestTablasMgr::catalogue()
{
    QFETCH(int, pos);
    QFETCH(int, id);

    TTablasMgr mgr;
    mgr.SetGenerated(true);
    mgr.BuildCatalogue(m_db);
    QVERIFY(!mgr.Generated());
    QCOMPARE(mgr.TableCount(), CatalogueSize);

    const TResultTable *table = mgr.Table(pos);
    QVERIFY(table);
    compareWithCatalogueRow(*table);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(table->BlockCount(), 0);
    QCOMPARE(mgr.FindTable(id), table);
}

// Generating a table keeps the title and flags of its catalogue entry.
void TestTablasMgr::entryHoldsThroughGeneration()
{
    QFETCH(int, pos);

    TTablasMgr mgr;
    mgr.BuildCatalogue(m_db);
    mgr.GenerateAll();
    QVERIFY(mgr.GenerationErrors().isEmpty());
    const TResultTable *table = mgr.Table(pos);
    QVERIFY(table);
    compareWithCatalogueRow(*table);
}

// A table made by its factory outside any manager already carries the id,
// title and flags of its position: the catalogue is the one place that sets
// them. The monthly sales titles carry the year of the plan's start, which
// only the manager knows; made alone they show the catalogue's default start.
void TestTablasMgr::tableMadeAloneCarriesItsEntry()
{
    QFETCH(int, pos);

    const TCatalogueEntry entry = CatalogueEntryAt(pos);
    const TTableFactory factory = StandardTableFactories().at(pos);
    QVERIFY(factory);
    const std::unique_ptr<TResultTable> table = factory(&m_db, entry, TTableInputs());
    QVERIFY(table);
    QCOMPARE(table->Title, entry.Title);
    compareWithCatalogueRow(*table, pos >= 10);
}

// The catalogue built on the sample plan names its tables as the reviewed
// reference dump does: the same positions, identifiers, titles and table and
// chart flags, in the same order. Stored chapters and styles refer to tables
// by these identifiers.
void TestTablasMgr::catalogueAsTheReferenceDumpShowsIt()
{
    const QString sample = TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv");
    QFile reference(TestSupport::sourceDir() + QStringLiteral("/tests/app/golden/tarvo-moda-tables.json"));
    QVERIFY2(reference.open(QIODevice::ReadOnly), qPrintable(reference.fileName()));
    const QJsonArray tables =
        QJsonDocument::fromJson(reference.readAll()).object().value(QStringLiteral("tables")).toArray();
    QVERIFY(!tables.isEmpty());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sample.db"));
    PlanArchive::extractDatabase(sample, QByteArray(DefaultArchivePassword), path);
    SqliteDatabase db;
    db.open(path);
    TTablasMgr mgr;
    mgr.BuildCatalogue(db);

    QCOMPARE(mgr.TableCount(), int(tables.size()));
    for (int i = 0; i < tables.size(); ++i) {
        const QJsonObject expected = tables.at(i).toObject();
        const TResultTable *table = mgr.Table(i);
        QVERIFY(table);
        const QString where = QStringLiteral("position %1").arg(i);
        QVERIFY2(expected.value(QStringLiteral("pos")).toInt(-1) == i, qPrintable(where));
        QVERIFY2(expected.value(QStringLiteral("id")).toInt(-1) == int(table->Id), qPrintable(where));
        QCOMPARE(table->Title, expected.value(QStringLiteral("title")).toString());
        QVERIFY2(expected.value(QStringLiteral("isTable")).toBool() == table->IsTable, qPrintable(where));
        QVERIFY2(expected.value(QStringLiteral("isChart")).toBool() == table->IsChart, qPrintable(where));
    }
}

void TestTablasMgr::everyRoleResolvesToOneTable_data()
{
    QTest::addColumn<int>("role");
    for (int role = int(TTableRole::None) + 1; role < int(TTableRole::End); ++role)
        QTest::addRow("%s", qPrintable(TableRoleName(TTableRole(role)))) << role;
}

// Each role is filled by exactly one table of the catalogue, the one its
// entry names; a table finds it only when it comes later in the generation;
// and a table of another class made at that position fills no role, which a
// reader is told in words.
void TestTablasMgr::everyRoleResolvesToOneTable()
{
    QFETCH(int, role);
    const TTableRole r = TTableRole(role);

    TTablasMgr mgr;
    mgr.BuildCatalogue(m_db);
    QList<int> filling;
    for (int pos = 0; pos < mgr.TableCount(); ++pos)
        if (mgr.Table(pos)->Role() == r)
            filling << pos;
    QCOMPARE(filling.size(), 1);
    const int pos = filling.first();
    QCOMPARE(CataloguePositionOf(r), pos);
    QCOMPARE(mgr.PositionOf(r), pos);
    QCOMPARE(CatalogueEntryAt(pos).Role, r);
    QCOMPARE(mgr.TableOf(r), mgr.Table(pos));

    TTableInputs later;
    later.Catalogue = &mgr;
    later.Pos = pos + 1;
    QCOMPARE(later.Find(r), mgr.Table(pos));
    TTableInputs itself = later;
    itself.Pos = pos;
    QCOMPARE(itself.Find(r), nullptr);
    QCOMPARE(TTableInputs().Find(r), nullptr);

    mgr.SetFactory(pos, [](SqliteDatabase *db, const TCatalogueEntry &) { return std::make_unique<TResultTable>(db); });
    mgr.BuildCatalogue(m_db);
    QCOMPARE(mgr.TableOf(r), nullptr);
    QCOMPARE(later.Find(r), nullptr);
    try {
        later.Get(r);
        QFAIL("a missing role was found");
    } catch (const EOrvalia &e) {
        QCOMPARE(e.message(), QStringLiteral("El catálogo no tiene ") + TableRoleName(r));
    }
}

void TestTablasMgr::yearLabels_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("year1");
    QTest::addColumn<QString>("year3");
    QTest::newRow("January 2010") << 1 << 2010 << QStringLiteral("2010") << QStringLiteral("2012");
    QTest::newRow("March 2010") << 3 << 2010 << QStringLiteral("1") << QStringLiteral("3");
    QTest::newRow("December 1999") << 12 << 1999 << QStringLiteral("1") << QStringLiteral("3");
}

void TestTablasMgr::yearLabels()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QString, year1);
    QFETCH(QString, year3);

    setStart(month, year);
    TTablasMgr mgr;
    mgr.BuildCatalogue(m_db);
    QCOMPARE(mgr.Table(0)->Title,
             QStringLiteral("Previsiones de Ventas Mensuales - Año %1 (en unidades)").arg(year1));
    QCOMPARE(mgr.Table(5)->Title,
             QStringLiteral("Previsiones de Ventas Mensuales - Año %1 (en moneda)").arg(year3));
}

void TestTablasMgr::factoriesAndClearing()
{
    TTablasMgr mgr;
    TCatalogueEntry seen;
    mgr.SetFactory(7, [&seen](SqliteDatabase *db, const TCatalogueEntry &entry) {
        seen = entry;
        auto table = std::make_unique<TResultTable>(db);
        table->HeaderRowPos = posTop; // a class's own setting survives
        return table;
    });
    mgr.BuildCatalogue(m_db);
    QCOMPARE(seen.Pos, 7);
    QCOMPARE(seen.PlanYear, 4);
    QVERIFY(!seen.InUnits);
    QCOMPARE(int(mgr.Table(7)->Id), 21);
    QCOMPARE(mgr.Table(7)->HeaderRowPos, posTop);
    QCOMPARE(mgr.Table(CatalogueSize), nullptr);
    QCOMPARE(mgr.FindTable(99), nullptr);

    // Building again replaces the tables.
    mgr.BuildCatalogue(m_db);
    QCOMPARE(mgr.TableCount(), CatalogueSize);

    mgr.SetGenerated(true);
    mgr.ClearCatalogue();
    QCOMPARE(mgr.TableCount(), 0);
    QVERIFY(!mgr.Generated());
}

void TestTablasMgr::derivedTablesGetTheirInputs_data()
{
    QTest::addColumn<bool>("incomeFails");
    QTest::newRow("every table generated") << false;
    QTest::newRow("income statement fails") << true;
}

void TestTablasMgr::derivedTablesGetTheirInputs()
{
    QFETCH(bool, incomeFails);
    TTablasMgr mgr;
    TTableInputs seen;
    mgr.SetFactory(IncomePos, [&seen, incomeFails](SqliteDatabase *db, const TCatalogueEntry &,
                                                   const TTableInputs &inputs) -> std::unique_ptr<TResultTable> {
        seen = inputs;
        if (incomeFails)
            return std::make_unique<FailingIncomeStatement>(db, inputs);
        return std::make_unique<TCtaResult>(db, inputs);
    });
    mgr.BuildCatalogue(m_db);
    // The engine and the tables before it, nothing after it.
    QCOMPARE(seen.Engine, &mgr.Engine());
    QCOMPARE(seen.Find(TTableRole::AnnualCashFlow), mgr.Table(CashFlowPos));
    QVERIFY(seen.Find(TTableRole::AnnualCashFlow));
    QCOMPARE(seen.Find(TTableRole::IncomeStatement), nullptr);
    QCOMPARE(seen.Find(TTableRole::BalanceSheet), nullptr);
    QVERIFY_THROWS_EXCEPTION(EOrvalia, seen.Get<TBalance>());

    mgr.GenerateAll();
    // The cash flow takes the schedule only from a generated income
    // statement; the balance sheet refuses figures that do not belong
    // together.
    QCOMPARE(seen.Get<TCashFlowAnual>().ResultsApplied(), !incomeFails);
    QCOMPARE(mgr.TableError(IncomePos).isEmpty(), !incomeFails);
    QCOMPARE(mgr.TableError(BalancePos).isEmpty(), !incomeFails);
    QCOMPARE(mgr.TableError(CashFlowPos), QString());
}

void TestTablasMgr::generateAll()
{
    TTablasMgr mgr;
    RecordingReport report;
    mgr.SetStatusReport(&report);
    installLoggingTables(mgr, 5);
    int engineRuns = 0;
    mgr.SetEngineStep([&] {
        QVERIFY(m_log.isEmpty());
        ++engineRuns;
    });
    mgr.BuildCatalogue(m_db);
    const QString failedTitle = mgr.Table(5)->Title;

    mgr.GenerateAll();

    QCOMPARE(engineRuns, 1);
    QVERIFY(mgr.Generated());
    QList<int> all(CatalogueSize);
    std::iota(all.begin(), all.end(), 0);
    QCOMPARE(m_log, all);

    const QStringList statuses = report.statuses();
    QCOMPARE(statuses.size(), CatalogueSize + 1);
    QCOMPARE(statuses[0], QStringLiteral("status 0 Generando %1").arg(mgr.Table(0)->Title.chopped(8)));
    QCOMPARE(statuses[5], QStringLiteral("status 18 Generando ") + failedTitle);
    QCOMPARE(statuses[22], QStringLiteral("status 81 Generando Valoración del Mercado"));
    QCOMPARE(statuses[23], QStringLiteral("status 85 Generando Análisis de Ratios"));
    QCOMPARE(statuses[CatalogueSize - 1], QStringLiteral("status 100 Generando Rentabilidad de la inversión"));
    QCOMPARE(statuses.last(), QStringLiteral("status 0 Listo (con errores en: %1)").arg(failedTitle));
    QCOMPARE(report.lines.first(), QStringLiteral("busy 1"));
    QCOMPARE(report.lines.last(), QStringLiteral("busy 0"));

    // The failed table is named with its error; the others went on.
    QCOMPARE(mgr.GenerationErrors().size(), 1);
    QCOMPARE(mgr.GenerationErrors()[0].Pos, 5);
    QCOMPARE(mgr.GenerationErrors()[0].Title, failedTitle);
    QCOMPARE(mgr.TableError(5), QStringLiteral("no such table: Venta"));
    QCOMPARE(mgr.TableError(6), QString());
    QVERIFY(mgr.Table(6)->Title.endsWith(QStringLiteral(" (hecha)")));
}

void TestTablasMgr::generateAllWithoutFailures()
{
    TTablasMgr mgr;
    RecordingReport report;
    mgr.SetStatusReport(&report);
    installLoggingTables(mgr, 3);
    mgr.BuildCatalogue(m_db);
    mgr.GenerateAll();
    QCOMPARE(mgr.GenerationErrors().size(), 1);

    // A later generation without failures forgets the earlier errors.
    installLoggingTables(mgr, -1);
    mgr.BuildCatalogue(m_db);
    report.lines.clear();
    mgr.GenerateAll();
    QVERIFY(mgr.GenerationErrors().isEmpty());
    QCOMPARE(mgr.TableError(3), QString());
    QCOMPARE(report.statuses().last(), QStringLiteral("status 0 Listo"));
}

void TestTablasMgr::engineFailure()
{
    TTablasMgr mgr;
    RecordingReport report;
    mgr.SetStatusReport(&report);
    installLoggingTables(mgr, -1);
    mgr.SetEngineStep([] { throw EDatabaseError(QStringLiteral("motor fallido")); });
    mgr.BuildCatalogue(m_db);
    mgr.SetGenerated(true);

    QVERIFY_THROWS_EXCEPTION(EDatabaseError, mgr.GenerateAll());
    QVERIFY(!mgr.Generated());
    QVERIFY(m_log.isEmpty());
    QVERIFY(report.statuses().isEmpty());
    QCOMPARE(report.lines.last(), QStringLiteral("busy 0"));

    // The next need tries again.
    mgr.SetEngineStep({});
    mgr.GenerateAll();
    QVERIFY(mgr.Generated());
    QCOMPARE(m_log.size(), CatalogueSize);
}

void TestTablasMgr::emptyTablesAndNoPlan()
{
    TTablasMgr mgr;
    RecordingReport report;
    mgr.SetStatusReport(&report);

    // No plan open: nothing to generate, still ends ready.
    mgr.GenerateAll();
    QVERIFY(mgr.Generated());
    QCOMPARE(report.statuses(), QStringList{QStringLiteral("status 0 Listo")});

    // Tables without blocks generate to nothing.
    mgr.BuildCatalogue(m_db);
    report.lines.clear();
    mgr.GenerateAll();
    QVERIFY(mgr.Generated());
    QCOMPARE(report.statuses().last(), QStringLiteral("status 0 Listo"));
    QCOMPARE(mgr.Table(12)->VisibleColCount(), 0);

    // Without a report nothing is shown and nothing fails.
    mgr.SetStatusReport(nullptr);
    mgr.GenerateAll();
    QVERIFY(mgr.Generated());
}

QTEST_GUILESS_MAIN(TestTablasMgr)
#include "tst_ttablasmgr.moc"
