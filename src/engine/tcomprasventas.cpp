#include "tcomprasventas.h"

#include "sqlitedb.h"
#include "tquery.h"

#include <QVariant>
#include <cmath>
#include <limits>

namespace {

const QString ProductsSql = QStringLiteral(
    "SELECT Producto.IdProducto FROM Producto, Venta "
    "WHERE Producto.IdProducto = Venta.IdProducto "
    "GROUP BY Producto.IdProducto, Orden ORDER BY Orden;");

// Sales rows of year 1 of one product with the names of their members. The
// Every sales row of the product with its member's name, when it has one:
// Venta outer-joined to the three member tables, written with LEFT JOINs
// from Venta so that SQLite reads the product's rows by index instead of
// scanning every sales row of the plan for each product. ORDER BY keeps the
// records in the order the rows were entered.
const QString SalesSql = QStringLiteral(
    "SELECT Canal.IdCanal, Canal.Nombre as Canal, Zona.IdZona, Zona.Nombre as Zona, "
    "Segmento.IdSegmento, Segmento.Nombre as Segmento, "
    "Venta.IdVenta, Mes1, Mes2, Mes3, Mes4, Mes5, Mes6, Mes7, Mes8, Mes9, Mes10, Mes11, Mes12 "
    "FROM Venta LEFT JOIN Canal ON Canal.IdCanal = Venta.IdCanal "
    "LEFT JOIN Zona ON Zona.IdZona = Venta.IdZona "
    "LEFT JOIN Segmento ON Segmento.IdSegmento = Venta.IdSegmento "
    "WHERE Venta.IdProducto = ?1 AND Venta.Año = 1 ORDER BY Venta.IdVenta;");

// Price rows of one product with the sum of their additional unit costs. The
// ORDER BY makes "the first price row" the one entered first.
const QString PricesSql = QStringLiteral(
    "SELECT Precio.IdPrecio, Producto.Nombre, IdCanal, Precio.IdZona, Precio.IdSegmento, "
    "Precio.Compra, Precio.Venta, Sum(Coste.Importe) AS Costes, IVA, PeriodoPago, "
    "PeriodoCobro, StockInicial, PerMedAlmacen "
    "FROM (Producto INNER JOIN Precio ON Producto.IdProducto = Precio.IdProducto) "
    "LEFT JOIN Coste ON Precio.IdPrecio = Coste.IdPrecio "
    "WHERE Producto.IdProducto = ?1 "
    "GROUP BY Precio.IdPrecio, Producto.Nombre, Precio.IdCanal, Precio.IdZona, "
    "Precio.IdSegmento, Precio.Compra, Precio.Venta, IVA, PeriodoPago, PeriodoCobro, "
    "StockInicial, PerMedAlmacen ORDER BY Precio.IdPrecio;");

const QString EnteredYearSql = QStringLiteral(
    "SELECT * FROM Venta WHERE Año = ?1 AND IdProducto = ?2 ORDER BY IdVenta");

const QString SalesGrowthSql = QStringLiteral(
    "SELECT Año, Porcentaje FROM EvoluciónVenta WHERE IdVenta = ?1 "
    "ORDER BY IdEvoluciónVenta");

const QString PriceGrowthSql = QStringLiteral(
    "SELECT Año, Procentaje, PorcentajeMargenBruto FROM EvoluciónPrecio "
    "WHERE IdPrecio = ?1 ORDER BY IdEvoluciónPrecio");

// The sales breakdown of the plan: the columns that hold a row's member
// identifier and member name. Both empty without breakdown.
struct Breakdown {
    QString idColumn;
    QString nameColumn;
    bool active() const { return !idColumn.isEmpty(); }
};

[[noreturn]] void throwNotANumber(const TQuery &q, QStringView field)
{
    throw EDatabaseError(QStringLiteral("El campo %1 no contiene un número válido: \"%2\"")
                             .arg(field.toString(), q.value(field).toString()));
}

// Numbers are read strictly: text that is not a number, or a blob, is a
// failure of the database rather than a silent zero. NULL reads 0.
double readFloat(const TQuery &q, QStringView field)
{
    const QVariant v = q.value(field);
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            throwNotANumber(q, field);
        return d;
    }
    default:
        throwNotANumber(q, field);
    }
}

qint64 readInteger(const TQuery &q, QStringView field)
{
    const QVariant v = q.value(field);
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    const double d = readFloat(q, field);
    if (!(std::fabs(d) < 9.2e18))
        throwNotANumber(q, field);
    return qint64(d);
}

qint32 toUnits(qint64 n)
{
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        throw EDatabaseError(QStringLiteral("Unidades fuera de rango: %1").arg(n));
    return qint32(n);
}

// Nearest integer, halves to even (the FPU's default rounding mode).
qint32 roundUnits(double units)
{
    const double r = std::nearbyint(units);
    if (!(std::fabs(r) < 2147483648.0))
        throw EDatabaseError(QStringLiteral("Unidades fuera de rango: %1").arg(units));
    return toUnits(qint64(r));
}

Money readMoney(const TQuery &q, QStringView field)
{
    const QVariant v = q.value(field);
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return q.asMoney(field);
    default:
        throwNotANumber(q, field);
    }
}

