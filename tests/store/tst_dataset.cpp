// Data sets over a real SQLite file: navigation, bookmarks, editing written
// through, refusals, master/detail, lookup and calculated fields, static
// snapshots, observers and money.

#include "planedit.h"
#include "sqlitedb.h"
#include "tdataset.h"

#include <QTemporaryDir>
#include <QtTest>

// Tests a table-backed data set against a fresh SQLite file made for each test, checking both what
// the data set reports and what a second connection reads back from the file. init recreates the
// file from the schema below before every test function and every data row, and cleanup closes the
// shared connection afterwards. Most tests open Segmento through segmentos, sorted by Orden.
// Others build master/detail pairs, lookup or calculated fields, or edit scopes, and then compare
// cursor, state, observer and event output with the stored rows. The macro lets TDataSetState
// serve as a column type in the data-driven tables.
Q_DECLARE_METATYPE(TDataSetState)

namespace {

// Segmento rows are inserted out of Orden order (3, 1, 5, 2), so they get IdSegmento 1 Tercero, 2
// Primero, 3 Cuarto and 4 Segundo. Sorting by Orden gives Primero, Segundo, Tercero, Cuarto, while
// the tests expect the unsorted group_concat to give Tercero,Primero,Cuarto,Segundo. CURRENCY
// values are raw amounts: 40000 reads as 4.0. Departamento 3 has no positions, and the second
// Precio row has no segment.
const char *const Schema = R"(
CREATE TABLE "Segmento" ("IdSegmento" INTEGER PRIMARY KEY AUTOINCREMENT, "Nombre" TEXT(50),
    "Valor" CURRENCY, "VarAnual" DOUBLE, "Orden" SMALLINT);
CREATE TABLE "Departamento" ("IdDepartamento" INTEGER PRIMARY KEY AUTOINCREMENT, "Nombre" TEXT(50));
CREATE TABLE "Posición" ("IdPosición" INTEGER PRIMARY KEY, "IdDepartamento" INTEGER, "Nombre" TEXT(50),
    "SueldoBruto" CURRENCY);
CREATE TABLE "Precio" ("IdPrecio" INTEGER PRIMARY KEY AUTOINCREMENT, "IdSegmento" INTEGER,
    "Compra" CURRENCY, "IVA" DOUBLE, "LogotipoExt" TEXT(5), "Activo" YESNO);
CREATE TABLE "Versión" ("Archivo" TEXT(10), "Programa" TEXT(10));
CREATE TABLE "Capítulo" ("IdCapítulo" INTEGER PRIMARY KEY AUTOINCREMENT, "Capítulo" SMALLINT,
    "SubCapítulo" SMALLINT, "SubSubCapítulo" SMALLINT, "Título" TEXT(50), "TextoRVF" OLEOBJECT);
INSERT INTO "Segmento" ("Nombre", "Valor", "VarAnual", "Orden") VALUES
    ('Tercero', 30000, 3.5, 3), ('Primero', 10000, 1.5, 1), ('Cuarto', 40000, NULL, 5), ('Segundo', 20000, 2.5, 2);
INSERT INTO "Departamento" ("Nombre") VALUES ('Ventas'), ('Taller'), ('Vacío');
INSERT INTO "Posición" ("IdDepartamento", "Nombre", "SueldoBruto") VALUES
    (1, 'Jefe de ventas', 20000000), (2, 'Oficial', 14000000), (1, 'Comercial', 15000000), (2, 'Aprendiz', 9000000);
INSERT INTO "Precio" ("IdSegmento", "Compra", "IVA", "LogotipoExt") VALUES (2, 125000, 21, '.bmp'), (NULL, 0, 4, NULL);
INSERT INTO "Versión" VALUES ('3.0', '2.0.0.0');
INSERT INTO "Capítulo" ("Capítulo", "SubCapítulo", "SubSubCapítulo", "Título") VALUES (1, 0, 0, 'Uno');
)";

// Records every notification a view would receive.
class RecordingObserver : public IDataSetObserver {
public:
    // Each callback appends a fixed tag, so tests compare the exact sequence and any extra or
    // duplicate notification shows up as an additional entry.
    void dataSetChanged(TDataSet *) override { events << QStringLiteral("changed"); }
    void recordChanged(TDataSet *, TField *) override { events << QStringLiteral("record"); }
    void scrolled(TDataSet *) override { events << QStringLiteral("scrolled"); }
    void stateChanged(TDataSet *) override { events << QStringLiteral("state"); }
    // Entries accumulate until a test clears the list explicitly.
    QStringList events;
};

// Walks from First until Eof and collects the field's text. The cursor is left on the last row
// with Eof set. On an empty data set First already sets Eof, so the result is an empty list.
QStringList names(TDataSet &ds, const QString &field = QStringLiteral("Nombre"))
{
    QStringList result;
    for (ds.First(); !ds.Eof(); ds.Next())
        result << ds.FieldByName(field)->asString();
    return result;
}

} // namespace

class TestDataSet : public QObject {
    Q_OBJECT

private:
    // Opens a separate connection on the same file, so it sees only what was actually written to
    // the store and never the data set's buffers. It returns column 0 of the first row, or a null
    // QVariant when the query yields no row. params fill ?1, ?2… in order.
    QVariant sqlValue(const QString &sql, const QVariantList &params = {})
    {
        SqliteDatabase other;
        other.open(m_path);
        SqliteStatement stmt(other, sql);
        stmt.bind(params);
        return stmt.step() ? stmt.column(0) : QVariant();
    }
    // The table name is pasted into the SQL as a quoted identifier because SQLite cannot bind
    // identifiers as parameters.
    qint64 sqlCount(const QString &table)
    {
        return sqlValue(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
    }
    // Returns an open Segmento data set sorted by Orden, owned by the caller. Tests rely on it
    // starting on Primero, RecNo 1.
    std::unique_ptr<TDataSet> segmentos()
    {
        auto ds = std::make_unique<TDataSet>(QStringLiteral("tblSegmento"), QStringLiteral("Segmento"), &m_db);
        ds->setRowOrder({QStringLiteral("Orden")});
        ds->Open();
        return ds;
    }

    // The directory lives as long as the test object, so m_path stays valid across all test
    // functions and rows.
    QTemporaryDir m_dir;
    QString m_path;
    SqliteDatabase m_db;

private slots:
    void init()
    {
        // The same path is reused every time, so the old file is removed first and each test
        // starts from only the schema's rows.
        m_path = m_dir.filePath(QStringLiteral("plan.db"));
        QFile::remove(m_path);
        m_db.open(m_path, true);
        // The whole schema, including its INSERTs, runs as one script on the shared connection.
        m_db.exec(QString::fromUtf8(Schema));
    }
    // Closes the connection after each test so the next init can delete and recreate the file.
    void cleanup() { m_db.close(); }

    // moves is a string of letters: F First, N Next, P Prior, L Last. In "FNNNNN", three Next
    // calls reach Cuarto at RecNo 4; the fourth only sets Eof, and the fifth leaves the cursor
    // there too.
    void navigation_data()
    {
        QTest::addColumn<QString>("moves");
        QTest::addColumn<int>("recNo");
        QTest::addColumn<bool>("bof");
        QTest::addColumn<bool>("eof");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << "F" << 1 << true << false << "Primero";
        QTest::newRow("next") << "FN" << 2 << false << false << "Segundo";
        QTest::newRow("next past the end stays on the last") << "FNNNNN" << 4 << false << true << "Cuarto";
        QTest::newRow("last sets eof") << "L" << 4 << false << true << "Cuarto";
        QTest::newRow("prior from last") << "LP" << 3 << false << false << "Tercero";
        QTest::newRow("prior on the first sets bof") << "FP" << 1 << true << false << "Primero";
        QTest::newRow("next clears bof") << "FPN" << 2 << false << false << "Segundo";
    }
    void navigation()
    {
        QFETCH(QString, moves);
        auto ds = segmentos();
        // Letters other than F, N, P and L fall through the switch and are ignored.
        for (QChar move : moves) {
            switch (move.unicode()) {
            case 'F': ds->First(); break;
            case 'N': ds->Next(); break;
            case 'P': ds->Prior(); break;
            case 'L': ds->Last(); break;
            }
        }
        // Moving never changes the row count.
        QCOMPARE(ds->RecordCount(), 4);
        QTEST(ds->RecNo(), "recNo");
        QTEST(ds->Bof(), "bof");
        QTEST(ds->Eof(), "eof");
        QTEST(ds->FieldByName(u"Nombre")->asString(), "name");
    }

    void rowOrderAndLocate()
    {
        auto ds = segmentos();
        QCOMPARE(names(*ds), (QStringList{"Primero", "Segundo", "Tercero", "Cuarto"}));
        QVERIFY(ds->Locate(u"Nombre", QStringLiteral("Tercero")));
        QCOMPARE(ds->RecNo(), 3);
        // Cuarto's stored Valor is 40000, and the double 4.0 matches it, so Locate converts the
        // stored raw amount to units before comparing.
        QVERIFY(ds->Locate(u"Valor", 4.0)); // money compared as an amount
        QCOMPARE(ds->FieldByName(u"Nombre")->asString(), QStringLiteral("Cuarto"));
        // Matching is case-sensitive. A failed Locate leaves the cursor on the row found before
        // it, RecNo 4.
        QVERIFY(!ds->Locate(u"Nombre", QStringLiteral("tercero")));
        QCOMPARE(ds->RecNo(), 4);
        // A value that cannot convert to the column's type makes Locate return false instead of
        // throwing.
        QVERIFY(!ds->Locate(u"Orden", QStringLiteral("no es un número")));
        // Lookup searches Orden for 2 and returns Nombre without moving the cursor, which stays at
        // RecNo 4.
        QCOMPARE(ds->Lookup(u"Orden", 2, u"Nombre").toString(), QStringLiteral("Segundo"));
        QCOMPARE(ds->RecNo(), 4);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->FieldByName(u"NoExiste"));
    }

