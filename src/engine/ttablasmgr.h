#pragma once
// TTablasMgr: the catalogue of the 24 financial tables.
//
// Built when a plan is opened (BuildCatalogue), regenerated whole whenever the
// tables are needed and the plan data changed (GenerateAll), freed when the
// plan is closed (ClearCatalogue). Owns the tables; each table is created by
// the factory of its position (tablecatalogue.h), which tests and table
// families may replace with SetFactory.

#include "statusreport.h"
#include "tablecatalogue.h"
#include "tresulttable.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class SqliteDatabase;

class TTablasMgr {
public:
    // A table whose last generation failed, with the error's message.
    struct GenerationError {
        int Pos = 0;
        QString Title;
        QString Message;
    };

    TTablasMgr();
    virtual ~TTablasMgr();
    TTablasMgr(const TTablasMgr &) = delete;
    TTablasMgr &operator=(const TTablasMgr &) = delete;

    // Where GenerateAll reports; nullptr reports nowhere. Not owned.
    void SetStatusReport(IStatusReport *report);
    // Replaces the factory of one catalogue position for the next
    // BuildCatalogue; an empty factory gives a plain table without blocks.
    void SetFactory(int pos, TTableFactory factory);
    // The engine step GenerateAll runs before the tables (see CalculateEngine).
    void SetEngineStep(std::function<void()> step);

    // Frees the tables, reads Empresa.Mes and Empresa.Año of the plan, and
    // creates the 24 tables in catalogue order with their identifier, title
    // and flags, still empty. Generated becomes false. db must stay open
    // until ClearCatalogue. Throws EDatabaseError when the plan cannot be read.
    void BuildCatalogue(SqliteDatabase &db);
    // Runs the engine step, then generates every table in catalogue order,
    // showing "Generando <title>" and progress i * 100 / 23 before table i.
    // A table whose generation fails keeps what it had filled and its error
    // is kept (GenerationErrors); the others go on. Ends with "Listo" and
    // progress 0, or "Listo (con errores en: <titles>)" when some failed, and
    // Generated true. When the engine step fails, no table is generated,
    // Generated stays false and the error is rethrown.
    void GenerateAll();
    // Frees every table; Tables becomes empty and Generated false.
    void ClearCatalogue();

    int TableCount() const { return int(m_tables.size()); }
    const std::vector<std::unique_ptr<TResultTable>> &Tables() const { return m_tables; }
    // The table at a catalogue position; nullptr outside the catalogue.
    TResultTable *Table(int pos) const;
    // The first table with the identifier; nullptr when none has it.
    TResultTable *FindTable(int id) const;

    // True when every table reflects the current plan data. The data module
    // clears it when plan data changes.
    bool Generated() const { return m_generated; }
    void SetGenerated(bool generated) { m_generated = generated; }

    // The tables that failed in the last GenerateAll, in catalogue order.
    const QList<GenerationError> &GenerationErrors() const { return m_errors; }
    // The error of the table at pos in the last GenerateAll; empty when none.
    QString TableError(int pos) const;

protected:
    // The engine step: runs the step set with SetEngineStep, if any.
    // Overridden or set once the purchases-and-sales engine is owned here.
    virtual void CalculateEngine();

private:
    IStatusReport &report() const;

    IStatusReport *m_report = nullptr;
    QList<TTableFactory> m_factories;
    std::function<void()> m_engineStep;
    std::vector<std::unique_ptr<TResultTable>> m_tables;
    QList<GenerationError> m_errors;
    bool m_generated = false;
};
