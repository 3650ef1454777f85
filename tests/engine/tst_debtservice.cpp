// The loan schedule and the debt-service cover.
//
// The schedule is checked against a French amortisation worked out here
// from the textbook formulas (a spreadsheet's PMT and FV: the instalment
// P·i / (1 − (1 + i)^−n), the principal owed after k instalments
// P·(1 + i)^k − PMT·((1 + i)^k − 1) / i, i the yearly rate ÷ 12), and
// against the figures the other tables show for the same loans: the annual
// cash flow's "Préstamos", the balance sheet's loan rows and the interest
// inside "Resultados financieros". The cover is checked on a plan with
// sales, an expense and a loan, and on a plan without debt.

#include "cashflowanual.h"
#include "debtservice.h"
#include "loanschedule.h"
#include "resultsplan.h"

#include <cmath>

namespace {

constexpr int AnnualCashFlowPos = 14;
constexpr int IncomePos = 15;
constexpr int BalancePos = 16;
constexpr int SchedulePos = 25;
constexpr int CoverPos = 26;

struct LoanCase {
    QString concepto;
    int mes = 1;
    int plazo = 12;
    double interes = 0;
    qint64 importe = 0;
};

// The constant instalment of a loan, as a spreadsheet's −PMT(i; n; P).
double pmt(const LoanCase &loan)
{
    const double i = loan.interes / 1200;
    if (i == 0)
        return double(loan.importe) / loan.plazo;
    return loan.importe * i / (1 - std::pow(1 + i, -loan.plazo));
}

// The principal owed after k instalments, as FV(i; k; PMT; −P).
double owedAfter(const LoanCase &loan, int k)
{
    k = qBound(0, k, loan.plazo);
    const double i = loan.interes / 1200;
    if (i == 0)
        return loan.importe - k * pmt(loan);
    const double growth = std::pow(1 + i, k);
    return loan.importe * growth - pmt(loan) * (growth - 1) / i;
}

// Instalments of the loan paid in plan year y (months 12y − 11 .. 12y).
int instalmentsIn(const LoanCase &loan, int y)
{
    const int first = qMax(loan.mes, 12 * y - 11);
    const int last = qMin(loan.mes + loan.plazo - 1, 12 * y);
    return qMax(0, last - first + 1);
}

// Instalments paid by the end of plan year y.
int instalmentsBy(const LoanCase &loan, int y)
{
    int n = 0;
    for (int t = 1; t <= y; ++t)
        n += instalmentsIn(loan, t);
    return n;
}

Money cents(double amount)
{
    return round4(std::round(amount * 100) / 100);
}

} // namespace

Q_DECLARE_METATYPE(QList<LoanCase>)

class TestDebtService : public QObject {
    Q_OBJECT

private slots:
    void scheduleFollowsFrenchAmortisation_data();
    void scheduleFollowsFrenchAmortisation();
    void coverOfAPlanWithDebt();
    void coverWithoutDebtIsEmpty();
};

void TestDebtService::scheduleFollowsFrenchAmortisation_data()
{
    QTest::addColumn<QList<LoanCase>>("loans");
    QTest::newRow("month 1, 12 months, 0 %") << QList<LoanCase>{{QStringLiteral("Banco"), 1, 12, 0, 12000}};
    QTest::newRow("month 7, 12 months, 0 %") << QList<LoanCase>{{QStringLiteral("Banco"), 7, 12, 0, 12000}};
    QTest::newRow("month 1, 12 months, 5,5 %") << QList<LoanCase>{{QStringLiteral("Banco"), 1, 12, 5.5, 10000}};
    QTest::newRow("month 7, 60 months, 5,5 %") << QList<LoanCase>{{QStringLiteral("Banco"), 7, 60, 5.5, 60000}};
    QTest::newRow("month 1, 60 months, 0 %") << QList<LoanCase>{{QStringLiteral("Banco"), 1, 60, 0, 30000}};
    QTest::newRow("month 1, 84 months, 5,5 %") << QList<LoanCase>{{QStringLiteral("Banco"), 1, 84, 5.5, 84000}};
    QTest::newRow("month 7, 84 months, 0 %") << QList<LoanCase>{{QStringLiteral("Banco"), 7, 84, 0, 42000}};
    QTest::newRow("two loans")
        << QList<LoanCase>{{QStringLiteral("Préstamo ICO"), 7, 84, 5.5, 50000},
                           {QStringLiteral("Banco"), 1, 60, 5.5, 60000}};
}

