#include "ttablasmgr.h"

#include "cashflowanual.h"
#include "ctaresult.h"
#include "enginecommon.h"

#include <QScopeGuard>
#include <QStringList>
#include <optional>

TTablasMgr::TTablasMgr() : m_factories(StandardTableFactories()) {}

TTablasMgr::~TTablasMgr()
{
    ClearCatalogue();
}

void TTablasMgr::SetStatusReport(IStatusReport *report)
{
    m_report = report;
}

void TTablasMgr::SetFactory(int pos, TTableFactory factory)
{
    Q_ASSERT(pos >= 0 && pos < CatalogueSize);
    m_factories[pos] = std::move(factory);
}

void TTablasMgr::SetFactory(int pos, TPlainTableFactory factory)
{
    if (!factory) {
        SetFactory(pos, TTableFactory());
        return;
    }
    SetFactory(pos, [plain = std::move(factory)](SqliteDatabase *db, const TCatalogueEntry &entry,
                                                 const TTableInputs &) { return plain(db, entry); });
}

void TTablasMgr::SetEngineStep(std::function<void()> step)
{
    m_engineStep = std::move(step);
}

IStatusReport &TTablasMgr::report() const
{
    return m_report ? *m_report : IStatusReport::none();
}

void TTablasMgr::BuildCatalogue(SqliteDatabase &db)
{
    ClearCatalogue();

    const TPlanStart start = TPlanStart::Read(&db);
    const QList<TCatalogueEntry> entries = CatalogueEntries(start.Month, start.Year);
    // The tables join the catalogue as they are made, so that each one's
    // inputs find the tables before it; a failure leaves no catalogue.
    auto dropHalfBuilt = qScopeGuard([this] { ClearCatalogue(); });
    m_tables.reserve(size_t(entries.size()));
    TTableInputs inputs;
    inputs.Engine = &m_engine;
    inputs.SalesRows = &m_salesRows;
    inputs.Catalogue = this;
    for (const TCatalogueEntry &entry : entries) {
        inputs.Pos = entry.Pos;
        const TTableFactory &factory = m_factories[entry.Pos];
        std::unique_ptr<TResultTable> table =
            factory ? factory(&db, entry, inputs) : std::make_unique<TResultTable>(&db);
        Q_ASSERT(table);
        entry.ApplyTo(*table);
        m_tables.push_back(std::move(table));
    }
    dropHalfBuilt.dismiss();
    ++m_revision;
    m_db = &db;
    m_engine.setConnection(&db);
}

void TTablasMgr::GenerateAll()
{
    IStatusReport &status = report();
    const BusyScope busy(status);
    m_generated = false;
    ++m_revision;
    m_errors.clear();
    // The whole generation reads one state of the plan, locked once; tables
    // that ask the plan the same question get the answer read before.
    std::optional<SqliteReadTransaction> reading;
    std::optional<SqliteResultCacheScope> sameAnswers;
    if (m_db) {
        reading.emplace(*m_db);
        sameAnswers.emplace(*m_db);
    }

    // The sales tables read each product's rows once in this generation.
    m_salesRows.Begin();
    const auto forgetRows = qScopeGuard([this] { m_salesRows.End(); });

    // The engine step. Its failure ends the generation: the tables read it.
    CalculateEngine();

    // The tables in catalogue order, which is the generation order; the
    // cash-flow finish follows the income statement (generateTable).

    for (int i = 0; i < TableCount(); ++i) {
        TResultTable &table = *m_tables[size_t(i)];
        status.SetStatus(i * 100 / (CatalogueSize - 1), QStringLiteral("Generando %1").arg(table.Title));
        status.SetBusy(true);
        // One table's failure leaves it as far as it got; the others go on.
        // The error is kept so that the window can say which tables failed.
        try {
            generateTable(i);
        } catch (const EOrvalia &e) {
            m_errors << GenerationError{i, table.Title, e.message()};
        } catch (const std::exception &e) {
            m_errors << GenerationError{i, table.Title, QString::fromLocal8Bit(e.what())};
        } catch (...) {
            m_errors << GenerationError{i, table.Title, QStringLiteral("Error desconocido")};
        }
    }

    if (m_errors.isEmpty()) {
        status.SetStatus(0, QStringLiteral("Listo"));
    } else {
        QStringList titles;
        for (const GenerationError &error : std::as_const(m_errors))
            titles << error.Title;
        status.SetStatus(0, QStringLiteral("Listo (con errores en: %1)").arg(titles.join(QStringLiteral(", "))));
    }
    m_generated = true;
}

void TTablasMgr::generateTable(int pos)
{
    TResultTable &table = *m_tables[size_t(pos)];
    table.Generate();
    if (&table != TableOf(TTableRole::IncomeStatement))
        return;
    if (TCashFlowAnual *cashFlow = TableOf<TCashFlowAnual>())
        cashFlow->ApplyResultSchedule(TableOf<TCtaResult>()->Schedule());
}

void TTablasMgr::ClearCatalogue()
{
    // Later tables may read earlier ones while they are destroyed: free them
    // from the last to the first.
    while (!m_tables.empty())
        m_tables.pop_back();
    m_errors.clear();
    m_generated = false;
    ++m_revision;
    // The records belong to the plan being closed.
    m_engine = TComprasVentas();
    m_db = nullptr;
}

TResultTable *TTablasMgr::Table(int pos) const
{
    return pos >= 0 && pos < TableCount() ? m_tables[size_t(pos)].get() : nullptr;
}

TResultTable *TTablasMgr::FindTable(int id) const
{
    for (const auto &table : m_tables)
        if (table->Id == id)
            return table.get();
    return nullptr;
}

TResultTable *TTablasMgr::TableOf(TTableRole role) const
{
    TResultTable *table = Table(PositionOf(role));
    return table && table->Role() == role ? table : nullptr;
}

int TTablasMgr::PositionOf(TTableRole role) const
{
    return CataloguePositionOf(role);
}

QString TTablasMgr::TableError(int pos) const
{
    for (const GenerationError &error : m_errors)
        if (error.Pos == pos)
            return error.Message;
    return QString();
}

void TTablasMgr::CalculateEngine()
{
    if (m_engineStep)
        m_engineStep();
    else if (m_db)
        m_engine.Calculate();
}
