/*
 * Builds the data-entry pages over the data sets of context.dtm, and their grids edit those data
 * sets directly. The base page turns Qt show and hide events into one pageShown or pageHidden call
 * per change. It runs those calls through guarded, so an EAbort is silent and an EOrvalia shows
 * its message. Gastos and Personal each watch one data set and retitle their boxes with the
 * current row's name, but only while shown and browsing. Financiación runs the data set's
 * BeforePost handler early, and CreateDataEntryPage maps index 0..6 to the page classes.
 */
#include "dataentrypages.h"

#include "dtmrules.h"
#include "messages.h"
#include "tdtm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

// --- DataSetWatcher ---

DataSetWatcher::DataSetWatcher(TDataSet &dataSet, Handler handler) : m_dataSet(dataSet), m_handler(std::move(handler))
{
    // The observer stays registered for the watcher's whole life; the data set is held by
    // reference, so it must outlive the watcher.
    m_dataSet.addObserver(this);
}

DataSetWatcher::~DataSetWatcher()
{
    // Unregistering here stops notifications from reaching the handler, and whatever it captured,
    // once the watcher is gone.
    m_dataSet.removeObserver(this);
}

// --- TDataEntryPage ---

TDataEntryPage::TDataEntryPage(DataEntryContext &context, int tag, const QString &caption, QWidget *parent)
    : QWidget(parent), m_ctx(context), m_tag(tag), m_caption(caption)
{
    // Tag 4 gives the object name tabDatos4.
    setObjectName(QStringLiteral("tabDatos%1").arg(tag));
}

void TDataEntryPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A second show event without a hide in between does nothing, so pageShown runs once per
    // change to shown.
    if (m_shown)
        return;
    m_shown = true;
    guarded([this] { pageShown(); });
}

void TDataEntryPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hide before any show is ignored, which keeps pageShown and pageHidden paired.
    if (!m_shown)
        return;
    m_shown = false;
    guarded([this] { pageHidden(); });
}

void TDataEntryPage::guarded(const std::function<void()> &action)
{
    // Exceptions other than EAbort and EOrvalia are not caught and go on to the caller.
    try {
        action();
    } catch (const EAbort &) {
    } catch (const EOrvalia &e) {
        ShowErrorBox(e.message());
    }
}

namespace {

QList<GridColumn> monthColumns(const QString &group)
{
    QList<GridColumn> columns;
    // Yields columns Mes1..Mes12, captioned 1..12 and 44 wide, all in group, so the grid's header
    // draws one common caption over the twelve.
    for (int m = 1; m <= 12; ++m)
        columns << GridColumn(QStringLiteral("Mes%1").arg(m), QString::number(m)).inGroup(group).wide(44);
    return columns;
}

QString nameOf(TDataSet &dataSet)
{
    // An inactive or empty data set gives an empty name instead of reading a field when there is
    // no row.
    return dataSet.Active() && !dataSet.IsEmpty() ? dataSet.FieldByName(u"Nombre")->asString() : QString();
}

bool browsing(const TDataSet &dataSet)
{
    // Only Browse counts; a row in Edit or Insert state is not browsing.
    return dataSet.State() == TDataSetState::Browse;
}

} // namespace

// --- "Datos básicos" ---

TfrmDatosBasicos::TfrmDatosBasicos(DataEntryContext &context, QWidget *parent)
    : TDataEntryPage(context, 1, QStringLiteral("Datos básicos"), parent)
{
    Tdtm &d = context.dtm;
    segmentos = new TfrmTableGrid(QStringLiteral("Segmentos de mercado"), d.tblSegmento,
                                  {GridColumn(QStringLiteral("Nombre"), QStringLiteral("Segmento")).wide(220),
                                   GridColumn(QStringLiteral("Valor")), GridColumn(QStringLiteral("VarAnual"))},
                                  context.status, this);
    productos = new TfrmTableGrid(QStringLiteral("Productos a comercializar"), d.tblProducto,
                                  {GridColumn(QStringLiteral("Nombre"), QStringLiteral("Producto")).wide(220),
                                   GridColumn(QStringLiteral("Valor")), GridColumn(QStringLiteral("VarAnual"))},
                                  context.status, this);
    canales = new TfrmTableGrid(QStringLiteral("Canales de distribución"), d.tblCanal,
                                {GridColumn(QStringLiteral("Nombre"), QStringLiteral("Canal")).wide(300)},
                                context.status, this);
    zonas = new TfrmTableGrid(QStringLiteral("Zonas de venta"), d.tblZona,
                              {GridColumn(QStringLiteral("Nombre"), QStringLiteral("Zona")).wide(300)}, context.status,
                              this);
    auto *layout = new QGridLayout(this);
    layout->addWidget(segmentos, 0, 0);
    layout->addWidget(productos, 0, 1);
    layout->addWidget(canales, 1, 0);
    layout->addWidget(zonas, 1, 1);
}

