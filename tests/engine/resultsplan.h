#pragma once
// Small plans for the income statement and balance sheet tests: a FixturePlan
// with the three fixed financing types and two investment types, inserters
// for expenses, financing, investments and a product, the whole catalogue
// generated, and the rows of a generated table read back by caption.

#include "celltesting.h"
#include "fixtureplan.h"
#include "ttablasmgr.h"

#include <QStringList>
#include <QVariantMap>

class ResultsPlan {
public:
    // A plan starting in January 2024 without breakdown, with no extra
    // payments, withholding, social security or financial cost, a corporate
    // tax of tax % and a payout of payout %; extra overrides Empresa columns.
    explicit ResultsPlan(double tax = 25, double payout = 0, const QVariantMap &extra = {})
    {
        QVariantMap empresa{{QStringLiteral("PagasExtra"), 0},
                            {QStringLiteral("SSEmpresa"), 0.0},
                            {QStringLiteral("IRPF"), 0.0},
                            {QStringLiteral("ImpuestoSociedad"), tax},
                            {QStringLiteral("BeneficioRepartir"), payout}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            empresa.insert(it.key(), it.value());
        plan.empresa(1, 2024, QStringLiteral("G"), QStringLiteral("5"), empresa);
        plan.financingTypes();
        plan.investmentTypes();
    }

    qint64 grupo(qint64 id, const QString &nombre)
    {
        return plan.grupoGasto(id, nombre);
    }

    // An expense of the group; periodicity (0, 0, 0) is once, in month 1;
    // (0, 0, 1) yearly; (0, 1, 0) monthly. Paid plazoPago days later.
    qint64 gasto(qint64 grupo, Money importe, int dias = 0, int meses = 0, int anos = 0, double iva = 0,
                 int plazoPago = 0)
    {
        return plan.gasto(grupo, plan.periodicidad(dias, meses, anos), importe, iva, plazoPago);
    }

    // Financing of a type (1 loan, 2 contribution, 3 subsidy, above 3 a
    // type of the user's, created with the name "Otra <type>").
    qint64 financiacion(int tipo, const QString &concepto, Money importe, int mes, int plazo = 0,
                        double interes = 0, Money cuota = Money())
    {
        if (tipo > 3)
            plan.exec(QStringLiteral("INSERT OR IGNORE INTO TipoFinanciación (IdTipoFinanciación, Nombre) "
                                     "VALUES (?1, ?2)"),
                      {tipo, QStringLiteral("Otra %1").arg(tipo)});
        return plan.financiacion(tipo, concepto, importe, mes, plazo, interes, cuota);
    }

    qint64 inversion(const QString &concepto, Money importe, int mes, int formaPago, int tipo = 1,
                     double iva = 0, double amortizacion = 0)
    {
        return plan.inversion(tipo, concepto, importe, iva, mes, formaPago, amortizacion);
    }

    // A product without VAT bought at compra and sold at venta, the same
    // monthly units entered for each of the five years.
    qint64 producto(const QString &nombre, Money compra, Money venta, int unitsPerMonth,
                    int stockInicial = 0)
    {
        const qint64 id = plan.producto(nombre, 1);
        plan.precio(id, compra, venta, 0, stockInicial);
        for (int y = 1; y <= 5; ++y)
            plan.venta(id, y, FixturePlan::every(unitsPerMonth));
        return id;
    }

    // Builds the catalogue and generates every table.
    void generate()
    {
        mgr.BuildCatalogue(plan.db());
        mgr.GenerateAll();
    }

    template <typename T>
    T &table(int pos)
    {
        auto *t = dynamic_cast<T *>(mgr.Table(pos));
        if (!t)
            throw EOrvalia(QStringLiteral("No table of the expected class at %1").arg(pos));
        return *t;
    }

    FixturePlan plan;
    TTablasMgr mgr;
};

// The visible row captioned caption; -1 when there is none.
inline int rowOf(const TResultTable &table, const QString &caption)
{
    for (int r = 0; r < table.VisibleRowCount(); ++r) {
        if (table.GetCell(0, r).Value.toString() == caption)
            return r;
    }
    return -1;
}

// The five year cells of the first visible row captioned caption (empty
// when there is no such row, so that a comparison fails).
inline QList<TCellValue> yearValues(const TResultTable &table, const QString &caption)
{
    const int r = rowOf(table, caption);
    QList<TCellValue> values;
    if (r < 0)
        return values;
    for (int c = 1; c <= 5; ++c)
        values << table.GetCell(c, r).Value;
    return values;
}

inline QList<TCellValue> years(const char *y1, const char *y2, const char *y3, const char *y4, const char *y5)
{
    return monies({QString::fromLatin1(y1), QString::fromLatin1(y2), QString::fromLatin1(y3),
                   QString::fromLatin1(y4), QString::fromLatin1(y5)});
}

inline QList<TCellValue> figure(const PlanArray<Money, 1, 5> &amounts)
{
    QList<TCellValue> values;
    for (int y = 1; y <= 5; ++y)
        values << TCellValue(amounts[y]);
    return values;
}

Q_DECLARE_METATYPE(QList<TCellValue>)
