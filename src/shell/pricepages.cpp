// The "Precios" and "Ventas" pages.
#include "dataentrypages.h"

#include "dtmrules.h"
#include "messages.h"
#include "numberformat.h"
#include "tdtm.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// These are the dimension codes in button order: id i of the dimension group stands for
// kDimensions[i], so dimensionIndex and chooseDimension convert between code and button through
// this table.
const QString kDimensions[] = {QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("C"), QStringLiteral("Z")};
// These are the captions of the five sales years. yearRule indexes this table with the checked
// year id, so that id must stay within 0 to 4.
const char *const kYearCaptions[] = {"Primer año", "Segundo año", "Tercer año", "Cuarto año", "Quinto año"};

// Gives the index of a dimension code in kDimensions: "Z" gives 3. A code that is not in the table
// gives 0, the Genérico button, so the result always names one of the four buttons.
int dimensionIndex(const QString &dimension)
{
    for (int i = 0; i < 4; ++i)
        if (kDimensions[i] == dimension)
            return i;
    return 0;
}

// Makes a value cell for the summary forms: sunken, right-aligned and at least 110 pixels wide.
// The user can select its text with the mouse but cannot edit it.
QLabel *valueLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(110);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Shows the dimension's member column of a price or sales grid only.
void showMemberColumns(DataSetModel *model, const QString &dimension)
{
    // Each of the three member columns stays visible only when its name equals what
    // TPriceSales::DimensionTable gives for the dimension, so at most one of them shows. Producto
    // is not touched.
    for (const QString &member : {QStringLiteral("Segmento"), QStringLiteral("Canal"), QStringLiteral("Zona")})
        model->setColumnVisible(model->columnOf(member), TPriceSales::DimensionTable(dimension) == member);
}

// Both grids start with Producto and the three member columns in this order, so the sales grid's
// month columns begin at column 4.
QList<GridColumn> memberColumns(bool readOnly)
{
    QList<GridColumn> columns{GridColumn(QStringLiteral("Producto")).wide(190),
                              GridColumn(QStringLiteral("Segmento")).wide(150),
                              GridColumn(QStringLiteral("Canal")).wide(150), GridColumn(QStringLiteral("Zona")).wide(150)};
    // The sales page passes true, which makes its product and member cells read-only.
    if (readOnly)
        for (GridColumn &c : columns)
            c.readonly();
    return columns;
}

} // namespace

// --- "Precios" ---

