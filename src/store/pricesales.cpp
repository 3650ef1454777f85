#include "pricesales.h"

#include "dtmrules.h"
#include "errors.h"
#include "messages.h"
#include "tdtm.h"

#include <QCoreApplication>

namespace {

const QString kReady = QStringLiteral("Listo");

qint64 intOf(const TDataSet &dataSet, QStringView name)
{
    return dataSet.FieldByName(name)->asInteger();
}

bool isEditing(const TDataSet &dataSet)
{
    return dataSet.State() == TDataSetState::Edit || dataSet.State() == TDataSetState::Insert;
}

// Ends a long operation as the status bar expects it, also on failure.
class Operation {
public:
    Operation(IStatusReport &status, const QString &text) : m_status(status), m_busy(status)
    {
        m_status.SetStatusText(text);
        m_status.SetProgress(0);
    }
    ~Operation() { m_status.SetStatus(0, kReady); }
    void step(int done, int total)
    {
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
    for (dataSet.First(); !dataSet.Eof() && !dataSet.IsEmpty(); dataSet.Next())
        if (matches(dataSet))
            return true;
    return false;
}

// Keeps the observers of a data set quiet while a walk runs.
class Quiet {
public:
    explicit Quiet(TDataSet &dataSet) : m_dataSet(dataSet) { m_dataSet.DisableControls(); }
    ~Quiet() { m_dataSet.EnableControls(); }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;

private:
    TDataSet &m_dataSet;
};

void letMessagesRun()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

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
    return DimensionTable(value).isEmpty() ? QStringLiteral("G") : value;
}

QString TPriceSales::DimensionTable(const QString &dimension)
{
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
    PreviousDimension = Dimension();
    const QString previous = PreviousDimension;
    PreviousDimension.clear();
    if (dimension == previous || (dimension != u"G" && DimensionTable(dimension).isEmpty()))
        return false;
    const MsgResult answer =
        ShowMessageBox(QStringLiteral("Si cambia esta opción se borrará toda la información de precios y de ventas")
                           + u'\r' + QStringLiteral("¿Está seguro?"),
                       QStringLiteral("Cambiar análisis de precios"), MsgButtons::YesNo, MsgIcon::Question);
    if (answer != MsgResult::Yes)
        return false;

    TDataSet &empresa = m_dtm.tblEmpresa;
    if (!isEditing(empresa))
        empresa.Edit();
    empresa.FieldByName(u"PreciosPor")->setString(dimension);
    empresa.Post();

    TDataSet &prices = m_dtm.tblPrecio;
    if (isEditing(prices))
        prices.Cancel();
    TDtmRules::DeleteAllRows(prices);

    // Sales rows of every year go, so the year filter is lifted meanwhile.
    TDataSet &sales = m_dtm.tblVenta;
    if (isEditing(sales))
        sales.Cancel();
    const bool wasFiltered = sales.filtered();
    sales.setFiltered(false);
    try {
        TDtmRules::DeleteAllRows(sales);
    } catch (...) {
        sales.setFiltered(wasFiltered);
        throw;
    }
    sales.setFiltered(wasFiltered);

    GenerateCombinations(prices);
    return true;
}

// --- prices ---

Money TPriceSales::UnitCost()
{
    try {
        TDataSet &prices = m_dtm.tblPrecio;
        TDataSet &costs = m_dtm.tblCoste;
        if (!prices.Active() || prices.IsEmpty())
            return Money();
        Money total = prices.FieldByName(u"Compra")->asMoney();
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
    const qint64 member = key == u"IdCanal" ? idCanal : key == u"IdSegmento" ? idSegmento : idZona;
    const TBookmark start = prices.GetBookmark();
    const bool found = findRow(prices, [&](TDataSet &p) {
        return intOf(p, u"IdProducto") == idProducto && (key.isEmpty() || intOf(p, key) == member);
    });
    if (!found && prices.BookmarkValid(start))
        prices.GotoBookmark(start);
    return found;
}

void TPriceSales::GenerateCombinations(TDataSet &prices)
{
    Operation operation(status(), QStringLiteral("Generando combinaciones..."));
    const QString dimension = Dimension();
    const QString key = DimensionKey(dimension);
    TDataSet *members = DimensionList(dimension);
    TDataSet &products = m_dtm.tblProducto;

    const int total = products.RecordCount() * (members ? members->RecordCount() : 1);
    int done = 0;
    {
        Quiet quietProducts(products);
        Quiet quietPrices(prices);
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
                    operation.step(++done, total);
                }
            }
            letMessagesRun();
        }
        products.First();
        prices.First();
        if (members)
            members->First();
    }
}

