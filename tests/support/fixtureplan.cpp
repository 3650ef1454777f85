/*
 * Builds a real SQLite plan file in a private temporary folder from the source tree's schema, then
 * fills it through small inserters that all end in insert(). insert() turns a column map into one
 * parameterised INSERT with quoted identifiers and returns the connection's last row id. Callers
 * chain those ids into later rows, for example producto() into precio() and precio() into coste().
 * The constructor must finish first, because every inserter needs the schema's tables. Any failure
 * throws and fails the test that uses the fixture.
 */
#include "fixtureplan.h"

#include "errors.h"
#include "testsupport.h"

#include <QFile>
#include <QStringList>

FixturePlan::FixturePlan()
{
    // m_dir is declared before m_db, so it exists before the database is opened on a path inside
    // it. In reverse, m_db is destroyed before the folder is removed.
    if (!m_dir.isValid())
        throw EOrvalia(QStringLiteral("No se pudo crear la carpeta temporal: ") + m_dir.errorString());
    // The schema is read from the source tree, not from the build tree, so tests see the same DDL
    // that plans use.
    QFile schema(TestSupport::sourceDir() + QStringLiteral("/data/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        throw EOrvalia(QStringLiteral("No se pudo leer ") + schema.fileName());
    // The database file lives in the temporary folder and goes with it when the fixture is
    // destroyed.
    m_db.open(path(), true);
    // The whole schema text is passed in one exec call, so the plan has every table before any
    // inserter runs.
    m_db.exec(QString::fromUtf8(schema.readAll()));
}

QString FixturePlan::path() const { return m_dir.filePath(QStringLiteral("plan.db")); }

// This is a thin pass-through to the connection. Placeholders are numbered ?1, ?2, … in the order
// of params.
int FixturePlan::exec(const QString &sql, const QVariantList &params)
{
    return m_db.execParams(sql, params);
}

qint64 FixturePlan::insert(const QString &table, const QVariantMap &values)
{
    // Column names, ?N marks and values are built in the same loop, so the Nth column is bound to
    // ?N.
    QStringList columns;
    QStringList marks;
    QVariantList params;
    // QVariantMap iterates in key order, so {"Orden":1, "Nombre":"x"} gives columns "Nombre",
    // "Orden" with ?1 = "x" and ?2 = 1.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Embedded double quotes are doubled: a key a"b becomes "a""b". This lets names with
        // accents, spaces or quotes pass as identifiers.
        columns << u'"' + QString(it.key()).replace(u'"', QStringLiteral("\"\"")) + u'"';
        marks << QStringLiteral("?%1").arg(params.size() + 1);
        params << it.value();
    }
    const QString quotedTable = u'"' + QString(table).replace(u'"', QStringLiteral("\"\"")) + u'"';
    // An empty map cannot form "()" column lists, so it uses DEFAULT VALUES instead.
    const QString sql = columns.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(quotedTable, columns.join(u", "), marks.join(u", "));
    m_db.execParams(sql, params);
    // This is the row id of the INSERT just run on this connection. The inserters return it as the
    // new key.
    return m_db.lastInsertRowId();
}

qint64 FixturePlan::empresa(int mes, int año, const QString &preciosPor, const QString &ventasPor,
                            const QVariantMap &extra)
{
    // These defaults fill the columns a plan needs, so a test only states what it checks.
    QVariantMap row{
        {QStringLiteral("Nombre"), QStringLiteral("Empresa de prueba")},
        {QStringLiteral("Mes"), mes},
        {QStringLiteral("Año"), año},
        {QStringLiteral("PagasExtra"), 2},
        {QStringLiteral("SSEmpresa"), 30.0},
        {QStringLiteral("IRPF"), 15.0},
        {QStringLiteral("ImpuestoSociedad"), 25.0},
        {QStringLiteral("GastosFinancieros"), 0.0},
        {QStringLiteral("IVA"), 21.0},
        {QStringLiteral("BeneficioRepartir"), 0.0},
        {QStringLiteral("EvoluciónSueldos"), 0.0},
        {QStringLiteral("PreciosPor"), preciosPor},
        {QStringLiteral("VentasPor"), ventasPor},
    };
    // QVariantMap::insert replaces an existing key, so extra can override any default, for example
    // {"IVA", 10.0}.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        row.insert(it.key(), it.value());
    // Existing rows are deleted first, so repeated calls leave exactly one Empresa row.
    m_db.exec(QStringLiteral("DELETE FROM Empresa"));
    return insert(QStringLiteral("Empresa"), row);
}

qint64 FixturePlan::listRow(const QString &table, const QString &nombre, int orden)
{
    // producto, segmento, canal and zona share this shape of name plus order.
    return insert(table, {{QStringLiteral("Nombre"), nombre}, {QStringLiteral("Orden"), orden}});
}

qint64 FixturePlan::producto(const QString &nombre, int orden)
{
    return listRow(QStringLiteral("Producto"), nombre, orden);
}

qint64 FixturePlan::segmento(const QString &nombre, int orden)
{
    return listRow(QStringLiteral("Segmento"), nombre, orden);
}

qint64 FixturePlan::canal(const QString &nombre, int orden)
{
    return listRow(QStringLiteral("Canal"), nombre, orden);
}

qint64 FixturePlan::zona(const QString &nombre, int orden)
{
    return listRow(QStringLiteral("Zona"), nombre, orden);
}

qint64 FixturePlan::precio(qint64 idProducto, Money compra, Money venta, double iva,
                           int stockInicial, int periodoPago, int periodoCobro, int perMedAlmacen,
                           const Member &member)
{
    // Money columns go through money(), which stores the raw integer rather than a double.
    QVariantMap row{
        {QStringLiteral("IdProducto"), idProducto},
        {QStringLiteral("Compra"), money(compra)},
        {QStringLiteral("Venta"), money(venta)},
        {QStringLiteral("IVA"), iva},
        {QStringLiteral("StockInicial"), stockInicial},
        {QStringLiteral("PeriodoPago"), periodoPago},
        {QStringLiteral("PeriodoCobro"), periodoCobro},
        {QStringLiteral("PerMedAlmacen"), perMedAlmacen},
    };
    // A default Member has an empty column, so no breakdown key is written and the row applies to
    // all members.
    if (!member.column.isEmpty())
        row.insert(member.column, member.id);
    return insert(QStringLiteral("Precio"), row);
}

qint64 FixturePlan::coste(qint64 idPrecio, const QString &nombre, Money importe)
{
    return insert(QStringLiteral("Coste"), {{QStringLiteral("IdPrecio"), idPrecio},
                                            {QStringLiteral("Nombre"), nombre},
                                            {QStringLiteral("Importe"), money(importe)}});
}

qint64 FixturePlan::evolucionPrecio(qint64 idPrecio, int año, double procentaje,
                                    double porcentajeMargenBruto)
{
    return insert(QStringLiteral("EvoluciónPrecio"),
                  {{QStringLiteral("IdPrecio"), idPrecio},
                   {QStringLiteral("Año"), año},
                   {QStringLiteral("Procentaje"), procentaje},
                   {QStringLiteral("PorcentajeMargenBruto"), porcentajeMargenBruto}});
}

qint64 FixturePlan::venta(qint64 idProducto, int año, const QList<int> &months,
                          const Member &member)
{
    // A list longer than twelve throws instead of being silently cut. Shorter lists are padded
    // with zeros.
    if (months.size() > 12)
        throw EOrvalia(QStringLiteral("Una fila de ventas tiene doce meses"));
    QVariantMap row{{QStringLiteral("IdProducto"), idProducto}, {QStringLiteral("Año"), año}};
    // For months {5, 7}, Mes1 = 5, Mes2 = 7 and Mes3 to Mes12 = 0.
    for (int j = 1; j <= 12; ++j)
        row.insert(QStringLiteral("Mes%1").arg(j), j <= months.size() ? months[j - 1] : 0);
    if (!member.column.isEmpty())
        row.insert(member.column, member.id);
    return insert(QStringLiteral("Venta"), row);
}

qint64 FixturePlan::evolucionVenta(qint64 idVenta, int año, double porcentaje)
{
    return insert(QStringLiteral("EvoluciónVenta"), {{QStringLiteral("IdVenta"), idVenta},
                                                     {QStringLiteral("Año"), año},
                                                     {QStringLiteral("Porcentaje"), porcentaje}});
}

void FixturePlan::financingTypes(const QStringList &extra)
{
    // The three standard types come first so their ids stay 1 to 3. With extra {"Préstamo"}, that
    // name gets id 4.
    const QStringList names = QStringList{QStringLiteral("Financiación terceros"), QStringLiteral("Aportación de capital"),
                                          QStringLiteral("Subvenciones")}
                              + extra;
    // Ids are set explicitly as i + 1 rather than left to the row id, so they match the fixed type
    // numbers.
    for (int i = 0; i < names.size(); ++i)
        insert(QStringLiteral("TipoFinanciación"),
               {{QStringLiteral("IdTipoFinanciación"), i + 1}, {QStringLiteral("Nombre"), names[i]}});
}

void FixturePlan::investmentTypes()
{
    const QString names[] = {QStringLiteral("Inmovilizado material"), QStringLiteral("Inmovilizado inmaterial")};
    // Keys 1 and 2 are written explicitly, like the financing types.
    for (int i = 0; i < 2; ++i)
        insert(QStringLiteral("TipoInversión"),
               {{QStringLiteral("IdTipoInversión"), i + 1}, {QStringLiteral("Nombre"), names[i]}});
}

qint64 FixturePlan::grupoGasto(qint64 idGrupoGasto, const QString &nombre)
{
    return insert(QStringLiteral("GrupoGasto"),
                  {{QStringLiteral("IdGrupoGasto"), idGrupoGasto}, {QStringLiteral("Nombre"), nombre}});
}

qint64 FixturePlan::periodicidad(int dias, int meses, int años)
{
    // The name is fixed to "p"; only the period lengths matter to callers.
    return insert(QStringLiteral("Periodicidad"), {{QStringLiteral("Nombre"), QStringLiteral("p")},
                                                   {QStringLiteral("Dias"), dias},
                                                   {QStringLiteral("Meses"), meses},
                                                   {QStringLiteral("Años"), años}});
}

qint64 FixturePlan::gasto(qint64 idGrupoGasto, qint64 idPeriodicidad, Money importe, double iva, int plazoPago)
{
    return insert(QStringLiteral("Gasto"), {{QStringLiteral("IdGrupoGasto"), idGrupoGasto},
                                            {QStringLiteral("IdPeriodicidad"), idPeriodicidad},
                                            {QStringLiteral("Nombre"), QStringLiteral("gasto")},
                                            {QStringLiteral("Importe"), money(importe)},
                                            {QStringLiteral("IVA"), iva},
                                            {QStringLiteral("PlazoPago"), plazoPago}});
}

qint64 FixturePlan::financiacion(int tipo, const QString &concepto, Money importe, int mes, int plazo,
                                 double interes, Money cuota)
{
    // When cuota is left out, Money() is stored through money() like any other amount.
    return insert(QStringLiteral("Financiación"), {{QStringLiteral("IdTipoFinanciación"), tipo},
                                                   {QStringLiteral("Concepto"), concepto},
                                                   {QStringLiteral("Importe"), money(importe)},
                                                   {QStringLiteral("Mes"), mes},
                                                   {QStringLiteral("Plazo"), plazo},
                                                   {QStringLiteral("Interés"), interes},
                                                   {QStringLiteral("Cuota"), money(cuota)}});
}

qint64 FixturePlan::inversion(int tipo, const QString &concepto, Money importe, double iva, int mes,
                              int formaPago, double amortizacion)
{
    return insert(QStringLiteral("Inversión"), {{QStringLiteral("IdTipoInversión"), tipo},
                                                {QStringLiteral("Concepto"), concepto},
                                                {QStringLiteral("Importe"), money(importe)},
                                                {QStringLiteral("IVA"), iva},
                                                {QStringLiteral("Mes"), mes},
                                                {QStringLiteral("FormaPago"), formaPago},
                                                {QStringLiteral("Amortización"), amortizacion}});
}
