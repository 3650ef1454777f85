#pragma once
// The return on the investment "Rentabilidad de la inversión" (catalogue
// position 27, Id 27, table only).
//
// Free cash flow of plan year y: the annual cash flow's "Cash-Flow año" less
// the funds received from every financing type (capital, loans, subsidies,
// the user's own types) and without the payments that serve the financing
// ("Préstamos", "Gastos Financieros", "Dividendo accionistas"). The
// investment paid in the plan's first month (the monthly cash flow's
// "Inversiones" of month 1) is the initial investment: it moves from year 1
// to a column "Inicio" (year 0); without one that column is empty and
// counts 0.
//
// Rows: "Flujo de caja libre" and "Flujo acumulado" in the columns "Inicio"
// and years 1..5; then, in the first value column, "Tasa de descuento" (the
// plan setting PlanSettings::kDiscountRate, 10 % unless changed in "Propiedades
// del plan"), "VAN" (the flows discounted at that rate, year t by
// (1 + rate)^t, year 0 undiscounted), "TIR" (the rate at which the VAN is 0;
// empty, with a note beside it, when the flows never change sign) and
// "Plazo de recuperación" (as text: the months until the cumulative flow is
// no longer negative, month by month in year 1 from the monthly cash flow,
// and within later years by the share of the year's flow that recovers the
// rest, rounded up to whole months).
//
// Errors: EOrvalia when the cash flows of the same generation are missing;
// EDatabaseError when the plan cannot be read; EInvalidPlan when the stored
// discount rate is not a number.

#include "lenderfigures.h"
#include "tableinputs.h"
#include "tresulttable.h"

#include <QList>
#include <optional>

namespace ReturnRules {

// The net present value of flows[0..n] at rate (a fraction): flows[t] /
// (1 + rate)^t summed.
double NetPresentValue(const QList<double> &flows, double rate);
// The internal rate of return (a fraction) of flows[0..n]: the rate above −1
// at which the net present value is 0; nullopt when the flows never change
// sign or no such rate is found.
std::optional<double> InternalRateOfReturn(const QList<double> &flows);

// How long the initial flows take to be recovered.
struct Payback {
    enum Kind { Months, Never, NothingToRecover } kind = Never;
    int months = 0; // with Months: whole months from the start of the plan
    QString text() const; // "1 año y 3 meses", "No se recupera", ...
};
// initial: the year-0 flow; monthly: the twelve flows of year 1; yearly:
// the flows of years 2..5 (in order). The payback is the end of the first
// month (in year 1) or the share of the year (later years, rounded up to a
// month) at which the cumulative flow, having been negative, is no longer
// so.
Payback PaybackOf(Money initial, const QList<Money> &monthly, const QList<Money> &yearly);

} // namespace ReturnRules

struct TInvestmentReturn {
    Money Inicial;                      // year-0 flow (≤ 0): minus the initial investment
    bool HasInitial = false;
    YearAmounts FlujoLibre, Acumulado;  // years 1..5 (Acumulado counts year 0)
    QList<Money> FlujoMensual;          // the twelve months of year 1
    double TasaDescuento = 0;           // fraction
    double Van = 0;
    std::optional<double> Tir;          // fraction
    ReturnRules::Payback Plazo;
};

class TRentabilidadInversion : public TDerivedTable { // table "Rentabilidad de la inversión"
public:
    // inputs: the monthly and the annual cash flows.
    explicit TRentabilidadInversion(SqliteDatabase *db, const TTableInputs &inputs = {});
    void Generate() override;

    const TInvestmentReturn &Figures() const { return m_figures; }

private:
    TInvestmentReturn m_figures;
};
