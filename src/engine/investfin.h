#pragma once
// The investment and financing tables: what the plan invests in and how the
// investment is financed.
//
// - TInversiones (catalogue position 17, "Inversiones en Inmovilizado"): one
//   row per fixed-asset investment with its amount, depreciation period and
//   year of acquisition, and the total amount;
// - TFinanciacion (position 21, "Necesidades y Fuentes de Financiación"): the
//   yearly financing needs (investment and working capital) against the
//   yearly financing sources, balanced by the own resources still required.
//
// Both read the plan database only (Inversión, Financiación,
// TipoFinanciación), not the other tables. Investments of investment type 3
// (deposits and guarantees, financial assets) are left out of both; an
// investment without a type is not of type 3 and is counted.
//
// Calendar: plan month m belongs to plan year (m − 1) div 12 + 1. A stored
// month below 1 (plans saved before data entry refused it) is read as month 1. Amounts of months after 60 have no year column
// and are left out of the yearly figures.
//
// Values: amounts are exact Money shown with "###,##0", right-aligned. Sums
// are exact; every stored amount already has four decimals, so rounding to
// the ten-thousandth changes none of them.
//
// Errors: query failures throw EDatabaseError; a financing block outside a
// TFinanciacion throws EOrvalia.

#include "tmytable.h"
#include "tresulttable.h"

#include <QString>
#include <optional>

class SqliteDatabase;

// The list of investments: columns "Importe", "Amortización" and "Año
// adquisición", a caption column; no header row, total row or total column
// of its own (the table shows them).
class TSubInversiones : public TMyTable { // block: the list of investments
public:
    explicit TSubInversiones(SqliteDatabase *db);

    // Three value columns, one row per investment, header row hidden; widths
    // caption 105, then 60, 60, 75.
    void Setup() override;
    // One investment: caption Concepto, the amount, the depreciation period
    // ("10 años"; empty when not depreciated), the year label of Mes.
    void ReadRecord() override;

    // The depreciation period in whole years shown for a yearly depreciation
    // percentage: 100 divided (integer division) by the percentage rounded to
    // a whole number, halves to even; a percentage above 0 that rounds to 0
    // counts as 1 (so 0.3 gives 100 years). No period (nullopt) for a
    // percentage of 0 or below, or not a number.
    static std::optional<int> DepreciationYears(double percentage);
    // The period as the table shows it: "<years> años", or "" without one.
    static QString DepreciationText(double percentage);

private:
    int m_startMonth = 1;
    int m_startYear = 0;
};

// "Inversiones en Inmovilizado": the header "Concepto", "Importe",
// "Amortización", "Año adquisición" and the total row "Total" with the sum of
// the amounts.
class TInversiones : public TResultTable { // table "Inversiones en Inmovilizado": fixed-asset investments
public:
    // Id 9, the title, SumBlocks, not a chart.
    explicit TInversiones(SqliteDatabase *db);

    void Generate() override;
};

// Financing needs, block total row "Necesidades de financiación": "Inversión"
// (the investments of each year) and "Circulante" (the financing beyond the
// investment, written by the sources block below it).
class TSubNeceFinan : public TMyTable { // block "Necesidades de financiación"
public:
    enum Row { InversionRow = 0, CirculanteRow = 1 };

    explicit TSubNeceFinan(SqliteDatabase *db);

    // Two rows of five zero years; each month group of the query adds
    // its total to its year; then the totals.
    void Generate() override;
    void Setup() override;

    // The amount of a row in plan year y (1..5); 0 outside.
    Money YearAmount(Row row, int y) const;
    // Sets "Circulante" of plan year y (1..5); nothing outside.
    void SetCirculante(int y, Money amount);
};

// Financing sources, block total row "Fuentes de financiación": an empty
// spacer row, one row per financing type in use (in the order of the type
// names), and "Recursos propios", the own resources that cover what the
// financing leaves of the investment. Fills the needs block's "Circulante".
class TSubFuenFinan : public TMyTable { // block "Fuentes de financiación"
public:
    // Counts the financing types that have financing rows (TypeCount).
    // needs: the needs block above it, whose "Circulante" it fills.
    TSubFuenFinan(SqliteDatabase *db, TSubNeceFinan &needs);

    void Setup() override;      // TypeCount + 2 rows; reading starts at row 1
    // The records of one financing type (consecutive records of the same
    // type identifier), each amount added to the year of its month.
    void ReadRecord() override;
    // "Recursos propios" and "Circulante" of each year, then the totals of
    // this block and again those of the needs block.
    void Finish() override;

    int TypeCount = 0;

private:
    TSubNeceFinan &m_needs;
};

// "Necesidades y Fuentes de Financiación": the header "Año", the five year
// labels and "Total"; no total row.
class TFinanciacion : public TResultTable { // table "Necesidades y Fuentes de Financiación": financing
public:
    static constexpr TTableRole ClassRole = TTableRole::Financing;
    TTableRole Role() const override { return ClassRole; }

    // Id 13 and the title.
    explicit TFinanciacion(SqliteDatabase *db);

    // Sets the title, builds the needs and the sources blocks and the header.
    void Generate() override;

    // The blocks of the last generation; nullptr before the first one.
    TSubNeceFinan *Needs() const;
    TSubFuenFinan *Sources() const;

private:
    TSubNeceFinan *m_needs = nullptr;
    TSubFuenFinan *m_sources = nullptr;
};
