#pragma once
// The typed inputs of the tables that read other tables of the catalogue.
//
// The table manager creates the tables in generation order and, as it goes,
// notes the engine and the tables later ones read (TTableInputs); the factory
// of a later table hands them to its constructor. A table that reads others
// derives from TDerivedTable and asks its Inputs, never the manager nor a
// catalogue position. Nothing here is owned: the manager owns every table and
// the engine for the catalogue's life.

#include "tresulttable.h"

class TBalance;
class TCashFlow;
class TCashFlowAnual;
class TComprasVentas;
class TCtaResult;
class TCuadroPrestamos;
class TSalesRowsCache;

struct TTableInputs {
    const TComprasVentas *Engine = nullptr;
    const TCashFlowAnual *AnnualCashFlow = nullptr;
    const TCtaResult *IncomeStatement = nullptr;
    const TBalance *Balance = nullptr;
    // The monthly cash flow of plan year 1 (position 13) and the loan
    // schedule (position 25), read by the analysis tables after position 23.
    const TCashFlow *MonthlyCashFlow = nullptr;
    const TCuadroPrestamos *LoanSchedule = nullptr;
    // The monthly sales of plan year 1 in money (catalogue position 1).
    const TResultTable *YearOneSales = nullptr;
    // The sales tables' product rows of the current generation; may be
    // nullptr (every block reads its own).
    TSalesRowsCache *SalesRows = nullptr;

    // The input; EOrvalia naming what is missing when the catalogue the
    // table was created for has none.
    const TComprasVentas &engine() const;
    const TCashFlowAnual &annualCashFlow() const;
    const TCtaResult &incomeStatement() const;
    const TBalance &balance() const;
    const TCashFlow &monthlyCashFlow() const;
    const TCuadroPrestamos &loanSchedule() const;
    const TResultTable &yearOneSales() const;

    // Notes table when it is one of the tables later ones read.
    void Note(const TResultTable &table);
};

// A table that reads the engine or other tables of the catalogue: the sales
// tables, the cash flows, the income statement, the balance sheet and the
// analysis tables.
class TDerivedTable : public TResultTable {
public:
    TDerivedTable(SqliteDatabase *db, const TTableInputs &inputs) : TResultTable(db), Inputs(inputs) {}

    // The inputs of the table owning block; EOrvalia when block belongs to
    // no derived table.
    static const TTableInputs &InputsOf(const TMyTable *block);

    const TTableInputs Inputs;
};
