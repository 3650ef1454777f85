#pragma once
// The roles of the financial tables: what a table is to the parts that read
// it. A table that another table, the plan check or the window reads fills a
// role; the catalogue (tablecatalogue.h) says which position fills each role,
// and readers find the table by its role through the table manager, never by
// a position of their own nor by asking a table's class.

#include <QString>

enum class TTableRole : quint8 {
    None,            // read by no other part
    YearOneSales,    // monthly sales of plan year 1, in money
    MonthlyCashFlow, // cash flow of plan year 1, month by month
    AnnualCashFlow,  // cash flow of the five plan years
    IncomeStatement, // "Cuenta de Resultados"
    BalanceSheet,    // "Balance de Situación"
    Financing,       // needs and sources of financing
    MarketValuation, // "Valoración del Mercado"
    LoanSchedule,    // the loans' yearly schedule
    End,             // not a role: one past the last
};

// What the role is, as the end of a sentence: "la tesorería anual". Empty
// for None and End.
QString TableRoleName(TTableRole role);
