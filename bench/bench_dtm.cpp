// Time of Tdtm::Connect on a plan of about 5 000 rows: the version check, the
// version write and the opening of every data set with its fields, lookups
// and master links.
//
// Usage: bench_dtm [path of Defecto.db] [runs]
// Without a path, the template built beside the benchmark (../data) is used.

#include "errors.h"
#include "messages.h"
#include "sqlitedb.h"
#include "tdtm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Only rows added through insert() are counted here, which separates them from the template's own
// rows in the total below.
int g_rows = 0;

// Builds quoted column names and numbered placeholders. For example, {Nombre, Orden} on Producto
// gives INSERT INTO "Producto" ("Nombre","Orden") VALUES (?1,?2). values must match columns in
// count and order. Returns the new row id, which callers pass on as a foreign key.
qint64 insert(SqliteDatabase &db, const QString &table, const QStringList &columns, const QVariantList &values)
{
    QStringList quoted, marks;
    for (int i = 0; i < columns.size(); ++i) {
        quoted << u'"' + columns[i] + u'"';
        marks << QStringLiteral("?%1").arg(i + 1);
    }
    // The multi-argument arg fills %1, %2 and %3 in one pass, so a '%' inside a column list is not
    // substituted again.
    db.execParams(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, quoted.join(u','), marks.join(u',')),
                  values);
    ++g_rows;
    return db.lastInsertRowId();
}

// Returns twelve consecutive values starting at base; base 3 gives 3..14.
QVariantList months(int base)
{
    QVariantList m;
    for (int i = 0; i < 12; ++i)
        m << base + i;
    return m;
}

// Returns Mes1..Mes12, in the same order as the values from months().
QStringList monthColumns()
{
    QStringList c;
    for (int i = 1; i <= 12; ++i)
        c << QStringLiteral("Mes%1").arg(i);
    return c;
}

