#include "tcomprasventas.h"

#include "sqlitedb.h"
#include "tquery.h"

#include <QHash>
#include <QVariant>
#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString ProductsSql = QStringLiteral(
    "SELECT Producto.IdProducto FROM Producto, Venta "
    "WHERE Producto.IdProducto = Venta.IdProducto "
    "GROUP BY Producto.IdProducto, Orden ORDER BY Orden;");

// Every sales row of year 1 with its product and the names of its members:
// Venta outer-joined to the three member tables. ORDER BY keeps the records
// of each product in the order its rows were entered.
const QString SalesSql = QStringLiteral(
    "SELECT Venta.IdProducto, Canal.IdCanal, Canal.Nombre as Canal, Zona.IdZona, "
    "Zona.Nombre as Zona, Segmento.IdSegmento, Segmento.Nombre as Segmento, "
    "Venta.IdVenta, Mes1, Mes2, Mes3, Mes4, Mes5, Mes6, Mes7, Mes8, Mes9, Mes10, Mes11, Mes12 "
    "FROM Venta LEFT JOIN Canal ON Canal.IdCanal = Venta.IdCanal "
    "LEFT JOIN Zona ON Zona.IdZona = Venta.IdZona "
    "LEFT JOIN Segmento ON Segmento.IdSegmento = Venta.IdSegmento "
    "WHERE Venta.Año = 1 ORDER BY Venta.IdVenta;");

// Every price row with the sum of its additional unit costs. The ORDER BY
// makes "the first price row" of a product the one entered first.
const QString PricesSql = QStringLiteral(
    "SELECT Producto.IdProducto, Precio.IdPrecio, Producto.Nombre, IdCanal, Precio.IdZona, "
    "Precio.IdSegmento, Precio.Compra, Precio.Venta, Sum(Coste.Importe) AS Costes, IVA, "
    "PeriodoPago, PeriodoCobro, StockInicial, PerMedAlmacen "
    "FROM (Producto INNER JOIN Precio ON Producto.IdProducto = Precio.IdProducto) "
    "LEFT JOIN Coste ON Precio.IdPrecio = Coste.IdPrecio "
    "GROUP BY Precio.IdPrecio, Producto.Nombre, Precio.IdCanal, Precio.IdZona, "
    "Precio.IdSegmento, Precio.Compra, Precio.Venta, IVA, PeriodoPago, PeriodoCobro, "
    "StockInicial, PerMedAlmacen ORDER BY Precio.IdPrecio;");

// The sales rows of years 2 to 5, for plans that enter every year by hand.
const QString EnteredYearsSql = QStringLiteral(
    "SELECT IdProducto, Año, IdCanal, IdZona, IdSegmento, "
    "Mes1, Mes2, Mes3, Mes4, Mes5, Mes6, Mes7, Mes8, Mes9, Mes10, Mes11, Mes12 "
    "FROM Venta WHERE Año BETWEEN 2 AND 5 ORDER BY IdVenta");

const QString SalesGrowthSql = QStringLiteral(
    "SELECT IdVenta, Año, Porcentaje FROM EvoluciónVenta ORDER BY IdEvoluciónVenta");

const QString PriceGrowthSql = QStringLiteral(
    "SELECT IdPrecio, Año, Procentaje, PorcentajeMargenBruto FROM EvoluciónPrecio "
    "ORDER BY IdEvoluciónPrecio");

// The sales breakdown of the plan: the columns that hold a row's member
// identifier and member name. Both empty without breakdown.
struct Breakdown {
    QString idColumn;
    QString nameColumn;
    bool active() const { return !idColumn.isEmpty(); }
};

int column(const TQuery &q, QStringView name)
{
    const int index = q.fieldIndex(name);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("La consulta no tiene el campo ") + name.toString());
    return index;
}

// The columns Mes1 .. Mes12 of a sales query, by month.
std::array<int, 12> monthColumns(const TQuery &q)
{
    std::array<int, 12> columns{};
    for (int j = 1; j <= 12; ++j)
        columns[size_t(j - 1)] = column(q, QStringLiteral("Mes%1").arg(j));
    return columns;
}