    void emptyDataSet()
    {
        // Rows are deleted through the connection before the data set opens, so it opens empty.
        m_db.exec(QStringLiteral("DELETE FROM \"Segmento\""));
        auto ds = segmentos();
        QVERIFY(ds->IsEmpty());
        QVERIFY(ds->Bof() && ds->Eof());
        // RecNo is 0 when there is no current row, while Bof and Eof are both set.
        QCOMPARE(ds->RecNo(), 0);
        QVERIFY(ds->FieldByName(u"Nombre")->isNull());
        QVERIFY(ds->GetBookmark().isNull());
        // Delete with no current row is refused with EDatabaseError instead of doing nothing.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->Delete());
        ds->Edit(); // an empty data set inserts instead
        QCOMPARE(ds->State(), TDataSetState::Insert);
    }

    void bookmarks()
    {
        auto ds = segmentos();
        ds->Locate(u"Nombre", QStringLiteral("Tercero"));
        // The bookmark identifies the Tercero row itself, not its position, as the later re-sort
        // shows.
        const TBookmark mark = ds->GetBookmark();
        ds->First();
        QVERIFY(ds->BookmarkValid(mark));
        ds->GotoBookmark(mark);
        QCOMPARE(ds->FieldByName(u"Nombre")->asString(), QStringLiteral("Tercero"));

        // A bookmark survives a re-read and a change of row order.
        ds->Refresh();
        // Changing row order on an open data set re-sorts it by Nombre, moving Tercero from
        // position 3 to 4, yet the bookmark still finds it.
        ds->setRowOrder({QStringLiteral("Nombre")});
        ds->First();
        ds->GotoBookmark(mark);
        QCOMPARE(ds->FieldByName(u"Nombre")->asString(), QStringLiteral("Tercero"));

        // The cursor is on Tercero from the GotoBookmark above, so this deletes the bookmarked
        // row.
        ds->Delete();
        QVERIFY(!ds->BookmarkValid(mark));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->GotoBookmark(mark));
        // A default-constructed bookmark is never valid.
        QVERIFY(!ds->BookmarkValid(TBookmark()));
    }

    void editPostWritesThrough()
    {
        auto ds = segmentos();
        ds->Locate(u"Nombre", QStringLiteral("Segundo"));
        // The key is read before editing so the store can be queried for exactly this row
        // afterwards.
        const qint64 key = ds->FieldByName(u"IdSegmento")->asInteger();
        ds->Edit();
        ds->FieldByName(u"Nombre")->setString(QStringLiteral("Segundo «bis»"));
        // setNull is written as SQL NULL, which the query below checks with isNull.
        ds->FieldByName(u"VarAnual")->setNull();
        QVERIFY(ds->Modified());
        // Post returns the key of the posted row; for an edit it is the unchanged IdSegmento.
        QCOMPARE(ds->Post().toLongLong(), key);
        QCOMPARE(ds->State(), TDataSetState::Browse);
        QCOMPARE(sqlValue(QStringLiteral("SELECT \"Nombre\" FROM \"Segmento\" WHERE \"IdSegmento\" = ?1"), {key}).toString(),
                 QStringLiteral("Segundo «bis»"));
        QVERIFY(sqlValue(QStringLiteral("SELECT \"VarAnual\" FROM \"Segmento\" WHERE \"IdSegmento\" = ?1"), {key}).isNull());
        // Untouched columns keep their stored values.
        QCOMPARE(sqlValue(QStringLiteral("SELECT \"Valor\" FROM \"Segmento\" WHERE \"IdSegmento\" = ?1"), {key}).toLongLong(),
                 20000);
    }

    void insertPostWritesThroughAndKeepsOrder()
    {
        auto ds = segmentos();
        ds->First();
        // Insert places the new row at the cursor's position, before Primero, while it is pending.
        ds->Insert();
        QCOMPARE(ds->RecordCount(), 5); // the new row shows while it is inserted
        ds->FieldByName(u"Nombre")->setString(QStringLiteral("Entre dos"));
        // Orden 2 ties with Segundo, so the position after posting depends on how ties are
        // ordered, as the later comment explains.
        ds->FieldByName(u"Orden")->setInteger(2);
        const QVariant key = ds->Post();
        // Because of AUTOINCREMENT, the newest row holds the largest IdSegmento.
        const qint64 stored = sqlValue(QStringLiteral("SELECT max(\"IdSegmento\") FROM \"Segmento\"")).toLongLong();
        QCOMPARE(key.toLongLong(), stored);
        // After posting, the store-assigned key is also put into the data set's key field.
        QCOMPARE(ds->FieldByName(u"IdSegmento")->asInteger(), stored);
        QCOMPARE(sqlValue(QStringLiteral("SELECT \"Nombre\" FROM \"Segmento\" WHERE \"IdSegmento\" = ?1"), {key}).toString(),
                 QStringLiteral("Entre dos"));
        // Equal Orden keeps store order: after the older "Segundo".
        QCOMPARE(ds->RecNo(), 3);
        QCOMPARE(names(*ds), (QStringList{"Primero", "Segundo", "Entre dos", "Tercero", "Cuarto"}));
    }

    void changedOrdenMovesTheRow()
    {
        auto ds = segmentos();
        ds->First();
        ds->Edit();
        // Orden 10 is above every other Orden (the largest is 5), so after posting the row sorts
        // last and the cursor follows it to RecNo 4.
        ds->FieldByName(u"Orden")->setInteger(10);
        ds->Post();
        QCOMPARE(ds->FieldByName(u"Nombre")->asString(), QStringLiteral("Primero"));
        QCOMPARE(ds->RecNo(), 4);
        QCOMPARE(names(*ds), (QStringList{"Segundo", "Tercero", "Cuarto", "Primero"}));
    }

    void deleteWritesThrough()
    {
        auto ds = segmentos();
        ds->Locate(u"Nombre", QStringLiteral("Cuarto"));
        ds->Delete();
        QCOMPARE(sqlCount(QStringLiteral("Segmento")), 3);
        QCOMPARE(ds->RecordCount(), 3);
        // Deleting the last row leaves the cursor on the new last row.
        QCOMPARE(ds->FieldByName(u"Nombre")->asString(), QStringLiteral("Tercero"));
        ds->First();
        // Deleting the first row leaves the cursor on the row after it, which becomes the new
        // first row.
        ds->Delete();
        QCOMPARE(ds->FieldByName(u"Nombre")->asString(), QStringLiteral("Segundo"));
        QCOMPARE(sqlValue(QStringLiteral("SELECT count(*) FROM \"Segmento\" WHERE \"Nombre\" = 'Primero'")).toLongLong(), 0);
    }

    void cancelDiscards()
    {
        auto ds = segmentos();
        ds->Locate(u"Nombre", QStringLiteral("Segundo"));
        ds->Edit();
        ds->FieldByName(u"Nombre")->setString(QStringLiteral("Cambiado"));
        ds->Cancel();
        QCOMPARE(ds->FieldByName(u"Nombre")->asString(), QStringLiteral("Segundo"));
        // Inserting at Segundo, RecNo 2, adds a pending row; Cancel removes it and puts the cursor
        // back on Segundo.
        ds->Insert();
        ds->FieldByName(u"Nombre")->setString(QStringLiteral("Nuevo"));
        ds->Cancel();
        QCOMPARE(ds->RecordCount(), 4);
        QCOMPARE(ds->RecNo(), 2);
        QCOMPARE(ds->FieldByName(u"Nombre")->asString(), QStringLiteral("Segundo"));
        // The store order is unchanged, showing that neither the cancelled edit nor the cancelled
        // insert reached the file.
        QCOMPARE(sqlValue(QStringLiteral("SELECT group_concat(\"Nombre\") FROM \"Segmento\"")).toString(),
                 QStringLiteral("Tercero,Primero,Cuarto,Segundo"));
    }

    void movingOffAnEditedRow()
    {
        auto ds = segmentos();
        ds->First();
        ds->Edit();
        ds->FieldByName(u"Nombre")->setString(QStringLiteral("Primero editado"));
        ds->Next(); // posts the modified row
        QCOMPARE(ds->State(), TDataSetState::Browse);
        // The row is found by Orden because its name has changed.
        QCOMPARE(sqlValue(QStringLiteral("SELECT \"Nombre\" FROM \"Segmento\" WHERE \"Orden\" = 1")).toString(),
                 QStringLiteral("Primero editado"));
        // Append adds an empty pending row after the last one. No field is set, so it counts as
        // unmodified.
        ds->Append();
        ds->First(); // an unmodified new row is dropped
        QCOMPARE(ds->RecordCount(), 4);
        QCOMPARE(sqlCount(QStringLiteral("Segmento")), 4);
    }

    // A null value and an empty string both count as missing for a required field, and 51
    // characters exceed Nombre's TEXT(50). Each message quotes the display label, not the column
    // name.
    void postRefusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("required empty")
            << "Nombre" << QVariant() << QString::fromUtf8("El campo \"Nombre del segmento\" debe tener un valor");
        QTest::newRow("required empty text")
            << "Nombre" << QVariant(QString()) << QString::fromUtf8("El campo \"Nombre del segmento\" debe tener un valor");
        QTest::newRow("text too long")
            << "Nombre" << QVariant(QString(51, u'x'))
            << QString::fromUtf8("El campo \"Nombre del segmento\" admite como máximo 50 caracteres");
    }
    void postRefusals()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        auto ds = segmentos();
        TField *nombre = ds->FieldByName(u"Nombre");
        nombre->setRequired(true);
        nombre->setDisplayLabel(QStringLiteral("Nombre del segmento"));
        // Each refusal is tried once in Edit and once in Insert (through Append). Orden 7 is set
        // first so the test can check that the other pending edits survive and never reach the
        // store.
        for (TDataSetState state : {TDataSetState::Edit, TDataSetState::Insert}) {
            ds->First();
            // The conditional operator is used only to call one of the two methods.
            state == TDataSetState::Edit ? ds->Edit() : ds->Append();
            ds->FieldByName(u"Orden")->setInteger(7);
            ds->FieldByName(field)->setValue(value);
            try {
                ds->Post();
                QFAIL("the post was accepted");
            } catch (const EDatabaseError &e) {
                QCOMPARE(e.message(), message);
            }
            // A refused Post leaves the data set in the same state with its pending values, so the
            // user can correct them and post again.
            QCOMPARE(ds->State(), state);
            QCOMPARE(ds->FieldByName(u"Orden")->asInteger(), 7); // the edits stay
            ds->Cancel();
        }
        QCOMPARE(sqlCount(QStringLiteral("Segmento")), 4);
        // No row with the marker Orden 7 exists, so neither the refused posts nor the cancels
        // wrote anything.
        QCOMPARE(sqlValue(QStringLiteral("SELECT count(*) FROM \"Segmento\" WHERE \"Orden\" = 7")).toLongLong(), 0);
    }

    void textOfItsSizeAccepted()
    {
        TDataSet ds(QStringLiteral("tblPrecio"), QStringLiteral("Precio"), &m_db);
        // No row order is set, so the test expects to start on the store's first Precio row,
        // IdPrecio 1.
        ds.Open();
        ds.Edit();
        // ".jpeg" is exactly 5 characters and fits TEXT(5). ".jpegx", at 6 characters, is refused
        // at Post and the stored value stays ".jpeg".
        ds.FieldByName(u"LogotipoExt")->setString(QStringLiteral(".jpeg"));
        ds.Post();
        ds.Edit();
        ds.FieldByName(u"LogotipoExt")->setString(QStringLiteral(".jpegx"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Post());
        QCOMPARE(sqlValue(QStringLiteral("SELECT \"LogotipoExt\" FROM \"Precio\" WHERE \"IdPrecio\" = 1")).toString(),
                 QStringLiteral(".jpeg"));
    }

    // Each row names the event whose handler refuses, the action that raises it, and the state set
    // up before the action. The BeforeDelete and BeforePost rows are also run from Edit or Insert.
    void refusalLeavesEverythingAsBefore_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("action");
        QTest::addColumn<TDataSetState>("stateBefore");
        QTest::newRow("BeforeEdit") << "BeforeEdit" << "edit" << TDataSetState::Browse;
        QTest::newRow("BeforeInsert") << "BeforeInsert" << "insert" << TDataSetState::Browse;
        QTest::newRow("OnNewRecord") << "OnNewRecord" << "insert" << TDataSetState::Browse;
        QTest::newRow("BeforeDelete") << "BeforeDelete" << "delete" << TDataSetState::Browse;
        QTest::newRow("BeforeDelete while editing") << "BeforeDelete" << "delete" << TDataSetState::Edit;
        QTest::newRow("BeforePost of an edit") << "BeforePost" << "post" << TDataSetState::Edit;
        QTest::newRow("BeforePost of an insert") << "BeforePost" << "post" << TDataSetState::Insert;
        QTest::newRow("OnValidate") << "OnValidate" << "set" << TDataSetState::Edit;
    }
    void refusalLeavesEverythingAsBefore()
    {
        QFETCH(QString, event);
        QFETCH(QString, action);
        QFETCH(TDataSetState, stateBefore);
        auto ds = segmentos();
        // Every case starts on Segundo. For Edit and Insert, the pending "Pendiente" text makes
        // Modified true before the refused action.
        ds->Locate(u"Nombre", QStringLiteral("Segundo"));
        if (stateBefore == TDataSetState::Edit)
            ds->Edit();
        else if (stateBefore == TDataSetState::Insert)
            ds->Insert();
        if (stateBefore != TDataSetState::Browse)
            ds->FieldByName(u"Nombre")->setString(QStringLiteral("Pendiente"));

        // The generic parameter lets the same throwing handler attach to data set events and to
        // the field's OnValidate.
        auto refuse = [](auto &) { throw EAbort(); };
        Subscription refusal;
        if (event == u"BeforeEdit") refusal = ds->BeforeEdit.subscribe(refuse);
        if (event == u"BeforeInsert") refusal = ds->BeforeInsert.subscribe(refuse);
        // This handler changes a field before refusing, so the text comparison below checks that
        // changes made inside a refused insert are undone too.
        if (event == u"OnNewRecord") refusal = ds->OnNewRecord.subscribe([](TDataSet &d) {
            d.FieldByName(u"Nombre")->setString(QStringLiteral("Por defecto"));
            throw EAbort();
        });
        if (event == u"BeforeDelete") refusal = ds->BeforeDelete.subscribe(refuse);
        if (event == u"BeforePost") refusal = ds->BeforePost.subscribe(refuse);
        if (event == u"OnValidate") refusal = ds->FieldByName(u"Nombre")->OnValidate.subscribe(refuse);

        // Cursor, count, flags, Modified and the field text are recorded before the action so that
        // each one can be compared after the refusal.
        const int recNo = ds->RecNo(), count = ds->RecordCount();
        const QString text = ds->FieldByName(u"Nombre")->asString();
        const bool bof = ds->Bof(), eof = ds->Eof();
        const bool modified = ds->Modified();
        // The observer is attached only after the setup, so it records only what the refused
        // action sends.
        RecordingObserver observer;
        ds->addObserver(&observer);
        try {
            if (action == u"edit") ds->Edit();
            if (action == u"insert") ds->Insert();
            if (action == u"delete") ds->Delete();
            if (action == u"post") ds->Post();
            if (action == u"set") ds->FieldByName(u"Nombre")->setString(QStringLiteral("Rechazado"));
            QFAIL("the action was not refused");
        } catch (const EAbort &) {
        }
        QCOMPARE(ds->State(), stateBefore);
        QCOMPARE(ds->RecNo(), recNo);
        QCOMPARE(ds->RecordCount(), count);
        QCOMPARE(ds->Bof(), bof);
        QCOMPARE(ds->Eof(), eof);
        QCOMPARE(ds->Modified(), modified);
        QCOMPARE(ds->FieldByName(u"Nombre")->asString(), text);
        // A refused action must not notify observers at all.
        QCOMPARE(observer.events, QStringList());
        // The store order is unchanged, so no refused action wrote to the file.
        QCOMPARE(sqlValue(QStringLiteral("SELECT group_concat(\"Nombre\") FROM \"Segmento\"")).toString(),
                 QStringLiteral("Tercero,Primero,Cuarto,Segundo"));
    }

    void storeErrorDuringPost()
    {
        // The trigger aborts only inserts whose Nombre is 'Malo', so the same pending row can
        // succeed once its name changes.
        m_db.exec(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON \"Segmento\" WHEN NEW.\"Nombre\" = 'Malo' "
                                 "BEGIN SELECT RAISE(ABORT, 'rechazado'); END;"));
        auto ds = segmentos();
        ds->Last();
        ds->Append();
        ds->FieldByName(u"Nombre")->setString(QStringLiteral("Malo"));
        // SQLite's abort surfaces as EDatabaseError. The row stays pending in Insert and still
        // counts, giving 5 rows.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->Post());
        QCOMPARE(ds->State(), TDataSetState::Insert);
        QCOMPARE(ds->RecordCount(), 5);
        ds->FieldByName(u"Nombre")->setString(QStringLiteral("Bueno"));
        ds->Post();
        // The retried post still shows 5 rows in both the data set and the store, so the failed
        // attempt left no duplicate or orphan row.
        QCOMPARE(ds->RecordCount(), 5);
        QCOMPARE(sqlCount(QStringLiteral("Segmento")), 5);
        QCOMPARE(ds->FieldByName(u"Nombre")->asString(), QStringLiteral("Bueno"));
    }

    void editOfARowDeletedBehindItsBack()
    {
        auto ds = segmentos();
        ds->First();
        ds->Edit();
        ds->FieldByName(u"Nombre")->setString(QStringLiteral("Huérfano"));
        // The row is deleted through the shared connection while the data set still holds it in
        // Edit.
        m_db.exec(QStringLiteral("DELETE FROM \"Segmento\" WHERE \"Orden\" = 1"));
        // Post cannot find the row to update and throws; the data set stays in Edit rather than
        // losing the pending change.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->Post());
        QCOMPARE(ds->State(), TDataSetState::Edit);
        ds->Cancel();
        ds->Refresh();
        // Only a Refresh after Cancel drops the vanished row, leaving 3.
        QCOMPARE(ds->RecordCount(), 3);
    }

    void fieldSetterRefusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        // SMALLINT cannot hold 40000. "2,5" is a comma decimal, and any fraction is refused for an
        // integer field.
        QTest::newRow("smallint out of range") << "Orden" << QVariant(40000);
        QTest::newRow("not an integer") << "Orden" << QVariant(QStringLiteral("dos"));
        QTest::newRow("integer with decimals") << "Orden" << QVariant(QStringLiteral("2,5"));
        QTest::newRow("not a number") << "VarAnual" << QVariant(QStringLiteral("mucho"));
        QTest::newRow("not money") << "Valor" << QVariant(QStringLiteral("1.2.3,x"));
        // Amounts are kept within ±10^12 units, so that no plan sum overflows.
        QTest::newRow("money past the range") << "Valor" << QVariant(QStringLiteral("1000000000000,5"));
        // 1e30 is beyond what a 64-bit raw amount can hold, so it fails before any range check.
        QTest::newRow("money past 64 bits") << "Valor" << QVariant(1e30);
        // -2000000000000 whole units lies outside ±10^12.
        QTest::newRow("whole money past the range") << "Valor" << QVariant(qint64(-2000000000000));
        // Double fields are held to the same ±10^12 limit.
        QTest::newRow("decimal past the range") << "VarAnual" << QVariant(2e12);
        // An AUTOINCREMENT key cannot be set by hand.
        QTest::newRow("autoincrement key") << "IdSegmento" << QVariant(99);
    }
    void fieldSetterRefusals()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        auto ds = segmentos();
        ds->First();
        TField *f = ds->FieldByName(field);
        // The first attempt is outside Edit and is refused for that reason alone, before the value
        // is considered.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, f->setValue(value)); // not editing
        ds->Edit();
        const QVariant before = f->value();
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, f->setValue(value));
        // A refused setter leaves the old value in place and does not mark the row modified.
        QCOMPARE(f->value(), before);
        QVERIFY(!ds->Modified());
    }

    void masterDetail()
    {
        TDataSet master(QStringLiteral("tblDepartamento"), QStringLiteral("Departamento"), &m_db);
        TDataSet detail(QStringLiteral("tblPosicion"), QStringLiteral("Posición"), &m_db);
        // Ordering by IdDepartamento keeps each department's positions in store order, for example
        // Jefe de ventas (IdPosición 1) before Comercial (IdPosición 3).
        detail.setRowOrder({QStringLiteral("IdDepartamento")});
        // Links the detail to the master's current row through IdDepartamento in both tables.
        detail.setMasterLink(&master, QStringLiteral("IdDepartamento"), QStringLiteral("IdDepartamento"));
        detail.Open();
        QVERIFY(detail.IsEmpty()); // the master is closed
        master.Open();
        // Opening the master moves it to Ventas, IdDepartamento 1, and the detail refills without
        // an explicit call.
        QCOMPARE(names(detail), (QStringList{"Jefe de ventas", "Comercial"}));
        master.Next();
        QCOMPARE(names(detail), (QStringList{"Oficial", "Aprendiz"}));
        // The master is now on Vacío, id 3, which has no positions.
        master.Next();
        QVERIFY(detail.IsEmpty());

        // A row inserted through the detail receives the master's key, and
        // the store assigns the INTEGER PRIMARY KEY.
        detail.Append();
        detail.FieldByName(u"Nombre")->setString(QStringLiteral("Becario"));
        // The detail's Post returns the store-assigned IdPosición, which the query below uses.
        const QVariant key = detail.Post();
        QVERIFY(!key.isNull());
        // IdDepartamento was never set by hand; it is 3 because the master sits on Vacío.
        QCOMPARE(sqlValue(QStringLiteral("SELECT \"IdDepartamento\" FROM \"Posición\" WHERE \"IdPosición\" = ?1"), {key})
                     .toLongLong(),
                 3);

        // The detail follows the master while the master's controls are
        // disabled, so a walk deletes exactly the master's rows.
        master.First();
        master.DisableControls();
        // The master moves to Taller even though its controls are disabled, and the detail must
        // still follow before the loop deletes from it.
        master.Next();
        detail.First();
        // Deleting until empty removes only Taller's two positions, as the store contents below
        // show.
        while (!detail.IsEmpty())
            detail.Delete();
        master.EnableControls();
        QCOMPARE(sqlValue(QStringLiteral("SELECT group_concat(\"Nombre\") FROM \"Posición\"")).toString(),
                 QStringLiteral("Jefe de ventas,Comercial,Becario"));
        master.First();
        // Back on Ventas, the detail again shows that department's two positions.
        QCOMPARE(detail.RecordCount(), 2);
    }

    void detailCatchesUpOnceAfterAWalkOfItsMaster()
    {
        TDataSet master(QStringLiteral("tblDepartamento"), QStringLiteral("Departamento"), &m_db);
        TDataSet detail(QStringLiteral("tblPosicion"), QStringLiteral("Posición"), &m_db);
        detail.setRowOrder({QStringLiteral("IdDepartamento")});
        detail.setMasterLink(&master, QStringLiteral("IdDepartamento"), QStringLiteral("IdDepartamento"));
        master.Open();
        detail.Open();
        RecordingObserver observer;
        detail.addObserver(&observer);
        int scrolls = 0;
        // scrolls counts the detail's AfterScroll events, which the observer does not see.
        const Subscription counting = detail.AfterScroll.subscribe([&scrolls](TDataSet &) { ++scrolls; });

        // A walk of the master with its controls disabled leaves the detail
        // alone at every step...
        master.DisableControls();
        // The empty loop body walks the master to Eof while the detail is meant to stay untouched.
        for (master.First(); !master.Eof(); master.Next()) {
        }
        master.First();
        // The walk ends on Taller, IdDepartamento 2.
        master.Next();
        QCOMPARE(observer.events, QStringList());
        QCOMPARE(scrolls, 0);
        // ...and the detail is rebuilt once, on the master's last row, when
        // the controls come back.
        master.EnableControls();
        // The detail sends exactly one "changed" and one AfterScroll for the whole walk.
        QCOMPARE(observer.events, QStringList{"changed"});
        QCOMPARE(scrolls, 1);
        QCOMPARE(names(detail), (QStringList{"Oficial", "Aprendiz"}));

        // Back where it was: nothing to rebuild.
        observer.events.clear();
        master.DisableControls();
        // The master ends on Taller again, the same key the detail already shows, so re-enabling
        // has nothing to rebuild.
        master.First();
        master.Next();
        master.EnableControls();
        QCOMPARE(observer.events, QStringList());
        // observer was declared after detail and so is destroyed first; it is detached here while
        // still alive.
        detail.removeObserver(&observer);
    }

    void detailOfAnInsertedMaster()
    {
        TDataSet master(QStringLiteral("tblDepartamento"), QStringLiteral("Departamento"), &m_db);
        TDataSet detail(QStringLiteral("tblPosicion"), QStringLiteral("Posición"), &m_db);
        detail.setMasterLink(&master, QStringLiteral("IdDepartamento"), QStringLiteral("IdDepartamento"));
        master.Open();
        detail.Open();
        master.Append();
        // An appended but unposted master has no key yet, so its detail is empty.
        QVERIFY(detail.IsEmpty());
        master.FieldByName(u"Nombre")->setString(QStringLiteral("Nuevo"));
        const QVariant key = master.Post();
        detail.Append();
        detail.FieldByName(u"Nombre")->setString(QStringLiteral("Primero del nuevo"));
        // After the master's post the detail uses the new key, and the appended row stores it.
        detail.Post();
        QCOMPARE(sqlValue(QStringLiteral("SELECT \"IdDepartamento\" FROM \"Posición\" WHERE \"Nombre\" = 'Primero del nuevo'"))
                     .toLongLong(),
                 key.toLongLong());
    }

    void lookupField()
    {
        TDataSet segmento(QStringLiteral("tblSegmento"), QStringLiteral("Segmento"), &m_db);
        TDataSet precio(QStringLiteral("tblPrecio"), QStringLiteral("Precio"), &m_db);
        // The lookup reads Precio's IdSegmento, finds that key in segmento's IdSegmento, and shows
        // that row's Nombre. The field is added before Open.
        TFieldDef def;
        def.name = QStringLiteral("Segmento");
        def.kind = TFieldKind::Lookup;
        def.size = 50;
        def.keyField = QStringLiteral("IdSegmento");
        def.lookupDataSet = &segmento;
        def.lookupKeyField = QStringLiteral("IdSegmento");
        def.lookupResultField = QStringLiteral("Nombre");
        TField *lookup = precio.addField(def);
        segmento.Open();
        precio.Open();
        QCOMPARE(precio.FieldCount(), 7); // the table's six columns, then the lookup
        // The first Precio row has IdSegmento 2, and segment 2 is Primero in insertion order.
        QCOMPARE(lookup->asString(), QStringLiteral("Primero"));
        precio.Next();
        QVERIFY(lookup->isNull()); // no key

        // A renamed segment shows at once.
        segmento.Locate(u"IdSegmento", 2);
        segmento.Edit();
        segmento.FieldByName(u"Nombre")->setString(QStringLiteral("Renombrado"));
        segmento.Post();
        precio.First();
        QCOMPARE(lookup->displayText(), QStringLiteral("Renombrado"));

        // Picking a name sets the key.
        precio.Edit();
        // Setting the shown name searches segmento by Nombre and writes its key into IdSegmento:
        // Cuarto has id 3.
        lookup->setString(QStringLiteral("Cuarto"));
        QCOMPARE(precio.FieldByName(u"IdSegmento")->asInteger(), 3);
        QCOMPARE(lookup->asString(), QStringLiteral("Cuarto"));
        // A name not found among the segments is refused.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, lookup->setString(QStringLiteral("Ninguno")));
        precio.Post();
        QCOMPARE(sqlValue(QStringLiteral("SELECT \"IdSegmento\" FROM \"Precio\" WHERE \"IdPrecio\" = 1")).toLongLong(), 3);
    }

    void calculatedField_data()
    {
        QTest::addColumn<int>("capitulo");
        QTest::addColumn<int>("sub");
        QTest::addColumn<int>("subSub");
        QTest::addColumn<QString>("text");
        // Only non-zero parts are appended, but when SubSubCapítulo is set the zero SubCapítulo
        // still appears, as in 2, 0, 5 giving "2.0.5"; 2, 3, 0 gives "2.3".
        QTest::newRow("subsection") << 2 << 0 << 5 << "2.0.5";
        QTest::newRow("section") << 2 << 3 << 0 << "2.3";
        QTest::newRow("chapter") << 2 << 0 << 0 << "2";
    }
    void calculatedField()
    {
        QFETCH(int, capitulo);
        QFETCH(int, sub);
        QFETCH(int, subSub);
        TDataSet ds(QStringLiteral("tblCapitulo"), QStringLiteral("Capítulo"), &m_db);
        TFieldDef def;
        def.name = QStringLiteral("CapituloTexto");
        def.kind = TFieldKind::Calculated;
        def.type = TFieldType::Text;
        def.size = 8;
        TField *texto = ds.addField(def);
        // Assigned as a single callback, not subscribed. It is the only place that may set the
        // calculated field.
        ds.OnCalcFields = [](TDataSet &d) {
            const qint64 c = d.FieldByName(u"Capítulo")->asInteger();
            const qint64 s = d.FieldByName(u"SubCapítulo")->asInteger();
            const qint64 ss = d.FieldByName(u"SubSubCapítulo")->asInteger();
            QString text = QString::number(c);
            if (ss != 0)
                text += QStringLiteral(".%1.%2").arg(s).arg(ss);
            else if (s != 0)
                text += QStringLiteral(".%1").arg(s);
            d.FieldByName(u"CapituloTexto")->setString(text);
        };
        // The row is inserted before Open, after the schema's only Capítulo row, and ds has no row
        // order, so Last reaches it.
        m_db.execParams(QStringLiteral("INSERT INTO \"Capítulo\" (\"Capítulo\", \"SubCapítulo\", \"SubSubCapítulo\") "
                                       "VALUES (?1, ?2, ?3)"),
                        {capitulo, sub, subSub});
        ds.Open();
        // The schema's chapter 1, 0, 0 gives "1".
        QCOMPARE(texto->asString(), QStringLiteral("1"));
        ds.Last();
        QTEST(texto->asString(), "text");
        // Setting a calculated field directly, outside OnCalcFields, is refused.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, texto->setString(QStringLiteral("9")));

        // Recalculated as the row is edited.
        ds.Edit();
        ds.FieldByName(u"Capítulo")->setInteger(7);
        // Only the leading 7 is checked because the rest depends on the data row.
        QVERIFY(texto->asString().startsWith(u'7'));
        // Cancel restores the stored values, and the text is calculated again from them.
        ds.Cancel();
        QTEST(texto->asString(), "text");
    }

    void staticSnapshot_data()
    {
        QTest::addColumn<bool>("snapshot");
        QTest::newRow("static snapshot") << true;
        QTest::newRow("live") << false;
    }
    // The data set's own post ("Propio") shows in both modes. The UPDATE made outside the data set
    // ("Ajeno") shows after Refresh only in live mode, and in both modes after Close and Open.
    void staticSnapshot()
    {
        QFETCH(bool, snapshot);
        auto ds = std::make_unique<TDataSet>(QStringLiteral("tblSegmento"), QStringLiteral("Segmento"), &m_db);
        ds->setStaticSnapshot(snapshot);
        ds->setRowOrder({QStringLiteral("Orden")});
        ds->Open();
        ds->First();
        ds->Edit();
        ds->FieldByName(u"Nombre")->setString(QStringLiteral("Propio"));
        ds->Post();
        m_db.exec(QStringLiteral("UPDATE \"Segmento\" SET \"Nombre\" = 'Ajeno' WHERE \"Orden\" = 2"));
        ds->Refresh();
        const QStringList expected = snapshot ? QStringList{"Propio", "Segundo", "Tercero", "Cuarto"}
                                              : QStringList{"Propio", "Ajeno", "Tercero", "Cuarto"};
        QCOMPARE(names(*ds), expected);
        ds->Close();
        ds->Open();
        QCOMPARE(names(*ds), (QStringList{"Propio", "Ajeno", "Tercero", "Cuarto"}));
    }

    void refreshKeepsTheCurrentRow()
    {
        auto ds = segmentos();
        ds->Locate(u"Nombre", QStringLiteral("Tercero"));
        // Cero with Orden 0 sorts first, which moves Tercero from RecNo 3 to 4.
        m_db.exec(QStringLiteral("INSERT INTO \"Segmento\" (\"Nombre\", \"Orden\") VALUES ('Cero', 0)"));
        // Refresh stays on Tercero at its new position rather than staying at position 3.
        ds->Refresh();
        QCOMPARE(ds->FieldByName(u"Nombre")->asString(), QStringLiteral("Tercero"));
        QCOMPARE(ds->RecNo(), 4);
        m_db.exec(QStringLiteral("DELETE FROM \"Segmento\" WHERE \"Nombre\" = 'Tercero'"));
        ds->Refresh();
        QCOMPARE(ds->RecNo(), 4); // same position when the row is gone
        // With Tercero gone, position 4 now holds Cuarto.
        QCOMPARE(ds->FieldByName(u"Nombre")->asString(), QStringLiteral("Cuarto"));
    }

    void refreshInAfterPost()
    {
        auto ds = segmentos();
        int posts = 0;
        // Refreshing inside AfterPost is allowed; the count of 1 shows that it does not run the
        // post handlers again.
        const Subscription refreshing = ds->AfterPost.subscribe([&posts](TDataSet &d) {
            ++posts;
            d.Refresh();
        });
        ds->Append();
        ds->FieldByName(u"Nombre")->setString(QStringLiteral("Quinto"));
        ds->FieldByName(u"Orden")->setInteger(6);
        ds->Post();
        QCOMPARE(posts, 1);
        QCOMPARE(ds->FieldByName(u"Nombre")->asString(), QStringLiteral("Quinto"));
        // Orden 6 is the largest value, so the new row sorts last, at 5, and the cursor stays on
        // it after Refresh.
        QCOMPARE(ds->RecNo(), 5);
    }

    void eventOrder()
    {
        auto ds = segmentos();
        QStringList log;
        std::vector<Subscription> logging;
        logging.push_back(ds->BeforeInsert.subscribe([&](TDataSet &d) {
            d.Last(); // a rule may move in its before-insert handler
            log << QStringLiteral("BeforeInsert");
        }));
        logging.push_back(ds->OnNewRecord.subscribe([&](TDataSet &d) {
            // A default set in OnNewRecord is on Orden, not Nombre, so it does not fire Nombre's
            // OnChange.
            d.FieldByName(u"Orden")->setInteger(6);
            log << QStringLiteral("OnNewRecord");
        }));
        // Builds a handler that logs a fixed name; name is captured by value so each handler keeps
        // its own.
        const auto logAs = [&log](const QString &name) { return [&log, name](TDataSet &) { log << name; }; };
        logging.push_back(ds->AfterInsert.subscribe(logAs(QStringLiteral("AfterInsert"))));
        logging.push_back(ds->BeforePost.subscribe(logAs(QStringLiteral("BeforePost"))));
        logging.push_back(ds->AfterPost.subscribe(logAs(QStringLiteral("AfterPost"))));
        logging.push_back(ds->BeforeDelete.subscribe(logAs(QStringLiteral("BeforeDelete"))));
        logging.push_back(ds->AfterDelete.subscribe(logAs(QStringLiteral("AfterDelete"))));
        logging.push_back(ds->FieldByName(u"Nombre")->OnChange.subscribe(
            [&](TField &f) { log << QStringLiteral("OnChange ") + f.asString(); }));
        ds->First();
        // Subscribed after First, so the opening move is not logged.
        logging.push_back(ds->AfterScroll.subscribe(logAs(QStringLiteral("AfterScroll"))));
        ds->Insert();
        QVERIFY(!ds->Modified()); // defaults alone do not make a row modified
        ds->FieldByName(u"Nombre")->setString(QStringLiteral("Nuevo"));
        ds->Post();
        ds->Delete();
        // The first AfterScroll comes from the Last inside BeforeInsert, which runs before that
        // handler logs. The insert then scrolls to the new row. Post does not scroll, and Delete
        // ends with a scroll to the row that takes its place.
        QCOMPARE(log, (QStringList{"AfterScroll", "BeforeInsert", "OnNewRecord", "AfterInsert", "AfterScroll",
                                   "OnChange Nuevo", "BeforePost", "AfterPost", "BeforeDelete", "AfterDelete",
                                   "AfterScroll"}));
        // The inserted row, found by its default Orden 6, was deleted again in the store.
        QCOMPARE(sqlValue(QStringLiteral("SELECT count(*) FROM \"Segmento\" WHERE \"Orden\" = 6")).toLongLong(), 0);
    }

    // An edit of several steps through data sets: what a rolled-back scope
    // wrote is gone from the store and from the data sets, a static
    // snapshot's rows included; a nested scope that commits hands what it
    // wrote to the enclosing one.
    void transactionShowsStoreAgain_data()
    {
        QTest::addColumn<QString>("scopes");
        QTest::addColumn<QString>("segment");     // name of the first segment afterwards
        QTest::addColumn<int>("departments");     // departments afterwards
        // outer: both steps in one scope that fails; inner-*: the rename in a
        // nested scope, the delete in the enclosing one.
        QTest::newRow("outer fails") << "outer" << "Primero" << 3;
        QTest::newRow("outer commits") << "outer-commit" << "Renombrado" << 2;
        QTest::newRow("inner fails, outer commits") << "inner-fails" << "Primero" << 2;
        QTest::newRow("inner commits, outer fails") << "inner-commits" << "Primero" << 3;
    }

    // Traces: "outer" throws after the rename and the delete, so both are rolled back (Primero,
    // 3). "outer-commit" keeps both (Renombrado, 2). In "inner-fails", the rename's scope ends
    // uncommitted and only the delete survives (Primero, 2). In "inner-commits", the committed
    // rename passes to outer, which then fails (Primero, 3).
    void transactionShowsStoreAgain()
    {
        QFETCH(QString, scopes);
        QFETCH(QString, segment);
        QFETCH(int, departments);
        auto segs = segmentos();
        TDataSet deps(QStringLiteral("tblDepartamento"), QStringLiteral("Departamento"), &m_db);
        // The departments are a static snapshot, yet the test expects their row count to follow
        // the store after a rollback.
        deps.setStaticSnapshot(true);
        deps.Open();
        const auto rename = [&] {
            segs->First();
            segs->Edit();
            segs->FieldByName(u"Nombre")->setString(QStringLiteral("Renombrado"));
            segs->Post();
        };
        try {
            PlanEdit outer(m_db);
            if (scopes.startsWith(u"inner")) {
                PlanEdit inner(m_db);
                rename();
                if (scopes == u"inner-commits")
                    inner.commit();
            } else {
                rename();
            }
            deps.First();
            deps.Delete();
            // A pending edit when the scope fails is dropped.
            segs->Last();
            segs->Edit();
            segs->FieldByName(u"Nombre")->setString(QStringLiteral("Pendiente"));
            // The throw happens while segs is in Edit with a pending change; afterwards it is
            // expected back in Browse.
            if (scopes == u"outer" || scopes == u"inner-commits")
                throw EAbort();
            // On the committing paths the pending edit is cancelled before commit, so it never
            // reaches the store.
            segs->Cancel();
            outer.commit();
        } catch (const EAbort &) {
        }

        QCOMPARE(sqlValue(QStringLiteral("SELECT Nombre FROM Segmento WHERE Orden = 1")).toString(), segment);
        QCOMPARE(sqlCount(QStringLiteral("Departamento")), departments);
        QCOMPARE(segs->State(), TDataSetState::Browse);
        QCOMPARE(names(*segs), (QStringList{segment, "Segundo", "Tercero", "Cuarto"}));
        QCOMPARE(deps.RecordCount(), departments);
        // No path adds or removes a segment.
        QCOMPARE(sqlCount(QStringLiteral("Segmento")), 4);
    }

    void observersSilentWhileDisabled()
    {
        auto ds = segmentos();
        RecordingObserver observer;
        ds->addObserver(&observer);
        ds->Next();
        // A single Next sends exactly one "scrolled".
        QCOMPARE(observer.events, QStringList{"scrolled"});
        observer.events.clear();

        ds->DisableControls();
        // Disabling counts up, so two calls need two EnableControls before notifications resume.
        ds->DisableControls();
        QVERIFY(ds->ControlsDisabled());
        ds->Next();
        ds->Edit();
        ds->FieldByName(u"Nombre")->setString(QStringLiteral("Silencio"));
        ds->Post();
        ds->Append();
        ds->Cancel();
        ds->EnableControls();
        // After only one of the two enables, controls stay disabled and the observer has still
        // received nothing.
        QVERIFY(ds->ControlsDisabled());
        QCOMPARE(observer.events, QStringList());
        ds->EnableControls();
        QVERIFY(!ds->ControlsDisabled());
        // All suppressed activity is reported as one "changed" once the count reaches zero.
        QCOMPARE(observer.events, QStringList{"changed"});

        observer.events.clear();
        ds->Edit();
        ds->FieldByName(u"Nombre")->setString(QStringLiteral("Visible"));
        // Edit sends "state", and the field change sends "record".
        QCOMPARE(observer.events, (QStringList{"state", "record"}));
        ds->removeObserver(&observer);
        ds->Post();
        // After removal the Post reaches this observer no more, so only the earlier two events
        // remain.
        QCOMPARE(observer.events.size(), 2);
    }

    void moneyRoundTrip_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::newRow("setMoney") << "money";
        QTest::newRow("setFloat") << "float";
        QTest::newRow("setString with a point") << "point";
        QTest::newRow("setString with a comma") << "comma";
        QTest::newRow("setValue double") << "value";
    }
    void moneyRoundTrip()
    {
        QFETCH(QString, setter);
        auto ds = segmentos();
        ds->First();
        ds->Edit();
        TField *valor = ds->FieldByName(u"Valor");
        QCOMPARE(valor->dataType(), TFieldType::Money);
        // The raw amount 10327972 is 1032.7972 units: four decimal places. Every setter must reach
        // that same raw value.
        if (setter == u"money") valor->setMoney(Money::fromRaw(10327972));
        if (setter == u"float") valor->setFloat(1032.7972);
        if (setter == u"point") valor->setString(QStringLiteral("1032.7972"));
        // Period thousands separators, a decimal comma and a trailing currency sign are all
        // accepted and parse to 1032.7972.
        if (setter == u"comma") valor->setString(QStringLiteral("1.032,7972 €"));
        if (setter == u"value") valor->setValue(QVariant(1032.7972));
        ds->Post();
        // The amount is stored as the SQLite integer 10327972, not as a real.
        QCOMPARE(sqlValue(QStringLiteral("SELECT typeof(\"Valor\") || ':' || \"Valor\" FROM \"Segmento\" WHERE \"Orden\" = 1"))
                     .toString(),
                 QStringLiteral("integer:10327972"));
        ds->Close();
        ds->Open();
        QCOMPARE(valor->asMoney().raw(), 10327972);
        QCOMPARE(valor->asString(), QStringLiteral("1032.7972"));
        QCOMPARE(valor->value().toDouble(), 1032.7972);
        // asInteger rounds 1032.7972 up to 1033.
        QCOMPARE(valor->asInteger(), 1033);
    }

    void derivedFieldTypes()
    {
        TDataSet precio(QStringLiteral("tblPrecio"), QStringLiteral("Precio"), &m_db);
        precio.Open();
        // AUTOINCREMENT makes the key AutoInc and the data set's key field, while IdPosición, an
        // INTEGER PRIMARY KEY without it, reads as plain Integer.
        QCOMPARE(precio.FieldByName(u"IdPrecio")->dataType(), TFieldType::AutoInc);
        QCOMPARE(precio.keyField(), precio.FieldByName(u"IdPrecio"));
        QCOMPARE(precio.FieldByName(u"Compra")->dataType(), TFieldType::Money);
        QCOMPARE(precio.FieldByName(u"IVA")->dataType(), TFieldType::Double);
        QCOMPARE(precio.FieldByName(u"LogotipoExt")->dataType(), TFieldType::Text);
        QCOMPARE(precio.FieldByName(u"LogotipoExt")->size(), 5);
        QCOMPARE(precio.FieldByName(u"Activo")->dataType(), TFieldType::Boolean);
        TDataSet capitulo(QStringLiteral("tblCapitulo"), QStringLiteral("Capítulo"), &m_db);
        capitulo.Open();
        QCOMPARE(capitulo.FieldByName(u"SubCapítulo")->dataType(), TFieldType::SmallInt);
        QCOMPARE(capitulo.FieldByName(u"TextoRVF")->dataType(), TFieldType::Blob);
        TDataSet posicion(QStringLiteral("tblPosicion"), QStringLiteral("Posición"), &m_db);
        posicion.Open();
        QCOMPARE(posicion.FieldByName(u"IdPosición")->dataType(), TFieldType::Integer);

        // Typed reading and display of one row.
        QCOMPARE(precio.FieldByName(u"Compra")->asString(), QStringLiteral("12.5"));
        QCOMPARE(precio.FieldByName(u"IVA")->asFloat(), 21.0);
        precio.Edit();
        // "Sí" is accepted for a YESNO field and stored as 1.
        precio.FieldByName(u"Activo")->setString(QStringLiteral("Sí"));
        QCOMPARE(precio.FieldByName(u"Activo")->displayText(), QStringLiteral("Sí"));
        // "7,5%" parses to 7.5: the comma is a decimal separator and the percent sign is ignored.
        precio.FieldByName(u"IVA")->setString(QStringLiteral("7,5%"));
        precio.Post();
        QCOMPARE(sqlValue(QStringLiteral("SELECT \"Activo\" FROM \"Precio\" WHERE \"IdPrecio\" = 1")).toLongLong(), 1);
        QCOMPARE(sqlValue(QStringLiteral("SELECT \"IVA\" FROM \"Precio\" WHERE \"IdPrecio\" = 1")).toDouble(), 7.5);
    }

    void tableWithoutKey()
    {
        TDataSet version(QStringLiteral("tblVersion"), QStringLiteral("Versión"), &m_db);
        version.Open();
        // The table has no primary key, so the data set has no key field.
        QVERIFY(version.keyField() == nullptr);
        QCOMPARE(version.FieldByName(u"Archivo")->asString(), QStringLiteral("3.0"));
        version.Edit();
        version.FieldByName(u"Programa")->setString(QStringLiteral("3.0.0.1"));
        // Editing still updates the table's only row; the count below shows that no second row was
        // inserted.
        version.Post();
        QCOMPARE(sqlValue(QStringLiteral("SELECT \"Programa\" || '/' || \"Archivo\" FROM \"Versión\"")).toString(),
                 QStringLiteral("3.0.0.1/3.0"));
        QCOMPARE(sqlCount(QStringLiteral("Versión")), 1);
    }

    void explicitFieldsAndFormats()
    {
        TDataSet ds(QStringLiteral("tblSegmento"), QStringLiteral("Segmento"), &m_db);
        TFieldDef nombre;
        nombre.name = QStringLiteral("Nombre");
        nombre.required = true;
        // Once fields are added explicitly, only those are loaded. Nombre's type comes from the
        // table, and required is set.
        ds.addField(nombre);
        TFieldDef var;
        var.name = QStringLiteral("VarAnual");
        var.displayLabel = QStringLiteral("Variación");
        var.displayFormat = QStringLiteral("##0.00%");
        var.editFormat = QStringLiteral("0.00");
        TField *variacion = ds.addField(var);
        // Adding a second field with the same name is refused.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.addField(var));
        ds.setRowOrder({QStringLiteral("Nombre")});
        ds.Open();
        QCOMPARE(ds.FieldCount(), 2);
        // Valor is a table column but not one of the explicit fields, so FindField returns nullptr
        // without throwing.
        QVERIFY(ds.FindField(u"Valor") == nullptr);
        QCOMPARE(variacion->dataType(), TFieldType::Double);
        QCOMPARE(variacion->displayLabel(), QStringLiteral("Variación"));
        ds.First(); // "Cuarto": no variation
        // A null value shows as empty text.
        QCOMPARE(variacion->displayText(), QString());
        ds.Next(); // "Primero": 1.5
        // The default formatter ignores the display format and shows 1.5.
        QCOMPARE(variacion->displayText(), QStringLiteral("1.5"));
        // A custom formatter receives the value and the mask: displayFormat for displayText and
        // editFormat for editText.
        ds.setNumberFormatter([](double v, const QString &mask) -> QString { return mask + u'|' + QString::number(v); });
        QCOMPARE(variacion->displayText(), QStringLiteral("##0.00%|1.5"));
        QCOMPARE(variacion->editText(), QStringLiteral("0.00|1.5"));
        // An empty function restores the default formatting.
        ds.setNumberFormatter({});

        // Inserting through explicit fields leaves the other columns empty.
        ds.Append();
        ds.FieldByName(u"Nombre")->setString(QStringLiteral("Solo nombre"));
        ds.Post();
        // Valor was never one of the fields, so the insert leaves it NULL.
        QVERIFY(sqlValue(QStringLiteral("SELECT \"Valor\" FROM \"Segmento\" WHERE \"Nombre\" = 'Solo nombre'")).isNull());
    }

    void filter()
    {
        auto ds = segmentos();
        // fromUnits(2) is raw 20000, so only Primero, at raw 10000, is excluded.
        ds->setFilter([](TDataSet &d) { return d.FieldByName(u"Valor")->asMoney() >= Money::fromUnits(2); });
        ds->setFiltered(true);
        QCOMPARE(names(*ds), (QStringList{"Segundo", "Tercero", "Cuarto"}));
        ds->setFiltered(false);
        // Turning the filter off brings back all four rows.
        QCOMPARE(ds->RecordCount(), 4);
    }

    void openErrors()
    {
        TDataSet missing(QStringLiteral("tblNada"), QStringLiteral("Nada"), &m_db);
        // Opening a missing table throws and leaves the data set inactive.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, missing.Open());
        QVERIFY(!missing.Active());
        TDataSet badOrder(QStringLiteral("tblSegmento"), QStringLiteral("Segmento"), &m_db);
        badOrder.setRowOrder({QStringLiteral("Posicion")});
        // An unknown column in the row order is refused at Open, not at setRowOrder.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, badOrder.Open());
        TDataSet noConnection(QStringLiteral("tblSegmento"), QStringLiteral("Segmento"));
        // A data set built without a database refuses Open, and navigating it afterwards throws
        // too.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, noConnection.Open());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, noConnection.First());
    }
};

// Runs the tests without a GUI application; the moc include below is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
