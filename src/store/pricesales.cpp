/*
 * Keeps a plan's price and sales rows consistent with its analysis dimension, which is none,
 * segments, channels or zones. Changing the dimension wipes prices and sales and regenerates one
 * price row per product and member. Syncing then gives the sales year shown one sales row per
 * price key. The tblEmpresa, tblPrecio and tblVenta data sets of Tdtm, the rules' PricesChanged
 * flag and m_salesYear are the shared state. Scope guards (Operation, Quiet) reset the status bar
 * and re-enable data set controls even when a step throws. The summary methods read the current
 * rows to fill the price and sales info boxes.
 */
#include "pricesales.h"

#include "dtmrules.h"
#include "errors.h"
#include "messages.h"
#include "planedit.h"
#include "tdtm.h"

#include <QCoreApplication>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

// The status text that every Operation leaves behind when it ends.
const QString kReady = QStringLiteral("Listo");

qint64 intOf(const TDataSet &dataSet, QStringView name)
{
    return dataSet.FieldByName(name)->asInteger();
}

// Callers use this to decide between Edit, Post and Cancel, so a pending row is never edited
// twice.
bool isEditing(const TDataSet &dataSet)
{
    return dataSet.State() == TDataSetState::Edit || dataSet.State() == TDataSetState::Insert;
}

// Ends a long operation as the status bar expects it, also on failure.
class Operation {
public:
    // m_busy is built after m_status, following the member order, and holds the busy state until
    // the destructor runs.
    Operation(IStatusReport &status, const QString &text) : m_status(status), m_busy(status)
    {
        m_status.SetStatusText(text);
        m_status.SetProgress(0);
    }
    // This also runs during unwinding, so a failed operation still leaves "Listo" with progress 0.
    ~Operation() { m_status.SetStatus(0, kReady); }
    void step(int done, int total)
    {
        // A total of 0 gives 0 and avoids a division by zero. For example, done 3 of total 8 gives
        // 300 / 8 = 37 percent.
        m_status.SetProgress(total > 0 ? done * 100 / total : 0);
    }

private:
    IStatusReport &m_status;
    BusyScope m_busy;
};

// Moves to the first row from the first for which matches is true.
template <typename Pred>
bool findRow(TDataSet &dataSet, Pred matches)
{
    // Each call restarts at First, so every lookup is a full linear scan. A match leaves the
    // cursor on that row; no match leaves it at Eof.
    for (dataSet.First(); !dataSet.Eof() && !dataSet.IsEmpty(); dataSet.Next())
        if (matches(dataSet))
            return true;
    return false;
}

// Keeps the observers of a data set quiet while a walk runs.
class Quiet {
public:
    // Controls are disabled for exactly the guard's scope. Copying is deleted so EnableControls
    // runs once per DisableControls.
    explicit Quiet(TDataSet &dataSet) : m_dataSet(dataSet) { m_dataSet.DisableControls(); }
    ~Quiet() { m_dataSet.EnableControls(); }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;

private:
    TDataSet &m_dataSet;
};