// The records of a query grouped by the value of one or two key columns,
// each group in the query's order. Only integer keys form groups: a key that
// is NULL, text or a fraction never equals a record's integer identifier.
class RowGroups {
public:
    RowGroups() = default;
    RowGroups(TQuery &q, int keyColumn, int secondKeyColumn = -1)
    {
        for (q.first(); !q.eof(); q.next()) {
            const QVariant key = q.value(keyColumn);
            const QVariant second = secondKeyColumn < 0 ? QVariant(qint64(0)) : q.value(secondKeyColumn);
            if (key.typeId() == QMetaType::LongLong && second.typeId() == QMetaType::LongLong)
                m_groups[{key.toLongLong(), second.toLongLong()}].append(q.recNo());
        }
    }

    // The record numbers with this key, in query order.
    const QList<int> &rows(qint64 key, qint64 second = 0) const
    {
        const auto it = m_groups.constFind({key, second});
        return it == m_groups.cend() ? m_none : *it;
    }

private:
    QHash<std::pair<qint64, qint64>, QList<int>> m_groups;
    QList<int> m_none;
};

[[noreturn]] void throwNotANumber(const TQuery &q, int field)
{
    throw EDatabaseError(QStringLiteral("El campo %1 no contiene un número válido: \"%2\"")
                             .arg(q.fieldName(field), q.value(field).toString()));
}

// Numbers are read strictly: text that is not a number, or a blob, is a
// failure of the database rather than a silent zero. NULL reads 0.
double readFloat(const TQuery &q, int field)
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

qint64 readInteger(const TQuery &q, int field)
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

Money readMoney(const TQuery &q, int field)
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

// Moves q to the first of rows whose member is id; false when none is.
bool locateMember(TQuery &q, const QList<int> &rows, int idColumn, const QVariant &id)
{
    for (int row : rows) {
        q.setRecNo(row);
        if (sameMember(q.value(idColumn), id))
            return true;
    }
    return false;
}

