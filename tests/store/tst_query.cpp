// TQuery and the SQLite connection over a real file: reading, navigation,
// money, bound parameters and errors.

#include "sqlitedb.h"
#include "tquery.h"

#include <QTemporaryDir>
#include <QtTest>
#include <optional>

class TestQuery : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    SqliteDatabase m_db;

private slots:
    // Deletes and recreates the database file before every test function, so each one starts from
    // the same four Gasto rows, including one whose Importe and IVA are NULL.
    void init()
    {
        const QString path = m_dir.filePath(QStringLiteral("q.db"));
        QFile::remove(path);
        m_db.open(path, true);
        m_db.exec(QStringLiteral(
            "CREATE TABLE \"Gasto\" (\"IdGasto\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Nombre\" TEXT(50), "
            "\"Importe\" CURRENCY, \"IVA\" DOUBLE);"
            "INSERT INTO \"Gasto\" (\"Nombre\", \"Importe\", \"IVA\") VALUES "
            "('Alquiler', 10327972, 21), ('Luz', 125000, 21), ('Seguro', 0, 0), ('Vacío', NULL, NULL);"));
    }
    // Closing here lets the next init remove the file.
    void cleanup() { m_db.close(); }

    void navigation()
    {
        TQuery q(&m_db);
        q.setSQL(QStringLiteral("SELECT \"Nombre\" FROM \"Gasto\" ORDER BY \"IdGasto\""));
        q.open();
        QVERIFY(q.active());
        QCOMPARE(q.recordCount(), 4);
        QVERIFY(q.bof());
        QStringList names;
        for (q.first(); !q.eof(); q.next())
            names << q.asString(u"Nombre");
        QCOMPARE(names, (QStringList{"Alquiler", "Luz", "Seguro", "Vacío"}));
        q.last();
        QCOMPARE(q.asString(u"Nombre"), QStringLiteral("Vacío"));
        // recNo counts from 0, so prior from the last row, 3, gives 2.
        q.prior();
        QCOMPARE(q.recNo(), 2);
        q.close();
        QVERIFY(!q.active());
        // Closing drops the result, so recordCount falls back to 0.
        QCOMPARE(q.recordCount(), 0);
    }

    void setRecNo_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("recNo");
        QTest::addColumn<QString>("name"); // empty at eof
        QTest::addColumn<bool>("bof");
        QTest::newRow("first") << 0 << 0 << "Alquiler" << true;
        QTest::newRow("middle") << 2 << 2 << "Seguro" << false;
        QTest::newRow("last") << 3 << 3 << "Vacío" << false;
        // An index past the end stops at recordCount, 4, which is the eof position where no row is
        // read, so the name comes back empty.
        QTest::newRow("past the last is eof") << 9 << 4 << "" << false;
        // A negative index clamps to the first row, and bof then holds.
        QTest::newRow("negative is the first") << -1 << 0 << "Alquiler" << true;
    }

    void setRecNo()
    {
        QFETCH(int, index);
        TQuery q(&m_db);
        q.setSQL(QStringLiteral("SELECT \"Nombre\" FROM \"Gasto\" ORDER BY \"IdGasto\""));
        q.open();
        // Starting from the last row checks that setRecNo also moves backwards.
        q.last();
        q.setRecNo(index);
        QTEST(q.recNo(), "recNo");
        QTEST(q.asString(u"Nombre"), "name");
        QCOMPARE(q.eof(), q.recNo() == 4);
        QTEST(q.bof(), "bof");
        // Navigation goes on from the new position.
        const int at = q.recNo();
        q.next();
        // At eof, next stays at 4, hence the min.
        QCOMPARE(q.recNo(), std::min(at + 1, 4));
    }

    void emptyResult()
    {
        TQuery q(&m_db);
        q.setSQL(QStringLiteral("SELECT \"Nombre\" FROM \"Gasto\" WHERE 0"));
        q.open();
        QVERIFY(q.eof());
        QVERIFY(q.bof());
        // With no current row, a field reads as null and its money reading as a default Money.
        QVERIFY(q.isNull(u"Nombre"));
        QCOMPARE(q.asMoney(u"Nombre"), Money());
    }

    void typedReading_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<qint64>("moneyRaw");
        QTest::addColumn<QString>("text");
        // Importe is declared CURRENCY, so its stored integer is the raw amount with four
        // decimals: 10327972 reads as 1032.7972.
        QTest::newRow("money column") << "SELECT \"Importe\" FROM \"Gasto\" WHERE \"IdGasto\" = 1"
                                      << qint64(10327972) << qint64(10327972) << "1032.7972";
        // Trailing zeros are dropped: 125000 reads as 12.5, not 12.5000.
        QTest::newRow("money with trailing zeros") << "SELECT \"Importe\" FROM \"Gasto\" WHERE \"IdGasto\" = 2"
                                                   << qint64(125000) << qint64(125000) << "12.5";
        // The sum has no declared type, so its text is the plain integer 10327972 + 125000 + 0 =
        // 10452972, while the money reading takes the same number as raw units.
        QTest::newRow("sum of money") << "SELECT sum(\"Importe\") FROM \"Gasto\""
                                      << qint64(10452972) << qint64(10452972) << "10452972";
        // An untyped real is taken as raw money units. 26250.5 rounds half to even, down to 26250,
        // as money, but rounds to 26251 as an integer.
        QTest::newRow("computed money rounds half to even, down")
            << "SELECT 26250.5" << qint64(26251) << qint64(26250) << "26250.5";
        // 125000 * 0.21 + 1.5 is 26251.5; its even neighbour is 26252, so both readings agree
        // here.
        QTest::newRow("computed money rounds half to even, up")
            << "SELECT 125000 * 0.21 + 1.5" << qint64(26252) << qint64(26252) << "26251.5";
        QTest::newRow("float rounds to the nearest integer")
            << "SELECT 2.9999999" << qint64(3) << qint64(3) << "2.9999999";
        // NULL reads as 0 in both number readings and as an empty text.
        QTest::newRow("null") << "SELECT \"Importe\" FROM \"Gasto\" WHERE \"IdGasto\" = 4"
                              << qint64(0) << qint64(0) << "";
    }
    void typedReading()
    {
        QFETCH(QString, sql);
        TQuery q(&m_db);
        q.setSQL(sql);
        q.open();
        QTEST(q.asInteger(0), "integer");
        QTEST(q.asMoney(0).raw(), "moneyRaw");
        QTEST(q.asString(0), "text");
    }

    void declaredTypes()
    {
        TQuery q(&m_db);
        q.setSQL(QStringLiteral("SELECT \"Nombre\", \"Importe\", \"IVA\", count(*) AS n FROM \"Gasto\""));
        q.open();
        QCOMPARE(q.fieldCount(), 4);
        QCOMPARE(q.fieldDeclType(0), QStringLiteral("TEXT(50)"));
        QCOMPARE(q.fieldDeclType(1), QStringLiteral("CURRENCY"));
        // A computed column such as count(*) has no declared type and gives a null QString.
        QCOMPARE(q.fieldDeclType(3), QString());
        QCOMPARE(q.fieldIndex(u"n"), 3);
        QCOMPARE(q.fieldIndex(u"nombre"), -1); // names are exact
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.asString(u"NoExiste"));
    }

    void boundParametersAreValues()
    {
        TQuery q(&m_db);
        q.setSQL(QStringLiteral("SELECT count(*) FROM \"Gasto\" WHERE \"Nombre\" = ?1"));
        // The parameter is bound as a value, so this text, which would change the WHERE clause if
        // it were pasted into the SQL, matches no name and the count is 0.
        q.setParams({QStringLiteral("x' OR '1'='1")});
        q.open();
        QCOMPARE(q.asInteger(0), 0);
        q.setParams({QStringLiteral("Luz")});
        // Reopening after setParams runs the same SQL with the new value.
        q.open();
        QCOMPARE(q.asInteger(0), 1);
        // execParams returns the number of rows changed: the two rows whose IVA is 21.
        QCOMPARE(m_db.execParams(QStringLiteral("UPDATE \"Gasto\" SET \"IVA\" = ?1 WHERE \"IVA\" = ?2"), {10.0, 21}), 2);
    }

    void tableCreatedAgainWithOtherColumns_data()
    {
        QTest::addColumn<bool>("withRows");
        QTest::addColumn<bool>("resultCache");
        QTest::newRow("rows") << true << false;
        QTest::newRow("no rows") << false << false;
        QTest::newRow("rows, result cache on") << true << true;
    }

    // A statement kept for reuse reads the columns of the table as it is now,
    // not as it was when the statement was first prepared.
    void tableCreatedAgainWithOtherColumns()
    {
        QFETCH(bool, withRows);
        QFETCH(bool, resultCache);
        // The optional lets the cache scope exist for the whole test only in the row that asks for
        // it.
        std::optional<SqliteResultCacheScope> cache;
        if (resultCache)
            cache.emplace(m_db);
        TQuery q(&m_db);
        // The SQL names Tmp before the table exists; the first open comes only after the table is
        // created.
        q.setSQL(QStringLiteral("SELECT * FROM Tmp;"));
        m_db.exec(QStringLiteral("CREATE TABLE Tmp (Viejo INTEGER); INSERT INTO Tmp (Viejo) VALUES (1);"));
        q.open();
        QCOMPARE(q.fieldCount(), 1);

        // Under the same SQL text, the table now has a different column count, different names and
        // a different declared type.
        m_db.exec(QStringLiteral("DROP TABLE Tmp; CREATE TABLE Tmp (Nombre TEXT(35), Valor REAL);"));
        if (withRows)
            m_db.execParams(QStringLiteral("INSERT INTO Tmp (Nombre, Valor) VALUES (?1, ?2)"),
                            {QStringLiteral("a"), 2.5});
        q.open();
        QCOMPARE(q.fieldCount(), 2);
        QCOMPARE(q.fieldName(0), QStringLiteral("Nombre"));
        QCOMPARE(q.fieldDeclType(0), QStringLiteral("TEXT(35)"));
        // The no-rows case shows that the new columns are known even when no row is read.
        QCOMPARE(q.recordCount(), withRows ? 1 : 0);
        if (withRows) {
            QCOMPARE(q.asString(u"Nombre"), QStringLiteral("a"));
            QCOMPARE(q.asFloat(u"Valor"), 2.5);
        }
    }

    // Within a generation the cache answers a repeated query as it first
    // did (another connection's change is not seen), unless the result was
    // too large to keep: that one is read anew each time.
    void resultCacheKeepsOnlySmallResults_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("kept");
        QTest::newRow("small") << 3 << true;
        // The table has a single column, so the row count is also the number of values the cache
        // would hold.
        QTest::newRow("at the limit") << int(SqliteDatabase::kMaxCachedValues) << true;
        QTest::newRow("over the limit") << int(SqliteDatabase::kMaxCachedValues) + 1 << false;
    }
    void resultCacheKeepsOnlySmallResults()
    {
        QFETCH(int, rows);
        QFETCH(bool, kept);
        m_db.exec(QStringLiteral("CREATE TABLE Muchos (Valor INTEGER)"));
        m_db.execParams(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                                       "INSERT INTO Muchos SELECT i FROM n"),
                        {rows});
        // The scope covers both opens below.
        const SqliteResultCacheScope cache(m_db);
        TQuery q(&m_db);
        q.setSQL(QStringLiteral("SELECT Valor FROM Muchos ORDER BY Valor"));
        q.open();
        QCOMPARE(q.recordCount(), rows);
        q.close();
        {
            // A second connection to the same file changes the data behind the cache; its block
            // ends before the query is reopened.
            SqliteDatabase other;
            other.open(m_dir.filePath(QStringLiteral("q.db")));
            other.exec(QStringLiteral("UPDATE Muchos SET Valor = -Valor WHERE Valor = 1"));
        }
        q.open();
        QCOMPARE(q.recordCount(), rows);
        // ORDER BY Valor puts the negated row, -1, first when the result is read anew, while a
        // kept result still starts with 1.
        QCOMPARE(q.asInteger(0), kept ? 1 : -1);
    }

    void errors()
    {
        TQuery q(&m_db);
        q.setSQL(QStringLiteral("SELECT \"Nombre\" FROM \"Gasto\" WHERE \"Nombre\" = \"Luz\""));
        // A double-quoted word is a column, never a text.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.open());
        // A syntax error also reaches the caller as EDatabaseError from open.
        q.setSQL(QStringLiteral("SELEC 1"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.open());
        // A query with no database throws instead of running.
        TQuery unconnected;
        unconnected.setSQL(QStringLiteral("SELECT 1"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, unconnected.open());

        SqliteDatabase missing;
        // Opening a file that does not exist throws.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, missing.open(m_dir.filePath(QStringLiteral("no.db"))));
        QFile notDb(m_dir.filePath(QStringLiteral("texto.db")));
        QVERIFY(notDb.open(QIODevice::WriteOnly));
        // A file of 4096 text bytes is not an SQLite database, so opening it fails and leaves the
        // connection closed.
        notDb.write(QByteArray(4096, 'x'));
        notDb.close();
        SqliteDatabase garbage;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, garbage.open(notDb.fileName()));
        QVERIFY(!garbage.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
