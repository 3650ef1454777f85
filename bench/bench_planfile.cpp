// Opening and saving a plan file: packs a plan of the built template with
// 5 000 rows of plan data (products, prices, costs, price evolution, sales,
// expenses) into a plan archive, then times TfrmFile::OpenPlanFile and
// TfrmFile::SavePlan. Prints the median and the extremes of several runs.
//
// Usage: bench_planfile [TEMPLATE_DB]; by default the template database of
// the build tree (data/Defecto.db beside the bench folder).

#include "planarchive.h"
#include "sqlitedb.h"
#include "tdtm.h"
#include "tfrmfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// All inserts share one transaction. Each product's new id feeds its Precio row, whose id in turn
// feeds that product's costs and price evolution.
void addRows(SqliteDatabase &db)
{
    db.exec(QStringLiteral("BEGIN"));
    const int productos = 200;
    for (int p = 1; p <= productos; ++p) {
        // For p = 3 the value is 450 000; the Precio row then buys at 210 000 and sells at 450
        // 000.
        db.execParams(QStringLiteral("INSERT INTO Producto (Nombre, Valor, VarAnual, Orden) VALUES (?1, ?2, 2.5, ?3)"),
                      {QStringLiteral("Producto %1").arg(p), qint64(p) * 150000, p});
        // The id must be read right after its own insert, before the next insert replaces it.
        const qint64 producto = db.lastInsertRowId();
        db.execParams(QStringLiteral("INSERT INTO Precio (IdProducto, Compra, Venta, IVA, StockInicial, "
                                     "PeriodoPago, PeriodoCobro, PerMedAlmacen) VALUES (?1, ?2, ?3, 21, 10, 30, 60, 15)"),
                      {producto, qint64(p) * 70000, qint64(p) * 150000});
        const qint64 precio = db.lastInsertRowId();
        // For i from 1 to 4 the costs are 5 000, 10 000, 15 000 and 20 000, and the evolution rows
        // cover years 2 to 5.
        for (int i = 1; i <= 4; ++i) {
            db.execParams(QStringLiteral("INSERT INTO Coste (IdPrecio, Nombre, Importe) VALUES (?1, ?2, ?3)"),
                          {precio, QStringLiteral("Coste %1").arg(i), qint64(i) * 5000});
            db.execParams(QStringLiteral("INSERT INTO EvoluciónPrecio (IdPrecio, Año, Procentaje, "
                                         "PorcentajeMargenBruto) VALUES (?1, ?2, 3.0, 1.5)"),
                          {precio, i + 1});
        }
        // Each product gets five years of sales, all with the same monthly figures, 10 to 21.
        for (int year = 1; year <= 5; ++year)
            db.execParams(QStringLiteral("INSERT INTO Venta (IdProducto, Año, Mes1, Mes2, Mes3, Mes4, Mes5, Mes6, "
                                         "Mes7, Mes8, Mes9, Mes10, Mes11, Mes12) "
                                         "VALUES (?1, ?2, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21)"),
                          {producto, year});
    }
    // 200 × (1 + 1 + 4 + 4 + 5) = 3 000 rows so far; 2 000 expenses more.
    for (int g = 1; g <= 2000; ++g)
        db.execParams(QStringLiteral("INSERT INTO Gasto (IdGrupoGasto, IdPeriodicidad, Nombre, Importe, IVA, "
                                     "PlazoPago) VALUES (1, 1, ?1, ?2, 21, 30)"),
                      {QStringLiteral("Gasto %1").arg(g), qint64(g) * 10000});
    db.exec(QStringLiteral("COMMIT"));
}

struct Figures {
    double median, min, max;
};

// The vector is taken by value, so sorting leaves the caller's data alone. With 15 runs, index 7
// is the median.
Figures figures(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString templateDb = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                        : QCoreApplication::applicationDirPath()
                                              + QStringLiteral("/../data/Defecto.db");
    // The template's existence is checked up front, so a wrong path stops before any copy or
    // archive is made.
    if (!QFileInfo(templateDb).isFile()) {
        std::fprintf(stderr, "no template database at %s\n", qPrintable(templateDb));
        return 1;
    }

    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("plan.db"));
    QFile::copy(templateDb, dbPath);
    // The copy is made readable and writable by its owner so its rows can be added.
    QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
    {
        // The connection is scoped so it is finished with before the database file is packed into
        // the archive.
        SqliteDatabase db;
        db.open(dbPath);
        addRows(db);
    }
    const QString plan = dir.filePath(QStringLiteral("Plan grande.orv"));
    // The archive is built once, and every run below opens and saves this same file.
    PlanArchive::writeArchive(plan, QStringLiteral("20240101120000000.mdb"), dbPath, "kt2093", false);

    Tdtm dtm;
    TfrmFile file;
    // Binding makes the opened plan land in dtm's data sets, which are read for the counts below.
    file.BindDatabase(dtm);

    const int runs = 15;
    std::vector<double> openMs, saveMs;
    QElapsedTimer timer;
    // Each run opens, saves and then closes the plan, so the next OpenPlanFile starts with no plan
    // open.
    for (int i = 0; i < runs; ++i) {
        timer.start();
        if (!file.OpenPlanFile(plan)) {
            std::fprintf(stderr, "the plan did not open\n");
            return 1;
        }
        openMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The data-set counts are printed only once, after the first open.
        if (i == 0)
            std::printf("open: %d products, %d expenses in the data sets\n", dtm.tblProducto.RecordCount(),
                        dtm.tblGasto.RecordCount());

        // The plan is flagged as modified before every timed save, since a run changes no data
        // itself.
        dtm.SetPlanModified(true);
        timer.start();
        file.SavePlan();
        saveMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        file.ClosePlan();
    }

    const Figures open = figures(openMs), save = figures(saveMs);
    // The file size is read at the end, after all the saves.
    std::printf("plan file of %lld bytes, 5000 plan rows, %d runs\n", QFileInfo(plan).size(), runs);
    std::printf("OpenPlanFile: median %.1f ms (min %.1f, max %.1f)\n", open.median, open.min, open.max);
    std::printf("SavePlan:     median %.1f ms (min %.1f, max %.1f)\n", save.median, save.min, save.max);
    return 0;
}
