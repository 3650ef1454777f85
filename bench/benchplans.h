/*
 * Builds one benchmark plan database. buildDatabase removes any file at the path, opens a new
 * database and, inside one BEGIN…COMMIT transaction, runs the schema and four template SQL sources
 * from the source tree before inserting the generated rows, so those rows land in tables the
 * schema has just created. insertPricesAndSales updates every Empresa row and fills segments,
 * products, prices and sales. insertTheRest fills expenses, departments, staff, loans and
 * investments. Both write through the database that buildDatabase already opened. writePlanFile
 * packs a finished database, so it must run after buildDatabase.
 */
#pragma once
// Generated plans of several sizes for the benchmarks: the template plan,
// then factor × (50 products × 10 market segments) with their prices, two
// cost rows and four growth rows each, and sales entered by segment either
// for five years (Empresa.VentasPor "5", one sales row per price row and
// year) or for the first year only; 40 expenses, 30 staff rows, 30
// investments and 10 loans at every size. Values follow a fixed spread, so
// that every run measures the same plan. Header-only: each bench_*.cpp is
// one executable.

#include "archivepassword.h"
#include "money.h"
#include "planarchive.h"
#include "sqlitedb.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QVariantList>

#include <cstdio>
#include <cstdlib>

namespace BenchPlans {

// Scaled by factor. With factor 2 there are 100 products × 10 segments = 1000 price rows, each
// with 2 costs, 4 growth rows and 5 sales rows (or 1), giving 5000 sales rows.
constexpr int kProducts = 50; // per size factor
constexpr int kSegments = 10;
constexpr int kExpenses = 40;
constexpr int kDepartments = 5;
constexpr int kStaff = 30;
constexpr int kInvestments = 30;
constexpr int kLoans = 10;

// The path is relative to ORV_SOURCE_DIR, which is fixed at compile time. On failure the process
// exits with status 1 instead of throwing, so no caller's catch ever sees it.
inline QString readSource(const QString &relativePath)
{
    QFile file(QStringLiteral(ORV_SOURCE_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "benchplans: cannot read %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    return QString::fromUtf8(file.readAll());
}

// Amounts are inserted in Money's raw integer form, not as doubles.
inline qint64 money(double euros) { return Money::fromDouble(euros).raw(); }

// Deterministic, so every run builds the same plan. For non-negative arguments the result lies in
// 0..range-1; for example, spread(1, 1, 40) = (37 + 11 + 7) % 40 = 15.
inline int spread(int a, int b, int range) { return (a * 37 + b * 11 + a * b * 7) % range; }

inline void insertPricesAndSales(SqliteDatabase &db, int factor, bool fiveYears)
{
    // The number of sales rows per price row; VentasPor below is set to match it.
    const int years = fiveYears ? 5 : 1;
    db.execParams(QStringLiteral("UPDATE Empresa SET Nombre = 'Empresa grande', Mes = 1, \"Año\" = 2025, "
                                 "PreciosPor = 'S', VentasPor = ?1"),
                  {fiveYears ? QStringLiteral("5") : QStringLiteral("1")});
    for (int s = 1; s <= kSegments; ++s)
        db.execParams(QStringLiteral("INSERT INTO Segmento (IdSegmento, Nombre, Orden) VALUES (?1, ?2, ?1)"),
                      {s, QStringLiteral("Segmento %1").arg(s)});
    // Prepared once and rebound for each row, rather than parsed again for each of the thousands
    // of inserts.
    SqliteStatement product(db, QStringLiteral("INSERT INTO Producto (IdProducto, Nombre, Orden) VALUES (?1, ?2, ?1)"));
    SqliteStatement price(db, QStringLiteral("INSERT INTO Precio (IdPrecio, IdProducto, IdSegmento, Compra, Venta, "
                                             "IVA, StockInicial, PeriodoPago, PeriodoCobro, PerMedAlmacen) "
                                             "VALUES (?1, ?2, ?3, ?4, ?5, 21, ?6, ?7, ?8, ?9)"));
    SqliteStatement cost(db, QStringLiteral("INSERT INTO Coste (IdPrecio, Nombre, Importe) VALUES (?1, ?2, ?3)"));
    SqliteStatement growth(db, QStringLiteral("INSERT INTO \"EvoluciónPrecio\" (IdPrecio, \"Año\", Procentaje, "
                                              "PorcentajeMargenBruto) VALUES (?1, ?2, ?3, 0)"));
    SqliteStatement sale(db, QStringLiteral("INSERT INTO Venta (IdVenta, IdProducto, IdSegmento, \"Año\", Mes1, "
                                            "Mes2, Mes3, Mes4, Mes5, Mes6, Mes7, Mes8, Mes9, Mes10, Mes11, Mes12) "
                                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
                                            "?15, ?16)"));
    // Binds one row, then steps until step() reports no more, which completes the insert.
    const auto run = [](SqliteStatement &statement, const QVariantList &values) {
        statement.bind(values);
        while (statement.step()) {
        }
    };
    // Both counters run across all products, so ids start at 1 and are consecutive. The price id
    // for product p and segment s is (p − 1) × 10 + s.
    int idPrice = 0;
    int idSale = 0;
    for (int p = 1; p <= kProducts * factor; ++p) {
        run(product, {p, QStringLiteral("Producto %1").arg(p)});
        for (int s = 1; s <= kSegments; ++s) {
            ++idPrice;
            // Purchase prices fall in 5..44 euros and selling prices are 2.5 times that. For p = 1
            // and s = 1 the purchase is 5 + 15 = 20 and the sale is 50.
            const double compra = 5 + spread(p % 97, s, 40);
            // StockInicial falls in 0..199, the payment and collection periods are 0, 30 or 60,
            // and PerMedAlmacen is 30 or 60.
            run(price, {idPrice, p, s, money(compra), money(compra * 2.5), spread(p, s, 200), 30 * spread(p, s, 3),
                        30 * spread(s, p, 3), 30 * (1 + spread(p, s, 2))});
            for (int c = 1; c <= 2; ++c)
                run(cost, {idPrice, QStringLiteral("Coste %1").arg(c), money(0.5 * c)});
            // Years 2 to 5 each get a growth of 1.5, 2.5 or 3.5.
            for (int y = 2; y <= 5; ++y)
                run(growth, {idPrice, y, 1.5 + spread(p, y, 3)});
            for (int y = 1; y <= years; ++y) {
                // Id, product, segment and year come first, followed by twelve monthly quantities
                // in 10..99.
                QVariantList row{++idSale, p, s, y};
                for (int m = 1; m <= 12; ++m)
                    row << 10 + spread(p * m % 1009, s + y, 90);
                run(sale, row);
            }
        }
    }
}

inline void insertTheRest(SqliteDatabase &db)
{
    for (int g = 1; g <= kExpenses; ++g) {
        // The first four expenses get group and periodicity 1. The rest get 2 + g % 7, which is in
        // 2..8; for example, g = 5 gives 7.
        const int group = g <= 4 ? 1 : 2 + g % 7;
        const int period = g <= 4 ? 1 : 2 + g % 7;
        // Amounts are 100 + 37g euros, and PlazoPago is 0, 30 or 60.
        db.execParams(QStringLiteral("INSERT INTO Gasto (IdGasto, IdGrupoGasto, IdPeriodicidad, Nombre, Importe, "
                                     "IVA, PlazoPago) VALUES (?1, ?2, ?3, ?4, ?5, 21, ?6)"),
                      {g, group, period, QStringLiteral("Gasto %1").arg(g), money(100 + 37 * g), 30 * (g % 3)});
        for (int y = 2; y <= 5; ++y)
            db.execParams(QStringLiteral("INSERT INTO \"EvoluciónGasto\" (IdGasto, \"Año\", Porcentaje) "
                                         "VALUES (?1, ?2, 3)"),
                          {g, y});
    }
    for (int d = 1; d <= kDepartments; ++d) {
        db.execParams(QStringLiteral("INSERT INTO Departamento (IdDepartamento, Nombre) VALUES (?1, ?2)"),
                      {d, QStringLiteral("Departamento %1").arg(d)});
        for (int y = 2; y <= 5; ++y)
            db.execParams(QStringLiteral("INSERT INTO \"EvoluciónPersonal\" (IdDepartamento, \"Año\", Porcentaje) "
                                         "VALUES (?1, ?2, 10)"),
                          {d, y});
    }
    for (int i = 1; i <= kStaff; ++i) {
        // Staff cycle through the departments as 2, 3, 4, 5, 1, …, so i = 5 goes to department 1.
        const int department = 1 + i % kDepartments;
        db.execParams(QStringLiteral("INSERT INTO \"Posición\" (\"IdPosición\", IdDepartamento, Nombre, SueldoBruto) "
                                     "VALUES (?1, ?2, ?3, ?4)"),
                      {i, department, QStringLiteral("Puesto %1").arg(i), money(1200 + 40 * i)});
        // Each staff row uses its own position id (i), followed by twelve monthly counts of 1..3.
        QVariantList row{i, department, i};
        for (int m = 1; m <= 12; ++m)
            row << 1 + (i + m) % 3;
        db.execParams(QStringLiteral("INSERT INTO Personal (IdPersonal, IdDepartamento, \"IdPosición\", Mes1, Mes2, "
                                     "Mes3, Mes4, Mes5, Mes6, Mes7, Mes8, Mes9, Mes10, Mes11, Mes12) VALUES (?1, ?2, "
                                     "?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)"),
                      row);
    }
    // Loan l is for 10000·l euros, starts in month 1 + 3l and runs 12·(1 + l % 5) months at 3 +
    // 0.25l percent. For l = 10 that is month 31, 12 months, 5.5 percent. Cuota is left at 0.
    for (int l = 1; l <= kLoans; ++l)
        db.execParams(QStringLiteral("INSERT INTO \"Financiación\" (\"IdFinanciación\", \"IdTipoFinanciación\", "
                                     "Concepto, Importe, Mes, Plazo, \"Interés\", Cuota) "
                                     "VALUES (?1, 1, ?2, ?3, ?4, ?5, ?6, 0)"),
                      {l, QStringLiteral("Préstamo %1").arg(l), money(10000 * l), 1 + 3 * l, 12 * (1 + l % 5),
                       3.0 + 0.25 * l});
    // Only investments 1..kLoans are tied to the loan with the same id; the others get a null
    // financing. Amortización is 0 when i % 4 == 2, and otherwise 10, 15 or 20.
    for (int i = 1; i <= kInvestments; ++i)
        db.execParams(QStringLiteral("INSERT INTO \"Inversión\" (\"IdInversión\", \"IdFinanciación\", "
                                     "\"IdTipoInversión\", Concepto, Importe, IVA, Mes, FormaPago, \"Amortización\") "
                                     "VALUES (?1, ?2, ?3, ?4, ?5, 21, ?6, ?7, ?8)"),
                      {i, i <= kLoans ? QVariant(i) : QVariant(), 1 + i % 4, QStringLiteral("Inversión %1").arg(i),
                       money(2000 + 500 * i), 1 + (i * 7) % 60, 1 + i % 3, i % 4 == 2 ? 0 : 10 + i % 3 * 5});
}

// Writes the plan database at dbPath (replacing any file there).
inline void buildDatabase(const QString &dbPath, int factor, bool fiveYears)
{
    // Removed first so that open starts from an empty database.
    QFile::remove(dbPath);
    SqliteDatabase db;
    db.open(dbPath, true);
    // All sources and inserts run in a single transaction rather than committing each statement.
    db.exec(QStringLiteral("BEGIN"));
    db.exec(readSource(QStringLiteral("data/schema.sql")));
    // Runs after the schema so that the template's rows find their tables.
    for (const char *name : {"empresa", "listas", "fuentes", "capitulos"})
        db.exec(readSource(QStringLiteral("data/template/%1.sql").arg(QLatin1String(name))));
    insertPricesAndSales(db, factor, fiveYears);
    insertTheRest(db);
    db.exec(QStringLiteral("COMMIT"));
}

// Packs the database at dbPath into a plan file at planPath, as the program
// saves plans.
inline void writePlanFile(const QString &dbPath, const QString &planPath)
{
    // The entry is named after the current local time with ".mdb" added, so each call names it
    // differently.
    const QString entry = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) + ".mdb";
    PlanArchive::writeArchive(planPath, entry, dbPath, QByteArray(DefaultArchivePassword), false);
}

} // namespace BenchPlans
