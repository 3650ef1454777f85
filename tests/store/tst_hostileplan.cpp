// Plan databases made to harm the program: what the plan check refuses on
// opening and what it lets through, and the defences of every connection
// (a runaway statement stopped, the schema not writable, SQLite's errors in
// Spanish with their detail kept).

#include "fixtureplan.h"
#include "plancheck.h"
#include "sqlitedb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Builds a plan with FixturePlan, alters it with raw SQL, runs PlanCheck::checkPlan, and compares
// the EInvalidPlan message in full. In every refusing case, QFAIL is reached only if checkPlan
// returns instead of throwing. The data-driven slots pair one SQL change with the exact message it
// must produce, so each row covers one kind of damage. The remaining slots test the connection
// through SqliteDatabase and SqliteStatement: a time limit on statements, writes to sqlite_master
// refused, and the Spanish text that wraps SQLite's error.
class TestHostilePlan : public QObject {
    Q_OBJECT

private slots:
    void schemaRefused_data();
    void schemaRefused();
    void valuesRefused_data();
    void valuesRefused();
    void ordinaryPlanPasses();
    void damagedFileRefused();
    void runawayStatementStopped();
    void schemaNotWritable();
    void errorsInSpanish_data();
    void errorsInSpanish();
};

void TestHostilePlan::schemaRefused_data()
{
    // Each row's sql is run on a fresh fixture plan before the check, and the whole message is
    // compared, so the name between « » must match the object the SQL creates.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::newRow("view")
        << "CREATE VIEW Resumen AS SELECT Nombre FROM Producto"
        << "Archivo no válido: el plan contiene una vista («Resumen»)";
    // Dropping Zona and recreating it as a view under the same name shows that a view is refused
    // even where the plan expects a table, not only as an extra object.
    QTest::newRow("view in place of a table")
        << "DROP TABLE Zona; CREATE VIEW Zona AS SELECT 1 AS IdZona"
        << "Archivo no válido: el plan contiene una vista («Zona»)";
    QTest::newRow("trigger")
        << "CREATE TRIGGER t AFTER UPDATE ON Empresa BEGIN DELETE FROM Producto; END"
        << "Archivo no válido: el plan contiene un disparador («t»)";
    QTest::newRow("index on an expression")
        << "CREATE INDEX ixRaro ON Producto (length(Nombre) * 2)"
        << "Archivo no válido: índice con expresiones «ixRaro»";
    // A partial index, one with a WHERE clause, gets the same message as an index on an
    // expression, so both fall under one refusal.
    QTest::newRow("partial index")
        << "CREATE INDEX ixParcial ON Producto (Nombre) WHERE Orden > 1"
        << "Archivo no válido: índice con expresiones «ixParcial»";
}

void TestHostilePlan::schemaRefused()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    FixturePlan plan;
    // exec runs the whole string, several statements included: the row that drops Zona and then
    // creates the view relies on both running.
    plan.db().exec(sql);
    try {
        PlanCheck::checkPlan(plan.db());
        QFAIL("a hostile schema passed the check");
    } catch (const EInvalidPlan &e) {
        QCOMPARE(e.message(), message);
    }
}

