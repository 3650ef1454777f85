// The grid model over a real data set: texts read row by row on demand
// without moving the data set, following row order, filters, masters,
// lookups, edits and inserts.

#include "datasetmodel.h"
#include "sqlitedb.h"
#include "tdataset.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char *const Schema = R"(
CREATE TABLE "Departamento" ("IdDepartamento" INTEGER PRIMARY KEY AUTOINCREMENT, "Nombre" TEXT(50),
    "Orden" SMALLINT);
CREATE TABLE "Posición" ("IdPosición" INTEGER PRIMARY KEY AUTOINCREMENT, "IdDepartamento" INTEGER,
    "Nombre" TEXT(50), "SueldoBruto" CURRENCY, "Orden" SMALLINT);
INSERT INTO "Departamento" ("Nombre", "Orden") VALUES ('Ventas', 2), ('Taller', 1), ('Vacío', 3);
INSERT INTO "Posición" ("IdDepartamento", "Nombre", "SueldoBruto", "Orden") VALUES
    (1, 'Jefe de ventas', 200000000, 3), (2, 'Oficial', 140000000, 1), (1, 'Comercial', 15000000, 2),
    (2, 'Aprendiz', NULL, 4);
)";

// Records every notification a view would receive.
class RecordingObserver : public IDataSetObserver {
public:
    void dataSetChanged(TDataSet *) override { events << QStringLiteral("changed"); }
    void recordChanged(TDataSet *, TField *) override { events << QStringLiteral("record"); }
    void scrolled(TDataSet *) override { events << QStringLiteral("scrolled"); }
    void stateChanged(TDataSet *) override { events << QStringLiteral("state"); }
    QStringList events;
};

// Every row of a column as the grid shows it, or as an editor starts.
QStringList columnTexts(const DataSetModel &model, int column, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << model.data(model.index(r, column), role).toString();
    return texts;
}

} // namespace

class TestDataSetModel : public QObject {
    Q_OBJECT

private:
    // Posición in Orden order, with the department's name looked up.
    void openPositions(TDataSet &departments, TDataSet &positions)
    {
        TFieldDef def;
        def.name = QStringLiteral("Departamento");
        def.kind = TFieldKind::Lookup;
        def.size = 50;
        def.keyField = QStringLiteral("IdDepartamento");
        def.lookupDataSet = &departments;
        def.lookupKeyField = QStringLiteral("IdDepartamento");
        def.lookupResultField = QStringLiteral("Nombre");
        positions.addField(def);
        positions.setRowOrder({QStringLiteral("Orden")});
        departments.Open();
        positions.Open();
    }
    static QList<GridColumn> positionColumns()
    {
        return {GridColumn(QStringLiteral("Nombre")), GridColumn(QStringLiteral("SueldoBruto")),
                GridColumn(QStringLiteral("Departamento"))};
    }

    QTemporaryDir m_dir;
    SqliteDatabase m_db;

private slots:
    // Numbers are shown as the program shows them, in Spanish.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void init()
    {
        const QString path = m_dir.filePath(QStringLiteral("plan.db"));
        QFile::remove(path);
        m_db.open(path, true);
        m_db.exec(QString::fromUtf8(Schema));
    }
    void cleanup() { m_db.close(); }