TfrmPrecios::TfrmPrecios(DataEntryContext &context, QWidget *parent)
    : TDataEntryPage(context, 2, QStringLiteral("Precios"), parent),
      m_companyWatch(context.dtm.tblEmpresa, [this](bool) { applyDimension(); }),
      m_priceWatch(context.dtm.tblPrecio, [this](bool) {
          // The watcher's flag is not used here. A page that is hidden is brought up to date by
          // pageShown instead.
          if (isShown())
              refreshSummary();
      })
{
    Tdtm &d = context.dtm;

    auto *choiceBox = new QGroupBox(QStringLiteral("Análisis de precios por"), this);
    auto *choiceLayout = new QHBoxLayout(choiceBox);
    dimension = new QButtonGroup(this);
    // The & marks each caption's Alt shortcut letter. Ids 0 to 3 follow the order of kDimensions.
    const char *const captions[] = {"&Genérico", "&Segmentos", "&Canales", "&Zonas"};
    for (int i = 0; i < 4; ++i) {
        dimensionButtons[i] = new QRadioButton(QString::fromUtf8(captions[i]), choiceBox);
        dimension->addButton(dimensionButtons[i], i);
        choiceLayout->addWidget(dimensionButtons[i]);
    }
    choiceLayout->addStretch(1);
    btnGenerar = new QPushButton(QStringLiteral("Generar combinaciones"), this);
    // idClicked is emitted only for clicks, so the setChecked call in applyDimension does not call
    // chooseDimension back.
    connect(dimension, &QButtonGroup::idClicked, this, &TfrmPrecios::chooseDimension);
    connect(btnGenerar, &QPushButton::clicked, this, &TfrmPrecios::generateCombinations);

    QList<GridColumn> priceColumns = memberColumns(false);
    const QString almacen = QStringLiteral("Almacén");
    // These are the only values offered for the payment and collection periods.
    const QStringList periods{"0", "30", "60", "90", "120", "150", "180"};
    priceColumns << GridColumn(QStringLiteral("Compra")) << GridColumn(QStringLiteral("Venta"))
                 << GridColumn(QStringLiteral("IVA"))
                 << GridColumn(QStringLiteral("StockInicial")).inGroup(almacen)
                 << GridColumn(QStringLiteral("PeriodoPago")).inGroup(almacen).picks(periods)
                 << GridColumn(QStringLiteral("PeriodoCobro")).inGroup(almacen).picks(periods)
                 << GridColumn(QStringLiteral("PerMedAlmacen")).inGroup(almacen);
    precios = new DataGridBox(QStringLiteral("Precios"), d.tblPrecio, priceColumns, true, this);
    costes = new DataGridBox(QStringLiteral("Costes adicionales a compra"), d.tblCoste,
                             {GridColumn(QStringLiteral("Nombre")).wide(200), GridColumn(QStringLiteral("Importe"))}, true,
                             this);
    evolucion = new DataGridBox(QStringLiteral("Evolución PVP y margen bruto (en %)"), d.tblEvolucionPrecio,
                                {GridColumn(QStringLiteral("Año")).readonly(), GridColumn(QStringLiteral("Procentaje")),
                                 GridColumn(QStringLiteral("PorcentajeMargenBruto"))},
                                true, this);

    informacion = new QGroupBox(QStringLiteral("Información precios"), this);
    auto *form = new QFormLayout(informacion);
    form->setLabelAlignment(Qt::AlignLeft);
    lblCostes = new QLabel(QStringLiteral("Costes totales"), informacion);
    lblMargen = new QLabel(QStringLiteral("Margen bruto"), informacion);
    lblPVP = new QLabel(QStringLiteral("P.V.P."), informacion);
    lblIVA = new QLabel(QStringLiteral("I.V.A."), informacion);
    lblPVPIVA = new QLabel(QStringLiteral("P.V.P. IVA inc."), informacion);
    costesValue = valueLabel(informacion);
    margenValue = valueLabel(informacion);
    pvpValue = valueLabel(informacion);
    ivaValue = valueLabel(informacion);
    pvpIvaValue = valueLabel(informacion);
    form->addRow(lblCostes, costesValue);
    form->addRow(lblMargen, margenValue);
    form->addRow(lblPVP, pvpValue);
    form->addRow(lblIVA, ivaValue);
    form->addRow(lblPVPIVA, pvpIvaValue);

    auto *top = new QHBoxLayout;
    top->addWidget(choiceBox, 1);
    top->addWidget(btnGenerar, 0, Qt::AlignBottom);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(costes, 3);
    bottom->addWidget(evolucion, 3);
    bottom->addWidget(informacion, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(precios, 3);
    layout->addLayout(bottom, 2);

    // A posted cost row changes the unit cost: the summary follows while the
    // page is shown; the row is read back either way.
    m_costPosted = d.tblCoste.AfterPost.subscribe([this](TDataSet &coste) {
        // The plan is marked modified, and the posted cost row is read back before the summary is
        // recomputed.
        m_ctx.rules.MarkPlanModified(coste);
        coste.Refresh();
        if (isShown())
            refreshSummary();
    });
    // Before the page is first shown, the radio buttons, the visible columns and the grid title
    // already follow the stored dimension.
    applyDimension();
}

TfrmPrecios::~TfrmPrecios() = default; // the cost listener goes with the page

void TfrmPrecios::applyDimension()
{
    // The stored dimension, not the checked button, decides the button, the columns and the title.
    const QString value = m_ctx.prices.Dimension();
    const int index = dimensionIndex(value);
    if (!dimensionButtons[index]->isChecked())
        dimensionButtons[index]->setChecked(true);
    showMemberColumns(precios->model(), value);
    // Combinations are generated only for a dimension with members, so the button is off for "G".
    btnGenerar->setEnabled(value != u"G");
    // If DimensionPlural gives an empty text, trimmed() removes the blank left at the end of the
    // title.
    precios->setTitle(QStringLiteral("Precios de compra y venta por %1").arg(TPriceSales::DimensionPlural(value)).trimmed());
}

void TfrmPrecios::chooseDimension(int index)
{
    // Ids outside the four buttons would index past the end of kDimensions, so they are rejected
    // here.
    if (index < 0 || index > 3)
        return;
    // applyDimension then reads the stored dimension back. If ChangeDimension left it unchanged,
    // the previous button is checked again.
    guarded([this, index] { m_ctx.prices.ChangeDimension(kDimensions[index]); });
    applyDimension();
    refreshSummary();
    precios->grid()->setFocus();
}

void TfrmPrecios::generateCombinations()
{
    // GenerateCombinations fills tblPrecio, the table behind the price grid.
    guarded([this] { m_ctx.prices.GenerateCombinations(m_ctx.dtm.tblPrecio); });
    precios->grid()->setFocus();
}

void TfrmPrecios::refreshSummary()
{
    const PriceSummary s = m_ctx.prices.ShowPriceSummary();
    // The flag is set before the early returns below, so it is set even when no values change.
    m_summaryFilled = true;
    costes->setTitle(s.costCaption);
    // While a row is being edited, only the cost caption changes and the values shown stay as they
    // were.
    if (s.editing)
        return;
    costesValue->setText(FormatMoney(s.unitCost));
    // On failure the unit cost is still shown, and the four derived values are blanked rather than
    // left over from an earlier summary.
    if (s.failed) {
        for (QLabel *label : {margenValue, pvpValue, ivaValue, pvpIvaValue})
            label->clear();
        return;
    }
    // The margin and VAT captions are taken from each summary rather than fixed when the page is
    // built.
    lblMargen->setText(s.marginLabel);
    lblIVA->setText(s.vatLabel);
    margenValue->setText(FormatMoney(s.margin));
    pvpValue->setText(FormatMoney(s.price));
    ivaValue->setText(FormatMoney(s.vat));
    pvpIvaValue->setText(FormatMoney(s.priceWithVat));
}

void TfrmPrecios::pageShown()
{
    Tdtm &d = m_ctx.dtm;
    // Segmentos, Canales and Zonas can be chosen only when their tables hold rows. Genérico is
    // never disabled.
    dimensionButtons[1]->setEnabled(d.tblSegmento.RecordCount() > 0);
    dimensionButtons[2]->setEnabled(d.tblCanal.RecordCount() > 0);
    dimensionButtons[3]->setEnabled(d.tblZona.RecordCount() > 0);
    // Both calls run on every showing, so changes made while the page was hidden are picked up.
    applyDimension();
    refreshSummary();
}

void TfrmPrecios::pageHidden()
{
    // The summary stops following (the watcher looks at isShown()).
}

// --- "Ventas" ---

TfrmVentas::TfrmVentas(DataEntryContext &context, QWidget *parent)
    : TDataEntryPage(context, 3, QStringLiteral("Ventas"), parent),
      m_companyWatch(context.dtm.tblEmpresa, [this](bool) { applyDimension(); }),
      m_salesWatch(context.dtm.tblVenta, [this](bool rowsOrState) {
          // Unlike the price watch, this one refreshes the summary only when its flag is true.
          if (isShown() && rowsOrState)
              refreshSummary();
      })
{
    Tdtm &d = context.dtm;

    entryBox = new QGroupBox(QStringLiteral("Introducción de las ventas"), this);
    auto *entryLayout = new QVBoxLayout(entryBox);
    entryMode = new QButtonGroup(this);
    // Id 0 is single-year entry and id 1 is five-year entry. applyDimension and chooseEntryMode
    // use the same mapping.
    const char *const modes[] = {"Solo el primer año", "Los cinco años manualmente"};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QRadioButton(QString::fromUtf8(modes[i]), entryBox);
        entryMode->addButton(button, i);
        entryLayout->addWidget(button);
    }
    yearBox = new QGroupBox(QStringLiteral("Introducir ventas del"), this);
    auto *yearLayout = new QHBoxLayout(yearBox);
    year = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        auto *button = new QRadioButton(QString::fromUtf8(kYearCaptions[i]), yearBox);
        year->addButton(button, i);
        yearLayout->addWidget(button);
    }
    // A year is checked from the start, so checkedId() gives 0 to 4 when yearRule uses it as an
    // index.
    year->button(0)->setChecked(true);
    connect(entryMode, &QButtonGroup::idClicked, this, &TfrmVentas::chooseEntryMode);
    connect(year, &QButtonGroup::idClicked, this, &TfrmVentas::chooseYear);

    QList<GridColumn> salesColumns = memberColumns(true);
    // This adds twelve columns, Mes1 to Mes12, headed 1 to 12 under the group "Mes". Because they
    // follow the four member columns, they sit at columns 4 to 15.
    for (int m = 1; m <= 12; ++m)
        salesColumns << GridColumn(QStringLiteral("Mes%1").arg(m), QString::number(m))
                            .inGroup(QStringLiteral("Mes"))
                            .format(QStringLiteral("#,##0")) // units grouped by thousands: "3.000"
                            .wide(52);
    ventas = new DataGridBox(QStringLiteral("Ventas"), d.tblVenta, salesColumns, false, this);
    // Entering a product or member column (0 to 3) shows a month total of zero. Entering a month
    // column recomputes the summary for that month.
    connect(ventas->grid(), &DataSetGrid::columnEntered, this, [this](int column, int) {
        if (column < 4)
            totalMesValue->setText(FormatMoney(Money()));
        else
            refreshSummary();
    });
    evolucion = new DataGridBox(QStringLiteral("Evolución venta"), d.tblEvolucionVenta,
                                {GridColumn(QStringLiteral("Año")).readonly(), GridColumn(QStringLiteral("Porcentaje"))},
                                true, this);

    informacion = new QGroupBox(QStringLiteral("Información ventas"), this);
    auto *form = new QFormLayout(informacion);
    pvpValue = valueLabel(informacion);
    totalMesValue = valueLabel(informacion);
    totalAnoValue = valueLabel(informacion);
    unidadesValue = valueLabel(informacion);
    form->addRow(QStringLiteral("PVP"), pvpValue);
    form->addRow(QStringLiteral("Total mes"), totalMesValue);
    form->addRow(QStringLiteral("Total año"), totalAnoValue);
    form->addRow(QStringLiteral("Unidades anuales"), unidadesValue);

    auto *top = new QHBoxLayout;
    top->addWidget(entryBox);
    top->addWidget(yearBox, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(evolucion, 1);
    bottom->addStretch(1);
    bottom->addWidget(informacion);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ventas, 3);
    layout->addLayout(bottom, 1);
    applyDimension();
}