void TestHostilePlan::valuesRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    // Each row writes one bad value, and the message names Table.Column together with the kind of
    // fault: non-numeric, non-integer or out of limits.
    QTest::newRow("text in money")
        << "INSERT INTO Gasto (Nombre, Importe) VALUES ('Alquiler', 'texto')"
        << "Archivo no válido: valor no numérico en Gasto.Importe";
    QTest::newRow("bytes in a double")
        << "UPDATE Empresa SET IVA = x'0102'"
        << "Archivo no válido: valor no numérico en Empresa.IVA";
    QTest::newRow("fraction in units")
        << "INSERT INTO Venta (IdProducto, \"Año\", Mes1) VALUES (1, 1, 2.5)"
        << "Archivo no válido: valor no entero en Venta.Mes1";
    // An empty string in an integer column counts as non-numeric, not as zero.
    QTest::newRow("empty text in units")
        << "INSERT INTO Venta (IdProducto, \"Año\", Mes1) VALUES (1, 1, '')"
        << "Archivo no válido: valor no numérico en Venta.Mes1";
    // Mes1 holds bytes and Mes2 a fraction; the expected message names Mes1 and its non-numeric
    // fault, not Mes2's fraction.
    QTest::newRow("bytes in units after a fraction elsewhere")
        << "INSERT INTO Venta (IdProducto, \"Año\", Mes1, Mes2) VALUES (1, 1, x'00', 2.5)"
        << "Archivo no válido: valor no numérico en Venta.Mes1";
    // Valor holds whole ten-thousandths, so 0.5 is a fraction of one and is refused as
    // non-integer.
    QTest::newRow("fraction of a ten-thousandth")
        << "INSERT INTO Producto (Nombre, Orden, Valor) VALUES ('Mesa', 1, 0.5)"
        << "Archivo no válido: valor no entero en Producto.Valor";
    // Numbers data entry would never accept, which carry the figures past
    // what they can hold.
    QTest::newRow("huge yearly variation")
        << "INSERT INTO Segmento (Nombre, Orden, VarAnual) VALUES ('Jóvenes', 1, 1.8e308)"
        << "Archivo no válido: valor fuera de límites en Segmento.VarAnual";
    // When SQLite reads 9e999 it becomes infinity, so the value is refused as out of limits rather
    // than as non-numeric.
    QTest::newRow("infinite percentage")
        << "INSERT INTO \"EvoluciónPersonal\" (IdDepartamento, \"Año\", Porcentaje) VALUES (1, 2, 9e999)"
        << "Archivo no válido: valor fuera de límites en EvoluciónPersonal.Porcentaje";
    // A billón is 10^12. 1000000000000.5 lies just past it, while ordinaryPlanPasses accepts
    // exactly -1000000000000 in the same column.
    QTest::newRow("decimal just past a billón")
        << "INSERT INTO Gasto (Nombre, IVA) VALUES ('Luz', 1000000000000.5)"
        << "Archivo no válido: valor fuera de límites en Gasto.IVA";
    // Money columns hold ten-thousandths, so the limit of a billón is 10^16 stored. 10^16 passes
    // in ordinaryPlanPasses, and 10^16 + 1 is refused.
    QTest::newRow("money past a billón")
        << "INSERT INTO Gasto (Nombre, Importe) VALUES ('Luz', 10000000000000001)"
        << "Archivo no válido: valor fuera de límites en Gasto.Importe";
    QTest::newRow("negative money past a billón")
        << "INSERT INTO Gasto (Nombre, Importe) VALUES ('Luz', -10000000000000001)"
        << "Archivo no válido: valor fuera de límites en Gasto.Importe";
    // 2147483648 is 2^31, one past the largest signed 32-bit value; 2147483647 passes in
    // ordinaryPlanPasses.
    QTest::newRow("integer past 32 bits")
        << "INSERT INTO \"Inversión\" (Concepto, Mes, FormaPago) VALUES ('Local', 1, 2147483648)"
        << "Archivo no válido: valor fuera de límites en Inversión.FormaPago";
    // 32768 is one past the largest signed 16-bit value; -32768 passes in ordinaryPlanPasses.
    QTest::newRow("small integer past 16 bits")
        << "INSERT INTO Producto (Nombre, Orden) VALUES ('Mesa', 32768)"
        << "Archivo no válido: valor fuera de límites en Producto.Orden";
    QTest::newRow("byte below zero")
        << "UPDATE Empresa SET Mes = -1"
        << "Archivo no válido: valor fuera de límites en Empresa.Mes";
}

void TestHostilePlan::valuesRefused()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    FixturePlan plan;
    // Adds the Empresa row; without it, the rows that UPDATE Empresa would change nothing and so
    // could not test the check.
    plan.empresa();
    plan.db().exec(sql);
    try {
        PlanCheck::checkPlan(plan.db());
        QFAIL("a value of the wrong kind passed the check");
    } catch (const EInvalidPlan &e) {
        QCOMPARE(e.message(), message);
    }
}

// Numbers written as text by a careless tool are numbers to the column (its
// affinity turns them into numbers); plain indexes, NULLs and the sequence
// table are part of any plan.
void TestHostilePlan::ordinaryPlanPasses()
{
    FixturePlan plan;
    plan.empresa();
    const qint64 producto = plan.producto(QStringLiteral("Mesa"), 1);
    plan.precio(producto, Money::fromUnits(10), Money::fromUnits(20));
    plan.exec(QStringLiteral("INSERT INTO Gasto (Nombre, Importe, IVA) VALUES ('Luz', '1200000', NULL)"));
    plan.exec(QStringLiteral("INSERT INTO Gasto (Nombre, Importe, IVA) VALUES ('Abono', -350000, 10.5)"));
    // A unique index on plain columns must not be mistaken for an index on expressions.
    plan.exec(QStringLiteral("CREATE UNIQUE INDEX ixNombre ON Zona (Nombre, Orden)"));
    // Every limit of data entry itself is a sound value.
    plan.exec(QStringLiteral("INSERT INTO Gasto (Nombre, Importe, IVA) VALUES ('Tope', 10000000000000000, "
                             "-1000000000000)"));
    // -32768 is the lowest 16-bit Orden and 1e12 exactly the limit for a double, so both must
    // pass.
    plan.exec(QStringLiteral("INSERT INTO Producto (Nombre, Orden, VarAnual) VALUES ('Tope', -32768, 1e12)"));
    // 2147483647 is the 32-bit maximum, one below the value refused in valuesRefused.
    plan.exec(QStringLiteral("INSERT INTO \"Inversión\" (Concepto, Mes, FormaPago) VALUES ('Tope', 1, 2147483647)"));
    // The test passes only if checkPlan returns; any EInvalidPlan thrown here fails it.
    PlanCheck::checkPlan(plan.db());
}