    // Every cell of every row, in the data set's row order, while the data
    // set stays on its row and hears nothing of the reading.
    void cellsOfEveryRow_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("role");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("text") << 0 << int(Qt::DisplayRole)
                              << QStringList{"Oficial", "Comercial", "Jefe de ventas", "Aprendiz"};
        QTest::newRow("money shown with its mask, null empty")
            << 1 << int(Qt::DisplayRole) << QStringList{"14.000,00", "1.500,00", "20.000,00", ""};
        QTest::newRow("money edited as a plain number")
            << 1 << int(Qt::EditRole) << QStringList{"14000", "1500", "20000", ""};
        QTest::newRow("lookup") << 2 << int(Qt::DisplayRole) << QStringList{"Taller", "Ventas", "Ventas", "Taller"};
        QTest::newRow("lookup edited by its name")
            << 2 << int(Qt::EditRole) << QStringList{"Taller", "Ventas", "Ventas", "Taller"};
    }
    void cellsOfEveryRow()
    {
        QFETCH(int, column);
        QFETCH(int, role);
        QFETCH(QStringList, texts);
        TDataSet departments(QStringLiteral("tblDepartamento"), QStringLiteral("Departamento"), &m_db);
        TDataSet positions(QStringLiteral("tblPosicion"), QStringLiteral("Posición"), &m_db);
        openPositions(departments, positions);
        DataSetModel model(positions, positionColumns());
        positions.setRecNo(3);
        RecordingObserver observer;
        positions.addObserver(&observer);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(columnTexts(model, column, role), texts);
        QCOMPARE(positions.RecNo(), 3);
        QCOMPARE(model.currentRow(), 2);
        QCOMPARE(observer.events, QStringList());
        positions.removeObserver(&observer);
    }

    // Rows that come and go through a filter, a refresh or a change of the
    // row order are what the grid shows next.
    void followsTheRows()
    {
        TDataSet departments(QStringLiteral("tblDepartamento"), QStringLiteral("Departamento"), &m_db);
        TDataSet positions(QStringLiteral("tblPosicion"), QStringLiteral("Posición"), &m_db);
        openPositions(departments, positions);
        DataSetModel model(positions, positionColumns());
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        positions.setFilter([](TDataSet &d) { return d.FieldByName(u"IdDepartamento")->asInteger() == 1; });
        positions.setFiltered(true);
        QCOMPARE(columnTexts(model, 0), (QStringList{"Comercial", "Jefe de ventas"}));
        positions.setFiltered(false);
        QCOMPARE(columnTexts(model, 0), (QStringList{"Oficial", "Comercial", "Jefe de ventas", "Aprendiz"}));

        m_db.exec(QStringLiteral("INSERT INTO \"Posición\" (\"IdDepartamento\", \"Nombre\", \"Orden\") "
                                 "VALUES (3, 'Becario', 0)"));
        positions.Refresh();
        QCOMPARE(columnTexts(model, 0),
                 (QStringList{"Becario", "Oficial", "Comercial", "Jefe de ventas", "Aprendiz"}));
        QCOMPARE(columnTexts(model, 2), (QStringList{"Vacío", "Taller", "Ventas", "Ventas", "Taller"}));
        QVERIFY(resets.size() >= 3);
    }

    // A detail grid shows the rows of the master's current row; a master
    // moved while controls are disabled leaves the detail's grid on the rows
    // it was told of until controls are enabled again.
    void detailOfAMaster()
    {
        TDataSet departments(QStringLiteral("tblDepartamento"), QStringLiteral("Departamento"), &m_db);
        TDataSet positions(QStringLiteral("tblPosicion"), QStringLiteral("Posición"), &m_db);
        departments.setRowOrder({QStringLiteral("Orden")});
        positions.setRowOrder({QStringLiteral("Orden")});
        positions.setMasterLink(&departments, QStringLiteral("IdDepartamento"), QStringLiteral("IdDepartamento"));
        departments.Open();
        positions.Open();
        DataSetModel model(positions, {GridColumn(QStringLiteral("Nombre"))});
        QCOMPARE(columnTexts(model, 0), (QStringList{"Oficial", "Aprendiz"}));
        departments.Next();
        QCOMPARE(columnTexts(model, 0), (QStringList{"Comercial", "Jefe de ventas"}));

        departments.DisableControls();
        departments.Next(); // Vacío: no positions
        QCOMPARE(columnTexts(model, 0), (QStringList{"Comercial", "Jefe de ventas"}));
        departments.First();
        QCOMPARE(columnTexts(model, 0), (QStringList{"Comercial", "Jefe de ventas"}));
        departments.EnableControls();
        QCOMPARE(columnTexts(model, 0), (QStringList{"Oficial", "Aprendiz"}));
        departments.Last();
        QCOMPARE(model.rowCount(), 0);
    }

    // While a row is edited the grid shows its unposted values and the other
    // rows as stored; a cancel shows the stored values again.
    void editedRow_data()
    {
        QTest::addColumn<bool>("post");
        QTest::newRow("posted") << true;
        QTest::newRow("cancelled") << false;
    }
    void editedRow()
    {
        QFETCH(bool, post);
        TDataSet departments(QStringLiteral("tblDepartamento"), QStringLiteral("Departamento"), &m_db);
        TDataSet positions(QStringLiteral("tblPosicion"), QStringLiteral("Posición"), &m_db);
        openPositions(departments, positions);
        DataSetModel model(positions, positionColumns());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        // Typing the text a cell already holds does not start an edit.
        QVERIFY(model.setData(model.index(2, 0), QStringLiteral("Jefe de ventas")));
        QCOMPARE(positions.State(), TDataSetState::Browse);
        QVERIFY(model.setData(model.index(1, 1), QStringLiteral("1750,5")));
        QCOMPARE(positions.State(), TDataSetState::Edit);
        QCOMPARE(positions.RecNo(), 2);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.last().at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(columnTexts(model, 1), (QStringList{"14.000,00", "1.750,50", "20.000,00", ""}));
        QCOMPARE(model.data(model.index(1, 1), Qt::EditRole).toString(), QStringLiteral("1750,5"));
        if (post)
            positions.Post();
        else
            positions.Cancel();
        QCOMPARE(columnTexts(model, 1),
                 (QStringList{"14.000,00", post ? "1.750,50" : "1.500,00", "20.000,00", ""}));
    }

    // An inserted row is announced once where it stands, then found in row
    // order once posted; a cancelled insert leaves the rows as they were.
    void insertedRow_data()
    {
        QTest::addColumn<bool>("post");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("posted") << true << QStringList{"Oficial", "Nuevo", "Comercial", "Jefe de ventas", "Aprendiz"};
        QTest::newRow("cancelled") << false << QStringList{"Oficial", "Comercial", "Jefe de ventas", "Aprendiz"};
    }
    void insertedRow()
    {
        QFETCH(bool, post);
        QFETCH(QStringList, names);
        TDataSet departments(QStringLiteral("tblDepartamento"), QStringLiteral("Departamento"), &m_db);
        TDataSet positions(QStringLiteral("tblPosicion"), QStringLiteral("Posición"), &m_db);
        openPositions(departments, positions);
        DataSetModel model(positions, positionColumns());
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

        positions.Append();
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 4);
        QCOMPARE(model.rowCount(), 5);
        QVERIFY(model.setData(model.index(4, 0), QStringLiteral("Nuevo")));
        positions.FieldByName(u"Orden")->setInteger(1);
        positions.FieldByName(u"IdDepartamento")->setInteger(3);
        QCOMPARE(columnTexts(model, 0), (QStringList{"Oficial", "Comercial", "Jefe de ventas", "Aprendiz", "Nuevo"}));
        QCOMPARE(model.data(model.index(4, 2)).toString(), QStringLiteral("Vacío"));
        if (post)
            positions.Post();
        else
            positions.Cancel();
        QCOMPARE(columnTexts(model, 0), names);
    }

    // A name changed in the looked-up data set is shown at once, without a
    // reset of the grid.
    void lookupFollowsItsDataSet()
    {
        TDataSet departments(QStringLiteral("tblDepartamento"), QStringLiteral("Departamento"), &m_db);
        TDataSet positions(QStringLiteral("tblPosicion"), QStringLiteral("Posición"), &m_db);
        openPositions(departments, positions);
        DataSetModel model(positions, positionColumns());
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(departments.Locate(u"Nombre", QStringLiteral("Taller")));
        departments.Edit();
        departments.FieldByName(u"Nombre")->setString(QStringLiteral("Fábrica"));
        departments.Post();
        QCOMPARE(columnTexts(model, 2), (QStringList{"Fábrica", "Ventas", "Ventas", "Fábrica"}));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(resets.size(), 0);
        QCOMPARE(model.lookupItems(2), (QStringList{"Ventas", "Fábrica", "Vacío"}));
    }
};

QTEST_GUILESS_MAIN(TestDataSetModel)
#include "tst_datasetmodel.moc"
