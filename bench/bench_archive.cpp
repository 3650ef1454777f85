// Times writing and reading a plan archive for a plan-sized database:
// a few tables with 5 000 rows in all, and chapter texts.
// Prints the database and archive sizes and the median of several runs.

#include "planarchive.h"
#include "sqlitedb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds the benchmark's plan database at path. It has 40 products, 4800 sales, 140 expenses and
// 20 chapters, so 5000 rows in all.
void makePlanDatabase(const QString &path)
{
    SqliteDatabase db;
    db.open(path, true);
    // The script ends with BEGIN, so every insert below joins one transaction that is committed
    // further down. Otherwise SQLite would commit each insert on its own.
    db.exec(QStringLiteral(
        "CREATE TABLE Producto (IdProducto INTEGER PRIMARY KEY AUTOINCREMENT, Producto TEXT(50), "
        "Descripción TEXT, Precio INTEGER);"
        "CREATE TABLE Venta (IdVenta INTEGER PRIMARY KEY AUTOINCREMENT, IdProducto INTEGER, Mes SMALLINT, "
        "Unidades INTEGER, Importe INTEGER);"
        "CREATE TABLE Gasto (IdGasto INTEGER PRIMARY KEY AUTOINCREMENT, Gasto TEXT(50), Importe INTEGER, "
        "Porcentaje REAL);"
        "CREATE TABLE Capítulo (IdCapitulo INTEGER PRIMARY KEY AUTOINCREMENT, Título TEXT(100), Texto BLOB);"
        "BEGIN;"));
    for (int p = 1; p <= 40; ++p)
        db.execParams(QStringLiteral("INSERT INTO Producto (Producto, Descripción, Precio) VALUES (?1, ?2, ?3)"),
                      {QStringLiteral("Producto %1").arg(p),
                       QStringLiteral("Descripción larga del producto número %1 de la gama de temporada").arg(p),
                       qint64(p) * 125000});
    // Traced for row 85: product 6, month 3, 145 units (3145 % 500) and an amount of 14705.
    for (int row = 0; row < 4800; ++row)   // 40 products × 120 months
        db.execParams(QStringLiteral("INSERT INTO Venta (IdProducto, Mes, Unidades, Importe) VALUES (?1, ?2, ?3, ?4)"),
                      {row % 40 + 1, row / 40 % 60 + 1, (row * 37) % 500, qint64(row) * 173 % 9000000});
    for (int g = 1; g <= 140; ++g)
        db.execParams(QStringLiteral("INSERT INTO Gasto (Gasto, Importe, Porcentaje) VALUES (?1, ?2, ?3)"),
                      {QStringLiteral("Gasto %1").arg(g), qint64(g) * 310000, g % 7 * 1.5});
    // Each text is 400 copies of one sentence followed by the chapter number, so no two texts are
    // the same.
    for (int c = 1; c <= 20; ++c) {
        QByteArray text;
        for (int i = 0; i < 400; ++i)
            text += "El plan de negocio describe el mercado, los productos y la financiación. ";
        text += QByteArray::number(c);
        db.execParams(QStringLiteral("INSERT INTO Capítulo (Título, Texto) VALUES (?1, ?2)"),
                      {QStringLiteral("Capítulo %1").arg(c), text});
    }
    db.exec(QStringLiteral("COMMIT;"));
    db.close();
}

// Takes a copy and sorts it, then returns the element at size/2. For the 21 runs below that is
// index 10, the middle value.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // The file name is repeated as the entry name given to writeArchive.
    const QString db = dir.filePath(QStringLiteral("20240102030405678.mdb"));
    const QString plan = dir.filePath(QStringLiteral("Plan.orv"));
    const QString back = dir.filePath(QStringLiteral("back.mdb"));
    makePlanDatabase(db);

    const int runs = 21;
    std::vector<double> writes;
    std::vector<double> reads;
    // Any EOrvalia from writing or extracting ends the bench with exit code 1 and its message on
    // stderr.
    try {
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            // Each run overwrites the same archive, and the same password is used to read it back.
            PlanArchive::writeArchive(plan, QStringLiteral("20240102030405678.mdb"), db, "kt2093", true);
            // nsecsElapsed is in nanoseconds, so dividing by 1e6 gives milliseconds; 2 500 000 ns
            // becomes 2.5 ms.
            writes.push_back(timer.nsecsElapsed() / 1e6);
            // Restarting keeps the write time out of the read figure.
            timer.restart();
            PlanArchive::extractDatabase(plan, "kt2093", back);
            reads.push_back(timer.nsecsElapsed() / 1e6);
        }
    } catch (const EOrvalia &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // Sizes are read after the loop, so the archive size is that of the last run's write.
    std::printf("database: 5000 rows, %lld bytes; archive: %lld bytes\n",
                static_cast<long long>(QFileInfo(db).size()), static_cast<long long>(QFileInfo(plan).size()));
    std::printf("writeArchive (with backup, fsync): median %.2f ms over %d runs\n", median(writes), runs);
    std::printf("extractDatabase:                   median %.2f ms over %d runs\n", median(reads), runs);
    return 0;
}
