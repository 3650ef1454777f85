#pragma once
// Small plans for the cash flow tests: a FixturePlan with the fixed financing
// types, inserters for the expense, staff, financing and investment rows, and
// the rows of a generated table read back by caption.

#include "celltesting.h"
#include "fixtureplan.h"
#include "ttablasmgr.h"

#include <QVariantMap>

class CashFlowPlan {
public:
    // A plan starting in January 2024 without breakdown, with no extra
    // payments, no withholding, no social security and no financial cost
    // unless extra says otherwise.
    explicit CashFlowPlan(const QVariantMap &extra = {}, const QString &preciosPor = QStringLiteral("G"),
                          const QString &ventasPor = QStringLiteral("1"))
    {
        // No corporate tax and no dividend unless a test asks for them: the
        // income statement writes both back into the annual cash flow, and
        // the cash-flow tests look at the cash flow's own figures.
        QVariantMap empresa{{QStringLiteral("PagasExtra"), 0},
                            {QStringLiteral("SSEmpresa"), 0.0},
                            {QStringLiteral("IRPF"), 0.0},
                            {QStringLiteral("ImpuestoSociedad"), 0.0},
                            {QStringLiteral("BeneficioRepartir"), 0.0}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            empresa.insert(it.key(), it.value());
        plan.empresa(1, 2024, preciosPor, ventasPor, empresa);
        plan.financingTypes();
    }

    qint64 grupo(qint64 id, const QString &nombre)
    {
        return plan.grupoGasto(id, nombre);
    }

    qint64 periodicidad(int dias, int meses, int anos)
    {
        return plan.periodicidad(dias, meses, anos);
    }

    // An expense of the group with a periodicity of its own.
    qint64 gasto(qint64 grupo, int dias, int meses, int anos, Money importe, double iva = 0,
                 int plazoPago = 0)
    {
        return plan.gasto(grupo, periodicidad(dias, meses, anos), importe, iva, plazoPago);
    }

    void evolucionGasto(qint64 idGasto, int año, double porcentaje)
    {
        plan.insert(QStringLiteral("EvoluciónGasto"), {{QStringLiteral("IdGasto"), idGasto},
                                                      {QStringLiteral("Año"), año},
                                                      {QStringLiteral("Porcentaje"), porcentaje}});
    }

    qint64 financiacion(int tipo, const QString &concepto, Money importe, int mes, int plazo = 0,
                        double interes = 0, Money cuota = Money())
    {
        return plan.financiacion(tipo, concepto, importe, mes, plazo, interes, cuota);
    }

    qint64 inversion(Money importe, double iva, int mes, int formaPago, double amortizacion = 0)
    {
        return plan.inversion(1, QStringLiteral("inversión"), importe, iva, mes, formaPago, amortizacion);
    }

    qint64 departamento(const QString &nombre)
    {
        return plan.insert(QStringLiteral("Departamento"), {{QStringLiteral("Nombre"), nombre}});
    }

    // One position of the department with its gross salary and the head
    // count of months 1 to 12.
    void personal(qint64 departamento, Money sueldo, const QList<int> &heads)
    {
        const qint64 posicion = plan.insert(QStringLiteral("Posición"),
                                            {{QStringLiteral("IdDepartamento"), departamento},
                                             {QStringLiteral("Nombre"), QStringLiteral("puesto")},
                                             {QStringLiteral("SueldoBruto"), FixturePlan::money(sueldo)}});
        QVariantMap row{{QStringLiteral("IdDepartamento"), departamento},
                        {QStringLiteral("IdPosición"), posicion}};
        for (int j = 1; j <= 12; ++j)
            row.insert(QStringLiteral("Mes%1").arg(j), heads.value(j - 1));
        plan.insert(QStringLiteral("Personal"), row);
    }

    void evolucionPersonal(qint64 departamento, int año, double porcentaje)
    {
        plan.insert(QStringLiteral("EvoluciónPersonal"), {{QStringLiteral("IdDepartamento"), departamento},
                                                         {QStringLiteral("Año"), año},
                                                         {QStringLiteral("Porcentaje"), porcentaje}});
    }

    // Builds the catalogue and generates every table.
    void generate()
    {
        mgr.BuildCatalogue(plan.db());
        mgr.GenerateAll();
    }

    FixturePlan plan;
    TTablasMgr mgr;
};

// The value cells of the first visible row captioned caption (visible
// columns 1 .. count); fails the test when there is no such row.
inline QList<TCellValue> rowValues(const TResultTable &table, const QString &caption, int count)
{
    for (int r = 0; r < table.VisibleRowCount(); ++r) {
        if (table.GetCell(0, r).Value.toString() != caption)
            continue;
        QList<TCellValue> values;
        for (int c = 1; c <= count; ++c)
            values << table.GetCell(c, r).Value;
        return values;
    }
    QTest::qFail(qPrintable(QStringLiteral("no row %1").arg(caption)), __FILE__, __LINE__);
    return {};
}

// count money cells, amount in the listed months (1-based) and 0 elsewhere.
inline QList<TCellValue> monthsWith(int count, const QList<int> &months, const QString &amount)
{
    QList<TCellValue> values(count, TCellValue(Money()));
    for (int m : months)
        values[m - 1] = TCellValue(*Money::parse(amount));
    return values;
}

Q_DECLARE_METATYPE(QList<TCellValue>)
