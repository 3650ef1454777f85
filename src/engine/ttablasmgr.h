#pragma once
// TTablasMgr: the catalogue of the financial tables (tablecatalogue.h).
//
// Built when a plan is opened (BuildCatalogue), regenerated whole whenever the
// tables are needed and the plan data changed (GenerateAll), freed when the
// plan is closed (ClearCatalogue). Owns the tables and the purchases-and-sales
// engine they read (Engine); each table is created by the factory of its
// position (tablecatalogue.h), which tests and table families may replace
// with SetFactory, and is handed the engine and the catalogue in which it
// finds the earlier tables it reads by role (tableinputs.h).
//
// Generation is one pipeline, in this order:
//   1. the engine step (sales, purchases and stock of every product);
//   2. the tables of the catalogue up to the annual cash flow, which leaves
//      out the income statement's payments;
//   3. the income statement, which gives its tax-and-dividend schedule;
//   4. the cash-flow finish: the schedule applied to the annual cash flow;
//   5. the tables that read them (balance sheet, analysis, financing...).
// No table writes into another.

#include "salestables.h"
#include "statusreport.h"
#include "tableinputs.h"
#include "tablecatalogue.h"
#include "tcomprasventas.h"
#include "tresulttable.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class SqliteDatabase;

class TTablasMgr : public ITableLookup { // table manager: builds and generates the financial tables
public:
    // A table whose last generation failed, with the error's message.
    struct GenerationError {
        int Pos = 0;
        QString Title;
        QString Message;
    };

    TTablasMgr();
    ~TTablasMgr() override;
    TTablasMgr(const TTablasMgr &) = delete;
    TTablasMgr &operator=(const TTablasMgr &) = delete;

    // Where GenerateAll reports; nullptr reports nowhere. Not owned.
    void SetStatusReport(IStatusReport *report);
    // Replaces the factory of one catalogue position for the next
    // BuildCatalogue; an empty factory gives a plain table without blocks.
    void SetFactory(int pos, TTableFactory factory);
    void SetFactory(int pos, TPlainTableFactory factory);
    // Replaces the engine step GenerateAll runs before the tables (see
    // CalculateEngine); an empty step restores the engine's Calculate.
    void SetEngineStep(std::function<void()> step);

    // The purchases-and-sales engine, owned for the manager's life. The tables
    // read its records through their inputs after the engine step of GenerateAll.
    TComprasVentas &Engine() { return m_engine; }
    const TComprasVentas &Engine() const { return m_engine; }

    // Frees the tables, reads Empresa.Mes and Empresa.Año of the plan, and
    // creates the CatalogueSize tables in catalogue order with their identifier, title
    // and flags, still empty; connects the engine to db. Generated becomes
    // false. db must stay open until ClearCatalogue. Throws EDatabaseError
    // when the plan cannot be read.
    void BuildCatalogue(SqliteDatabase &db);
    // Runs the generation pipeline (above): the engine step, then every
    // table in catalogue order, showing "Generando <title>" and progress
    // i * 100 / (CatalogueSize - 1) before table i, the cash-flow finish right after the
    // income statement. A table whose generation fails keeps what it had
    // filled and its error is kept (GenerationErrors; a failed cash-flow
    // finish is the income statement's error); the others go on. Ends with "Listo" and
    // progress 0, or "Listo (con errores en: <titles>)" when some failed, and
    // Generated true. When the engine step fails, no table is generated,
    // Generated stays false and the error is rethrown.
    void GenerateAll();
    // Frees every table and the engine's records, and disconnects the
    // engine; Tables becomes empty and Generated false.
    void ClearCatalogue();

    int TableCount() const { return int(m_tables.size()); }
    const std::vector<std::unique_ptr<TResultTable>> &Tables() const { return m_tables; }
    // The table at a catalogue position; nullptr outside the catalogue.
    TResultTable *Table(int pos) const;
    // The first table with the identifier; nullptr when none has it.
    TResultTable *FindTable(int id) const;
    // The table at the catalogue position of role when it fills the role;
    // nullptr otherwise (no catalogue, or a table of another class made there).
    TResultTable *TableOf(TTableRole role) const override;
    // The same table as its class T, which fills role T::ClassRole.
    template <class T>
    T *TableOf() const
    {
        return TableInRole<T>(TableOf(T::ClassRole));
    }
    // The catalogue position of role (CataloguePositionOf).
    int PositionOf(TTableRole role) const override;

    // True when every table reflects the current plan data. The data module
    // clears it when plan data changes.
    bool Generated() const { return m_generated; }
    void SetGenerated(bool generated) { m_generated = generated; }
    // Counts the catalogues built, cleared and generated: views that keep
    // what they drew of a table keep it while this stays the same.
    quint64 Revision() const { return m_revision; }

    // The tables that failed in the last GenerateAll, in catalogue order.
    const QList<GenerationError> &GenerationErrors() const { return m_errors; }
    // The error of the table at pos in the last GenerateAll; empty when none.
    QString TableError(int pos) const;

protected:
    // The engine step: the step set with SetEngineStep when there is one,
    // else Engine().Calculate() while a plan is open (nothing without a
    // catalogue). Errors propagate to GenerateAll.
    virtual void CalculateEngine();

private:
    IStatusReport &report() const;
    // Generates the table at pos, and after the income statement applies its
    // schedule to the annual cash flow; throws what they throw.
    void generateTable(int pos);

    IStatusReport *m_report = nullptr;
    QList<TTableFactory> m_factories;
    std::function<void()> m_engineStep;
    TComprasVentas m_engine;
    TSalesRowsCache m_salesRows; // filled during GenerateAll only
    SqliteDatabase *m_db = nullptr; // the plan the catalogue was built on
    std::vector<std::unique_ptr<TResultTable>> m_tables;
    QList<GenerationError> m_errors;
    bool m_generated = false;
    quint64 m_revision = 0;
};