void TestDebtService::scheduleFollowsFrenchAmortisation()
{
    QFETCH(QList<LoanCase>, loans);

    ResultsPlan p;
    for (const LoanCase &loan : loans) {
        // The stored instalment is the constant one, to four decimals, as
        // data entry stores it.
        p.financiacion(1, loan.concepto, Money::fromUnits(loan.importe), loan.mes, loan.plazo, loan.interes,
                       round4(pmt(loan)));
    }
    p.generate();
    QVERIFY2(p.mgr.GenerationErrors().isEmpty(), qPrintable(p.mgr.GenerationErrors().value(0).Message));

    const auto &schedule = p.table<TCuadroPrestamos>(SchedulePos);
    const auto &cashFlow = p.table<TCashFlowAnual>(AnnualCashFlowPos);
    const TResultTable &income = *p.mgr.Table(IncomePos);
    const TResultTable &balance = *p.mgr.Table(BalancePos);
    QCOMPARE(int(schedule.Loans().size()), loans.size());
    QCOMPARE(schedule.BlockCount(), loans.size() > 1 ? loans.size() + 1 : loans.size());

    const QList<TCellValue> paid = yearValues(cashFlow, QStringLiteral("Préstamos"));
    const QList<TCellValue> financial = yearValues(income, QStringLiteral("  Resultados financieros"));
    QCOMPARE(paid.size(), 5);
    QCOMPARE(financial.size(), 5);
    for (int y = 1; y <= 5; ++y) {
        Money cuotas, intereses;
        for (const TLoanYears &loan : schedule.Loans()) {
            // Every loan of the schedule is one of the plan's, in name order.
            const auto it = std::find_if(loans.cbegin(), loans.cend(),
                                         [&](const LoanCase &l) { return l.concepto == loan.Concepto; });
            QVERIFY(it != loans.cend());
            const LoanCase &expected = *it;
            const QString where = QStringLiteral("%1, year %2").arg(loan.Concepto).arg(y);
            // The instalments: the stored one, once per month paid.
            QCOMPARE(loan.Cuota[y], round4(pmt(expected)) * qint64(instalmentsIn(expected, y)));
            // Interest and principal add up to the instalments.
            QCOMPARE(loan.Intereses[y] + loan.Amortizacion[y], loan.Cuota[y]);
            // The principal owed, within a cent of the formula.
            const double owed = owedAfter(expected, instalmentsBy(expected, y));
            QVERIFY2(std::abs(loan.Pendiente[y].toDouble() - owed) < 0.01,
                     qPrintable(where + QStringLiteral(": %1 owed, %2 by the formula")
                                            .arg(loan.Pendiente[y].toString()).arg(owed, 0, 'f', 4)));
            // The balance sheet owes the same, to the cent.
            const QList<TCellValue> row = yearValues(balance, QStringLiteral("  ") + loan.Concepto);
            QCOMPARE(row.size(), 5);
            QCOMPARE(cents(row[y - 1].toDouble()), cents(loan.Pendiente[y].toDouble()));
            cuotas += loan.Cuota[y];
            intereses += loan.Intereses[y];
        }
        // The annual cash flow pays the same instalments, the income
        // statement charges the same interest (the plan has no sales, so no
        // other financial expense).
        QCOMPARE(cents(paid[y - 1].toDouble()), cents(cuotas.toDouble()));
        QCOMPARE(cents(financial[y - 1].toDouble()), cents(-intereses.toDouble()));
        QCOMPARE(schedule.Total().Cuota[y], cuotas);
    }

    // The table shows the first loan's figures under its name.
    const TLoanYears &first = schedule.Loans().front();
    QCOMPARE(schedule.GetCell(0, 1).Value.toString(), first.Concepto);
    QCOMPARE(captionsOf(schedule).mid(2, 4), (QStringList{QStringLiteral("Cuota"), QStringLiteral("Intereses"),
                                                          QStringLiteral("Amortización"),
                                                          QStringLiteral("Capital pendiente")}));
    for (int y = 1; y <= 5; ++y)
        QCOMPARE(schedule.GetCell(y, 5).Value, TCellValue(first.Pendiente[y]));
    Money total;
    for (int y = 1; y <= 5; ++y)
        total += first.Intereses[y];
    QCOMPARE(schedule.GetCell(6, 3).Value, TCellValue(total));
    // The principal owed has no total.
    QCOMPARE(schedule.GetCell(6, 5).Value.toString(), QString());
}

