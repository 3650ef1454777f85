#pragma once
// The debt-service table "Capacidad de devolución" (catalogue position 26,
// Id 26, table only): whether the cash the business makes covers what its
// loans ask each plan year.
//
// Rows, for each plan year y:
//   "Beneficio antes de amortizaciones"   the income statement's row
//   "Impuestos"                           the income statement's corporate tax
//   "Caja disponible para la deuda"       the first less the second
//   "Servicio de la deuda"                interest plus principal repaid in the
//                                         year, from the loan schedule
//   "Cobertura del servicio de la deuda"  cash available ÷ debt service
//                                         ("##0.00"; empty without debt service)
//   "Cobertura de intereses"              "Beneficio de explotación" ÷ the loan
//                                         interest ("##0.00"; empty without interest)
//   "Deuda financiera neta"               principal owed at the year end less
//                                         the year-end cash
//   "Deuda neta / Beneficio antes de amortizaciones"  ("##0.00"; empty when
//                                         that profit is not positive)
// Money rows "###,###,##0".
//
// Figures(): the same figures for other parts of the program (the plan
// check reads them); a ratio without value is nullopt.
//
// Errors: EOrvalia when the income statement, the annual cash flow or the
// loan schedule of the same generation is missing.

#include "lenderfigures.h"
#include "tableinputs.h"
#include "tresulttable.h"

#include <optional>

struct TDebtService {
    YearAmounts BeneficioAntesAmortizaciones, Impuestos, CajaDisponible, ServicioDeuda, DeudaNeta;
    PlanArray<std::optional<double>, 1, 5> Cobertura{};          // debt-service cover
    PlanArray<std::optional<double>, 1, 5> CoberturaIntereses{}; // interest cover
    PlanArray<std::optional<double>, 1, 5> DeudaNetaSobreBeneficio{};
};

class TCapacidadDevolucion : public TDerivedTable { // table "Capacidad de devolución": debt-service cover
public:
    // inputs: the annual cash flow, the income statement and the loan schedule.
    explicit TCapacidadDevolucion(SqliteDatabase *db, const TTableInputs &inputs = {});
    void Generate() override;

    // The figures of the last Generate.
    const TDebtService &Figures() const { return m_figures; }

private:
    TDebtService m_figures;
};