void letMessagesRun()
{
    // Skipped when no application object exists. User input is excluded so the user cannot act on
    // the data sets during a walk.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// The status report is held by pointer so that setStatus can replace it later.
TPriceSales::TPriceSales(Tdtm &dtm, TDtmRules &rules, IStatusReport &status)
    : m_dtm(dtm), m_rules(rules), m_status(&status)
{
}

// --- the analysis dimension ---

QString TPriceSales::Dimension() const
{
    if (!m_dtm.tblEmpresa.Active())
        return QStringLiteral("G");
    const QString value = m_dtm.tblEmpresa.FieldByName(u"PreciosPor")->asString();
    // An unknown stored code such as "X" has no table, so it reads as "G".
    return DimensionTable(value).isEmpty() ? QStringLiteral("G") : value;
}

QString TPriceSales::DimensionTable(const QString &dimension)
{
    // The match is exact and case-sensitive: "s" gives an empty name.
    if (dimension == u"S")
        return QStringLiteral("Segmento");
    if (dimension == u"C")
        return QStringLiteral("Canal");
    if (dimension == u"Z")
        return QStringLiteral("Zona");
    return QString();
}

QString TPriceSales::DimensionKey(const QString &dimension)
{
    const QString table = DimensionTable(dimension);
    // For example, "C" gives "Canal" and then "IdCanal". "G" or any unknown code gives an empty
    // key.
    return table.isEmpty() ? QString() : QStringLiteral("Id") + table;
}

QString TPriceSales::DimensionPlural(const QString &dimension)
{
    if (dimension == u"S")
        return QStringLiteral("segmentos");
    if (dimension == u"C")
        return QStringLiteral("canales");
    if (dimension == u"Z")
        return QStringLiteral("zonas");
    return QString();
}

TDataSet *TPriceSales::DimensionList(const QString &dimension) const
{
    if (dimension == u"S")
        return &m_dtm.tblSegmento;
    if (dimension == u"C")
        return &m_dtm.tblCanal;
    if (dimension == u"Z")
        return &m_dtm.tblZona;
    return nullptr;
}

bool TPriceSales::ChangeDimension(const QString &dimension)
{
    // The dimension before the change is kept in the local previous. The public member is left
    // empty.
    PreviousDimension = Dimension();
    const QString previous = PreviousDimension;
    PreviousDimension.clear();
    // No question is asked when the requested dimension equals the current one (e.g. "S" to "S")
    // or is an unknown code other than "G".
    if (dimension == previous || (dimension != u"G" && DimensionTable(dimension).isEmpty()))
        return false;
    const MsgResult answer =
        m_dtm.messages().show(QStringLiteral("Si cambia esta opción se borrará toda la información de precios y de ventas")
                           + u'\r' + QStringLiteral("¿Está seguro?"),
                       QStringLiteral("Cambiar análisis de precios"), MsgButtons::YesNo, MsgIcon::Question);
    // No, or any other answer, returns before anything is written.
    if (answer != MsgResult::Yes)
        return false;

    TDataSet &prices = m_dtm.tblPrecio;
    TDataSet &sales = m_dtm.tblVenta;
    // Saved so that the year filter on sales is restored on both the success path and the failure
    // path.
    const bool wasFiltered = sales.filtered();
    try {
        // The new dimension, the deletes and the new price rows are one
        // change: when a step fails the plan keeps its dimension, prices and
        // sales, and the data sets show them again.
        PlanEdit transaction(m_dtm.adocMain, QStringLiteral("Análisis de precios"));
        TDataSet &empresa = m_dtm.tblEmpresa;
        // An Empresa row that is already in edit is reused, so its pending changes are posted
        // together with the new dimension.
        if (!isEditing(empresa))
            empresa.Edit();
        empresa.FieldByName(u"PreciosPor")->setString(dimension);
        empresa.Post();

        // A pending price edit is discarded rather than posted before every row is deleted.
        if (isEditing(prices))
            prices.Cancel();
        TDtmRules::DeleteAllRows(prices);
        // Sales rows of every year go, so the year filter is lifted meanwhile.
        if (isEditing(sales))
            sales.Cancel();
        sales.setFiltered(false);
        TDtmRules::DeleteAllRows(sales);
        sales.setFiltered(wasFiltered);
        // Dimension() now reads the value posted above, so the rows are built for the new
        // dimension.
        GenerateCombinations(prices);
        transaction.commit();
    } catch (...) {
        // On failure the filter is put back only when it differs from the saved state.
        if (sales.filtered() != wasFiltered)
            sales.setFiltered(wasFiltered);
        throw;
    }
    return true;
}

// --- prices ---

Money TPriceSales::UnitCost()
{
    // Any std::exception inside the block gives a zero cost instead of propagating.
    try {
        TDataSet &prices = m_dtm.tblPrecio;
        TDataSet &costs = m_dtm.tblCoste;
        if (!prices.Active() || prices.IsEmpty())
            return Money();
        // Starts from Compra and adds Importe from every row the cost data set shows.
        Money total = prices.FieldByName(u"Compra")->asMoney();
        // The cost cursor is bookmarked before the walk and restored afterwards if the bookmark is
        // still valid.
        const TBookmark current = costs.GetBookmark();
        Quiet quiet(costs);
        for (costs.First(); !costs.Eof() && !costs.IsEmpty(); costs.Next())
            total += costs.FieldByName(u"Importe")->asMoney();
        if (costs.BookmarkValid(current))
            costs.GotoBookmark(current);
        return total;
    } catch (const std::exception &) {
        return Money();
    }
}

bool TPriceSales::LocatePrice(qint64 idProducto, qint64 idCanal, qint64 idZona, qint64 idSegmento)
{
    TDataSet &prices = m_dtm.tblPrecio;
    const QString key = DimensionKey(Dimension());
    // The member id passed in is picked by key name. For "G" the key is empty, and the match uses
    // the product alone.
    const qint64 member = key == u"IdCanal" ? idCanal : key == u"IdSegmento" ? idSegmento : idZona;
    const TBookmark start = prices.GetBookmark();
    const bool found = findRow(prices, [&](TDataSet &p) {
        return intOf(p, u"IdProducto") == idProducto && (key.isEmpty() || intOf(p, key) == member);
    });
    // Without a match, the cursor goes back to where it was instead of staying at Eof.
    if (!found && prices.BookmarkValid(start))
        prices.GotoBookmark(start);
    return found;
}

void TPriceSales::GenerateCombinations(TDataSet &prices)
{
    // Declared first so the status bar is reset last, after the transaction and the guards are
    // gone.
    Operation operation(status(), QStringLiteral("Generando combinaciones..."));
    const QString dimension = Dimension();
    const QString key = DimensionKey(dimension);
    TDataSet *members = DimensionList(dimension);
    TDataSet &products = m_dtm.tblProducto;

    // The progress total is the number of steps. For example, 4 products × 3 zones = 12 steps,
    // while "G" gives one step per product.
    const int total = products.RecordCount() * (members ? members->RecordCount() : 1);
    int done = 0;
    // All the new rows or none (declared first: the data sets are read again
    // after their controls are back).
    PlanEdit transaction(m_dtm.adocMain, QStringLiteral("Combinaciones de precios"));
    {
        Quiet quietProducts(products);
        Quiet quietPrices(prices);
        // The member list is silenced only when the dimension has one.
        std::unique_ptr<Quiet> quietMembers(members ? new Quiet(*members) : nullptr);
        for (products.First(); !products.Eof() && !products.IsEmpty(); products.Next()) {
            const qint64 idProducto = intOf(products, u"IdProducto");
            if (!members) {
                prices.Append();
                prices.FieldByName(u"IdProducto")->setInteger(idProducto);
                prices.Post();
                operation.step(++done, total);
            } else {
                for (members->First(); !members->Eof() && !members->IsEmpty(); members->Next()) {
                    const qint64 member = intOf(*members, key);
                    const bool exists = findRow(prices, [&](TDataSet &p) {
                        return intOf(p, u"IdProducto") == idProducto && intOf(p, key) == member;
                    });
                    if (!exists) {
                        // A row for this product with member 0 is completed rather than
                        // duplicated. For example, product 7 with a zone-0 row and zones 1 and 2:
                        // zone 1 edits that row and zone 2 appends a new one.
                        const bool blank = findRow(prices, [&](TDataSet &p) {
                            return intOf(p, u"IdProducto") == idProducto && intOf(p, key) == 0;
                        });
                        if (blank)
                            prices.Edit();
                        else
                            prices.Append();
                        prices.FieldByName(u"IdProducto")->setInteger(idProducto);
                        prices.FieldByName(key)->setInteger(member);
                        prices.Post();
                    }
                    // A step is counted for every pair, including pairs whose row already existed,
                    // so progress reaches total.
                    operation.step(++done, total);
                }
            }
            letMessagesRun();
        }
        // The cursors are reset while the controls are still disabled.
        products.First();
        prices.First();
        if (members)
            members->First();
    }
    // Reached only after the guard scope has closed and the controls are back on.
    transaction.commit();
}

PriceSummary TPriceSales::ShowPriceSummary(const QLocale &locale)
{
    PriceSummary s;
    TDataSet &prices = m_dtm.tblPrecio;
    const QString dimension = Dimension();
    if (prices.Active() && !prices.IsEmpty()) {
        s.costCaption = QStringLiteral("Costes adicionales de %1").arg(prices.FieldByName(u"Producto")->asString());
        // The dimension's display column is named like its table, e.g. "Zona", which makes the
        // caption "Costes adicionales de <producto>/<zona>".
        if (dimension != u"G")
            s.costCaption += u'/' + prices.FieldByName(DimensionTable(dimension))->asString();
    } else {
        s.costCaption = QStringLiteral("Costes adicionales a compra");
    }
    // While editing, only the caption is filled and the amounts stay at their defaults.
    if (isEditing(prices)) {
        s.editing = true;
        return s;
    }
    s.unitCost = UnitCost();
    try {
        // An inactive price set goes to the catch block and sets failed.
        if (!prices.Active())
            throw EOrvalia(QStringLiteral("no hay plan abierto"));
        const Money venta = prices.FieldByName(u"Venta")->asMoney();
        const double iva = prices.FieldByName(u"IVA")->asFloat();
        s.margin = venta - s.unitCost;
        // The percentage is added only for a non-zero price. For example, price 200 and cost 150
        // give margin 50 and "(25,00%)" with a Spanish locale.
        if (!venta.isZero())
            s.marginLabel += QStringLiteral(" (%1%)").arg(
                locale.toString(s.margin.toDouble() / venta.toDouble() * 100, 'f', 2));
        s.price = venta;
        s.vatLabel += QStringLiteral(" (%1%)").arg(locale.toString(iva, 'f', 2));
        // For example, price 200 at 21 % VAT gives 42 through round4, and a total of 242.
        s.vat = round4(venta.toDouble() * iva / 100);
        s.priceWithVat = venta + s.vat;
    } catch (const std::exception &) {
        s.failed = true;
        // unitCost survives the failure; only the figures derived from the price are cleared.
        s.margin = s.price = s.vat = s.priceWithVat = Money();
    }
    return s;
}

// --- sales ---

bool TPriceSales::FiveYearEntry() const
{
    return m_dtm.tblEmpresa.Active() && m_dtm.tblEmpresa.FieldByName(u"VentasPor")->asString() == u"5";
}

int TPriceSales::SalesYear() const
{
    // m_salesYear is kept in first-year mode, but year 1 is returned there.
    return FiveYearEntry() ? m_salesYear : 1;
}

void TPriceSales::SetSalesYear(int year)
{
    // Clamped: 0 gives 1 and 7 gives 5.
    m_salesYear = qBound(1, year, 5);
    ApplySalesYear();
}

void TPriceSales::ApplySalesYear()
{
    TDataSet &sales = m_dtm.tblVenta;
    const int year = SalesYear();
    // A pending sales edit is posted before the filter changes the visible rows.
    if (isEditing(sales))
        sales.Post();
    sales.setFilter([year](TDataSet &row) { return intOf(row, u"Año") == year; });
    sales.setFiltered(true);
}

void TPriceSales::SetEntryMode(const QString &ventasPor)
{
    TDataSet &empresa = m_dtm.tblEmpresa;
    if (empresa.FieldByName(u"VentasPor")->asString() != ventasPor) {
        if (!isEditing(empresa))
            empresa.Edit();
        empresa.FieldByName(u"VentasPor")->setString(ventasPor);
        empresa.Post();
    }
    // The year is always reset to 1 and the filter reapplied, even when the mode was already set.
    SetSalesYear(1);
}

namespace {

// A price or sales row as the sync pairs them: the product and the member
// of the dimension (0 without one, and for an empty key).
using SalesKey = std::pair<qint64, qint64>;

SalesKey salesKeyOf(TDataSet &row, const QString &key)
{
    return {intOf(row, u"IdProducto"), key.isEmpty() ? 0 : intOf(row, key)};
}

// The keys of the rows a statement gives (IdProducto, member).
std::set<SalesKey> keysOf(SqliteDatabase &db, const QString &sql, const QVariantList &params)
{
    // A set, so duplicate keys collapse and row order does not matter.
    std::set<SalesKey> keys;
    SqliteStatement statement(db, sql);
    statement.bind(params);
    while (statement.step())
        keys.insert({statement.column(0).toLongLong(), statement.column(1).toLongLong()});
    return keys;
}

} // namespace

bool TPriceSales::SalesNeedSync() const
{
    // A pending price change answers true without querying the store.
    if (m_rules.PricesChanged)
        return true;
    SqliteDatabase *db = m_dtm.tblPrecio.connection();
    if (!db || !m_dtm.tblPrecio.Active() || !m_dtm.tblVenta.Active())
        return false;
    // The stored rows, which are the data sets' rows: both write through at
    // once, and a pending edit is posted before prices and sales are compared.
    const QString key = DimensionKey(Dimension());
    // Without a dimension both sides use 0. With one, IFNULL makes a NULL key equal 0, as
    // salesKeyOf reads it.
    const QString member = key.isEmpty() ? QStringLiteral("0") : QStringLiteral("IFNULL(\"%1\", 0)").arg(key);
    const std::set<SalesKey> priced =
        keysOf(*db, QStringLiteral("SELECT IFNULL(IdProducto, 0), %1 FROM Precio").arg(member), {});
    const std::set<SalesKey> sold = keysOf(
        *db, QStringLiteral("SELECT IFNULL(IdProducto, 0), %1 FROM Venta WHERE \"Año\" = ?1").arg(member),
        {SalesYear()});
    // The keys are compared as sets. For example, priced {(1,2),(1,3)} against sold {(1,2)} is out
    // of step.
    return priced != sold;
}

void TPriceSales::SyncSalesWithPrices()
{
    Operation operation(status(), QStringLiteral("Actualizando ventas..."));
    TDataSet &prices = m_dtm.tblPrecio;
    TDataSet &sales = m_dtm.tblVenta;
    const int year = SalesYear();
    const QString key = DimensionKey(Dimension());
    if (isEditing(prices))
        prices.Post();
    // The price edit is posted and the sales filter reapplied, so the walks below see only the
    // year's sales rows.
    ApplySalesYear();

    Quiet quietPrices(prices);
    Quiet quietSales(sales);
    // One pass over each data set, keyed in memory: the price keys in price
    // order, and the keys the sales rows of the year already have.
    std::vector<SalesKey> priceOrder;
    std::set<SalesKey> priced;
    for (prices.First(); !prices.Eof() && !prices.IsEmpty(); prices.Next()) {
        const SalesKey k = salesKeyOf(prices, key);
        // The first occurrence of each key fixes its place in priceOrder, so duplicate price keys
        // add only one sales row.
        if (priced.insert(k).second)
            priceOrder.push_back(k);
    }
    std::set<SalesKey> sold;
    for (sales.First(); !sales.Eof() && !sales.IsEmpty(); sales.Next())
        sold.insert(salesKeyOf(sales, key));

    SqliteDatabase *db = sales.connection();
    // The transaction is opened only when the data set has a connection.
    std::optional<SqliteTransaction> transaction;
    if (db)
        transaction.emplace(*db);
    try {
        // A sales row of the year for every price row lacking one.
        const int total = prices.RecordCount();
        int done = 0;
        for (const SalesKey &k : priceOrder) {
            if (!sold.contains(k)) {
                sales.Append();
                sales.FieldByName(u"IdProducto")->setInteger(k.first);
                if (!key.isEmpty())
                    sales.FieldByName(key)->setInteger(k.second);
                sales.FieldByName(u"Año")->setInteger(year);
                sales.Post();
                // The key is recorded right away, so a later duplicate price key cannot append a
                // second row.
                sold.insert(k);
            }
            operation.step(++done, total);
            // Events are let through every 64 keys rather than on each one.
            if (done % 64 == 0)
                letMessagesRun();
        }
        // The sales rows of the year whose price row is gone.
        sales.First();
        while (!sales.Eof() && !sales.IsEmpty()) {
            if (priced.contains(salesKeyOf(sales, key)))
                sales.Next();
            else
                sales.Delete(); // the next row becomes current
        }
        if (transaction)
            transaction->commit();
    } catch (...) {
        // The store is back as it was: so are the sales rows in memory.
        if (sales.State() != TDataSetState::Browse)
            sales.Cancel();
        // Destroying the transaction without a commit happens before Refresh, so the data set
        // re-reads the restored store.
        transaction.reset();
        sales.Refresh();
        throw;
    }
    // Cleared only after a successful commit, so a failed sync is still reported by SalesNeedSync.
    m_rules.PricesChanged = false;
    prices.First();
    sales.First();
}

SalesSummary TPriceSales::ShowSalesSummary(int monthColumn)
{
    SalesSummary s;
    TDataSet &sales = m_dtm.tblVenta;
    if (isEditing(sales)) {
        s.editing = true;
        return s;
    }
    s.growthCaption = QStringLiteral("Evolución venta");
    // An inactive or empty sales set gives just "Evolución venta".
    if (!sales.Active() || sales.IsEmpty())
        return s;
    const QString dimension = Dimension();
    s.growthCaption += u' ' + sales.FieldByName(u"Producto")->asString();
    if (dimension != u"G") {
        const QString member = sales.FieldByName(DimensionTable(dimension))->asString();
        // An empty member shows the error box on every call for that row.
        if (member.isEmpty()) {
            s.missingMember = QStringLiteral("Falta indicar %1 en precios para algún producto.")
                                  .arg(m_dtm.PriceDimensionCaption());
            m_dtm.messages().error(s.missingMember);
        } else {
            s.growthCaption += u'/' + member;
        }
    }
    // Moves the tblPrecio cursor to the matching price row when one exists.
    s.priceFound = LocatePrice(intOf(sales, u"IdProducto"), intOf(sales, u"IdCanal"), intOf(sales, u"IdZona"),
                               intOf(sales, u"IdSegmento"));
    if (!s.priceFound)
        return s;
    s.price = m_dtm.tblPrecio.FieldByName(u"Venta")->asMoney();
    // A monthColumn outside 1..12 leaves monthTotal at zero.
    if (monthColumn >= 1 && monthColumn <= 12)
        s.monthTotal = s.price * intOf(sales, QStringLiteral("Mes%1").arg(monthColumn));
    for (int m = 1; m <= 12; ++m)
        s.units += intOf(sales, QStringLiteral("Mes%1").arg(m));
    // The year total is the price times the units summed over Mes1..Mes12. For example, price 10
    // and 120 units give 1200.
    s.yearTotal = s.price * s.units;
    return s;
}