void TfrmVentas::applyDimension()
{
    const QString value = m_ctx.prices.Dimension();
    showMemberColumns(ventas->model(), value);
    ventas->setTitle(QStringLiteral("Ventas por %1").arg(TPriceSales::DimensionPlural(value)).trimmed());
    // The entry mode button follows the stored mode: five-year entry checks id 1.
    const int mode = m_ctx.prices.FiveYearEntry() ? 1 : 0;
    if (entryMode->checkedId() != mode)
        entryMode->button(mode)->setChecked(true);
}

QString TfrmVentas::monthHeader() const
{
    // Returns the group caption over the month columns, read from Mes1. yearRule sets the same
    // caption on all twelve.
    const int column = ventas->model()->columnOf(QStringLiteral("Mes1"));
    return ventas->model()->headerData(column, Qt::Horizontal, DataSetModel::GroupRole).toString();
}

void TfrmVentas::yearRule()
{
    TPriceSales &prices = m_ctx.prices;
    // Year ids 0 to 4 become sales years 1 to 5.
    prices.SetSalesYear(year->checkedId() + 1);
    // Sales rows are synchronised with the prices only when SalesNeedSync reports that this is
    // needed.
    if (prices.SalesNeedSync())
        prices.SyncSalesWithPrices();
    // For example, five-year entry with id 1 checked gives "Mes (Segundo año)". Single-year entry
    // gives plain "Mes".
    const QString header = prices.FiveYearEntry()
                               ? QStringLiteral("Mes (%1)").arg(QString::fromUtf8(kYearCaptions[year->checkedId()]))
                               : QStringLiteral("Mes");
    DataSetModel *model = ventas->model();
    for (int m = 1; m <= 12; ++m)
        model->setColumnGroup(model->columnOf(QStringLiteral("Mes%1").arg(m)), header);
    // The header viewport is repainted so that the new group caption appears at once.
    ventas->grid()->horizontalHeader()->viewport()->update();
}