PriceSummary TPriceSales::ShowPriceSummary(const QLocale &locale)
{
    PriceSummary s;
    TDataSet &prices = m_dtm.tblPrecio;
    const QString dimension = Dimension();
    if (prices.Active() && !prices.IsEmpty()) {
        s.costCaption = QStringLiteral("Costes adicionales de %1").arg(prices.FieldByName(u"Producto")->asString());
        if (dimension != u"G")
            s.costCaption += u'/' + prices.FieldByName(DimensionTable(dimension))->asString();
    } else {
        s.costCaption = QStringLiteral("Costes adicionales a compra");
    }
    if (isEditing(prices)) {
        s.editing = true;
        return s;
    }
    s.unitCost = UnitCost();
    try {
        if (!prices.Active())
            throw EOrvalia(QStringLiteral("no hay plan abierto"));
        const Money venta = prices.FieldByName(u"Venta")->asMoney();
        const double iva = prices.FieldByName(u"IVA")->asFloat();
        s.margin = venta - s.unitCost;
        if (!venta.isZero())
            s.marginLabel += QStringLiteral(" (%1%)").arg(
                locale.toString(s.margin.toDouble() / venta.toDouble() * 100, 'f', 2));
        s.price = venta;
        s.vatLabel += QStringLiteral(" (%1%)").arg(locale.toString(iva, 'f', 2));
        s.vat = round4(venta.toDouble() * iva / 100);
        s.priceWithVat = venta + s.vat;
    } catch (const std::exception &) {
        s.failed = true;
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
    return FiveYearEntry() ? m_salesYear : 1;
}

void TPriceSales::SetSalesYear(int year)
{
    m_salesYear = qBound(1, year, 5);
    ApplySalesYear();
}

void TPriceSales::ApplySalesYear()
{
    TDataSet &sales = m_dtm.tblVenta;
    const int year = SalesYear();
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
    SetSalesYear(1);
}

bool TPriceSales::SalesNeedSync() const
{
    return m_rules.PricesChanged || m_dtm.tblVenta.RecordCount() != m_dtm.tblPrecio.RecordCount();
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
    ApplySalesYear();

    const auto sameRow = [&key](TDataSet &a, TDataSet &b) {
        return intOf(a, u"IdProducto") == intOf(b, u"IdProducto") && (key.isEmpty() || intOf(a, key) == intOf(b, key));
    };
    {
        Quiet quietPrices(prices);
        Quiet quietSales(sales);
        const int total = prices.RecordCount();
        int done = 0;
        for (prices.First(); !prices.Eof() && !prices.IsEmpty(); prices.Next()) {
            if (!findRow(sales, [&](TDataSet &s) { return sameRow(s, prices); })) {
                sales.Append();
                sales.FieldByName(u"IdProducto")->setInteger(intOf(prices, u"IdProducto"));
                if (!key.isEmpty())
                    sales.FieldByName(key)->setInteger(intOf(prices, key));
                sales.FieldByName(u"Año")->setInteger(year);
                sales.Post();
            }
            operation.step(++done, total);
            letMessagesRun();
        }

        // The price rows are read through a bookmark-free walk, so the sales
        // walk is the outer one and deletes as it goes.
        sales.First();
        while (!sales.Eof() && !sales.IsEmpty()) {
            const bool priced = findRow(prices, [&](TDataSet &p) { return sameRow(sales, p); });
            if (priced)
                sales.Next();
            else
                sales.Delete(); // the next row becomes current
        }
        m_rules.PricesChanged = false;
        prices.First();
        sales.First();
    }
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
    if (!sales.Active() || sales.IsEmpty())
        return s;
    const QString dimension = Dimension();
    s.growthCaption += u' ' + sales.FieldByName(u"Producto")->asString();
    if (dimension != u"G") {
        const QString member = sales.FieldByName(DimensionTable(dimension))->asString();
        if (member.isEmpty()) {
            s.missingMember = QStringLiteral("Falta indicar %1 en precios para algún producto.")
                                  .arg(m_dtm.PriceDimensionCaption());
            ShowErrorBox(s.missingMember);
        } else {
            s.growthCaption += u'/' + member;
        }
    }
    s.priceFound = LocatePrice(intOf(sales, u"IdProducto"), intOf(sales, u"IdCanal"), intOf(sales, u"IdZona"),
                               intOf(sales, u"IdSegmento"));
    if (!s.priceFound)
        return s;
    s.price = m_dtm.tblPrecio.FieldByName(u"Venta")->asMoney();
    if (monthColumn >= 1 && monthColumn <= 12)
        s.monthTotal = s.price * intOf(sales, QStringLiteral("Mes%1").arg(monthColumn));
    for (int m = 1; m <= 12; ++m)
        s.units += intOf(sales, QStringLiteral("Mes%1").arg(m));
    s.yearTotal = s.price * s.units;
    return s;
}