// Moves q to the first of rows of the given year; false when none is.
bool locateYear(TQuery &q, const QList<int> &rows, int yearColumn, int year)
{
    for (int row : rows) {
        q.setRecNo(row);
        if (readInteger(q, yearColumn) == year)
            return true;
    }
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

// The year-1 sales rows, grouped by product.
struct SalesRows {
    TQuery q;
    RowGroups byProduct;
    int idVenta, memberId = -1, memberName = -1;
    std::array<int, 12> months;

    SalesRows(SqliteDatabase *db, const Breakdown &breakdown) : q(db)
    {
        q.setSQL(SalesSql);
        q.open();
        byProduct = RowGroups(q, column(q, u"IdProducto"));
        idVenta = column(q, u"IdVenta");
        if (breakdown.active()) {
            memberId = column(q, breakdown.idColumn);
            memberName = column(q, breakdown.nameColumn);
        }
        months = monthColumns(q);
    }
};

// The price rows with their cost sums, grouped by product.
struct PriceRows {
    TQuery q;
    RowGroups byProduct;
    int idPrecio, nombre, memberId = -1, compra, costes, venta, iva, periodoPago,
        periodoCobro, stockInicial, perMedAlmacen;

    PriceRows(SqliteDatabase *db, const Breakdown &breakdown) : q(db)
    {
        q.setSQL(PricesSql);
        q.open();
        byProduct = RowGroups(q, column(q, u"IdProducto"));
        idPrecio = column(q, u"IdPrecio");
        nombre = column(q, u"Nombre");
        if (breakdown.active())
            memberId = column(q, breakdown.idColumn);
        compra = column(q, u"Compra");
        costes = column(q, u"Costes");
        venta = column(q, u"Venta");
        iva = column(q, u"IVA");
        periodoPago = column(q, u"PeriodoPago");
        periodoCobro = column(q, u"PeriodoCobro");
        stockInicial = column(q, u"StockInicial");
        perMedAlmacen = column(q, u"PerMedAlmacen");
    }
};

// The sales rows of years 2 to 5 entered by hand, grouped by product and year.
struct EnteredYearRows {
    TQuery q;
    RowGroups byProductYear;
    int memberId = -1;
    std::array<int, 12> months;

    EnteredYearRows(SqliteDatabase *db, const Breakdown &breakdown) : q(db)
    {
        q.setSQL(EnteredYearsSql);
        q.open();
        byProductYear = RowGroups(q, column(q, u"IdProducto"), column(q, u"Año"));
        if (breakdown.active())
            memberId = column(q, breakdown.idColumn);
        months = monthColumns(q);
    }
};

// Yearly percentages of sales rows or price rows, grouped by their row.
struct GrowthRows {
    TQuery q;
    RowGroups byRow;
    int year;

    GrowthRows(SqliteDatabase *db, const QString &sql, QStringView keyColumn) : q(db)
    {
        q.setSQL(sql);
        q.open();
        byRow = RowGroups(q, column(q, keyColumn));
        year = column(q, u"Año");
    }
};

void baseData(TProducto &rec, const SalesRows &sales, const PriceRows &prices)
{
    rec.Name = prices.q.asString(prices.nombre);
    if (sales.memberName >= 0)
        rec.Segment = sales.q.asString(sales.memberName);
    for (int j = 1; j <= 12; ++j)
        rec.Units[j] = toUnits(readInteger(sales.q, sales.months[size_t(j - 1)]));
    rec.Cost[1] = readMoney(prices.q, prices.compra) + readMoney(prices.q, prices.costes);
    rec.Price[1] = readMoney(prices.q, prices.venta);
    rec.VatRate = float(readFloat(prices.q, prices.iva));
    rec.PayDelay = int(readInteger(prices.q, prices.periodoPago) / 30);
    rec.CollectDelay = int(readInteger(prices.q, prices.periodoCobro) / 30);
}

// Years 2..5 entered by hand: the Venta rows of each year, matched to the
// record by its member.
void enteredYears(EnteredYearRows &later, TProducto &rec, qint64 productId,
                  const QVariant &memberId)
{
    TQuery &q = later.q;
    for (int y = 2; y <= 5; ++y) {
        const QList<int> &rows = later.byProductYear.rows(productId, y);
        bool found = false;
        if (later.memberId >= 0) {
            found = locateMember(q, rows, later.memberId, memberId);
        } else if (!rows.isEmpty()) {
            q.setRecNo(rows.first());
            found = true;
        }
        for (int j = 1; j <= 12; ++j)
            rec.Units[12 * (y - 1) + j] =
                found ? toUnits(readInteger(q, later.months[size_t(j - 1)])) : 0;
    }
}

// Years 2..5 grown from the year before by the sales row's yearly
// percentages; a year without a row repeats the previous one.
void grownYears(GrowthRows &growth, TProducto &rec, qint64 salesId)
{
    TQuery &q = growth.q;
    const QList<int> &rows = growth.byRow.rows(salesId);
    const int percentColumn = column(q, u"Porcentaje");
    for (int y = 2; y <= 5; ++y) {
        const bool found = locateYear(q, rows, growth.year, y);
        const double percent = found ? readFloat(q, percentColumn) : 0;
        for (int j = 1; j <= 12; ++j) {
            const qint32 u = rec.Units[12 * (y - 2) + j];
            rec.Units[12 * (y - 1) + j] = found ? roundUnits(u + u * percent / 100) : u;
        }
    }
}

// Price and unit cost of years 2..5: the price grows by its percentage, the
// gross margin by its points, and the cost follows from both.
void priceEvolution(GrowthRows &growth, TProducto &rec, qint64 priceId)
{
    TQuery &q = growth.q;
    const QList<int> &rows = growth.byRow.rows(priceId);
    const int percentColumn = column(q, u"Procentaje");
    const int marginColumn = column(q, u"PorcentajeMargenBruto");
    for (int y = 2; y <= 5; ++y) {
        const Money prevPrice = rec.Price[y - 1];
        const Money prevCost = rec.Cost[y - 1];
        // 1. margin of the previous year, a percentage kept to money precision
        Money margin;
        if (!prevPrice.isZero())
            margin = round4((prevPrice - prevCost).toDouble() / prevPrice.toDouble() * 100);
        // 2. this year's change, when there is one
        Money increase;
        if (locateYear(q, rows, growth.year, y)) {
            increase = round4(prevPrice.toDouble() * readFloat(q, percentColumn) / 100);
            margin = round4(margin.toDouble() + readFloat(q, marginColumn));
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
    for (int m = 1; m <= MonthCount; ++m) {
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
    // 1.
    m_products.clear();
    m_index.clear();
    m_keyIndex.clear();
    std::vector<TProducto> records;

    QString ventasPor;
    const Breakdown breakdown = readBreakdown(m_db, ventasPor);
    const bool growsFromYearOne = ventasPor == u"1";

    // 2. Each table is read once and its rows grouped by the product or row
    // they belong to, in the order a query per product would give them.
    SalesRows sales(m_db, breakdown);
    PriceRows prices(m_db, breakdown);
    // At most one record per sales row of year 1: no reallocation on the way.
    records.reserve(size_t(sales.q.recordCount()));
    std::optional<EnteredYearRows> enteredRows;
    std::optional<GrowthRows> salesGrowth;
    if (growsFromYearOne)
        salesGrowth.emplace(m_db, SalesGrowthSql, u"IdVenta");
    else
        enteredRows.emplace(m_db, breakdown);
    GrowthRows priceGrowth(m_db, PriceGrowthSql, u"IdPrecio");

    // 3.
    TQuery products(m_db);
    products.setSQL(ProductsSql);
    products.open();
    for (; !products.eof(); products.next()) {
        const qint64 productId = readInteger(products, column(products, u"IdProducto"));
        // 4., 5.
        const QList<int> &salesRows = sales.byProduct.rows(productId);
        const QList<int> &priceRows = prices.byProduct.rows(productId);
        // 6.
        for (int salesRow : salesRows) {
            sales.q.setRecNo(salesRow);
            TProducto rec;
            QVariant memberId;
            bool priced = true;
            if (breakdown.active()) {
                memberId = sales.q.value(sales.memberId);
                priced = locateMember(prices.q, priceRows, prices.memberId, memberId);
            } else {
                priced = !priceRows.isEmpty();
                if (priced)
                    prices.q.setRecNo(priceRows.first());
            }
            if (priced) {
                baseData(rec, sales, prices);
                rec.ProductId = productId;
                rec.MemberId = memberId.isNull() ? 0 : memberId.toLongLong();
                if (growsFromYearOne)
                    grownYears(*salesGrowth, rec, readInteger(sales.q, sales.idVenta));
                else
                    enteredYears(*enteredRows, rec, productId, memberId);
                priceEvolution(priceGrowth, rec, readInteger(prices.q, prices.idPrecio));
                purchases(rec, toUnits(readInteger(prices.q, prices.stockInicial)),
                          readInteger(prices.q, prices.perMedAlmacen));
            }
            records.push_back(std::move(rec));
        }
    }
    m_products = std::move(records);
    for (int i = 0; i < int(m_products.size()); ++i) {
        const auto key = std::pair(m_products[size_t(i)].Name, m_products[size_t(i)].Segment);
        if (!m_index.contains(key))
            m_index.insert(key, i);
        const TProducto &rec = m_products[size_t(i)];
        const auto ids = std::pair(rec.ProductId, rec.MemberId);
        if (rec.ProductId != 0 && !m_keyIndex.contains(ids))
            m_keyIndex.insert(ids, i);
    }
}

const TProducto *TComprasVentas::FindRecord(qint64 productId, qint64 memberId) const
{
    const auto it = m_keyIndex.constFind(std::pair(productId, memberId));
    return it == m_keyIndex.cend() ? nullptr : &m_products[size_t(*it)];
}

const TProducto *TComprasVentas::FindProduct(const QString &name, const QString &segment) const
{
    const auto it = m_index.constFind(std::pair(name, segment));
    return it == m_index.cend() ? nullptr : &m_products[size_t(*it)];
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