// Sales of 12 000 a year at a margin of 40 %, a yearly rent of 1 200, no tax,
// a loan of 12 000 at 0 % over 24 months from month 1.
void TestDebtService::coverOfAPlanWithDebt()
{
    ResultsPlan p(0);
    p.producto(QStringLiteral("P"), Money::fromUnits(6), Money::fromUnits(10), 100);
    p.grupo(2, QStringLiteral("Alquileres"));
    p.gasto(2, Money::fromUnits(1200), 0, 0, 1);
    p.financiacion(1, QStringLiteral("Banco"), Money::fromUnits(12000), 1, 24, 0, Money::fromUnits(500));
    p.generate();
    QVERIFY2(p.mgr.GenerationErrors().isEmpty(), qPrintable(p.mgr.GenerationErrors().value(0).Message));

    const auto &cover = p.table<TCapacidadDevolucion>(CoverPos);
    const TDebtService &f = cover.Figures();
    const auto &cashFlow = p.table<TCashFlowAnual>(AnnualCashFlowPos);
    // 12 000 sales − 7 200 cost − 1 200 rent = 3 600 before depreciation.
    QCOMPARE(f.BeneficioAntesAmortizaciones[1], Money::fromUnits(3600));
    QCOMPARE(f.CajaDisponible[1], Money::fromUnits(3600));
    QCOMPARE(f.ServicioDeuda[1], Money::fromUnits(6000));
    QCOMPARE(f.ServicioDeuda[2], Money::fromUnits(6000));
    QCOMPARE(f.ServicioDeuda[3], Money());
    QVERIFY(f.Cobertura[1].has_value());
    QCOMPARE(*f.Cobertura[1], 0.6);
    QVERIFY(!f.Cobertura[3].has_value());
    // Without interest there is no interest cover.
    QVERIFY(!f.CoberturaIntereses[1].has_value());
    QCOMPARE(f.DeudaNeta[1], Money::fromUnits(6000) - cashFlow.YearEndCash[1]);
    QCOMPARE(f.DeudaNeta[3], Money() - cashFlow.YearEndCash[3]);
    QVERIFY(f.DeudaNetaSobreBeneficio[1].has_value());
    QCOMPARE(*f.DeudaNetaSobreBeneficio[1], f.DeudaNeta[1].toDouble() / 3600);

    // The table: the cover row on the total colour, "##0.00"; an empty cell
    // where there is no debt service.
    QCOMPARE(captionsOf(cover), (QStringList{QStringLiteral("Año"),
                                             QStringLiteral("Beneficio antes de amortizaciones"),
                                             QStringLiteral("Impuestos"),
                                             QStringLiteral("Caja disponible para la deuda"),
                                             QStringLiteral("Servicio de la deuda"),
                                             QStringLiteral("Cobertura del servicio de la deuda"),
                                             QStringLiteral("Cobertura de intereses"),
                                             QStringLiteral("Deuda financiera neta"),
                                             QStringLiteral("Deuda neta / Beneficio antes de amortizaciones")}));
    const TCellType one = cover.GetCell(1, 5);
    QCOMPARE(one.Value, TCellValue(0.6));
    QCOMPARE(one.Format.text(), QStringLiteral("##0.00"));
    QVERIFY(cover.GetCell(3, 5).Value.isEmpty());
}

void TestDebtService::coverWithoutDebtIsEmpty()
{
    ResultsPlan p(0);
    p.producto(QStringLiteral("P"), Money::fromUnits(6), Money::fromUnits(10), 100);
    p.generate();
    QVERIFY2(p.mgr.GenerationErrors().isEmpty(), qPrintable(p.mgr.GenerationErrors().value(0).Message));

    const auto &schedule = p.table<TCuadroPrestamos>(SchedulePos);
    QCOMPARE(schedule.BlockCount(), 0);
    QCOMPARE(schedule.VisibleColCount(), 0);
    const TDebtService &f = p.table<TCapacidadDevolucion>(CoverPos).Figures();
    for (int y = 1; y <= 5; ++y) {
        QCOMPARE(f.ServicioDeuda[y], Money());
        QVERIFY(!f.Cobertura[y].has_value());
        QVERIFY(!f.CoberturaIntereses[y].has_value());
        // Net debt is the cash with the sign turned.
        QCOMPARE(f.DeudaNeta[y], Money() - p.table<TCashFlowAnual>(AnnualCashFlowPos).YearEndCash[y]);
    }
}

QTEST_GUILESS_MAIN(TestDebtService)
#include "tst_debtservice.moc"
