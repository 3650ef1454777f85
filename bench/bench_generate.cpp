// bench_generate: how long GenerateAll takes on a large plan, against the
// time it takes just to read the plan once.
//
//   bench_generate [RUNS] [KEEP.db]
//
// Builds a large plan database (the schema and the template, then 50
// products sold in 10 market segments over five entered years, 40 expenses,
// 30 staff rows, 30 investments and 10 loans), then measures, alternating in
// the same run, RUNS times each (default 15, at least 10):
//  - the floor: reading every row and field of every plan table once
//    through TQuery;
//  - GenerateAll on a catalogue built once.
// Prints the medians and their ratio. The aim is GenerateAll within five
// times the floor and under 100 ms. With KEEP.db the generated plan is
// copied there for a closer look.

#include "money.h"
#include "sqlitedb.h"
#include "tquery.h"
#include "ttablasmgr.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kProducts = 50;
constexpr int kSegments = 10;
constexpr int kYears = 5;
constexpr int kExpenses = 40;
constexpr int kDepartments = 5;
constexpr int kStaff = 30;
constexpr int kInvestments = 30;
constexpr int kLoans = 10;

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_generate: cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return QString::fromUtf8(file.readAll());
}

qint64 money(double euros) { return Money::fromDouble(euros).raw(); }

// A deterministic spread of values, so that every run measures the same plan.
int spread(int a, int b, int range) { return (a * 37 + b * 11 + a * b * 7) % range; }

void insertRows(SqliteDatabase &db)
{
    db.execParams(QStringLiteral("UPDATE Empresa SET Nombre = 'Empresa grande', Mes = 1, \"Año\" = 2025, "
                                 "PreciosPor = 'S', VentasPor = '5'"), {});

    for (int s = 1; s <= kSegments; ++s)
        db.execParams(QStringLiteral("INSERT INTO Segmento (IdSegmento, Nombre, Orden) VALUES (?1, ?2, ?1)"),
                      {s, QStringLiteral("Segmento %1").arg(s)});

    int price = 0;
    int sale = 0;
    for (int p = 1; p <= kProducts; ++p) {
        db.execParams(QStringLiteral("INSERT INTO Producto (IdProducto, Nombre, Orden) VALUES (?1, ?2, ?1)"),
                      {p, QStringLiteral("Producto %1").arg(p)});
        for (int s = 1; s <= kSegments; ++s) {
            ++price;
            const double compra = 5 + spread(p, s, 40);
            db.execParams(QStringLiteral(
                              "INSERT INTO Precio (IdPrecio, IdProducto, IdSegmento, Compra, Venta, IVA, "
                              "StockInicial, PeriodoPago, PeriodoCobro, PerMedAlmacen) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, 21, ?6, ?7, ?8, ?9)"),
                          {price, p, s, money(compra), money(compra * 2.5), spread(p, s, 200),
                           30 * (spread(p, s, 3)), 30 * (spread(s, p, 3)), 30 * (1 + spread(p, s, 2))});
            for (int c = 1; c <= 2; ++c)
                db.execParams(QStringLiteral("INSERT INTO Coste (IdPrecio, Nombre, Importe) VALUES (?1, ?2, ?3)"),
                              {price, QStringLiteral("Coste %1").arg(c), money(0.5 * c)});
            for (int y = 2; y <= kYears; ++y)
                db.execParams(QStringLiteral("INSERT INTO \"EvoluciónPrecio\" (IdPrecio, \"Año\", Procentaje, "
                                             "PorcentajeMargenBruto) VALUES (?1, ?2, ?3, 0)"),
                              {price, y, 1.5 + spread(p, y, 3)});
            for (int y = 1; y <= kYears; ++y) {
                QVariantList row{++sale, p, s, y};
                for (int m = 1; m <= 12; ++m)
                    row << 10 + spread(p * m, s + y, 90);
                db.execParams(QStringLiteral(
                                  "INSERT INTO Venta (IdVenta, IdProducto, IdSegmento, \"Año\", Mes1, Mes2, Mes3, "
                                  "Mes4, Mes5, Mes6, Mes7, Mes8, Mes9, Mes10, Mes11, Mes12) VALUES (?1, ?2, ?3, ?4, "
                                  "?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)"),
                              row);
            }
        }
    }

    for (int g = 1; g <= kExpenses; ++g) {
        const int group = g <= 4 ? 1 : 2 + g % 7;
        const int period = g <= 4 ? 1 : 2 + g % 7;
        db.execParams(QStringLiteral("INSERT INTO Gasto (IdGasto, IdGrupoGasto, IdPeriodicidad, Nombre, Importe, "
                                     "IVA, PlazoPago) VALUES (?1, ?2, ?3, ?4, ?5, 21, ?6)"),
                      {g, group, period, QStringLiteral("Gasto %1").arg(g), money(100 + 37 * g), 30 * (g % 3)});
        for (int y = 2; y <= kYears; ++y)
            db.execParams(QStringLiteral("INSERT INTO \"EvoluciónGasto\" (IdGasto, \"Año\", Porcentaje) "
                                         "VALUES (?1, ?2, 3)"),
                          {g, y});
    }

    for (int d = 1; d <= kDepartments; ++d) {
        db.execParams(QStringLiteral("INSERT INTO Departamento (IdDepartamento, Nombre) VALUES (?1, ?2)"),
                      {d, QStringLiteral("Departamento %1").arg(d)});
        for (int y = 2; y <= kYears; ++y)
            db.execParams(QStringLiteral("INSERT INTO \"EvoluciónPersonal\" (IdDepartamento, \"Año\", Porcentaje) "
                                         "VALUES (?1, ?2, 10)"),
                          {d, y});
    }
    for (int i = 1; i <= kStaff; ++i) {
        const int department = 1 + i % kDepartments;
        db.execParams(QStringLiteral("INSERT INTO \"Posición\" (\"IdPosición\", IdDepartamento, Nombre, SueldoBruto) "
                                     "VALUES (?1, ?2, ?3, ?4)"),
                      {i, department, QStringLiteral("Puesto %1").arg(i), money(1200 + 40 * i)});
        QVariantList row{i, department, i};
        for (int m = 1; m <= 12; ++m)
            row << 1 + (i + m) % 3;
        db.execParams(QStringLiteral("INSERT INTO Personal (IdPersonal, IdDepartamento, \"IdPosición\", Mes1, Mes2, "
                                     "Mes3, Mes4, Mes5, Mes6, Mes7, Mes8, Mes9, Mes10, Mes11, Mes12) VALUES (?1, ?2, "
                                     "?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)"),
                      row);
    }

    for (int l = 1; l <= kLoans; ++l)
        db.execParams(QStringLiteral("INSERT INTO \"Financiación\" (\"IdFinanciación\", \"IdTipoFinanciación\", "
                                     "Concepto, Importe, Mes, Plazo, \"Interés\", Cuota) "
                                     "VALUES (?1, 1, ?2, ?3, ?4, ?5, ?6, 0)"),
                      {l, QStringLiteral("Préstamo %1").arg(l), money(10000 * l), 1 + 3 * l, 12 * (1 + l % 5),
                       3.0 + 0.25 * l});
    for (int i = 1; i <= kInvestments; ++i)
        db.execParams(QStringLiteral("INSERT INTO \"Inversión\" (\"IdInversión\", \"IdFinanciación\", "
                                     "\"IdTipoInversión\", Concepto, Importe, IVA, Mes, FormaPago, \"Amortización\") "
                                     "VALUES (?1, ?2, ?3, ?4, ?5, 21, ?6, ?7, ?8)"),
                      {i, i <= kLoans ? QVariant(i) : QVariant(), 1 + i % 4, QStringLiteral("Inversión %1").arg(i),
                       money(2000 + 500 * i), 1 + (i * 7) % 60, 1 + i % 3, i % 4 == 2 ? 0 : 10 + i % 3 * 5});
}