// A database whose structure is damaged is refused before anything of it
// is read, naming what SQLite found.
void TestHostilePlan::damagedFileRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dañado.db"));
    {
        SqliteDatabase db;
        db.open(path, true);
        // A page size of 1024 and 200 long names make the table and its index span several pages,
        // so the file has a page 3 inside a tree for the next block to damage.
        db.exec(QStringLiteral("PRAGMA page_size = 1024; CREATE TABLE Gasto (IdGasto INTEGER PRIMARY KEY, "
                               "Nombre TEXT(50)); CREATE INDEX ixNombre ON Gasto (Nombre)"));
        for (int i = 0; i < 200; ++i)
            db.exec(QStringLiteral("INSERT INTO Gasto (Nombre) VALUES ('gasto número %1 con un nombre largo')").arg(i));
        // The connection is closed before the raw write so the rows are on disk and no connection
        // holds the file.
        db.close();
    }
    {
        // The third page, an inner page of a tree, loses its header.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The file must be larger than four pages, so page 3 lies wholly inside it.
        QVERIFY(file.size() > 4 * 1024);
        // Pages are 1024 bytes and numbered from 1, so offset 2 * 1024 is the first byte of page
        // 3.
        file.seek(2 * 1024);
        // Overwrites 16 bytes at that offset; the scope then closes the QFile, so the write is
        // done before SQLite opens the file again.
        file.write(QByteArray(16, '\x55'));
    }
    SqliteDatabase db;
    db.open(path);
    try {
        PlanCheck::checkPlan(db);
        QFAIL("a damaged database passed the check");
    } catch (const EInvalidPlan &e) {
        // Only the prefix is fixed, because the rest is whatever SQLite reports; the full message
        // is printed if the check fails.
        QVERIFY2(e.message().startsWith(QStringLiteral("Archivo dañado: ")), qPrintable(e.message()));
    }
}

// A statement that never ends on its own is interrupted with a clear error,
// and the connection stays usable.
void TestHostilePlan::runawayStatementStopped()
{
    FixturePlan plan;
    // The limit holds for the connection, so it applies both to the prepared statement and to exec
    // below.
    plan.db().setStatementTimeLimit(200);
    // The recursive CTE has no stop condition, so count(*) never finishes on its own.
    const QString endless = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                           "SELECT count(*) FROM n");
    try {
        // The statement is stopped first through a prepared statement's step and then through
        // exec, so both paths get the message.
        SqliteStatement stmt(plan.db(), endless);
        stmt.step();
        QFAIL("an endless statement returned");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("la consulta se ha detenido porque tardaba demasiado")),
                 qPrintable(e.message()));
    }
    try {
        plan.db().exec(endless);
        QFAIL("an endless statement returned");
    } catch (const EDatabaseError &e) {
        QVERIFY(e.message().contains(QStringLiteral("tardaba demasiado")));
    }
    // A fresh query afterwards shows the interrupted statement left the connection usable; the
    // fixture has no products, so the count is 0.
    SqliteStatement count(plan.db(), QStringLiteral("SELECT count(*) FROM Producto"));
    QVERIFY(count.step());
    QCOMPARE(count.column(0).toLongLong(), 0);
}

// Defensive mode: the schema cannot be rewritten behind SQLite's back.
void TestHostilePlan::schemaNotWritable()
{
    FixturePlan plan;
    plan.db().exec(QStringLiteral("PRAGMA writable_schema = ON"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             plan.db().exec(QStringLiteral("UPDATE sqlite_master SET sql = 'x' WHERE name = 'Zona'")));
}

void TestHostilePlan::errorsInSpanish_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // Both rows share the same Spanish first line; only SQLite's own text after the newline
    // differs.
    QTest::newRow("missing table")
        << "SELECT * FROM NoExiste"
        << "Error en la consulta: falta una tabla o una columna en la base de datos del plan\nno such table: NoExiste";
    QTest::newRow("missing column")
        << "SELECT Precio FROM Producto"
        << "Error en la consulta: falta una tabla o una columna en la base de datos del plan\nno such column: Precio";
}

// The user reads Spanish first; SQLite's own words stay on a second line
// for whoever has to look into the file.
void TestHostilePlan::errorsInSpanish()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    FixturePlan plan;
    try {
        // The error surfaces when the statement is prepared in the constructor, before any step.
        SqliteStatement stmt(plan.db(), sql);
        QFAIL("a faulty statement was prepared");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.message(), expected);
    }
}

QTEST_GUILESS_MAIN(TestHostilePlan)
#include "tst_hostileplan.moc"
