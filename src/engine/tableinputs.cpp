#include "tableinputs.h"

#include "balance.h"
#include "cashflowanual.h"
#include "ctaresult.h"
#include "errors.h"
#include "loanschedule.h"
#include "salestables.h"

const TComprasVentas &TTableInputs::engine() const
{
    if (!Engine)
        throw EOrvalia(QStringLiteral("La tabla no pertenece a ningún catálogo"));
    return *Engine;
}

const TCashFlowAnual &TTableInputs::annualCashFlow() const
{
    if (!AnnualCashFlow)
        throw EOrvalia(QStringLiteral("El catálogo no tiene la tesorería anual"));
    return *AnnualCashFlow;
}

const TCtaResult &TTableInputs::incomeStatement() const
{
    if (!IncomeStatement)
        throw EOrvalia(QStringLiteral("El catálogo no tiene la cuenta de resultados"));
    return *IncomeStatement;
}

const TBalance &TTableInputs::balance() const
{
    if (!Balance)
        throw EOrvalia(QStringLiteral("El catálogo no tiene el balance de situación"));
    return *Balance;
}

const TCashFlow &TTableInputs::monthlyCashFlow() const
{
    if (!MonthlyCashFlow)
        throw EOrvalia(QStringLiteral("El catálogo no tiene la tesorería del primer año"));
    return *MonthlyCashFlow;
}

const TCuadroPrestamos &TTableInputs::loanSchedule() const
{
    if (!LoanSchedule)
        throw EOrvalia(QStringLiteral("El catálogo no tiene el cuadro de amortización de préstamos"));
    return *LoanSchedule;
}

const TResultTable &TTableInputs::yearOneSales() const
{
    if (!YearOneSales)
        throw EOrvalia(QStringLiteral("El catálogo no tiene las ventas mensuales del primer año"));
    return *YearOneSales;
}

void TTableInputs::Note(const TResultTable &table)
{
    if (auto *cashFlow = dynamic_cast<const TCashFlowAnual *>(&table))
        AnnualCashFlow = cashFlow;
    else if (auto *income = dynamic_cast<const TCtaResult *>(&table))
        IncomeStatement = income;
    else if (auto *balance = dynamic_cast<const TBalance *>(&table))
        Balance = balance;
    else if (auto *monthly = dynamic_cast<const TCashFlow *>(&table))
        MonthlyCashFlow = monthly;
    else if (auto *loans = dynamic_cast<const TCuadroPrestamos *>(&table))
        LoanSchedule = loans;
    else if (auto *sales = dynamic_cast<const TInfVentas *>(&table); sales && !sales->InUnits && sales->PlanYear == 1)
        YearOneSales = sales;
}

const TTableInputs &TDerivedTable::InputsOf(const TMyTable *block)
{
    auto *table = block ? dynamic_cast<const TDerivedTable *>(block->Owner) : nullptr;
    if (!table)
        throw EOrvalia(QStringLiteral("El bloque no pertenece a ninguna tabla del catálogo"));
    return table->Inputs;
}
