/*
 * Names each table role as the end of a Spanish sentence, for the messages that report a role the
 * catalogue lacks.
 */
#include "tablerole.h"

QString TableRoleName(TTableRole role)
{
    switch (role) {
    case TTableRole::YearOneSales:
        return QStringLiteral("las ventas mensuales del primer año");
    case TTableRole::MonthlyCashFlow:
        return QStringLiteral("la tesorería del primer año");
    case TTableRole::AnnualCashFlow:
        return QStringLiteral("la tesorería anual");
    case TTableRole::IncomeStatement:
        return QStringLiteral("la cuenta de resultados");
    case TTableRole::BalanceSheet:
        return QStringLiteral("el balance de situación");
    case TTableRole::Financing:
        return QStringLiteral("las necesidades y fuentes de financiación");
    case TTableRole::MarketValuation:
        return QStringLiteral("la valoración del mercado");
    case TTableRole::LoanSchedule:
        return QStringLiteral("el cuadro de amortización de préstamos");
    // None and End are no roles and fall out to the empty string; listing every enumerator lets
    // the compiler's switch warning flag a new role given no name.
    case TTableRole::None:
    case TTableRole::End:
        break;
    }
    return QString();
}