// Two member identifiers are the same when both are NULL or both hold the
// same number.
bool sameMember(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toLongLong() == b.toLongLong();
}

bool locateMember(TQuery &q, const QString &idColumn, const QVariant &id)
{
    for (q.first(); !q.eof(); q.next())
        if (sameMember(q.value(idColumn), id))
            return true;
    return false;
}

bool locateYear(TQuery &q, int year)
{
    for (q.first(); !q.eof(); q.next())
        if (readInteger(q, u"Año") == year)
            return true;
    return false;
}

Breakdown readBreakdown(SqliteDatabase *db, QString &ventasPor)
{
    TQuery q(db);
    q.setSQL(QStringLiteral("SELECT PreciosPor, VentasPor FROM Empresa ORDER BY IdEmpresa"));
    q.open();
    const QString preciosPor = q.asString(u"PreciosPor");
    ventasPor = q.asString(u"VentasPor");
    if (preciosPor == u"C")
        return {QStringLiteral("IdCanal"), QStringLiteral("Canal")};
    if (preciosPor == u"S")
        return {QStringLiteral("IdSegmento"), QStringLiteral("Segmento")};
    if (preciosPor == u"Z")
        return {QStringLiteral("IdZona"), QStringLiteral("Zona")};
    return {};
}

void baseData(TProducto &rec, const TQuery &sales, const TQuery &prices, const Breakdown &breakdown)
{
    rec.Name = prices.asString(u"Nombre");
    if (breakdown.active())
        rec.Segment = sales.asString(breakdown.nameColumn);
    for (int j = 1; j <= 12; ++j)
        rec.Units[j] = toUnits(readInteger(sales, QStringLiteral("Mes%1").arg(j)));
    rec.Cost[1] = readMoney(prices, u"Compra") + readMoney(prices, u"Costes");
    rec.Price[1] = readMoney(prices, u"Venta");
    rec.VatRate = float(readFloat(prices, u"IVA"));
    rec.PayDelay = int(readInteger(prices, u"PeriodoPago") / 30);
    rec.CollectDelay = int(readInteger(prices, u"PeriodoCobro") / 30);
}

// Years 2..5 entered by hand: the Venta rows of each year, matched to the
// record by its member.
void enteredYears(SqliteDatabase *db, TProducto &rec, qint64 productId, const QVariant &memberId,
                  const Breakdown &breakdown)
{
    TQuery q(db);
    q.setSQL(EnteredYearSql);
    for (int y = 2; y <= 5; ++y) {
        q.setParams({y, productId});
        q.open();
        const bool found = breakdown.active() ? locateMember(q, breakdown.idColumn, memberId)
                                              : !q.eof();
        for (int j = 1; j <= 12; ++j)
            rec.Units[12 * (y - 1) + j] =
                found ? toUnits(readInteger(q, QStringLiteral("Mes%1").arg(j))) : 0;
    }
}

// Years 2..5 grown from the year before by the sales row's yearly
// percentages; a year without a row repeats the previous one.
void grownYears(SqliteDatabase *db, TProducto &rec, qint64 salesId)
{
    TQuery q(db);
    q.setSQL(SalesGrowthSql);
    q.setParams({salesId});
    q.open();
    for (int y = 2; y <= 5; ++y) {
        const bool found = locateYear(q, y);
        const double percent = found ? readFloat(q, u"Porcentaje") : 0;
        for (int j = 1; j <= 12; ++j) {
            const qint32 u = rec.Units[12 * (y - 2) + j];
            rec.Units[12 * (y - 1) + j] = found ? roundUnits(u + u * percent / 100) : u;
        }
    }
}

// Price and unit cost of years 2..5: the price grows by its percentage, the
// gross margin by its points, and the cost follows from both.
void priceEvolution(SqliteDatabase *db, TProducto &rec, qint64 priceId)
{
    TQuery q(db);
    q.setSQL(PriceGrowthSql);
    q.setParams({priceId});
    q.open();
    for (int y = 2; y <= 5; ++y) {
        const Money prevPrice = rec.Price[y - 1];
        const Money prevCost = rec.Cost[y - 1];
        // 1. margin of the previous year, a percentage kept to money precision
        Money margin;
        if (!prevPrice.isZero())
            margin = round4((prevPrice - prevCost).toDouble() / prevPrice.toDouble() * 100);
        // 2. this year's change, when there is one
        Money increase;
        if (locateYear(q, y)) {
            increase = round4(prevPrice.toDouble() * readFloat(q, u"Procentaje") / 100);
            margin = round4(margin.toDouble() + readFloat(q, u"PorcentajeMargenBruto"));
        }
        // 3. price
        rec.Price[y] = prevPrice + increase;
        // 4. cost
        rec.Cost[y] = round4(rec.Price[y].toDouble() * (1 - margin.toDouble() / 100));
    }
}