// --- "Gastos" ---

TfrmGastos::TfrmGastos(DataEntryContext &context, QWidget *parent)
    : TDataEntryPage(context, 4, QStringLiteral("Gastos"), parent),
      m_watch(context.dtm.tblGasto, [this](bool) { updateCaption(); })
{
    Tdtm &d = context.dtm;
    grupos = new DataGridBox(QStringLiteral("Grupos de gastos"), d.tblGrupoGasto,
                             {GridColumn(QStringLiteral("Nombre")).wide(260)}, true, this);
    gastos = new DataGridBox(QStringLiteral("Gastos"), d.tblGasto,
                             {GridColumn(QStringLiteral("Nombre")).wide(220), GridColumn(QStringLiteral("Grupo")).wide(180),
                              GridColumn(QStringLiteral("Importe")), GridColumn(QStringLiteral("IVA")),
                              GridColumn(QStringLiteral("PlazoPago")).picks({"0", "30", "60", "90"}),
                              GridColumn(QStringLiteral("Periodicidad")).wide(140)},
                             true, this);
    evolucion = new DataGridBox(QStringLiteral("Evolución gastos"), d.tblEvolucionGasto,
                                {GridColumn(QStringLiteral("Año")).readonly(), GridColumn(QStringLiteral("Porcentaje"))},
                                true, this);
    // The expense grid spans both columns of the bottom row, which gets stretch 2; the left column
    // gets twice the stretch of the right.
    auto *layout = new QGridLayout(this);
    layout->addWidget(grupos, 0, 0);
    layout->addWidget(evolucion, 0, 1);
    layout->addWidget(gastos, 1, 0, 1, 2);
    layout->setRowStretch(1, 2);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 1);
}

void TfrmGastos::updateCaption()
{
    TDataSet &gasto = m_ctx.dtm.tblGasto;
    // While hidden, or while a row is edited or inserted, the title is left as it is, and
    // pageShown calls this again on show. Because m_shown is false during construction, a
    // notification that arrives before the constructor body has created evolucion returns here.
    if (!isShown() || !browsing(gasto))
        return;
    const QString name = nameOf(gasto);
    // Example: a current row named Alquiler gives the title Evolución gasto: Alquiler; no row
    // gives the plain title.
    evolucion->setTitle(gasto.Active() && !gasto.IsEmpty() ? QStringLiteral("Evolución gasto: %1").arg(name)
                                                           : QStringLiteral("Evolución gastos"));
}

// --- "Personal" ---

TfrmPersonal::TfrmPersonal(DataEntryContext &context, QWidget *parent)
    : TDataEntryPage(context, 5, QStringLiteral("Personal"), parent),
      m_watch(context.dtm.tblDepartamento, [this](bool) { updateCaptions(); })
{
    Tdtm &d = context.dtm;
    departamentos = new DataGridBox(QStringLiteral("Departamentos"), d.tblDepartamento,
                                    {GridColumn(QStringLiteral("Nombre")).wide(240)}, true, this);
    posiciones = new DataGridBox(QStringLiteral("Posiciones"), d.tblPosicion,
                                 {GridColumn(QStringLiteral("Nombre")).wide(160), GridColumn(QStringLiteral("SueldoBruto")).wide(90)},
                                 true, this);
    QList<GridColumn> staff{GridColumn(QStringLiteral("Posición")).wide(180)};
    // Posición plus the twelve month columns grouped under Mes, thirteen columns in all.
    staff << monthColumns(QStringLiteral("Mes"));
    personal = new DataGridBox(QStringLiteral("Personal mensual por posición"), d.tblPersonal, staff, true, this);
    evolucion = new DataGridBox(QStringLiteral("Evolución personal"), d.tblEvolPersonal,
                                {GridColumn(QStringLiteral("Año")).readonly(), GridColumn(QStringLiteral("Porcentaje"))},
                                true, this);
    auto *layout = new QGridLayout(this);
    layout->addWidget(departamentos, 0, 0);
    layout->addWidget(posiciones, 0, 1);
    layout->addWidget(evolucion, 0, 2);
    // Departments, positions and evolution share the top row; the monthly staff grid spans all
    // three columns below and alone takes the extra height.
    layout->addWidget(personal, 1, 0, 1, 3);
    layout->setRowStretch(1, 1);
}