// Reads every field of every row of every table once; returns a count so
// that nothing is left unread.
qint64 readWholePlan(SqliteDatabase &db, const QStringList &tables)
{
    qint64 fields = 0;
    for (const QString &table : tables) {
        TQuery query(&db);
        query.setSQL(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        query.open();
        for (query.first(); !query.eof(); query.next())
            for (int i = 0; i < query.fieldCount(); ++i)
                fields += query.value(i).isValid() ? 1 : 0;
        query.close();
    }
    return fields;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double msSince(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = std::max(10, args.size() > 1 ? args.at(1).toInt() : 15);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.db"));
    SqliteDatabase db;
    try {
        db.open(path, true);
        QElapsedTimer build;
        build.start();
        db.exec(QStringLiteral("BEGIN"));
        db.exec(readText(QStringLiteral(ORV_SOURCE_DIR "/data/schema.sql")));
        for (const char *name : {"empresa", "listas", "fuentes", "capitulos"})
            db.exec(readText(QStringLiteral(ORV_SOURCE_DIR "/data/template/%1.sql").arg(QLatin1String(name))));
        insertRows(db);
        db.exec(QStringLiteral("COMMIT"));
        std::printf("plan built in %.1f ms\n", msSince(build));
        if (args.size() > 2) {
            QFile::remove(args.at(2));
            QFile::copy(path, args.at(2));
        }

        QStringList tables;
        qint64 rows = 0;
        {
            SqliteStatement list(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                    "AND name NOT LIKE 'sqlite_%' ORDER BY name"));
            while (list.step())
                tables << list.column(0).toString();
        }
        for (const QString &table : tables) {
            SqliteStatement count(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
            count.step();
            rows += count.column(0).toLongLong();
        }
        std::printf("plan: %lld rows in %lld tables (%d products x %d segments, %d years of sales, "
                    "%d expenses, %d staff rows, %d investments, %d loans)\n",
                    rows, qint64(tables.size()), kProducts, kSegments, kYears, kExpenses, kStaff,
                    kInvestments, kLoans);

        TTablasMgr mgr;
        mgr.BuildCatalogue(db);
        std::vector<double> floorTimes;
        std::vector<double> generateTimes;
        qint64 fields = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            fields = readWholePlan(db, tables);
            floorTimes.push_back(msSince(timer));
            timer.start();
            mgr.GenerateAll();
            generateTimes.push_back(msSince(timer));
        }

        int withBlocks = 0;
        for (const auto &table : mgr.Tables())
            withBlocks += table->BlockCount() > 0 ? 1 : 0;
        const double floor = median(floorTimes);
        const double generate = median(generateTimes);
        std::printf("tables with blocks: %d of %d; tables failed: %lld\n", withBlocks, mgr.TableCount(),
                    qint64(mgr.GenerationErrors().size()));
        std::printf("floor (read every row once through TQuery, %lld non-null fields): median %.2f ms of %d runs\n",
                    fields, floor, runs);
        std::printf("GenerateAll: median %.2f ms of %d runs\n", generate, runs);
        std::printf("ratio GenerateAll / floor: %.2f (aim: at most 5, and GenerateAll under 100 ms)\n",
                    floor > 0 ? generate / floor : 0.0);
    } catch (const EOrvalia &e) {
        std::fprintf(stderr, "bench_generate: %s\n", e.what());
        return 1;
    }
    return 0;
}
