#pragma once
// The balance sheet "Balance de Situación" (catalogue position 16): for the
// end of each plan year, what the business owns (fixed and current assets)
// and how it is financed (equity, long-term and short-term creditors).
//
// Almost every figure comes from the tables generated before it in the same
// pass: the year-end figures of the annual cash flow (position 14, with the
// first-establishment fifths, tax and dividends of the income statement's
// schedule applied to it), ProfitBeforeTax of the income statement (position 15) and the
// stock of the sales engine. Only the investments, the owners' contributions
// and the loans are read from the plan database (a stored month below 1 read
// as month 1).
//
// Blocks, top to bottom, each with its total row at the top unless said:
//   TSubBInmo       "Inmovilizado" (net fixed assets)
//   TSubBActivo     "Activo circulante"
//   TSubBTotActivo  "TOTAL ACTIVO" and a spacer row, no total row
//   TSubBFondos     "Fondos Propios"
//   TSubBAcreLargo  "Acreedores a largo plazo"
//   TSubBAcreCorto  "Acreedores a corto plazo"
// and the table's own total row "TOTAL PASIVO" at the bottom. The two totals
// are separate sums; nothing forces them to agree (financing of a type other
// than loans, contributions and subsidies raises the cash but no liability).
//
// Values: Money shown with "###,##0", right-aligned; round4 (nearest
// ten-thousandth, halves to even) where a product or quotient is stored.
//
// Errors: EOrvalia when the table was given no annual cash flow, income
// statement or engine, or when the income statement's schedule has not been
// applied to the current annual cash flow (its figures would not belong
// together); EDatabaseError when the plan cannot be read.

#include "tableinputs.h"
#include "tmytable.h"
#include "tresulttable.h"

#include <QString>
#include <optional>

// Fixed assets: the first-establishment expenses (running sum of the group's
// yearly amounts), one row per investment type with the type's investments
// indented below it, and "Amortización acumulada".
class TSubBInmo : public TMyTable { // block "Inmovilizado": fixed assets
public:
    explicit TSubBInmo(SqliteDatabase *db);

    void Setup() override;      // rows; the first-establishment row
    void ReadRecord() override; // one investment, after its type row when the type changes
    void Finish() override;     // "Amortización acumulada", totals

private:
    std::optional<QString> m_type; // type name of the previous investment
};

// Current assets: "Existencias", "Clientes", "Hacienda Pública deudora" (only
// when some year ends with a VAT credit), "Tesorería".
class TSubBActivo : public TMyTable { // block "Activo circulante": current assets
public:
    explicit TSubBActivo(SqliteDatabase *db);

    void Setup() override;
    void ReadRecord() override; // every row; the query gives one record
    void Finish() override;

private:
    bool m_vatCredit = false;
};

// "TOTAL ACTIVO": the totals of the first two blocks, and an empty spacer
// row.
class TSubBTotActivo : public TMyTable { // block "TOTAL ACTIVO": total assets
public:
    explicit TSubBTotActivo(SqliteDatabase *db);
    void Generate() override;
};

// Equity: "Capital social" (only with owners' contributions), "Reservas",
// "Pérdidas y Ganancias".
class TSubBFondos : public TMyTable { // block "Fondos Propios": equity
public:
    explicit TSubBFondos(SqliteDatabase *db);
    // Reads every month group of the contributions, then fills the rows.
    void Generate() override;
};

// Long-term creditors: one row per loan with the principal still owed at
// each year end.
class TSubBAcreLargo : public TMyTable { // block "Acreedores a largo plazo": long-term creditors
public:
    explicit TSubBAcreLargo(SqliteDatabase *db);

    void Setup() override;
    void ReadRecord() override;
    void Finish() override;
};

// Short-term creditors: "Acreedores comerciales", "Administraciones públicas",
// "Otras deudas".
class TSubBAcreCorto : public TMyTable { // block "Acreedores a corto plazo": short-term creditors
public:
    explicit TSubBAcreCorto(SqliteDatabase *db);

    void Setup() override;
    void ReadRecord() override; // every row; the query gives one record
    void Finish() override;
};

// "Balance de Situación".
class TBalance : public TDerivedTable { // table "Balance de Situación": balance sheet
public:
    static constexpr TTableRole ClassRole = TTableRole::BalanceSheet;
    TTableRole Role() const override { return ClassRole; }

    // inputs: the engine, the annual cash flow and the income statement.
    explicit TBalance(SqliteDatabase *db, const TTableInputs &inputs = {});

    // The six blocks, "TOTAL PASIVO" and the header "Año" with the year
    // labels.
    void Generate() override;

    // Block positions, for the tables that read the block totals.
    enum BlockIndex { Inmovilizado, ActivoCirculante, TotalActivo, FondosPropios,
                      AcreedoresLargo, AcreedoresCorto };
};
