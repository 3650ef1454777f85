// The data-entry rules on a copy of the built template plan, connected
// through the data module: every effect is checked in the plan database
// itself, read through a connection of its own, and not only in the data
// sets.

#include "dtmrules.h"
#include "messages.h"
#include "sqlitedb.h"
#include "tdtm.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString quoted(const QString &name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

qint64 money(double units) { return Money::fromDouble(units).raw(); }

// A copy of the template plan, the data module with its rules, and a second
// connection to the same file for preparing rows before connecting and for
// reading the results.
class RulesPlan {
public:
    RulesPlan()
    {
        if (!m_dir.isValid())
            throw EOrvalia(QStringLiteral("no temporary folder"));
        path = m_dir.filePath(QStringLiteral("plan.db"));
        if (!QFile::copy(TestSupport::dataBuildDir() + QStringLiteral("/Defecto.db"), path))
            throw EOrvalia(QStringLiteral("the template plan was not built"));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        db.open(path);
        rules = std::make_unique<TDtmRules>(dtm);
        dtm.OnTablesStale = [this] { ++staleCalls; };
    }

    void connect()
    {
        if (!dtm.Connect(path))
            throw EOrvalia(QStringLiteral("the plan was refused"));
    }

    qint64 insert(const QString &table, const QVariantMap &values)
    {
        QStringList columns, marks;
        QVariantList params;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            columns << quoted(it.key());
            params << it.value();
            marks << QStringLiteral("?%1").arg(params.size());
        }
        db.execParams(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(quoted(table), columns.join(u','), marks.join(u',')),
                      params);
        return db.lastInsertRowId();
    }

    QVariant value(const QString &sql, const QVariantList &params = {})
    {
        SqliteStatement stmt(db, sql);
        stmt.bind(params);
        return stmt.step() ? stmt.column(0) : QVariant();
    }

    QList<qint64> numbers(const QString &sql, const QVariantList &params = {})
    {
        QList<qint64> out;
        SqliteStatement stmt(db, sql);
        stmt.bind(params);
        while (stmt.step())
            out << stmt.column(0).toLongLong();
        return out;
    }

    qint64 count(const QString &table, const QString &where = QString(), const QVariantList &params = {})
    {
        return value(QStringLiteral("SELECT count(*) FROM ") + quoted(table)
                         + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                     params)
            .toLongLong();
    }

    // The value of one column of the row with that key.
    QVariant column(const QString &table, const QString &column, const QString &keyColumn, const QVariant &key)
    {
        return value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1").arg(quoted(column), quoted(table), quoted(keyColumn)),
                     {key});
    }

    qint64 producto(const QString &nombre, int orden, const QVariant &idCapitulo = QVariant())
    {
        return insert(QStringLiteral("Producto"), {{QStringLiteral("Nombre"), nombre},
                                                    {QStringLiteral("Orden"), orden},
                                                    {QStringLiteral("IdCapítulo"), idCapitulo}});
    }

    qint64 precio(qint64 idProducto, const QString &member = QString(), qint64 memberId = 0)
    {
        QVariantMap row{{QStringLiteral("IdProducto"), idProducto}, {QStringLiteral("Compra"), money(5)},
                        {QStringLiteral("Venta"), money(9)},        {QStringLiteral("IVA"), 21.0},
                        {QStringLiteral("StockInicial"), 0},        {QStringLiteral("PeriodoPago"), 0},
                        {QStringLiteral("PeriodoCobro"), 0},        {QStringLiteral("PerMedAlmacen"), 0}};
        if (!member.isEmpty())
            row.insert(member, memberId);
        return insert(QStringLiteral("Precio"), row);
    }

    qint64 venta(qint64 idProducto, int año = 1, const QString &member = QString(), qint64 memberId = 0)
    {
        QVariantMap row{{QStringLiteral("IdProducto"), idProducto}, {QStringLiteral("Año"), año}};
        for (int m = 1; m <= 12; ++m)
            row.insert(QStringLiteral("Mes%1").arg(m), 10);
        if (!member.isEmpty())
            row.insert(member, memberId);
        return insert(QStringLiteral("Venta"), row);
    }

    qint64 gasto(qint64 grupo, const QString &nombre, int periodicidad = 1)
    {
        return insert(QStringLiteral("Gasto"), {{QStringLiteral("IdGrupoGasto"), grupo},
                                                 {QStringLiteral("IdPeriodicidad"), periodicidad},
                                                 {QStringLiteral("Nombre"), nombre},
                                                 {QStringLiteral("Importe"), money(100)},
                                                 {QStringLiteral("IVA"), 21.0},
                                                 {QStringLiteral("PlazoPago"), 0}});
    }

    // A growth row of the given table for its master key.
    qint64 growth(const QString &table, const QString &masterKey, qint64 master, int año)
    {
        QVariantMap row{{masterKey, master}, {QStringLiteral("Año"), año}};
        if (table == u"EvoluciónPrecio") {
            row.insert(QStringLiteral("Procentaje"), 1.0);
            row.insert(QStringLiteral("PorcentajeMargenBruto"), 1.0);
        } else {
            row.insert(QStringLiteral("Porcentaje"), 1.0);
        }
        return insert(table, row);
    }

    QString path;
    SqliteDatabase db;
    Tdtm dtm;
    std::unique_ptr<TDtmRules> rules;
    int staleCalls = 0;

private:
    QTemporaryDir m_dir;
};

TDataSet &dataSet(RulesPlan &plan, const QString &name)
{
    TDataSet *ds = plan.dtm.dataSetByName(name);
    if (!ds)
        throw EOrvalia(QStringLiteral("no data set ") + name);
    return *ds;
}

// The growth tables with their masters.
struct GrowthTable {
    QString dataSet, table, master, masterDataSet, masterKey;
};

GrowthTable growthTable(const QString &dataSet)
{
    if (dataSet == u"tblEvolucionPrecio")
        return {dataSet, QStringLiteral("EvoluciónPrecio"), QStringLiteral("Precio"), QStringLiteral("tblPrecio"),
                QStringLiteral("IdPrecio")};
    if (dataSet == u"tblEvolucionVenta")
        return {dataSet, QStringLiteral("EvoluciónVenta"), QStringLiteral("Venta"), QStringLiteral("tblVenta"),
                QStringLiteral("IdVenta")};
    if (dataSet == u"tblEvolucionGasto")
        return {dataSet, QStringLiteral("EvoluciónGasto"), QStringLiteral("Gasto"), QStringLiteral("tblGasto"),
                QStringLiteral("IdGasto")};
    return {dataSet, QStringLiteral("EvoluciónPersonal"), QStringLiteral("Departamento"),
            QStringLiteral("tblDepartamento"), QStringLiteral("IdDepartamento")};
}

qint64 growthMaster(RulesPlan &plan, const GrowthTable &g, const QString &name)
{
    if (g.master == u"Precio")
        return plan.precio(plan.producto(name, int(plan.count(QStringLiteral("Producto"))) + 1));
    if (g.master == u"Venta")
        return plan.venta(plan.producto(name, int(plan.count(QStringLiteral("Producto"))) + 1));
    if (g.master == u"Gasto")
        return plan.gasto(2, name);
    return plan.insert(QStringLiteral("Departamento"), {{QStringLiteral("Nombre"), name}});
}

const QString MaxMonth = QStringLiteral("El máximo mes que puede introducir es 60 (5 años)");
const QString GroupLocked = QStringLiteral("Este grupo de gasto no se puede modificar ni borrar");
const QString FinancingLocked = QStringLiteral("Este tipo de financiación no se puede modificar ni borrar");

