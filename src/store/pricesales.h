#pragma once
// TPriceSales: the price and sales logic behind the "Precios" and "Ventas"
// pages, free of widgets so that the main window, the pages and the tests
// share it.
//
// The analysis dimension is Empresa.PreciosPor: "G" (none), "S" (segments),
// "C" (channels) or "Z" (zones). With a dimension, every price row and every
// sales row carries the member's key in IdSegmento, IdCanal or IdZona; an
// empty key counts as 0.
//
// The sales data set (tblVenta) is kept filtered to one plan year: the year
// chosen on the sales page in five-year entry mode, year 1 otherwise.
//
// Long operations report through the status report given at construction:
// busy cursor, a status text, a percentage, and "Listo" with progress 0 at
// the end, also when a step fails. Failures of the data sets (rules refusing
// with EAbort after their warning, store errors) go on to the caller.

#include "money.h"
#include "statusreport.h"

#include <QLocale>
#include <QString>

class Tdtm;
class TDtmRules;
class TDataSet;

// What the box "Información precios" shows for the current price row.
struct PriceSummary {
    QString costCaption;      // caption of the cost group
    bool editing = false;     // the price row is being edited: amounts left as they are
    bool failed = false;      // a step failed: the amounts below the cost are cleared
    Money unitCost, margin, price, vat, priceWithVat;
    QString marginLabel = QStringLiteral("Margen bruto");
    QString vatLabel = QStringLiteral("I.V.A.");
};

// What the box "Información ventas" shows for the current sales row.
struct SalesSummary {
    bool editing = false;     // the sales row is being edited: nothing changes
    QString growthCaption;    // caption of the group "Evolución venta"
    QString missingMember;    // the error shown when the row's member is missing
    bool priceFound = false;  // false shows "No encontrado" and clears the rest
    Money price, monthTotal, yearTotal;
    qint64 units = 0;
};

class TPriceSales {
public:
    TPriceSales(Tdtm &dtm, TDtmRules &rules, IStatusReport &status = IStatusReport::none());

    Tdtm &dtm() const { return m_dtm; }
    TDtmRules &rules() const { return m_rules; }
    IStatusReport &status() const { return *m_status; }
    void setStatus(IStatusReport &status) { m_status = &status; }

    // --- the analysis dimension ---
    // Empresa.PreciosPor of the open plan ("G" when none is open or set).
    QString Dimension() const;
    // "Segmento", "Canal", "Zona" for "S", "C", "Z"; empty otherwise.
    static QString DimensionTable(const QString &dimension);
    // "IdSegmento", "IdCanal", "IdZona"; empty for "G".
    static QString DimensionKey(const QString &dimension);
    // "segmentos", "canales", "zonas"; empty for "G".
    static QString DimensionPlural(const QString &dimension);
    // The list data set of a dimension; nullptr for "G".
    TDataSet *DimensionList(const QString &dimension) const;

    // Value of Empresa.PreciosPor before the user's change; empty otherwise.
    QString PreviousDimension;
    // The user chose another dimension: asks "Cambiar análisis de precios";
    // on Yes stores the choice, deletes every price row (with its growth
    // rows) and every sales row of every year, and generates the price rows
    // of the new dimension, all in one transaction: when a step fails the
    // plan and the data sets keep the old dimension, prices and sales and the
    // error goes on. Anything but Yes changes nothing. True when the
    // dimension changed.
    bool ChangeDimension(const QString &dimension);

    // --- prices ---
    // Compra of the current price row plus the Importe of its cost rows; the
    // current cost row is kept. 0 when anything fails.
    Money UnitCost();
    // Makes current the price row of the product whose dimension key
    // matches (by product alone for "G"); false when there is none.
    bool LocatePrice(qint64 idProducto, qint64 idCanal, qint64 idZona, qint64 idSegmento);
    // Adds the missing price rows: one per product and member of the current
    // dimension (a product's row without a member is completed first), one
    // per product for "G". Ends on the first product and price row. All the
    // rows or none: a failed post leaves the prices as they were.
    void GenerateCombinations(TDataSet &prices);
    PriceSummary ShowPriceSummary(const QLocale &locale = QLocale());

    // --- sales ---
    // The plan year the sales data set shows (1..5).
    int SalesYear() const;
    // Chooses the year of five-year entry (1..5; clamped) and filters the
    // sales data set to the year in use.
    void SetSalesYear(int year);
    // Filters the sales data set to the year in use (year 1 in first-year
    // entry mode).
    void ApplySalesYear();
    // True in five-year entry mode (Empresa.VentasPor "5").
    bool FiveYearEntry() const;
    // Sets Empresa.VentasPor ("1" or "5") and goes back to the first year.
    void SetEntryMode(const QString &ventasPor);
    // The price rows changed, or the sales rows of the year in use are out
    // of step with the price rows: some price row has no sales row of that
    // year (same product, and member with a dimension), or some sales row of
    // that year has no price row. Sales rows of other years do not count, so
    // that a five-year plan with its five rows per price is in step. Reads
    // the stored rows; moves no cursor.
    bool SalesNeedSync() const;
    // Adds a sales row of the year in use for every price row lacking one and
    // deletes the sales rows of that year whose price row is gone; clears
    // PricesChanged. One pass over prices and sales, keyed in memory, with
    // the views of both data sets held back, inside one transaction: when a
    // step fails nothing is written and the sales rows are read again.
    void SyncSalesWithPrices();
    // monthColumn: 1..12 for a selected month column, 0 otherwise. Shows the
    // error box of a missing member.
    SalesSummary ShowSalesSummary(int monthColumn);

private:
    Tdtm &m_dtm;
    TDtmRules &m_rules;
    IStatusReport *m_status;
    int m_salesYear = 1;
};
