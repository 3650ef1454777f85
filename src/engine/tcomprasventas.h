#pragma once
// The purchases-and-sales engine.
//
// TComprasVentas turns the commercial data of a plan (products, prices and
// unit costs, monthly unit sales, yearly evolutions, initial stock, storage,
// payment and collection periods, VAT) into one TProducto record per product
// and breakdown member (channel, segment or zone): 60 months of units sold and
// bought and five years of unit price and unit cost. Every sales, purchase,
// cost-of-sales and stock figure of the financial tables comes from here.
//
// Indices: months and years keep the plan's own numbering. Units[m] and
// Purchases[m] take m = 1..60, Price[y] and Cost[y] take y = 1..5,
// StockRevaluation[y] takes y = 2..5; every per-record and aggregate operation
// takes the same month or year numbers. An index outside its range throws
// EOrvalia (a programming error, never silently read as zero).
//
// Rounding: money figures are rounded by round4 (nearest ten-thousandth,
// halves to even) exactly where stated below; money times a unit count is
// exact; unit counts derived from percentages round to the nearest integer,
// halves to even.

#include "errors.h"
#include "money.h"
#include "plancalendar.h"

#include <QHash>
#include <QString>
#include <array>
#include <vector>

class SqliteDatabase;

// A fixed array indexed First..Last (both included), the plan's numbering of
// months or years. Elements start zero-initialised.
template <typename T, int First, int Last>
class PlanArray { // an array numbered like plan months or years
public:
    static constexpr int first = First;
    static constexpr int last = Last;

    T &operator[](int i) { return m_items[offset(i)]; }
    const T &operator[](int i) const { return m_items[offset(i)]; }
    void fill(const T &value) { m_items.fill(value); }

private:
    static size_t offset(int i)
    {
        if (i < First || i > Last)
            throw EOrvalia(QStringLiteral("Índice %1 fuera del intervalo %2..%3")
                               .arg(i).arg(First).arg(Last));
        return size_t(i - First);
    }

    std::array<T, Last - First + 1> m_items{};
};

// One product and breakdown member. A record made for a sales row whose
// member has no price row keeps every field zero or empty.
class TProducto { // the engine's record of one product
public:
    // The plan year (1..5) of plan month m (1..60).
    static constexpr int YearOfMonth(int m) { return (m - 1) / 12 + 1; }

    QString Name;                             // Producto.Nombre
    QString Segment;                          // member name; empty without breakdown
    qint64 ProductId = 0;                     // Producto.IdProducto; 0 in a record without price row
    qint64 MemberId = 0;                      // key of the member; 0 without breakdown or price row
    PlanArray<qint32, 1, MonthCount> Units;     // units sold in plan month m
    PlanArray<qint32, 1, MonthCount> Purchases; // units bought; month 1 includes the initial stock
    PlanArray<Money, 1, YearCount> Price;       // unit sale price of plan year y, VAT excluded
    PlanArray<Money, 1, YearCount> Cost;        // unit cost of plan year y (purchase plus cost lines)
    PlanArray<Money, 2, YearCount> StockRevaluation; // (Cost[y] - Cost[y-1]) x units in stock at the start of y
    float VatRate = 0;                        // VAT percentage (16 means 16 %)
    int PayDelay = 0;                         // months between a purchase and its payment
    int CollectDelay = 0;                     // months between a sale and its collection

    // All money results are round4 of the expression given.
    Money MonthSales(int m) const;            // Units[m] x Price[YearOfMonth(m)]
    Money MonthSalesWithVat(int m) const;     // s + s x VatRate / 100, s = MonthSales(m)
    Money MonthPurchases(int m) const;        // Purchases[m] x Cost[YearOfMonth(m)]
    Money MonthPurchasesWithVat(int m) const; // p + p x VatRate / 100, p = MonthPurchases(m)
    qint64 YearUnits(int y) const;            // units sold in the twelve months of year y
    Money YearSales(int y) const;             // YearUnits(y) x Price[y]
    Money YearCostOfSales(int y) const;       // YearUnits(y) x Cost[y]
    // Units in stock at the end of year y (bought minus sold over months
    // 1..12y) valued at Cost[y].
    Money YearStock(int y) const;
};

class TComprasVentas { // purchases-and-sales engine
public:
    explicit TComprasVentas(SqliteDatabase *db = nullptr);

    // The plan connection the engine reads; not owned.
    void setConnection(SqliteDatabase *db);

    // Rebuilds every record from the plan database: products with sales in
    // their display order (Producto.Orden), and for each of them one record
    // per sales row of year 1 in entry order. Throws EDatabaseError when the
    // database cannot be read or holds a value that is not a number where a
    // number is expected, or a unit count outside the 32-bit range; the
    // engine is then left without records.
    void Calculate();

    // The first record of the product with key productId and of the member
    // with key memberId (0 without breakdown), or nullptr; a record without
    // price row is never found. The financial tables find their records by
    // these keys, so that two entries of the same name (which data entry no
    // longer allows, but older plans may hold) keep their own figures.
    const TProducto *FindRecord(qint64 productId, qint64 memberId) const;
    // The first record with exactly this product name and member name (empty
    // without breakdown), or nullptr: a look-up for people, not for figures.
    const TProducto *FindProduct(const QString &name, const QString &segment) const;
    int ProductCount() const;
    // Record number index (0-based, creation order).
    const TProducto &product(int index) const;

    // Sums over all records, in money (exact additions).
    Money AnnualSales(int y) const;        // of YearSales(y)
    Money AnnualCostOfSales(int y) const;  // of YearCostOfSales(y) - StockRevaluation[y] (y >= 2)
    Money YearEndStock(int y) const;       // of YearStock(y)

private:
    SqliteDatabase *m_db = nullptr;
    std::vector<TProducto> m_products;
    // Record number by (Name, Segment); the first record of a pair wins.
    QHash<std::pair<QString, QString>, int> m_index;
    // Record number by (ProductId, MemberId) of the records with a price row.
    QHash<std::pair<qint64, qint64>, int> m_keyIndex;
};