// Fills the template copy with a plan broken down by segment.
void fillPlan(SqliteDatabase &db)
{
    // The rows added total 95 (products, segments, channels, zones), plus 650 × 6 = 3 900 (price
    // pairs), plus 326 × 2 = 652 (expenses), plus 60 × 2 = 120 (financing), plus 10 × 15 = 150
    // (staff), which makes 4 917 rows, all committed in one transaction.
    db.exec(QStringLiteral("BEGIN"));
    // There is no WHERE clause, so every Empresa row is updated.
    db.exec(QStringLiteral("UPDATE \"Empresa\" SET \"PreciosPor\" = 'S', \"Año\" = 2024"));
    const QString nombre = QStringLiteral("Nombre"), orden = QStringLiteral("Orden");
    // The ids are kept so that each Precio and Venta row can point at a real product and segment.
    std::vector<qint64> productos, segmentos;
    for (int i = 1; i <= 65; ++i)
        productos.push_back(insert(db, QStringLiteral("Producto"), {nombre, orden}, {QStringLiteral("Producto %1").arg(i), i}));
    for (int i = 1; i <= 10; ++i)
        segmentos.push_back(insert(db, QStringLiteral("Segmento"), {nombre, orden}, {QStringLiteral("Segmento %1").arg(i), i}));
    for (int i = 1; i <= 10; ++i) {
        insert(db, QStringLiteral("Canal"), {nombre, orden}, {QStringLiteral("Canal %1").arg(i), i});
        insert(db, QStringLiteral("Zona"), {nombre, orden}, {QStringLiteral("Zona %1").arg(i), i});
    }
    const QStringList mes = monthColumns();
    // Each of the 65 × 10 product-segment pairs gets one Precio, one Coste, two EvoluciónPrecio,
    // one Venta and one EvoluciónVenta row.
    for (qint64 p : productos) {
        for (qint64 s : segmentos) {
            const qint64 precio = insert(db, QStringLiteral("Precio"),
                                         {QStringLiteral("IdProducto"), QStringLiteral("IdSegmento"), QStringLiteral("Compra"),
                                          QStringLiteral("Venta"), QStringLiteral("IVA"), QStringLiteral("StockInicial"),
                                          QStringLiteral("PeriodoPago"), QStringLiteral("PeriodoCobro"),
                                          QStringLiteral("PerMedAlmacen")},
                                         {p, s, 100000, 250000, 21.0, 10, 30, 60, 30});
            insert(db, QStringLiteral("Coste"), {QStringLiteral("IdPrecio"), nombre, QStringLiteral("Importe")},
                   {precio, QStringLiteral("Embalaje"), 5000});
            for (int año = 2; año <= 3; ++año)
                insert(db, QStringLiteral("EvoluciónPrecio"),
                       {QStringLiteral("IdPrecio"), QStringLiteral("Año"), QStringLiteral("Procentaje"),
                        QStringLiteral("PorcentajeMargenBruto")},
                       {precio, año, 2.0, 1.0});
            // Three leading columns plus the twelve Mes columns line up with {p, s, 1} plus
            // months(p), so product 7 sells 7..18 in its months.
            const qint64 venta = insert(db, QStringLiteral("Venta"),
                                        QStringList{QStringLiteral("IdProducto"), QStringLiteral("IdSegmento"),
                                                    QStringLiteral("Año")} + mes,
                                        QVariantList{p, s, 1} + months(int(p)));
            insert(db, QStringLiteral("EvoluciónVenta"),
                   {QStringLiteral("IdVenta"), QStringLiteral("Año"), QStringLiteral("Porcentaje")}, {venta, 2, 5.0});
        }
    }
    for (int i = 1; i <= 326; ++i) {
        // The foreign ids cycle through fixed ranges: IdGrupoGasto runs from 2 to 7 and
        // IdPeriodicidad from 1 to 8.
        const qint64 gasto = insert(db, QStringLiteral("Gasto"),
                                    {QStringLiteral("IdGrupoGasto"), QStringLiteral("IdPeriodicidad"), nombre,
                                     QStringLiteral("Importe"), QStringLiteral("IVA"), QStringLiteral("PlazoPago")},
                                    {2 + i % 6, 1 + i % 8, QStringLiteral("Gasto %1").arg(i), 1000000, 21.0, 30});
        insert(db, QStringLiteral("EvoluciónGasto"),
               {QStringLiteral("IdGasto"), QStringLiteral("Año"), QStringLiteral("Porcentaje")}, {gasto, 2, 3.0});
    }
    for (int i = 1; i <= 60; ++i) {
        // IdTipoFinanciación cycles from 1 to 3. Each financing row gets one investment pointing
        // back at it, with IdTipoInversión cycling from 1 to 4.
        const qint64 fin = insert(db, QStringLiteral("Financiación"),
                                  {QStringLiteral("IdTipoFinanciación"), QStringLiteral("Concepto"), QStringLiteral("Importe"),
                                   QStringLiteral("Mes")},
                                  {1 + i % 3, QStringLiteral("Financiación %1").arg(i), 50000000, 1});
        insert(db, QStringLiteral("Inversión"),
               {QStringLiteral("IdFinanciación"), QStringLiteral("IdTipoInversión"), QStringLiteral("Concepto"),
                QStringLiteral("Importe"), QStringLiteral("IVA"), QStringLiteral("Mes"), QStringLiteral("FormaPago"),
                QStringLiteral("Amortización")},
               {fin, 1 + i % 4, QStringLiteral("Inversión %1").arg(i), 20000000, 21.0, 1, 1, 10.0});
    }
    // Per department the rows are: the department itself, five positions each with a Personal row,
    // and evolution rows for years 2 to 5, which makes 15 rows.
    for (int d = 1; d <= 10; ++d) {
        const qint64 dep = insert(db, QStringLiteral("Departamento"), {nombre}, {QStringLiteral("Departamento %1").arg(d)});
        for (int p = 1; p <= 5; ++p) {
            const qint64 pos = insert(db, QStringLiteral("Posición"),
                                      {QStringLiteral("IdDepartamento"), nombre, QStringLiteral("SueldoBruto")},
                                      {dep, QStringLiteral("Puesto %1").arg(p), 15000000});
            insert(db, QStringLiteral("Personal"),
                   QStringList{QStringLiteral("IdDepartamento"), QStringLiteral("IdPosición")} + mes,
                   QVariantList{dep, pos} + months(1));
        }
        for (int año = 2; año <= 5; ++año)
            insert(db, QStringLiteral("EvoluciónPersonal"),
                   {QStringLiteral("IdDepartamento"), QStringLiteral("Año"), QStringLiteral("Porcentaje")},
                   {dep, año, 2.0});
    }
    db.exec(QStringLiteral("COMMIT"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An empty first argument also falls back to the template, found relative to the executable's
    // folder.
    const QString templatePath = argc > 1 && argv[1][0] ? QString::fromLocal8Bit(argv[1])
                                          : QCoreApplication::applicationDirPath() + QStringLiteral("/../data/Defecto.db");
    // The run count has a floor of 20. A non-numeric argument reads as 0 and so becomes 20.
    const int runs = argc > 2 ? std::max(20, atoi(argv[2])) : 30;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.db"));
    // The work is done on a copy in a fresh temporary folder, so the template is never written to.
    if (!QFile::copy(templatePath, path)) {
        std::fprintf(stderr, "No se puede copiar la plantilla %s\n", qPrintable(templatePath));
        return 1;
    }
    // The copy is made readable and writable by its owner, whatever permissions it came with.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    try {
        int total = 0;
        {
            // This connection lives only inside the block, so it is gone before Connect is timed.
            SqliteDatabase db;
            db.open(path);
            fillPlan(db);
            // The pattern also skips any user table whose name starts with sqlite, not only
            // SQLite's internal tables.
            SqliteStatement tables(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
            QStringList names;
            while (tables.step())
                names << tables.column(0).toString();
            for (const QString &table : names) {
                // Each table is counted separately; the total includes the template's own rows as
                // well as those added above.
                SqliteStatement count(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
                count.step();
                total += count.column(0).toInt();
            }
        }

        // A single Tdtm is reused. Each run connects and then disconnects, so every timed Connect
        // starts disconnected.
        Tdtm dtm;
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            // A refused Connect ends the whole benchmark with exit code 1.
            if (!dtm.Connect(path)) {
                std::fprintf(stderr, "Connect refused the plan\n");
                return 1;
            }
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            // Disconnect falls outside the timed span.
            dtm.Disconnect();
        }
        std::sort(times.begin(), times.end());
        std::printf("plan rows: %d (%d added to the template)\n", total, g_rows);
        std::printf("Tdtm::Connect, %zu data sets, %d runs: median %.2f ms, min %.2f ms, max %.2f ms\n",
                    dtm.dataSets().size(), runs, times[times.size() / 2], times.front(), times.back());
    } catch (const EOrvalia &e) {
        // Errors of type EOrvalia raised while filling, counting or connecting end the program
        // with their message and exit code 1.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
