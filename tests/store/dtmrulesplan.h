#pragma once
// The plan the tests of the data-entry rules work on: a copy of the built
// template plan, the data module with its rules, and a second connection to
// the same file for preparing rows before connecting and for reading what the
// rules stored.

#include "dtmrules.h"
#include "messages.h"
#include "sqlitedb.h"
#include "tdtm.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace RulesTest {

inline QString quoted(const QString &name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

inline qint64 money(double units) { return Money::fromDouble(units).raw(); }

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
        // A throw-away file needs no syncing to the disk.
        db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        rules = std::make_unique<TDtmRules>(dtm);
        m_staleSubscription = dtm.TablesStale.subscribe([this](Tdtm &) { ++staleCalls; });
    }

    void connect()
    {
        if (!dtm.Connect(path))
            throw EOrvalia(QStringLiteral("the plan was refused"));
        dtm.adocMain.exec(QStringLiteral("PRAGMA synchronous = OFF"));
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

    // Makes a write of the plan fail half-way: from now on, the writes of
    // the kind (DELETE, INSERT or UPDATE) on the tables are counted, and the
    // nth fails with the message. The triggers go in through the data
    // module's connection once the plan is open: a plan file that holds
    // triggers is refused when it is opened. The count is rolled back with
    // the writes it counted (writesCounted).
    void failNthWrite(const QString &kind, const QStringList &tables, int nth, const QString &message)
    {
        dtm.adocMain.exec(QStringLiteral("CREATE TABLE Escrituras (n INTEGER); INSERT INTO Escrituras VALUES (0);"));
        for (const QString &table : tables)
            dtm.adocMain.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN "
                                             "UPDATE Escrituras SET n = n + 1; "
                                             "SELECT RAISE(ABORT, '%4') WHERE (SELECT n FROM Escrituras) >= %5; END;")
                                  .arg(quoted(QStringLiteral("Falla") + kind + table), kind, quoted(table), message)
                                  .arg(nth));
    }
    qint64 writesCounted() { return value(QStringLiteral("SELECT n FROM Escrituras")).toLongLong(); }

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

    // The chapter of the first product, below the products chapter (6.3).
    qint64 productChapter(const QString &title)
    {
        return insert(QStringLiteral("Capítulo"), {{QStringLiteral("Capítulo"), 6},
                                                    {QStringLiteral("SubCapítulo"), 3},
                                                    {QStringLiteral("SubSubCapítulo"), 1},
                                                    {QStringLiteral("Título"), title}});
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
    Subscription m_staleSubscription;
};

inline TDataSet &dataSet(RulesPlan &plan, const QString &name)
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

inline GrowthTable growthTable(const QString &dataSet)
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

inline qint64 growthMaster(RulesPlan &plan, const GrowthTable &g, const QString &name)
{
    if (g.master == u"Precio")
        return plan.precio(plan.producto(name, int(plan.count(QStringLiteral("Producto"))) + 1));
    if (g.master == u"Venta")
        return plan.venta(plan.producto(name, int(plan.count(QStringLiteral("Producto"))) + 1));
    if (g.master == u"Gasto")
        return plan.gasto(2, name);
    return plan.insert(QStringLiteral("Departamento"), {{QStringLiteral("Nombre"), name}});
}

inline const QString MaxMonth = QStringLiteral("El máximo mes que puede introducir es 60 (5 años)");
inline const QString GroupLocked = QStringLiteral("Este grupo de gasto no se puede modificar ni borrar");
inline const QString FinancingLocked = QStringLiteral("Este tipo de financiación no se puede modificar ni borrar");

// One warning box with the text, as refusals show them.
inline bool isWarning(const RecordingMessageBoxes &boxes, const QString &text)
{
    return boxes.shown.size() == 1 && boxes.shown[0].text == text && boxes.shown[0].caption == u"Atención"
           && boxes.shown[0].icon == MsgIcon::Warning && boxes.shown[0].buttons == MsgButtons::Ok;
}

} // namespace RulesTest
