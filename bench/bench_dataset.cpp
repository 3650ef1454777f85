// Opening the data sets of a plan: builds a 25-table database holding 5 000
// rows in total, with shapes like the plan's (ordered lists, money, doubles,
// texts, master/detail pairs, a lookup, a calculated field), and times opening
// every data set. Prints the median and the extremes of several runs.

#include "sqlitedb.h"
#include "tdataset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    SqliteDatabase db;
    // The temporary directory is declared before the database, so the database object is destroyed
    // first and the directory is removed only after it.
    db.open(dir.filePath(QStringLiteral("bench.db")), true);

    const int tables = 25, totalRows = 5000;
    // Without this explicit transaction, each of the 5 000 inserts would commit on its own in
    // SQLite; here they are all committed once at the COMMIT below.
    db.exec(QStringLiteral("BEGIN"));
    for (int t = 0; t < tables; ++t) {
        db.exec(QStringLiteral("CREATE TABLE \"Tabla%1\" (\"IdTabla%1\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "\"IdMaestro\" INTEGER, \"Nombre\" TEXT(50), \"Importe\" CURRENCY, \"IVA\" DOUBLE, "
                               "\"Orden\" SMALLINT, \"Mes1\" INTEGER, \"Mes2\" INTEGER, \"Mes3\" INTEGER, "
                               "\"Descripción\" TEXT)")
                    .arg(t));
        // This is integer division: 5000 / 25 gives 200 rows per table. A total that is not a
        // multiple of the table count would silently insert fewer rows.
        const int rows = totalRows / tables;
        // IdMaestro = r % 20 + 1 only takes the values 1..20, so in a detail table only twenty
        // master ids are referenced, ten detail rows each. Orden = rows - r runs from 200 down to
        // 1, so ordering by Orden reverses insertion order.
        for (int r = 0; r < rows; ++r)
            db.execParams(QStringLiteral("INSERT INTO \"Tabla%1\" (\"IdMaestro\", \"Nombre\", \"Importe\", \"IVA\", "
                                         "\"Orden\", \"Mes1\", \"Mes2\", \"Mes3\", \"Descripción\") "
                                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
                              .arg(t),
                          {r % 20 + 1, QStringLiteral("Elemento %1 de la tabla %2").arg(r).arg(t),
                           qint64(r) * 12345, 21.0, rows - r, r, r * 2, r * 3,
                           QStringLiteral("Texto libre del elemento %1").arg(r)});
    }
    db.exec(QStringLiteral("COMMIT"));

    // The details keep raw pointers to their masters and lookup sets, which point into this
    // vector; it must stay alive, unchanged, for as long as the sets are used.
    std::vector<std::unique_ptr<TDataSet>> sets;
    for (int t = 0; t < tables; ++t) {
        auto ds = std::make_unique<TDataSet>(QStringLiteral("tbl%1").arg(t), QStringLiteral("Tabla%1").arg(t), &db);
        ds->setRowOrder({QStringLiteral("Orden")});
        sets.push_back(std::move(ds));
    }
    // Every fifth table is a detail of the one before it, with a lookup into
    // its master and a calculated field.
    for (int t = 1; t < tables; t += 5) {
        // The pairs are (Tabla0, Tabla1), (Tabla5, Tabla6), and so on up to (Tabla20, Tabla21).
        TDataSet *master = sets[size_t(t - 1)].get();
        TDataSet *detail = sets[size_t(t)].get();
        // The detail's IdMaestro is tied to the master's own key column IdTabla{t-1}.
        detail->setMasterLink(master, QStringLiteral("IdTabla%1").arg(t - 1), QStringLiteral("IdMaestro"));
        // The lookup takes the detail's IdMaestro, finds the master row whose IdTabla{t-1} equals
        // it, and yields that row's Nombre.
        TFieldDef lookup;
        lookup.name = QStringLiteral("NombreMaestro");
        lookup.kind = TFieldKind::Lookup;
        lookup.keyField = QStringLiteral("IdMaestro");
        lookup.lookupDataSet = master;
        lookup.lookupKeyField = QStringLiteral("IdTabla%1").arg(t - 1);
        lookup.lookupResultField = QStringLiteral("Nombre");
        detail->addField(lookup);
        TFieldDef calc;
        calc.name = QStringLiteral("Total");
        calc.kind = TFieldKind::Calculated;
        calc.type = TFieldType::Integer;
        detail->addField(calc);
        // The lambda captures nothing and reads through the data set it is handed. For row r it
        // stores r + 2r + 3r = 6r, so r = 10 gives 60.
        detail->OnCalcFields = [](TDataSet &d) {
            d.FieldByName(u"Total")->setInteger(d.FieldByName(u"Mes1")->asInteger() + d.FieldByName(u"Mes2")->asInteger()
                                                + d.FieldByName(u"Mes3")->asInteger());
        };
    }

    const int runs = 15;
    std::vector<double> times;
    int shown = 0;
    for (int run = 0; run < runs; ++run) {
        // All sets are closed first so that every timed Open starts from the same closed state,
        // including the first run.
        for (auto &ds : sets)
            ds->Close();
        QElapsedTimer timer;
        timer.start();
        for (auto &ds : sets)
            ds->Open();
        // Only the Open calls are timed; the RecordCount tally below is outside the timer.
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The tally is reset each run, so the printed figure is the last run's total.
        shown = 0;
        for (auto &ds : sets)
            shown += ds->RecordCount();
    }
    // After sorting, times[7] of the 15 runs is the median, front() the minimum and back() the
    // maximum.
    std::sort(times.begin(), times.end());

    // Walking a master and reading a detail's lookup and calculated field.
    QElapsedTimer walk;
    walk.start();
    qint64 sum = 0;
    TDataSet *master = sets[0].get();
    TDataSet *detail = sets[1].get();
    // The detail is rewound for every master row. The summed values are printed as a checksum, so
    // every field read has a visible result.
    for (master->First(); !master->Eof(); master->Next())
        for (detail->First(); !detail->Eof(); detail->Next())
            sum += detail->FieldByName(u"Total")->asInteger() + detail->FieldByName(u"NombreMaestro")->asString().size();
    const double walkMs = double(walk.nsecsElapsed()) / 1e6;

    std::printf("open %d data sets, %d rows in total (%d shown after master links), %d runs:\n", tables, totalRows,
                shown, runs);
    std::printf("  median %.2f ms, min %.2f ms, max %.2f ms\n", times[times.size() / 2], times.front(), times.back());
    std::printf("walk of a master with %d rows through its detail: %.2f ms (checksum %lld)\n", master->RecordCount(),
                walkMs, static_cast<long long>(sum));
    return 0;
}