void TfrmPersonal::updateCaptions()
{
    TDataSet &dep = m_ctx.dtm.tblDepartamento;
    // Same rule as in Gastos: nothing changes while hidden or while a department row is edited or
    // inserted.
    if (!isShown() || !browsing(dep))
        return;
    // All three titles name the current department, or go back to their plain text when there is
    // none.
    if (dep.Active() && !dep.IsEmpty()) {
        const QString name = nameOf(dep);
        posiciones->setTitle(QStringLiteral("Posiciones del depto. %1").arg(name));
        evolucion->setTitle(QStringLiteral("Evolución personal %1").arg(name));
        personal->setTitle(QStringLiteral("Personal mensual por posición del depto. %1").arg(name));
    } else {
        posiciones->setTitle(QStringLiteral("Posiciones"));
        evolucion->setTitle(QStringLiteral("Evolución personal"));
        personal->setTitle(QStringLiteral("Personal mensual por posición"));
    }
}

// --- "Inversión" ---

TfrmInversion::TfrmInversion(DataEntryContext &context, QWidget *parent)
    : TDataEntryPage(context, 6, QStringLiteral("Inversión"), parent)
{
    // FormaPago offers the listed values as an editable drop-down; the delegate chooses that
    // editor from the column's pick list.
    inversion = new DataGridBox(
        QStringLiteral("Inversión"), context.dtm.tblInversion,
        {GridColumn(QStringLiteral("Concepto")).wide(240), GridColumn(QStringLiteral("Importe")),
         GridColumn(QStringLiteral("IVA")), GridColumn(QStringLiteral("Amortización")), GridColumn(QStringLiteral("Mes")),
         GridColumn(QStringLiteral("FormaPago")).picks({"1", "3", "6", "12", "24", "36", "48", "60"}),
         GridColumn(QStringLiteral("TipoInversión")).wide(180)},
        true, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(inversion);
}

// --- "Financiación" ---

TfrmFinanciacion::TfrmFinanciacion(DataEntryContext &context, QWidget *parent)
    : TDataEntryPage(context, 7, QStringLiteral("Financiación"), parent)
{
    // Cuota is read-only, so it is filled by computation rather than typed.
    financiacion = new DataGridBox(
        QStringLiteral("Financiación"), context.dtm.tblFinanciacion,
        {GridColumn(QStringLiteral("Concepto")).wide(240), GridColumn(QStringLiteral("Tipo")).wide(180),
         GridColumn(QStringLiteral("Importe")), GridColumn(QStringLiteral("Mes")),
         GridColumn(QStringLiteral("Plazo")).picks({"0", "3", "6", "12", "24", "36", "48", "60"}),
         GridColumn(QStringLiteral("Interés")), GridColumn(QStringLiteral("Cuota")).readonly()},
        true, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(financiacion);

    // Leaving Plazo or Interés of a row being edited computes the
    // instalment at once, as the post will.
    DataSetModel *model = financiacion->model();
    // The column numbers are looked up once here and captured by the lambda below.
    const int plazo = model->columnOf(QStringLiteral("Plazo"));
    const int interes = model->columnOf(QStringLiteral("Interés"));
    connect(financiacion->grid(), &DataSetGrid::columnEntered, this, [this, plazo, interes](int, int previous) {
        TDataSet &f = m_ctx.dtm.tblFinanciacion;
        // Acts only when the cell left was Plazo or Interés, the row is being edited or inserted,
        // and a BeforePost handler is set; previous is -1 when no cell was current before.
        if ((previous != plazo && previous != interes) || browsing(f) || !f.BeforePost)
            return;
        // The handler is called directly, without posting, so the row stays in edit; a refusal
        // thrown from it is silent through guarded.
        guarded([&f] { f.BeforePost(f); });
    });
}

// --- the page factory ---

TDataEntryPage *CreateDataEntryPage(int index, DataEntryContext &context, QWidget *parent)
{
    // Tags run one above the index, so helpContext matches ContextHelp::dataPageContext: index 3
    // is Gastos, with tag 4 and context 5104.
    switch (index) {
    case 0: return new TfrmDatosBasicos(context, parent);
    case 1: return new TfrmPrecios(context, parent);
    case 2: return new TfrmVentas(context, parent);
    case 3: return new TfrmGastos(context, parent);
    case 4: return new TfrmPersonal(context, parent);
    case 5: return new TfrmInversion(context, parent);
    case 6: return new TfrmFinanciacion(context, parent);
    default: return nullptr;
    }
}