void TfrmVentas::chooseYear(int index)
{
    // A click has already checked the button. This test lets other callers select a year as well.
    if (year->checkedId() != index)
        year->button(index)->setChecked(true);
    guarded([this] { yearRule(); });
    refreshSummary();
}

void TfrmVentas::chooseEntryMode(int index)
{
    // Id 1 stores entry mode "5", and any other id stores "1".
    guarded([this, index] { m_ctx.prices.SetEntryMode(index == 1 ? QStringLiteral("5") : QStringLiteral("1")); });
    // After a mode change, entry starts again at the first year.
    year->button(0)->setChecked(true);
    // Rerunning pageShown shows or hides the year and growth boxes for the new mode. A hidden page
    // gets this when it is next shown.
    if (isShown())
        guarded([this] { pageShown(); });
}

int TfrmVentas::monthColumn() const
{
    const QModelIndex current = ventas->grid()->currentIndex();
    // Gives the month number of the current cell: column 4 gives 1 and column 15 gives 12. No
    // valid cell, or a product or member column, gives 0.
    return current.isValid() && current.column() >= 4 ? current.column() - 3 : 0;
}

void TfrmVentas::refreshSummary()
{
    // A call that arrives while a summary is being computed returns at once, so refreshes never
    // nest.
    if (m_refreshing)
        return;
    m_refreshing = true;
    SalesSummary s;
    // An exception from the summary is treated like editing: the flag is cleared and nothing on
    // screen changes.
    try {
        s = m_ctx.prices.ShowSalesSummary(monthColumn());
    } catch (const std::exception &) {
        s.editing = true;
    }
    m_refreshing = false;
    if (s.editing)
        return;
    evolucion->setTitle(s.growthCaption);
    // When no price is found for the row, "No encontrado" replaces the price and the three totals
    // are blanked.
    if (!s.priceFound) {
        pvpValue->setText(QStringLiteral("No encontrado"));
        for (QLabel *label : {totalMesValue, totalAnoValue, unidadesValue})
            label->clear();
        return;
    }
    pvpValue->setText(FormatMoney(s.price));
    totalMesValue->setText(FormatMoney(s.monthTotal));
    totalAnoValue->setText(FormatMoney(s.yearTotal));
    // Grouped as the tables group units ("2.520"; the locale alone leaves
    // four digits ungrouped).
    unidadesValue->setText(FormatNumberMask(s.units, QStringLiteral("###,###,##0")));
}

void TfrmVentas::pageShown()
{
    const bool five = m_ctx.prices.FiveYearEntry();
    // Single-year entry shows the growth grid and hides the year choice. Five-year entry does the
    // opposite.
    evolucion->setVisible(!five);
    yearBox->setVisible(five);
    // In single-year mode only the first year is entered, so yearRule below stores year 1.
    if (!five)
        year->button(0)->setChecked(true);
    yearRule();
    refreshSummary();
}

void TfrmVentas::pageHidden()
{
}