// One warning box with the text, as refusals show them.
bool isWarning(const RecordingMessageBoxes &boxes, const QString &text)
{
    return boxes.shown.size() == 1 && boxes.shown[0].text == text && boxes.shown[0].caption == u"Atención"
           && boxes.shown[0].icon == MsgIcon::Warning && boxes.shown[0].buttons == MsgButtons::Ok;
}

} // namespace

class TestDtmRules : public QObject {
    Q_OBJECT

private slots:
    // --- ordered lists ---

    void newListRowTakesNextOrden_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<int>("expected");
        for (const char *name : {"tblProducto", "tblSegmento", "tblCanal", "tblZona"}) {
            QTest::addRow("%s empty", name) << QString::fromLatin1(name) << QList<int>{} << 1;
            QTest::addRow("%s after 1 2 5", name) << QString::fromLatin1(name) << QList<int>{5, 1, 2} << 6;
        }
    }

    void newListRowTakesNextOrden()
    {
        QFETCH(QString, dataSet);
        QFETCH(QList<int>, stored);
        QFETCH(int, expected);
        RulesPlan plan;
        TDataSet &list = ::dataSet(plan, dataSet);
        for (int orden : stored)
            plan.insert(list.tableName(), {{QStringLiteral("Nombre"), QStringLiteral("Fila %1").arg(orden)},
                                           {QStringLiteral("Orden"), orden}});
        plan.connect();
        list.First();

        list.Insert();
        QCOMPARE(plan.rules->NextOrden, expected);
        QCOMPARE(list.FieldByName(u"Orden")->asInteger(), expected);
        list.FieldByName(u"Nombre")->setString(QStringLiteral("Nueva"));
        const QVariant key = list.Post();

        QCOMPARE(plan.value(QStringLiteral("SELECT \"Orden\" FROM %1 WHERE \"Nombre\" = 'Nueva'").arg(quoted(list.tableName())))
                     .toInt(),
                 expected);
        // The refresh after the post keeps the posted row current, with its key.
        QCOMPARE(list.FieldByName(u"Nombre")->asString(), QStringLiteral("Nueva"));
        QCOMPARE(list.keyField()->value(), key);
        QCOMPARE(list.RecordCount(), stored.size() + 1);
    }

    // --- chapters owned by list entries ---

    void postCreatesOwnChapter_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<int>("orden");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("quickHelp");
        // The template numbers chapter 3 (3), chapter 16 (6, 3), chapter 18 (6, 5).
        QTest::newRow("product") << QStringLiteral("tblProducto") << 4 << QList<int>{6, 3, 4} << 25;
        QTest::newRow("segment") << QStringLiteral("tblSegmento") << 2 << QList<int>{3, 2, 0} << 13;
        QTest::newRow("channel") << QStringLiteral("tblCanal") << 1 << QList<int>{6, 5, 1} << 27;
    }

    void postCreatesOwnChapter()
    {
        QFETCH(QString, dataSet);
        QFETCH(int, orden);
        QFETCH(QList<int>, numbers);
        QFETCH(int, quickHelp);
        RulesPlan plan;
        TDataSet &list = ::dataSet(plan, dataSet);
        for (int o = 1; o < orden; ++o)
            plan.insert(list.tableName(), {{QStringLiteral("Nombre"), QStringLiteral("Fila %1").arg(o)},
                                           {QStringLiteral("Orden"), o}});
        const qint64 chaptersBefore = plan.count(QStringLiteral("Capítulo"));
        plan.connect();
        const TBookmark chapterBefore = plan.dtm.tblCapitulo.GetBookmark();

        list.Append();
        list.FieldByName(u"Nombre")->setString(QStringLiteral("Entrada nueva"));
        const QVariant key = list.Post();

        QVERIFY(plan.rules->ChaptersChanged);
        QCOMPARE(plan.count(QStringLiteral("Capítulo")), chaptersBefore + 1);
        const QString keyColumn = list.keyField()->fieldName();
        const QVariant own = plan.column(list.tableName(), QStringLiteral("IdCapítulo"), keyColumn, key);
        QVERIFY(own.isValid());
        const auto chapter = [&](const char *column) {
            return plan.column(QStringLiteral("Capítulo"), QString::fromUtf8(column), QStringLiteral("IdCapítulo"), own);
        };
        QCOMPARE(chapter("Capítulo").toInt(), numbers[0]);
        QCOMPARE(chapter("SubCapítulo").toInt(), numbers[1]);
        QCOMPARE(chapter("SubSubCapítulo").toInt(), numbers[2]);
        QCOMPARE(chapter("Título").toString(), QStringLiteral("Entrada nueva"));
        QCOMPARE(chapter("AyudaRápida").toInt(), quickHelp);
        // The chapters stayed where they were.
        QCOMPARE(plan.dtm.tblCapitulo.GetBookmark(), chapterBefore);
        QCOMPARE(plan.dtm.tblCapitulo.RecordCount(), int(chaptersBefore + 1));
    }

    void postRenamesAndRenumbersOwnChapter_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QString>("level");
        QTest::newRow("product") << QStringLiteral("tblProducto") << QStringLiteral("SubSubCapítulo");
        QTest::newRow("segment") << QStringLiteral("tblSegmento") << QStringLiteral("SubCapítulo");
        QTest::newRow("channel") << QStringLiteral("tblCanal") << QStringLiteral("SubSubCapítulo");
    }

    void postRenamesAndRenumbersOwnChapter()
    {
        QFETCH(QString, dataSet);
        QFETCH(QString, level);
        RulesPlan plan;
        plan.connect();
        TDataSet &list = ::dataSet(plan, dataSet);
        list.Append();
        list.FieldByName(u"Nombre")->setString(QStringLiteral("Primero"));
        const QVariant key = list.Post();
        const QString keyColumn = list.keyField()->fieldName();
        const QVariant own = plan.column(list.tableName(), QStringLiteral("IdCapítulo"), keyColumn, key);
        QVERIFY(own.isValid());
        const qint64 chapters = plan.count(QStringLiteral("Capítulo"));
        plan.rules->ChaptersChanged = false;

        list.Edit();
        list.FieldByName(u"Nombre")->setString(QStringLiteral("Renombrado"));
        list.FieldByName(u"Orden")->setInteger(7);
        list.Post();

        QVERIFY(plan.rules->ChaptersChanged);
        QCOMPARE(plan.count(QStringLiteral("Capítulo")), chapters);
        QCOMPARE(plan.column(list.tableName(), QStringLiteral("IdCapítulo"), keyColumn, key), own);
        QCOMPARE(plan.column(QStringLiteral("Capítulo"), QStringLiteral("Título"), QStringLiteral("IdCapítulo"), own)
                     .toString(),
                 QStringLiteral("Renombrado"));
        QCOMPARE(plan.column(QStringLiteral("Capítulo"), level, QStringLiteral("IdCapítulo"), own).toInt(), 7);
    }

    void productWithoutParentChapterPostsWithoutChapter_data()
    {
        QTest::addColumn<QVariant>("ownChapter");
        QTest::newRow("new product") << QVariant();
        QTest::newRow("chapter gone") << QVariant(999);
    }

    void productWithoutParentChapterPostsWithoutChapter()
    {
        QFETCH(QVariant, ownChapter);
        RulesPlan plan;
        plan.db.exec(QStringLiteral("DELETE FROM \"Capítulo\" WHERE \"IdCapítulo\" = 16"));
        const qint64 existing = plan.producto(QStringLiteral("Existente"), 1, ownChapter);
        const qint64 chapters = plan.count(QStringLiteral("Capítulo"));
        plan.connect();
        TDataSet &productos = plan.dtm.tblProducto;

        QVariant key;
        if (ownChapter.isValid()) {
            QVERIFY(productos.Locate(u"IdProducto", existing));
            productos.Edit();
            key = existing;
        } else {
            productos.Append();
        }
        productos.FieldByName(u"Nombre")->setString(QStringLiteral("Sin capítulo"));
        const QVariant posted = productos.Post();
        if (!key.isValid())
            key = posted;

        QCOMPARE(plan.column(QStringLiteral("Producto"), QStringLiteral("Nombre"), QStringLiteral("IdProducto"), key)
                     .toString(),
                 QStringLiteral("Sin capítulo"));
        QCOMPARE(plan.column(QStringLiteral("Producto"), QStringLiteral("IdCapítulo"), QStringLiteral("IdProducto"), key),
                 ownChapter.isValid() ? QVariant(qint64(999)) : QVariant());
        QCOMPARE(plan.count(QStringLiteral("Capítulo")), chapters);
        QVERIFY(!plan.rules->ChaptersChanged);
    }

    // --- deletions and cascades ---

    void deletingProductRemovesItsRows()
    {
        RulesPlan plan;
        const qint64 chapter = plan.insert(QStringLiteral("Capítulo"),
                                           {{QStringLiteral("Capítulo"), 6}, {QStringLiteral("SubCapítulo"), 3},
                                            {QStringLiteral("SubSubCapítulo"), 1}, {QStringLiteral("Título"), QStringLiteral("Camisas")}});
        const qint64 gone = plan.producto(QStringLiteral("Camisas"), 1, chapter);
        const qint64 kept = plan.producto(QStringLiteral("Pantalones"), 2);
        for (int i = 0; i < 2; ++i) {
            const qint64 precio = plan.precio(gone);
            plan.growth(QStringLiteral("EvoluciónPrecio"), QStringLiteral("IdPrecio"), precio, 2);
            plan.growth(QStringLiteral("EvoluciónPrecio"), QStringLiteral("IdPrecio"), precio, 3);
        }
        for (int i = 0; i < 3; ++i) {
            const qint64 venta = plan.venta(gone, i + 1);
            plan.growth(QStringLiteral("EvoluciónVenta"), QStringLiteral("IdVenta"), venta, 2);
        }
        const qint64 keptPrecio = plan.precio(kept);
        plan.growth(QStringLiteral("EvoluciónPrecio"), QStringLiteral("IdPrecio"), keptPrecio, 2);
        const qint64 keptVenta = plan.venta(kept);
        plan.growth(QStringLiteral("EvoluciónVenta"), QStringLiteral("IdVenta"), keptVenta, 2);
        plan.connect();
        QVERIFY(plan.dtm.tblPrecio.Locate(u"IdPrecio", keptPrecio));

        QVERIFY(plan.dtm.tblProducto.Locate(u"IdProducto", gone));
        plan.dtm.tblProducto.Delete();

        const QString ofPrecio = QStringLiteral("\"IdPrecio\" NOT IN (SELECT \"IdPrecio\" FROM \"Precio\")");
        const QString ofVenta = QStringLiteral("\"IdVenta\" NOT IN (SELECT \"IdVenta\" FROM \"Venta\")");
        QCOMPARE(plan.count(QStringLiteral("Producto")), 1);
        QCOMPARE(plan.count(QStringLiteral("Precio"), QStringLiteral("\"IdProducto\" = ?1"), {gone}), 0);
        QCOMPARE(plan.count(QStringLiteral("Venta"), QStringLiteral("\"IdProducto\" = ?1"), {gone}), 0);
        QCOMPARE(plan.count(QStringLiteral("EvoluciónPrecio"), ofPrecio), 0);
        QCOMPARE(plan.count(QStringLiteral("EvoluciónVenta"), ofVenta), 0);
        QCOMPARE(plan.count(QStringLiteral("Capítulo"), QStringLiteral("\"IdCapítulo\" = ?1"), {chapter}), 0);
        QVERIFY(plan.rules->ChaptersChanged);
        QVERIFY(plan.rules->PricesChanged);
        // The other product keeps everything; the price list is back on its row.
        QCOMPARE(plan.count(QStringLiteral("Precio")), 1);
        QCOMPARE(plan.count(QStringLiteral("EvoluciónPrecio")), 1);
        QCOMPARE(plan.count(QStringLiteral("Venta")), 1);
        QCOMPARE(plan.count(QStringLiteral("EvoluciónVenta")), 1);
        QCOMPARE(plan.dtm.tblPrecio.FieldByName(u"IdPrecio")->asInteger(), keptPrecio);
        QCOMPARE(plan.dtm.tblPrecio.RecordCount(), 1);
        QCOMPARE(plan.dtm.tblVenta.RecordCount(), 1);
    }

    void deletingListMemberKeepsPricesAndSales_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("ownsChapter");
        QTest::newRow("segment") << QStringLiteral("tblSegmento") << QStringLiteral("IdSegmento") << true;
        QTest::newRow("channel") << QStringLiteral("tblCanal") << QStringLiteral("IdCanal") << true;
        QTest::newRow("zone") << QStringLiteral("tblZona") << QStringLiteral("IdZona") << false;
    }

    void deletingListMemberKeepsPricesAndSales()
    {
        QFETCH(QString, dataSet);
        QFETCH(QString, member);
        QFETCH(bool, ownsChapter);
        RulesPlan plan;
        TDataSet &list = ::dataSet(plan, dataSet);
        QVariantMap row{{QStringLiteral("Nombre"), QStringLiteral("Miembro")}, {QStringLiteral("Orden"), 1}};
        qint64 chapter = 0;
        if (ownsChapter) {
            chapter = plan.insert(QStringLiteral("Capítulo"), {{QStringLiteral("Capítulo"), 3},
                                                                {QStringLiteral("SubCapítulo"), 1},
                                                                {QStringLiteral("Título"), QStringLiteral("Miembro")}});
            row.insert(QStringLiteral("IdCapítulo"), chapter);
        }
        const qint64 id = plan.insert(list.tableName(), row);
        const qint64 producto = plan.producto(QStringLiteral("Producto"), 1);
        plan.precio(producto, member, id);
        plan.venta(producto, 1, member, id);
        const qint64 chapters = plan.count(QStringLiteral("Capítulo"));
        plan.connect();

        list.First();
        list.Delete();

        QCOMPARE(plan.count(list.tableName()), 0);
        QCOMPARE(plan.count(QStringLiteral("Precio"), quoted(member) + QStringLiteral(" = ?1"), {id}), 1);
        QCOMPARE(plan.count(QStringLiteral("Venta"), quoted(member) + QStringLiteral(" = ?1"), {id}), 1);
        QCOMPARE(plan.count(QStringLiteral("Capítulo")), ownsChapter ? chapters - 1 : chapters);
        if (ownsChapter)
            QCOMPARE(plan.count(QStringLiteral("Capítulo"), QStringLiteral("\"IdCapítulo\" = ?1"), {chapter}), 0);
        QCOMPARE(plan.rules->ChaptersChanged, ownsChapter);
        QVERIFY(!plan.rules->PricesChanged);
    }

    void deletingDepartmentRemovesItsStaff()
    {
        RulesPlan plan;
        qint64 departments[2];
        for (int d = 0; d < 2; ++d) {
            departments[d] = plan.insert(QStringLiteral("Departamento"), {{QStringLiteral("Nombre"), QStringLiteral("Dep %1").arg(d)}});
            for (int p = 0; p < 2; ++p) {
                const qint64 posicion = plan.insert(QStringLiteral("Posición"),
                                                    {{QStringLiteral("IdDepartamento"), departments[d]},
                                                     {QStringLiteral("Nombre"), QStringLiteral("Puesto %1").arg(p)},
                                                     {QStringLiteral("SueldoBruto"), money(1500)}});
                QVariantMap personal{{QStringLiteral("IdDepartamento"), departments[d]}, {QStringLiteral("IdPosición"), posicion}};
                for (int m = 1; m <= 12; ++m)
                    personal.insert(QStringLiteral("Mes%1").arg(m), 1);
                plan.insert(QStringLiteral("Personal"), personal);
            }
            plan.growth(QStringLiteral("EvoluciónPersonal"), QStringLiteral("IdDepartamento"), departments[d], 2);
            plan.growth(QStringLiteral("EvoluciónPersonal"), QStringLiteral("IdDepartamento"), departments[d], 4);
        }
        plan.connect();

        QVERIFY(plan.dtm.tblDepartamento.Locate(u"IdDepartamento", departments[0]));
        plan.dtm.tblDepartamento.Delete();

        const QString ofGone = QStringLiteral("\"IdDepartamento\" = ?1");
        for (const char *table : {"Posición", "Personal", "EvoluciónPersonal"}) {
            QCOMPARE(plan.count(QString::fromUtf8(table), ofGone, {departments[0]}), 0);
            QCOMPARE(plan.count(QString::fromUtf8(table), ofGone, {departments[1]}), 2);
        }
        QCOMPARE(plan.count(QStringLiteral("Departamento")), 1);
    }

    void deletingPositionRemovesItsStaffRows_data()
    {
        QTest::addColumn<int>("current");  // index of the current Personal row
        QTest::addColumn<int>("expected"); // index of the Personal row current afterwards
        QTest::newRow("current row stays") << 1 << 1;
        QTest::newRow("current row deleted") << 2 << 1; // the first row left
    }

    void deletingPositionRemovesItsStaffRows()
    {
        QFETCH(int, current);
        QFETCH(int, expected);
        RulesPlan plan;
        const qint64 dep = plan.insert(QStringLiteral("Departamento"), {{QStringLiteral("Nombre"), QStringLiteral("Ventas")}});
        const auto posicion = [&](const char *nombre) {
            return plan.insert(QStringLiteral("Posición"), {{QStringLiteral("IdDepartamento"), dep},
                                                           {QStringLiteral("Nombre"), QString::fromUtf8(nombre)},
                                                           {QStringLiteral("SueldoBruto"), money(1200)}});
        };
        const qint64 gone = posicion("Comercial");
        const qint64 kept = posicion("Jefe");
        QList<qint64> personal;
        for (qint64 pos : {gone, kept, gone}) {
            QVariantMap row{{QStringLiteral("IdDepartamento"), dep}, {QStringLiteral("IdPosición"), pos}};
            for (int m = 1; m <= 12; ++m)
                row.insert(QStringLiteral("Mes%1").arg(m), 2);
            personal << plan.insert(QStringLiteral("Personal"), row);
        }
        plan.connect();
        QVERIFY(plan.dtm.tblPersonal.Locate(u"IdPersonal", personal[current]));

        QVERIFY(plan.dtm.tblPosicion.Locate(u"IdPosición", gone));
        plan.dtm.tblPosicion.Delete();

        QCOMPARE(plan.numbers(QStringLiteral("SELECT \"IdPersonal\" FROM \"Personal\"")), QList<qint64>{personal[1]});
        QCOMPARE(plan.numbers(QStringLiteral("SELECT \"IdPosición\" FROM \"Posición\"")), QList<qint64>{kept});
        QCOMPARE(plan.dtm.tblPersonal.FieldByName(u"IdPersonal")->asInteger(), personal[expected]);
    }

    // --- growth rows ---

    void growthRowTakesFirstFreeYear_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<int>("expected"); // 0: refused
        for (const char *name : {"tblEvolucionPrecio", "tblEvolucionVenta", "tblEvolucionGasto", "tblEvolPersonal"}) {
            const QString ds = QString::fromLatin1(name);
            QTest::addRow("%s none", name) << ds << QList<int>{} << 2;
            QTest::addRow("%s 2 3 5", name) << ds << QList<int>{2, 3, 5} << 4;
            QTest::addRow("%s 5 3 2", name) << ds << QList<int>{5, 3, 2} << 4;
            QTest::addRow("%s 3 4", name) << ds << QList<int>{3, 4} << 2;
            QTest::addRow("%s full", name) << ds << QList<int>{2, 3, 4, 5} << 0;
            QTest::addRow("%s full shuffled", name) << ds << QList<int>{4, 2, 5, 3} << 0;
        }
    }

    void growthRowTakesFirstFreeYear()
    {
        QFETCH(QString, dataSet);
        QFETCH(QList<int>, stored);
        QFETCH(int, expected);
        RulesPlan plan;
        const GrowthTable g = growthTable(dataSet);
        // A master with every year, which must not count for the other.
        const qint64 full = growthMaster(plan, g, QStringLiteral("Completo"));
        for (int año : {2, 3, 4, 5})
            plan.growth(g.table, g.masterKey, full, año);
        const qint64 master = growthMaster(plan, g, QStringLiteral("Probado"));
        for (int año : stored)
            plan.growth(g.table, g.masterKey, master, año);
        const qint64 rowsBefore = plan.count(g.table);
        plan.connect();
        TDataSet &growth = ::dataSet(plan, dataSet);
        QVERIFY(::dataSet(plan, g.masterDataSet).Locate(g.masterKey, master));
        QCOMPARE(growth.RecordCount(), stored.size());
        const int recNo = growth.RecNo();

        RecordingMessageBoxes boxes;
        if (expected == 0) {
            QVERIFY_THROWS_EXCEPTION(EAbort, growth.Insert());
            QVERIFY(boxes.shown.isEmpty());
            QCOMPARE(growth.State(), TDataSetState::Browse);
            QCOMPARE(growth.RecordCount(), stored.size());
            QCOMPARE(growth.RecNo(), recNo);
            QCOMPARE(plan.count(g.table), rowsBefore);
            return;
        }
        growth.Insert();
        QCOMPARE(plan.rules->NextYear, expected);
        QCOMPARE(growth.FieldByName(u"Año")->asInteger(), expected);
        if (growth.FindField(u"Porcentaje"))
            growth.FieldByName(u"Porcentaje")->setFloat(3);
        growth.Post();
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(plan.count(g.table, quoted(g.masterKey) + QStringLiteral(" = ?1 AND \"Año\" = ?2"), {master, expected}), 1);
        QCOMPARE(plan.count(g.table), rowsBefore + 1);
    }

    void growthRowPercentages_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::newRow("prices") << QStringLiteral("tblEvolucionPrecio");
        QTest::newRow("sales") << QStringLiteral("tblEvolucionVenta");
        QTest::newRow("expenses") << QStringLiteral("tblEvolucionGasto");
        QTest::newRow("staff") << QStringLiteral("tblEvolPersonal");
    }

    void growthRowPercentages()
    {
        QFETCH(QString, dataSet);
        RulesPlan plan;
        const GrowthTable g = growthTable(dataSet);
        const qint64 master = growthMaster(plan, g, QStringLiteral("Maestro"));
        plan.connect();
        TDataSet &growth = ::dataSet(plan, dataSet);
        QVERIFY(::dataSet(plan, g.masterDataSet).Locate(g.masterKey, master));

        growth.Insert();
        if (g.table == u"EvoluciónPrecio") {
            // Price growth starts at zero change and posts as it is.
            QVERIFY(!growth.FieldByName(u"Procentaje")->isNull());
            QVERIFY(!growth.FieldByName(u"PorcentajeMargenBruto")->isNull());
            const QVariant key = growth.Post();
            QCOMPARE(plan.column(g.table, QStringLiteral("Procentaje"), QStringLiteral("IdEvoluciónPrecio"), key).toDouble(), 0.0);
            QCOMPARE(plan.column(g.table, QStringLiteral("PorcentajeMargenBruto"), QStringLiteral("IdEvoluciónPrecio"), key)
                         .toDouble(),
                     0.0);
            return;
        }
        // The other growth rows wait for their percentage.
        QVERIFY(growth.FieldByName(u"Porcentaje")->isNull());
        try {
            growth.Post();
            QFAIL("posted without a percentage");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("El campo \"Porcentaje\" debe tener un valor"));
        }
        QCOMPARE(growth.State(), TDataSetState::Insert);
        QCOMPARE(plan.count(g.table), 0);
    }

    // --- expenses ---

    void establishmentGroupCannotBeChanged_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::newRow("edit") << false;
        QTest::newRow("delete") << true;
    }

    void establishmentGroupCannotBeChanged()
    {
        QFETCH(bool, deleting);
        RulesPlan plan;
        const qint64 gasto = plan.gasto(1, QStringLiteral("Constitución"));
        plan.growth(QStringLiteral("EvoluciónGasto"), QStringLiteral("IdGasto"), gasto, 2);
        plan.connect();
        QVERIFY(plan.dtm.tblGrupoGasto.Locate(u"IdGrupoGasto", 1));

        RecordingMessageBoxes boxes;
        if (deleting)
            QVERIFY_THROWS_EXCEPTION(EAbort, plan.dtm.tblGrupoGasto.Delete());
        else
            QVERIFY_THROWS_EXCEPTION(EAbort, plan.dtm.tblGrupoGasto.Edit());
        QVERIFY(isWarning(boxes, GroupLocked));
        QCOMPARE(plan.dtm.tblGrupoGasto.State(), TDataSetState::Browse);
        QCOMPARE(plan.dtm.tblGrupoGasto.FieldByName(u"IdGrupoGasto")->asInteger(), 1);
        QCOMPARE(plan.count(QStringLiteral("GrupoGasto"), QStringLiteral("\"IdGrupoGasto\" = 1")), 1);
        QCOMPARE(plan.count(QStringLiteral("Gasto")), 1);
        QCOMPARE(plan.count(QStringLiteral("EvoluciónGasto")), 1);
        QVERIFY(!plan.dtm.PlanModified());
    }

    void deletingGroupRemovesItsExpenses()
    {
        RulesPlan plan;
        const qint64 other = plan.gasto(2, QStringLiteral("Alquiler"));
        plan.growth(QStringLiteral("EvoluciónGasto"), QStringLiteral("IdGasto"), other, 2);
        for (const char *nombre : {"Luz", "Agua"}) {
            const qint64 gasto = plan.gasto(3, QString::fromUtf8(nombre), 4);
            plan.growth(QStringLiteral("EvoluciónGasto"), QStringLiteral("IdGasto"), gasto, 2);
            plan.growth(QStringLiteral("EvoluciónGasto"), QStringLiteral("IdGasto"), gasto, 3);
        }
        plan.connect();
        QVERIFY(plan.dtm.tblGasto.Locate(u"IdGasto", other));

        QVERIFY(plan.dtm.tblGrupoGasto.Locate(u"IdGrupoGasto", 3));
        plan.dtm.tblGrupoGasto.Delete();

        QCOMPARE(plan.count(QStringLiteral("GrupoGasto"), QStringLiteral("\"IdGrupoGasto\" = 3")), 0);
        QCOMPARE(plan.numbers(QStringLiteral("SELECT \"IdGasto\" FROM \"Gasto\"")), QList<qint64>{other});
        QCOMPARE(plan.numbers(QStringLiteral("SELECT \"IdGasto\" FROM \"EvoluciónGasto\"")), QList<qint64>{other});
        QCOMPARE(plan.dtm.tblGasto.FieldByName(u"IdGasto")->asInteger(), other);
        QVERIFY(plan.dtm.PlanModified());
    }

    void establishmentExpensePeriodicity_data()
    {
        QTest::addColumn<int>("grupo");
        QTest::addColumn<int>("periodicidad");
        QTest::addColumn<bool>("refused");
        QTest::newRow("group 1, monthly") << 1 << 4 << true;
        QTest::newRow("group 1, one-off") << 1 << 1 << false;
        QTest::newRow("group 2, monthly") << 2 << 4 << false;
    }

    void establishmentExpensePeriodicity()
    {
        QFETCH(int, grupo);
        QFETCH(int, periodicidad);
        QFETCH(bool, refused);
        RulesPlan plan;
        const qint64 gasto = plan.gasto(grupo, QStringLiteral("Gasto"));
        plan.connect();
        QVERIFY(plan.dtm.tblGasto.Locate(u"IdGasto", gasto));

        RecordingMessageBoxes boxes;
        plan.dtm.tblGasto.Edit();
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(EAbort, plan.dtm.tblGasto.FieldByName(u"IdPeriodicidad")->setInteger(periodicidad));
            QVERIFY(isWarning(boxes, QStringLiteral("Un gasto de primer establecimiento no puede tener periodicidad")));
        } else {
            plan.dtm.tblGasto.FieldByName(u"IdPeriodicidad")->setInteger(periodicidad);
            QVERIFY(boxes.shown.isEmpty());
        }
        plan.dtm.tblGasto.Post();
        QCOMPARE(plan.column(QStringLiteral("Gasto"), QStringLiteral("IdPeriodicidad"), QStringLiteral("IdGasto"), gasto).toInt(),
                 refused ? 1 : periodicidad);
    }

    void establishmentExpenseHasNoGrowth_data()
    {
        QTest::addColumn<int>("grupo");
        QTest::addColumn<bool>("refused");
        QTest::newRow("group 1") << 1 << true;
        QTest::newRow("group 5") << 5 << false;
    }

    void establishmentExpenseHasNoGrowth()
    {
        QFETCH(int, grupo);
        QFETCH(bool, refused);
        RulesPlan plan;
        const qint64 gasto = plan.gasto(grupo, QStringLiteral("Gasto"));
        plan.connect();
        QVERIFY(plan.dtm.tblGasto.Locate(u"IdGasto", gasto));

        RecordingMessageBoxes boxes;
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(EAbort, plan.dtm.tblEvolucionGasto.Insert());
            QVERIFY(isWarning(boxes, QStringLiteral("Un gasto de primer establecimiento no puede tener evolución")));
            QCOMPARE(plan.dtm.tblEvolucionGasto.State(), TDataSetState::Browse);
            QVERIFY(plan.dtm.tblEvolucionGasto.IsEmpty());
        } else {
            plan.dtm.tblEvolucionGasto.Insert();
            plan.dtm.tblEvolucionGasto.FieldByName(u"Porcentaje")->setFloat(2);
            plan.dtm.tblEvolucionGasto.Post();
            QVERIFY(boxes.shown.isEmpty());
        }
        QCOMPARE(plan.count(QStringLiteral("EvoluciónGasto"), QStringLiteral("\"IdGasto\" = ?1"), {gasto}), refused ? 0 : 1);
    }

    // --- financing and investments ---

    void financingInstalment_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QVariant>("plazo");
        QTest::addColumn<QVariant>("interes");
        QTest::addColumn<QVariant>("cuota");         // stored before, ten-thousandths
        QTest::addColumn<QVariant>("expectedPlazo");
        QTest::addColumn<QVariant>("expectedInteres");
        QTest::addColumn<QVariant>("expectedCuota");
        const QVariant none;
        QTest::newRow("loan at 6 %") << 1 << QVariant(12) << QVariant(6.0) << none << QVariant(12) << QVariant(6.0)
                                     << QVariant(qint64(10327972));
        QTest::newRow("contribution keeps no term") << 2 << QVariant(12) << QVariant(6.0) << QVariant(qint64(550000))
                                                    << QVariant(0) << QVariant(0.0) << QVariant(qint64(550000));
        QTest::newRow("subsidy keeps no term") << 3 << QVariant(24) << QVariant(3.5) << none << QVariant(0)
                                               << QVariant(0.0) << none;
        QTest::newRow("loan at 0 %") << 1 << QVariant(12) << QVariant(0.0) << none << QVariant(12) << QVariant(0.0)
                                     << QVariant(qint64(10000000));
        QTest::newRow("loan without rate") << 1 << QVariant(12) << none << none << QVariant(12) << none
                                           << QVariant(qint64(10000000));
        QTest::newRow("loan without term") << 1 << QVariant(0) << QVariant(6.0) << QVariant(qint64(770000))
                                           << QVariant(0) << QVariant(6.0) << QVariant(qint64(770000));
    }

    void financingInstalment()
    {
        QFETCH(int, tipo);
        QFETCH(QVariant, plazo);
        QFETCH(QVariant, interes);
        QFETCH(QVariant, cuota);
        QFETCH(QVariant, expectedPlazo);
        QFETCH(QVariant, expectedInteres);
        QFETCH(QVariant, expectedCuota);
        RulesPlan plan;
        const qint64 id = plan.insert(QStringLiteral("Financiación"),
                                      {{QStringLiteral("IdTipoFinanciación"), tipo}, {QStringLiteral("Concepto"), QStringLiteral("Préstamo")},
                                       {QStringLiteral("Importe"), money(12000)}, {QStringLiteral("Mes"), 1},
                                       {QStringLiteral("Cuota"), cuota}});
        plan.connect();
        TDataSet &f = plan.dtm.tblFinanciacion;
        QVERIFY(f.Locate(u"IdFinanciación", id));

        f.Edit();
        f.FieldByName(u"Plazo")->setValue(plazo);
        f.FieldByName(u"Interés")->setValue(interes);
        f.Post();

        const auto stored = [&](const char *column) {
            return plan.column(QStringLiteral("Financiación"), QString::fromUtf8(column), QStringLiteral("IdFinanciación"), id);
        };
        QCOMPARE(stored("Plazo").isValid(), expectedPlazo.isValid());
        QCOMPARE(stored("Plazo").toInt(), expectedPlazo.toInt());
        QCOMPARE(stored("Interés").isValid(), expectedInteres.isValid());
        QCOMPARE(stored("Interés").toDouble(), expectedInteres.toDouble());
        QCOMPARE(stored("Cuota").isValid(), expectedCuota.isValid());
        QCOMPARE(stored("Cuota").toLongLong(), expectedCuota.toLongLong());
    }

    void monthAboveSixtyRefused_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<int>("mes");
        QTest::addColumn<bool>("refused");
        for (const char *name : {"tblFinanciacion", "tblInversion"}) {
            QTest::addRow("%s 60", name) << QString::fromLatin1(name) << 60 << false;
            QTest::addRow("%s 61", name) << QString::fromLatin1(name) << 61 << true;
        }
    }

    void monthAboveSixtyRefused()
    {
        QFETCH(QString, dataSet);
        QFETCH(int, mes);
        QFETCH(bool, refused);
        RulesPlan plan;
        plan.connect();
        TDataSet &ds = ::dataSet(plan, dataSet);
        ds.Append();
        ds.FieldByName(u"Concepto")->setString(QStringLiteral("Concepto"));
        ds.FieldByName(u"Importe")->setMoney(Money::fromUnits(12000));
        ds.FieldByName(u"Mes")->setInteger(mes);
        if (dataSet == u"tblFinanciacion") {
            ds.FieldByName(u"IdTipoFinanciación")->setInteger(1);
            ds.FieldByName(u"Plazo")->setInteger(12);
            ds.FieldByName(u"Interés")->setFloat(6);
        }

        RecordingMessageBoxes boxes;
        if (!refused) {
            ds.Post();
            QVERIFY(boxes.shown.isEmpty());
            QCOMPARE(plan.value(QStringLiteral("SELECT \"Mes\" FROM %1").arg(quoted(ds.tableName()))).toInt(), 60);
            return;
        }
        QVERIFY_THROWS_EXCEPTION(EAbort, ds.Post());
        QVERIFY(isWarning(boxes, MaxMonth));
        // The row waits as the user left it.
        QCOMPARE(ds.State(), TDataSetState::Insert);
        QCOMPARE(ds.FieldByName(u"Mes")->asInteger(), 61);
        if (dataSet == u"tblFinanciacion")
            QVERIFY(ds.FieldByName(u"Cuota")->isNull());
        QCOMPARE(plan.count(ds.tableName()), 0);
        QVERIFY(!plan.dtm.PlanModified());
    }

    void paymentCountBelowOneIsAnError_data()
    {
        QTest::addColumn<int>("formaPago");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("-2") << -2 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("6") << 6 << true;
    }

    void paymentCountBelowOneIsAnError()
    {
        QFETCH(int, formaPago);
        QFETCH(bool, accepted);
        RulesPlan plan;
        const qint64 id = plan.insert(QStringLiteral("Inversión"),
                                      {{QStringLiteral("Concepto"), QStringLiteral("Furgoneta")}, {QStringLiteral("Importe"), money(20000)},
                                       {QStringLiteral("IVA"), 21.0}, {QStringLiteral("Mes"), 3}, {QStringLiteral("FormaPago"), 3},
                                       {QStringLiteral("IdTipoInversión"), 1}});
        plan.connect();
        TDataSet &inv = plan.dtm.tblInversion;
        QVERIFY(inv.Locate(u"IdInversión", id));

        RecordingMessageBoxes boxes;
        inv.Edit();
        bool failed = false;
        try {
            inv.FieldByName(u"FormaPago")->setInteger(formaPago);
        } catch (const EAbort &) {
            QFAIL("an error, not a refusal");
        } catch (const EOrvalia &e) {
            failed = true;
            QCOMPARE(e.message(), QStringLiteral("Este campo no puede tener valor cero"));
        }
        QCOMPARE(failed, !accepted);
        QVERIFY(boxes.shown.isEmpty()); // the program's error handler shows it
        QCOMPARE(inv.FieldByName(u"FormaPago")->asInteger(), accepted ? formaPago : 3);
        inv.Post();
        QCOMPARE(plan.column(QStringLiteral("Inversión"), QStringLiteral("FormaPago"), QStringLiteral("IdInversión"), id).toInt(),
                 accepted ? formaPago : 3);
    }

    void fixedFinancingTypes_data()
    {
        QTest::addColumn<QVariant>("nombre");
        QTest::addColumn<bool>("locked");
        QTest::newRow("loans") << QVariant(QStringLiteral("Financiación terceros")) << true;
        QTest::newRow("capital") << QVariant(QStringLiteral("Aportación de capital")) << true;
        QTest::newRow("subsidies") << QVariant(QStringLiteral("Subvenciones")) << true;
        QTest::newRow("empty name") << QVariant() << false;
        QTest::newRow("own type") << QVariant(QStringLiteral("Leasing")) << false;
    }

    void fixedFinancingTypes()
    {
        QFETCH(QVariant, nombre);
        QFETCH(bool, locked);
        RulesPlan plan;
        qint64 id = plan.value(QStringLiteral("SELECT \"IdTipoFinanciación\" FROM \"TipoFinanciación\" WHERE \"Nombre\" = ?1"),
                               {nombre})
                        .toLongLong();
        if (id == 0)
            id = plan.insert(QStringLiteral("TipoFinanciación"), {{QStringLiteral("Nombre"), nombre}});
        const qint64 types = plan.count(QStringLiteral("TipoFinanciación"));
        plan.connect();
        TDataSet &tipos = plan.dtm.tblTipoFinanciacion;
        QVERIFY(tipos.Locate(u"IdTipoFinanciación", id));

        RecordingMessageBoxes boxes;
        if (locked) {
            QVERIFY_THROWS_EXCEPTION(EAbort, tipos.Edit());
            QVERIFY(isWarning(boxes, FinancingLocked));
            QCOMPARE(tipos.State(), TDataSetState::Browse);
            // Deleting one is refused as well: the tables rely on them.
            boxes.shown.clear();
            QVERIFY_THROWS_EXCEPTION(EAbort, tipos.Delete());
            QVERIFY(isWarning(boxes, FinancingLocked));
            QCOMPARE(plan.count(QStringLiteral("TipoFinanciación")), types);
            QCOMPARE(plan.column(QStringLiteral("TipoFinanciación"), QStringLiteral("Nombre"),
                                 QStringLiteral("IdTipoFinanciación"), id),
                     nombre);
            return;
        }
        tipos.Edit();
        tipos.FieldByName(u"Nombre")->setString(QStringLiteral("Renting"));
        tipos.Post();
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(plan.column(QStringLiteral("TipoFinanciación"), QStringLiteral("Nombre"), QStringLiteral("IdTipoFinanciación"), id)
                     .toString(),
                 QStringLiteral("Renting"));
    }

    // --- defaults of new rows ---

    void newRowDefaults_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QVariantMap>("entered");
        QTest::addColumn<QVariantMap>("expected");
        const auto zeroMonths = [](QVariantMap m) {
            for (int i = 1; i <= 12; ++i)
                m.insert(QStringLiteral("Mes%1").arg(i), 0);
            return m;
        };
        QTest::newRow("price") << QStringLiteral("tblPrecio") << QVariantMap{{QStringLiteral("IdProducto"), 1}}
                               << QVariantMap{{QStringLiteral("IVA"), 18.5},        {QStringLiteral("Compra"), 0},
                                              {QStringLiteral("Venta"), 0},         {QStringLiteral("StockInicial"), 0},
                                              {QStringLiteral("PeriodoCobro"), 0},  {QStringLiteral("PeriodoPago"), 0},
                                              {QStringLiteral("PerMedAlmacen"), 0}};
        QTest::newRow("sales") << QStringLiteral("tblVenta") << QVariantMap{{QStringLiteral("IdProducto"), 1}}
                               << zeroMonths({{QStringLiteral("Año"), 1}});
        QTest::newRow("staff") << QStringLiteral("tblPersonal") << QVariantMap{{QStringLiteral("IdPosición"), 1}}
                               << zeroMonths({});
        QTest::newRow("investment") << QStringLiteral("tblInversion")
                                    << QVariantMap{{QStringLiteral("Concepto"), QStringLiteral("Local")},
                                                   {QStringLiteral("Importe"), 30000}}
                                    << QVariantMap{{QStringLiteral("IVA"), 18.5},
                                                   {QStringLiteral("FormaPago"), 1},
                                                   {QStringLiteral("Mes"), 1},
                                                   {QStringLiteral("Amortización"), 0}};
        QTest::newRow("financing") << QStringLiteral("tblFinanciacion")
                                   << QVariantMap{{QStringLiteral("Concepto"), QStringLiteral("Capital")},
                                                  {QStringLiteral("Importe"), 3000},
                                                  {QStringLiteral("IdTipoFinanciación"), 2}}
                                   << QVariantMap{{QStringLiteral("Mes"), 1}};
        QTest::newRow("expense") << QStringLiteral("tblGasto")
                                 << QVariantMap{{QStringLiteral("Nombre"), QStringLiteral("Alquiler")},
                                                {QStringLiteral("Importe"), 800},
                                                {QStringLiteral("IdGrupoGasto"), 2}}
                                 << QVariantMap{{QStringLiteral("IdPeriodicidad"), 1},
                                                {QStringLiteral("IVA"), 18.5},
                                                {QStringLiteral("PlazoPago"), 0}};
    }

    void newRowDefaults()
    {
        QFETCH(QString, dataSet);
        QFETCH(QVariantMap, entered);
        QFETCH(QVariantMap, expected);
        RulesPlan plan;
        plan.db.exec(QStringLiteral("UPDATE \"Empresa\" SET \"IVA\" = 18.5"));
        plan.producto(QStringLiteral("Producto"), 1);
        const qint64 dep = plan.insert(QStringLiteral("Departamento"), {{QStringLiteral("Nombre"), QStringLiteral("Taller")}});
        plan.insert(QStringLiteral("Posición"), {{QStringLiteral("IdPosición"), 1}, {QStringLiteral("IdDepartamento"), dep},
                                                {QStringLiteral("Nombre"), QStringLiteral("Oficial")},
                                                {QStringLiteral("SueldoBruto"), money(1400)}});
        plan.connect();
        TDataSet &ds = ::dataSet(plan, dataSet);

        ds.Append();
        for (auto it = entered.cbegin(); it != entered.cend(); ++it)
            ds.FieldByName(it.key())->setValue(it.value());
        const QVariant key = ds.Post();

        const QString keyColumn = ds.keyField()->fieldName();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QVariant stored = plan.column(ds.tableName(), it.key(), keyColumn, key);
            QVERIFY2(stored.isValid(), qPrintable(it.key()));
            QCOMPARE(stored.toDouble(), it.value().toDouble());
        }
    }

    // --- plan-modified marking ---

    void postMarksPlanModified_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("stale");
        const QVariant five(5);
        QTest::newRow("chart style") << QStringLiteral("tblChartType") << QStringLiteral("ChartType") << five << five
                                     << true << false;
        QTest::newRow("table style") << QStringLiteral("tblTableType") << QStringLiteral("Size") << five << five << true
                                     << false;
        QTest::newRow("chapter") << QStringLiteral("tblCapitulo") << QStringLiteral("Título")
                                 << QVariant(QStringLiteral("Resumen")) << QVariant(QStringLiteral("Resumen")) << true
                                 << false;
        QTest::newRow("expense") << QStringLiteral("tblGasto") << QStringLiteral("PlazoPago") << QVariant(60)
                                 << QVariant(60) << true << true;
        QTest::newRow("cost") << QStringLiteral("tblCoste") << QStringLiteral("Importe") << QVariant(31)
                              << QVariant(money(31)) << true << true;
        QTest::newRow("company") << QStringLiteral("tblEmpresa") << QStringLiteral("PagasExtra") << QVariant(3)
                                 << QVariant(3) << true << true;
        QTest::newRow("font") << QStringLiteral("tblFont") << QStringLiteral("Size") << QVariant(22) << QVariant(22)
                              << false << false;
        QTest::newRow("investment type") << QStringLiteral("tblTipoInversion") << QStringLiteral("Nombre")
                                         << QVariant(QStringLiteral("Patentes")) << QVariant(QStringLiteral("Patentes"))
                                         << false << false;
    }

    void postMarksPlanModified()
    {
        QFETCH(QString, dataSet);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QVariant, stored);
        QFETCH(bool, modified);
        QFETCH(bool, stale);
        RulesPlan plan;
        plan.insert(QStringLiteral("ChartType"), {{QStringLiteral("IdChartType"), 1}, {QStringLiteral("ChartType"), 1}});
        plan.insert(QStringLiteral("TableType"), {{QStringLiteral("IdTableType"), 1}, {QStringLiteral("Size"), 9}});
        plan.gasto(2, QStringLiteral("Alquiler"));
        const qint64 precio = plan.precio(plan.producto(QStringLiteral("Producto"), 1));
        plan.insert(QStringLiteral("Coste"), {{QStringLiteral("IdPrecio"), precio}, {QStringLiteral("Nombre"), QStringLiteral("Porte")},
                                             {QStringLiteral("Importe"), money(1)}});
        plan.connect();
        TDataSet &ds = ::dataSet(plan, dataSet);
        ds.First();

        ds.Edit();
        ds.FieldByName(field)->setValue(value);
        ds.Post();

        QCOMPARE(plan.dtm.PlanModified(), modified);
        QCOMPARE(plan.staleCalls > 0, stale);
        QCOMPARE(plan.count(ds.tableName(), quoted(field) + QStringLiteral(" = ?1"), {stored}), 1);
        QVERIFY(!plan.rules->PricesChanged);
    }

    void deleteMarksPlanModified_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<bool>("prices");
        QTest::newRow("expense") << QStringLiteral("tblGasto") << false;
        QTest::newRow("cost") << QStringLiteral("tblCoste") << false;
        QTest::newRow("price") << QStringLiteral("tblPrecio") << true;
    }

    void deleteMarksPlanModified()
    {
        QFETCH(QString, dataSet);
        QFETCH(bool, prices);
        RulesPlan plan;
        plan.gasto(2, QStringLiteral("Alquiler"));
        const qint64 precio = plan.precio(plan.producto(QStringLiteral("Producto"), 1));
        plan.insert(QStringLiteral("Coste"), {{QStringLiteral("IdPrecio"), precio}, {QStringLiteral("Nombre"), QStringLiteral("Porte")},
                                             {QStringLiteral("Importe"), money(1)}});
        plan.connect();
        TDataSet &ds = ::dataSet(plan, dataSet);
        ds.First();

        ds.Delete();

        QCOMPARE(plan.count(ds.tableName()), 0);
        QVERIFY(plan.dtm.PlanModified());
        QVERIFY(plan.staleCalls > 0);
        QCOMPARE(plan.rules->PricesChanged, prices);
    }

    void pricePostRaisesPricesChanged()
    {
        RulesPlan plan;
        plan.producto(QStringLiteral("Producto"), 1);
        plan.connect();
        plan.dtm.tblPrecio.Append();
        plan.dtm.tblPrecio.FieldByName(u"IdProducto")->setInteger(1);
        plan.dtm.tblPrecio.FieldByName(u"Venta")->setMoney(Money::fromUnits(25));
        QVERIFY(!plan.rules->PricesChanged);
        plan.dtm.tblPrecio.Post();

        QVERIFY(plan.rules->PricesChanged);
        QCOMPARE(plan.value(QStringLiteral("SELECT \"Venta\" FROM \"Precio\"")).toLongLong(), money(25));
        // The refresh shows the lookup of the posted row.
        QCOMPARE(plan.dtm.tblPrecio.FieldByName(u"Producto")->asString(), QStringLiteral("Producto"));
    }

    void markPlanModifiedWithoutTableManager()
    {
        RulesPlan plan;
        plan.connect();
        plan.dtm.OnTablesStale = nullptr;
        plan.rules->MarkPlanModified(plan.dtm.tblGasto);
        QVERIFY(plan.dtm.PlanModified());
    }

    // --- pending edits ---

    void postPendingEditsReportsRefusal()
    {
        RulesPlan plan;
        const qint64 gasto = plan.gasto(2, QStringLiteral("Alquiler"));
        plan.connect();
        QVERIFY(plan.rules->NoPendingEdits());
        QVERIFY(plan.dtm.tblGasto.Locate(u"IdGasto", gasto));
        plan.dtm.tblGasto.Edit();
        plan.dtm.tblGasto.FieldByName(u"Nombre")->setString(QStringLiteral("Alquiler del local"));
        TDataSet &inv = plan.dtm.tblInversion;
        inv.Append();
        inv.FieldByName(u"Concepto")->setString(QStringLiteral("Maquinaria"));
        inv.FieldByName(u"Importe")->setMoney(Money::fromUnits(5000));
        inv.FieldByName(u"Mes")->setInteger(61);
        QVERIFY(!plan.rules->NoPendingEdits());

        RecordingMessageBoxes boxes;
        plan.rules->PostPendingEdits();

        QCOMPARE(boxes.shown.size(), 2);
        QCOMPARE(boxes.shown[0].text, MaxMonth);
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("Atención"));
        QCOMPARE(boxes.shown[1].text, QStringLiteral("Operation aborted"));
        QCOMPARE(boxes.shown[1].caption, QStringLiteral("Error"));
        QCOMPARE(boxes.shown[1].icon, MsgIcon::Error);
        // The expense is stored all the same; the investment waits.
        QCOMPARE(plan.column(QStringLiteral("Gasto"), QStringLiteral("Nombre"), QStringLiteral("IdGasto"), gasto).toString(),
                 QStringLiteral("Alquiler del local"));
        QCOMPARE(plan.dtm.tblGasto.State(), TDataSetState::Browse);
        QCOMPARE(inv.State(), TDataSetState::Insert);
        QCOMPARE(plan.count(QStringLiteral("Inversión")), 0);
        QVERIFY(!plan.rules->NoPendingEdits());

        // Once mended, the next call stores it.
        inv.FieldByName(u"Mes")->setInteger(12);
        boxes.shown.clear();
        plan.rules->PostPendingEdits();
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(plan.rules->NoPendingEdits());
        QCOMPARE(plan.count(QStringLiteral("Inversión")), 1);
    }

    void postPendingEditsReportsStoreError()
    {
        RulesPlan plan;
        plan.connect();
        plan.dtm.tblGasto.Append();
        plan.dtm.tblGasto.FieldByName(u"IdGrupoGasto")->setInteger(2);
        plan.dtm.tblGasto.FieldByName(u"Importe")->setMoney(Money::fromUnits(100));

        RecordingMessageBoxes boxes;
        plan.rules->PostPendingEdits();

        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, QStringLiteral("El campo \"Nombre\" debe tener un valor"));
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("Error"));
        QCOMPARE(plan.dtm.tblGasto.State(), TDataSetState::Insert);
        QVERIFY(!plan.rules->NoPendingEdits());
        QCOMPARE(plan.count(QStringLiteral("Gasto")), 0);
    }

    void rulesDetachWhenDestroyed()
    {
        RulesPlan plan;
        plan.connect();
        plan.rules.reset();
        plan.dtm.tblGasto.Append();
        QVERIFY(plan.dtm.tblGasto.FieldByName(u"IdPeriodicidad")->isNull());
        plan.dtm.tblGasto.Cancel();
        QVERIFY(plan.dtm.tblGrupoGasto.Locate(u"IdGrupoGasto", 1));
        plan.dtm.tblGrupoGasto.Edit();
        plan.dtm.tblGrupoGasto.Cancel();
    }
};

QTEST_GUILESS_MAIN(TestDtmRules)
#include "tst_dtmrules.moc"
