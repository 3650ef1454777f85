#pragma once
// FixturePlan: a small, real plan database for tests.
//
// Creates a SQLite file in its own temporary folder from the schema DDL of
// the source tree (data/schema.sql) and offers short inserters for the rows
// the tests need. Money columns take Money and are stored as integer
// ten-thousandths, like every plan. Inserters return the new row's key.
// Every failure throws EDatabaseError (from the connection) or EOrvalia, so a
// broken fixture fails the test that uses it.

#include "money.h"
#include "sqlitedb.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>

class FixturePlan {
public:
    // The breakdown member of a price or sales row: which key column it
    // sets and the member's key. The default sets none (no breakdown).
    struct Member {
        Member() : id(0) {}
        Member(QString c, qint64 i) : column(std::move(c)), id(i) {}
        QString column;
        qint64 id;
        static Member canal(qint64 id) { return {QStringLiteral("IdCanal"), id}; }
        static Member segmento(qint64 id) { return {QStringLiteral("IdSegmento"), id}; }
        static Member zona(qint64 id) { return {QStringLiteral("IdZona"), id}; }
    };

    FixturePlan();
    FixturePlan(const FixturePlan &) = delete;
    FixturePlan &operator=(const FixturePlan &) = delete;

    SqliteDatabase &db() { return m_db; }
    QString path() const;

    // One statement with positional parameters ?1, ?2, …; rows changed.
    int exec(const QString &sql, const QVariantList &params = {});
    // INSERT of the given columns (names quoted as identifiers); the new key.
    qint64 insert(const QString &table, const QVariantMap &values);
    // A Money as the stored value of a CURRENCY column.
    static QVariant money(Money amount) { return amount.raw(); }
    // Twelve months of the same unit count.
    static QList<int> every(int units) { return QList<int>(12, units); }

    // Replaces the Empresa row: plan start, price breakdown ("G", "S", "C",
    // "Z") and sales entry mode ("1" or "5"); the other required columns get
    // ordinary values, and extra overrides or adds columns.
    qint64 empresa(int mes = 1, int año = 2024, const QString &preciosPor = QStringLiteral("G"),
                   const QString &ventasPor = QStringLiteral("1"), const QVariantMap &extra = {});

    qint64 producto(const QString &nombre, int orden);
    qint64 segmento(const QString &nombre, int orden);
    qint64 canal(const QString &nombre, int orden);
    qint64 zona(const QString &nombre, int orden);

    // Periods are in days.
    qint64 precio(qint64 idProducto, Money compra, Money venta, double iva = 21,
                  int stockInicial = 0, int periodoPago = 0, int periodoCobro = 0,
                  int perMedAlmacen = 0, const Member &member = {});
    qint64 coste(qint64 idPrecio, const QString &nombre, Money importe);
    qint64 evolucionPrecio(qint64 idPrecio, int año, double procentaje,
                           double porcentajeMargenBruto);
    // Units of months 1.. of plan year año; months not given are 0.
    qint64 venta(qint64 idProducto, int año, const QList<int> &months,
                 const Member &member = {});
    qint64 evolucionVenta(qint64 idVenta, int año, double porcentaje);

    // The financing types every plan has, 1 "Financiación terceros", 2
    // "Aportación de capital" and 3 "Subvenciones", then extra as types 4….
    void financingTypes(const QStringList &extra = {});
    // Investment types 1 "Inmovilizado material" and 2 "Inmovilizado
    // inmaterial".
    void investmentTypes();
    qint64 grupoGasto(qint64 idGrupoGasto, const QString &nombre);
    qint64 periodicidad(int dias, int meses, int años);
    // An expense named "gasto" of the group, paid plazoPago days later.
    qint64 gasto(qint64 idGrupoGasto, qint64 idPeriodicidad, Money importe, double iva = 0, int plazoPago = 0);
    qint64 financiacion(int tipo, const QString &concepto, Money importe, int mes, int plazo = 0,
                        double interes = 0, Money cuota = Money());
    qint64 inversion(int tipo, const QString &concepto, Money importe, double iva, int mes, int formaPago,
                     double amortizacion = 0);

private:
    qint64 listRow(const QString &table, const QString &nombre, int orden);

    QTemporaryDir m_dir;
    SqliteDatabase m_db;
};