// Stock policy: each month buys what keeps the stock at the storage period's
// share of the month's sales, once the stock on hand no longer covers it.
void purchases(TProducto &rec, qint32 initialStock, qint64 storageDays)
{
    qint64 s = initialStock;
    for (int m = 1; m <= TProducto::MonthCount; ++m) {
        // 1. revaluation of the stock carried into a new year
        if (m > 12 && m % 12 == 1) {
            const int y = TProducto::YearOfMonth(m);
            rec.StockRevaluation[y] = (rec.Cost[y] - rec.Cost[y - 1]) * s;
        }
        // 2. target stock
        const qint64 target = roundUnits(rec.Units[m] * (double(storageDays) / 30));
        // 3. purchases
        const qint64 left = s - rec.Units[m];
        if (target >= left)
            rec.Purchases[m] = toUnits(target - left);
        // 4. stock after the month
        s = s + rec.Purchases[m] - rec.Units[m];
        // 5. the initial stock counts as bought in month 1
        if (m == 1)
            rec.Purchases[1] = toUnits(qint64(rec.Purchases[1]) + initialStock);
    }
}

} // namespace

Money TProducto::MonthSales(int m) const
{
    return Price[YearOfMonth(m)] * qint64(Units[m]);
}

Money TProducto::MonthSalesWithVat(int m) const
{
    const double s = MonthSales(m).toDouble();
    return round4(s + s * double(VatRate) / 100);
}

Money TProducto::MonthPurchases(int m) const
{
    return Cost[YearOfMonth(m)] * qint64(Purchases[m]);
}

Money TProducto::MonthPurchasesWithVat(int m) const
{
    const double p = MonthPurchases(m).toDouble();
    return round4(p + p * double(VatRate) / 100);
}

qint64 TProducto::YearUnits(int y) const
{
    const int firstMonth = 12 * (y - 1) + 1;
    qint64 units = 0;
    for (int m = firstMonth; m < firstMonth + 12; ++m)
        units += Units[m];
    return units;
}

Money TProducto::YearSales(int y) const { return Price[y] * YearUnits(y); }

Money TProducto::YearCostOfSales(int y) const { return Cost[y] * YearUnits(y); }

Money TProducto::YearStock(int y) const
{
    const Money cost = Cost[y];
    qint64 stock = 0;
    for (int m = 1; m <= 12 * y; ++m)
        stock += qint64(Purchases[m]) - Units[m];
    return cost * stock;
}

TComprasVentas::TComprasVentas(SqliteDatabase *db) : m_db(db) {}

void TComprasVentas::setConnection(SqliteDatabase *db) { m_db = db; }

void TComprasVentas::Calculate()
{
    m_products.clear();
    std::vector<TProducto> records;

    QString ventasPor;
    const Breakdown breakdown = readBreakdown(m_db, ventasPor);

    TQuery products(m_db);
    TQuery sales(m_db);
    TQuery prices(m_db);
    products.setSQL(ProductsSql);
    sales.setSQL(SalesSql);
    prices.setSQL(PricesSql);

    products.open();
    for (; !products.eof(); products.next()) {
        const qint64 productId = readInteger(products, u"IdProducto");
        sales.setParams({productId});
        sales.open();
        prices.setParams({productId});
        prices.open();
        for (; !sales.eof(); sales.next()) {
            TProducto rec;
            QVariant memberId;
            bool priced = true;
            if (breakdown.active()) {
                memberId = sales.value(breakdown.idColumn);
                priced = locateMember(prices, breakdown.idColumn, memberId);
            } else {
                prices.first();
                priced = !prices.eof();
            }
            if (priced) {
                baseData(rec, sales, prices, breakdown);
                if (ventasPor == u"1")
                    grownYears(m_db, rec, readInteger(sales, u"IdVenta"));
                else
                    enteredYears(m_db, rec, productId, memberId, breakdown);
                priceEvolution(m_db, rec, readInteger(prices, u"IdPrecio"));
                purchases(rec, toUnits(readInteger(prices, u"StockInicial")),
                          readInteger(prices, u"PerMedAlmacen"));
            }
            records.push_back(std::move(rec));
        }
    }
    m_products = std::move(records);
}

const TProducto *TComprasVentas::FindProduct(const QString &name, const QString &segment) const
{
    for (const TProducto &rec : m_products)
        if (rec.Name == name && rec.Segment == segment)
            return &rec;
    return nullptr;
}

int TComprasVentas::ProductCount() const { return int(m_products.size()); }

const TProducto &TComprasVentas::product(int index) const
{
    if (index < 0 || index >= ProductCount())
        throw EOrvalia(QStringLiteral("No existe el registro de producto %1").arg(index));
    return m_products[size_t(index)];
}

Money TComprasVentas::AnnualSales(int y) const
{
    Money sum;
    for (const TProducto &rec : m_products)
        sum += rec.YearSales(y);
    return sum;
}

Money TComprasVentas::AnnualCostOfSales(int y) const
{
    Money sum;
    for (const TProducto &rec : m_products) {
        sum += rec.YearCostOfSales(y);
        if (y >= 2)
            sum -= rec.StockRevaluation[y];
    }
    return sum;
}

Money TComprasVentas::YearEndStock(int y) const
{
    Money sum;
    for (const TProducto &rec : m_products)
        sum += rec.YearStock(y);
    return sum;
}
