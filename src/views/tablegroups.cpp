/*
 * Builds the two fixed lists of navigation groups, each once on first call and kept in a
 * function-local static, so later calls return the same list. salesGroup assembles the sales group
 * for both pages with a different caption and help line. Only the charts page adds the totals tab
 * and a separate menu caption. cashFlowTabs gives both pages the same two cash-flow tabs. Tab
 * numbers and FirstTable are catalogue positions.
 */
#include "tablegroups.h"

namespace {

// The sales group: units and money of each plan year, then of the five
// years; the charts page adds the total sales.
TTableGroup salesGroup(const QString &caption, int helpLine, bool withTotals)
{
    // Starts with no tabs and FirstTable 0, which is also the position of the first tab, "Unidades
    // Año 1".
    TTableGroup sales{caption, {}, 0, helpLine, {}};
    for (int n = 1; n <= 5; ++n) {
        const QString year = QStringLiteral(" Año ") + QString::number(n);
        // Each year takes two positions: for n = 3 the units tab is 4 and the amounts tab 5, so
        // years 1 to 5 fill positions 0 to 9.
        sales.Tabs.append({QStringLiteral("Unidades") + year, 2 * (n - 1)});
        sales.Tabs.append({QStringLiteral("Importes") + year, 2 * (n - 1) + 1});
    }
    // The five-year tabs follow the last year pair, at 10 and 11.
    sales.Tabs.append({QStringLiteral("Unidades anual"), 10});
    sales.Tabs.append({QStringLiteral("Importes anual"), 11});
    if (withTotals)
        sales.Tabs.append({QStringLiteral("Totales"), 12});
    return sales;
}

// The two cash flows, the first year and the five years.
QList<std::pair<QString, int>> cashFlowTabs()
{
    return {{QStringLiteral("Primer año"), 13}, {QStringLiteral("Anual"), 14}};
}

} // namespace

const QList<TTableGroup> &TableGroups()
{
    // Each braced entry lists Caption, Tabs, FirstTable, HelpLine and MenuCaption in field order.
    // An empty MenuCaption makes CommandCaption fall back to Caption.
    static const QList<TTableGroup> groups = {
        salesGroup(QStringLiteral("Informes de ventas"), 8, false),
        {QStringLiteral("Previsiones de tesorería"), cashFlowTabs(), 13, 42, {}},
        {QStringLiteral("Cuenta de resultados"), {}, 15, 43, {}},
        {QStringLiteral("Balance situación"), {}, 16, 44, {}},
        {QStringLiteral("Inversiones"), {}, 17, 39, {}},
        {QStringLiteral("Financiación"), {}, 21, 40, {}},
        {QStringLiteral("Valoración mercado"), {}, 22, 41, {}},
        {QStringLiteral("Análisis de Ratios"), {}, 23, 50, {}},
        {QStringLiteral("Análisis financiero"),
         {{QStringLiteral("Umbral de rentabilidad"), 24},
          {QStringLiteral("Préstamos"), 25},
          {QStringLiteral("Capacidad de devolución"), 26},
          {QStringLiteral("Rentabilidad"), 27}},
         24,
         78,
         {}},
    };
    return groups;
}

const QList<TTableGroup> &ChartGroups()
{
    // Built in a lambda so that the sales group gets its own menu caption before it is placed
    // third in the list.
    static const QList<TTableGroup> groups = [] {
        TTableGroup sales = salesGroup(QStringLiteral("Ventas"), 46, true);
        sales.MenuCaption = QStringLiteral("Gráficos de ventas");
        return QList<TTableGroup>{
            {QStringLiteral("Cashflow"), cashFlowTabs(), 13, 9, {}},
            {QStringLiteral("Balance situación"),
             {{QStringLiteral("Activo"), 18}, {QStringLiteral("Pasivo"), 19}},
             18,
             45,
             {}},
            sales,
            {QStringLiteral("Beneficio"), {}, 20, 47, {}},
            {QStringLiteral("Financiación"), {}, 21, 48, {}},
            {QStringLiteral("Valoración mercado"), {}, 22, 49, {}},
            {QStringLiteral("Umbral de rentabilidad"), {}, 24, 79, {}},
        };
    }();
    return groups;
}
