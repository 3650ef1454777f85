/*
 * Builds a modal assistant of thirteen pages, a TWizard over a QStackedWidget, that fills in the
 * company row and the first lists of a new plan. The company row is put into edit mode in the
 * constructor, and the field editors, logo box, list grids and radio options write straight into
 * the data module's data sets. Each page change by Next or Back posts the grids' pending rows and,
 * on the price page, enables only the dimensions that have rows. Finish commits the editors and
 * adds the optional capital row inside one PlanEdit transaction, and done stores the company row
 * on every way out.
 */
#include "tfrmnewplan.h"

#include "errors.h"
#include "fieldeditors.h"
#include "logobox.h"
#include "messages.h"
#include "numberinput.h"
#include "planedit.h"
#include "pricesales.h"
#include "sqlitedb.h"
#include "tdtm.h"
#include "tfrmtablegrid.h"
#include "twizard.h"
#include "wizardart.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// These are the object names of the pages in the order buildPages adds them. They are given to
// TWizard both as image steps and as page steps, so this list, the pages and the motifs in the
// constructor must all keep the same order.
const QStringList Steps = {"Welcome",   "DatosEmpresa", "DatosPlan", "Salarios",      "Impuestos",
                           "Segmentos", "Productos",    "Canales",   "Zonas",         "Precios",
                           "DetalleVentas", "Capital",  "Finish"};

// This note is shown under each of the four list grids.
const QString LaterNote = QStringLiteral(
    "No es necesario que la lista esté completa ahora: mientras elabora el plan podrá añadir, "
    "cambiar, ordenar o eliminar estos datos en la pestaña «Datos básicos» de la pantalla de datos.");

// Returns a word-wrapped label owned by parent, so long texts break to the page width.
QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The field editors are bound to the company data set. m_logo is not set here: buildPages creates
// it, and the constructor body loads it only after that call.
TfrmNewPlan::TfrmNewPlan(Tdtm &dtm, IStatusReport &status, QWidget *parent)
    : QDialog(parent),
      m_dtm(dtm),
      m_wizard(new TWizard(this)),
      m_editors(new FieldEditors(dtm.tblEmpresa, this)),
      m_pages(new QStackedWidget(this)),
      m_side(new QLabel(this)),
      m_status(status)
{
    setObjectName(QStringLiteral("frmNewPlan"));
    setWindowTitle(QStringLiteral("Plan Wizard"));
    setModal(true);

    // The company row stays in edit mode for the whole assistant.
    if (m_dtm.tblEmpresa.State() == TDataSetState::Browse)
        m_dtm.tblEmpresa.Edit();

    // buildPages must run before the pages go to the wizard and before m_logo->load(), since
    // m_logo is assigned there.
    buildPages();

    // The side pictures are drawn at the fixed size of the side label and at the screen's device
    // pixel ratio, so they stay sharp on high-density screens.
    const QSize sideSize(168, 400);
    m_side->setFixedSize(sideSize);
    const WizardArt::Motif motifs[] = {
        WizardArt::Motif::Welcome,  WizardArt::Motif::Company,  WizardArt::Motif::Plan,
        WizardArt::Motif::Salaries, WizardArt::Motif::Taxes,    WizardArt::Motif::Segments,
        WizardArt::Motif::Products, WizardArt::Motif::Channels, WizardArt::Motif::Zones,
        WizardArt::Motif::Prices,   WizardArt::Motif::Sales,    WizardArt::Motif::Capital,
        WizardArt::Motif::Finish};
    // This makes one picture per step, thirteen in all, in the same order as Steps.
    for (WizardArt::Motif motif : motifs)
        m_wizard->Images.append(WizardArt::Picture(motif, sideSize, devicePixelRatioF()));
    m_wizard->ImageSteps = Steps;
    m_wizard->PageSteps = Steps;
    m_wizard->setPages(m_pages);
    m_wizard->setSideImage(m_side);

    auto *back = new QPushButton(this);
    back->setObjectName(QStringLiteral("btnAtras"));
    auto *next = new QPushButton(this);
    next->setObjectName(QStringLiteral("btnSiguiente"));
    next->setDefault(true);
    auto *cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("btnCancelar"));
    m_wizard->setBackButton(back);
    m_wizard->setNextButton(next);
    m_wizard->setCancelButton(cancel);
    // Next and Back both lead to pageEntered with the page name TWizard reports. The step index is
    // ignored.
    connect(m_wizard, &TWizard::OnNext, this, [this](int, const QString &page) { pageEntered(page); });
    connect(m_wizard, &TWizard::OnBack, this, [this](int, const QString &page) { pageEntered(page); });
    // Finish closes the dialog only after its transaction commits. Cancel reaches reject, which
    // also ends in done.
    connect(m_wizard, &TWizard::OnFinish, this, &TfrmNewPlan::Finish);
    connect(m_wizard, &TWizard::OnCancel, this, &QDialog::reject);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(back);
    buttons->addWidget(next);
    buttons->addSpacing(12);
    buttons->addWidget(cancel);

    auto *body = new QHBoxLayout;
    body->setSpacing(16);
    body->addWidget(m_side, 0, Qt::AlignTop);
    body->addWidget(m_pages, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);

    // Editors and logo read the company row only after every page is built. The wizard is loaded
    // last, once pages, pictures and buttons are in place.
    m_editors->load();
    m_logo->load();
    m_wizard->Load();
    resize(720, 480);
}

TfrmNewPlan::~TfrmNewPlan() = default;

// Each call appends the page to the stack, so call order fixes the page index. The title is bold
// and 1.45 times the default size. The text label is added only when text is not empty.
QWidget *TfrmNewPlan::addPage(const QString &name, const QString &heading, const QString &text)
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 4, 4, 0);
    auto *title = new QLabel(heading, page);
    title->setObjectName(QStringLiteral("lblTitulo"));
    QFont big = title->font();
    // A 9 pt default font becomes about 13 pt.
    big.setPointSizeF(big.pointSizeF() * 1.45);
    big.setBold(true);
    title->setFont(big);
    title->setStyleSheet(QStringLiteral("color: #204a87;"));
    layout->addWidget(title);
    if (!text.isEmpty())
        layout->addWidget(wrapped(text, page));
    layout->addSpacing(6);
    m_pages->addWidget(page);
    return page;
}

void TfrmNewPlan::buildPages()
{
    // The cast holds only for pages made by addPage, since each of them gets a QVBoxLayout.
    auto box = [](QWidget *page) { return static_cast<QVBoxLayout *>(page->layout()); };

    // 1 Welcome
    QWidget *page = addPage(QStringLiteral("Welcome"), QStringLiteral("Bienvenido al asistente de nuevos planes"),
                            QStringLiteral("Este asistente le ayudará a empezar su plan de negocio. En los pasos "
                                           "siguientes le pedirá algunos datos básicos para comenzar: los datos "
                                           "de la empresa y del plan, los parámetros de salarios e impuestos, "
                                           "sus primeros segmentos de mercado, productos, canales y zonas, y el "
                                           "capital inicial.\n\nHaga clic en Siguiente para continuar"));
    box(page)->addStretch(1);

    // 2 DatosEmpresa
    page = addPage(QStringLiteral("DatosEmpresa"), QStringLiteral("Introduzca los datos de la empresa"),
                   QStringLiteral("Introduzca el nombre de la empresa, la ciudad, el mes y año de inicio del "
                                  "plan y el logotipo si desea:"));
    auto *company = new QFormLayout;
    company->addRow(QStringLiteral("&Nombre"), m_editors->lineEdit(QStringLiteral("Nombre"), page));
    company->addRow(QStringLiteral("&Ciudad"), m_editors->lineEdit(QStringLiteral("Ciudad"), page));
    box(page)->addLayout(company);
    auto *start = new QGroupBox(QStringLiteral("Fecha de inicio de la actividad"), page);
    auto *startForm = new QFormLayout(start);
    startForm->addRow(QStringLiteral("&Mes"), m_editors->monthList(QStringLiteral("Mes"), start));
    startForm->addRow(QStringLiteral("&Año"), m_editors->lineEdit(QStringLiteral("Año"), start));
    box(page)->addWidget(start);
    m_logo = new LogoBox(m_dtm.tblEmpresa, QStringLiteral("Buscar logotipo"), QStringLiteral("Eliminar logotipo"),
                         false, page);
    box(page)->addWidget(m_logo, 1);

    // 3 DatosPlan
    page = addPage(QStringLiteral("DatosPlan"), QStringLiteral("Introduzca los datos del plan"),
                   QStringLiteral("Introduzca el título del plan que desea que aparezca, el autor (persona, "
                                  "departamento o el nombre de la empresa) y breve descripción del plan."));
    auto *plan = new QFormLayout;
    plan->addRow(QStringLiteral("&Título"), m_editors->lineEdit(QStringLiteral("Título"), page));
    plan->addRow(QStringLiteral("&Autor"), m_editors->lineEdit(QStringLiteral("Autor"), page));
    plan->addRow(QStringLiteral("&Descripción"), m_editors->memoEdit(QStringLiteral("Descripción"), page));
    box(page)->addLayout(plan, 1);

    // 4 Salarios, 5 Impuestos: each input under its explanation.
    auto explained = [this, &box](QWidget *p, const QList<QPair<QString, QString>> &inputs) {
        for (const auto &[field, text] : inputs) {
            box(p)->addWidget(wrapped(text, p));
            QLineEdit *edit = m_editors->lineEdit(field, p);
            edit->setMaximumWidth(120);
            box(p)->addWidget(edit);
            box(p)->addSpacing(6);
        }
        box(p)->addStretch(1);
    };
    page = addPage(QStringLiteral("Salarios"), QStringLiteral("Salarios"), QString());
    explained(page, {{QStringLiteral("PagasExtra"),
                      QStringLiteral("Introduzca el número de pagas extras, solamente si no se van a prorratear "
                                     "dichas pagas en los sueldos mensuales del personal (por ejemplo: 2):")},
                     {QStringLiteral("SSEmpresa"),
                      QStringLiteral("Introduzca el porcentaje medio de coste de Seguridad Social a cargo de la "
                                     "empresa por los trabajadores (por ejemplo: 28%):")},
                     {QStringLiteral("EvoluciónSueldos"),
                      QStringLiteral("Introduzca la evolución de los sueldos a partir del año 1 en porcentaje "
                                     "(Por ejemplo IPC 3,8%)")}});
    page = addPage(QStringLiteral("Impuestos"), QStringLiteral("Impuestos"), QString());
    explained(page, {{QStringLiteral("IRPF"),
                      QStringLiteral("Introduzca el porcentaje medio de retención del IRPF a los trabajadores que "
                                     "realiza la empresa (por ejemplo: 20%):")},
                     {QStringLiteral("ImpuestoSociedad"),
                      QStringLiteral("Introduzca el porcentaje medio de Impuesto sobre el beneficio la empresa "
                                     "(por ejemplo: 35%):")},
                     {QStringLiteral("IVA"),
                      QStringLiteral("Introduzca el I.V.A. por defecto aplicado en las compras y ventas de sus "
                                     "productos (por ejemplo 16%):")}});

    // 6–9 the four lists, each with its grid and navigator.
    const struct {
        // When values is true, the grid gains the Valor and VarAnual columns and Nombre narrows
        // from 320 to 220 px. This holds for segments and products only.
        const char *name, *heading, *text, *column;
        TDataSet *dataSet;
        bool values;
    } lists[] = {
        {"Segmentos", "Segmentos de mercado",
         "Defina como tiene diferenciados los diferentes tipos de clientes (segmentos de mercado):", "Segmento",
         &m_dtm.tblSegmento, true},
        {"Productos", "Productos", "Introduzca los productos que va a comercializar:", "Producto",
         &m_dtm.tblProducto, true},
        {"Canales", "Canales",
         "Introduzca los canales de distribución que va a utilizar para comercializar sus productos:", "Canal",
         &m_dtm.tblCanal, false},
        {"Zonas", "Zonas",
         "Introduzca las zonas geográficas de venta donde va a comercializar sus productos:", "Zona",
         &m_dtm.tblZona, false},
    };
    for (const auto &list : lists) {
        page = addPage(QLatin1String(list.name), QString::fromUtf8(list.heading), QString::fromUtf8(list.text));
        QList<GridColumn> columns = {
            GridColumn(QStringLiteral("Nombre"), QString::fromUtf8(list.column)).wide(list.values ? 220 : 320)};
        if (list.values)
            columns << GridColumn(QStringLiteral("Valor")) << GridColumn(QStringLiteral("VarAnual"));
        // Every grid is kept in m_grids so that page changes and Finish can post its pending row.
        auto *grid = new DataGridBox(QString(), *list.dataSet, columns, true, page);
        grid->setObjectName(QStringLiteral("grid") + QLatin1String(list.name));
        m_grids.append(grid);
        box(page)->addWidget(grid, 1);
        QLabel *note = wrapped(LaterNote, page);
        note->setStyleSheet(QStringLiteral("color: #555753;"));
        box(page)->addWidget(note);
    }

    // 10 Precios
    page = addPage(QStringLiteral("Precios"), QStringLiteral("Análisis de precios"),
                   QStringLiteral("Defina aquí si va a seguir diferentes políticas de precios según:"));
    auto *analysis = new QGroupBox(QStringLiteral("Análisis por"), page);
    auto *analysisLayout = new QVBoxLayout(analysis);
    // options and letters are parallel arrays: button i writes letter i to PreciosPor.
    // enablePriceOptions relies on the same order G, S, C, Z.
    const char *options[] = {"&Genérico", "&Segmentos", "&Canales", "&Zonas"};
    const char *letters[] = {"G", "S", "C", "Z"};
    for (int i = 0; i < 4; ++i) {
        auto *option = new QRadioButton(QString::fromUtf8(options[i]), analysis);
        option->setObjectName(QStringLiteral("rbPrecios") + QLatin1String(letters[i]));
        analysisLayout->addWidget(option);
        // Each button captures its own letter by value, so the loop index is not used after the
        // loop ends.
        connect(option, &QRadioButton::clicked, this,
                [this, letter = QString::fromLatin1(letters[i])] { setPriceDimension(letter); });
        m_priceOptions[i] = option;
    }
    // Genérico is checked as a start. enablePriceOptions sets the check again each time the price
    // page is entered.
    m_priceOptions[0]->setChecked(true);
    box(page)->addWidget(analysis);
    box(page)->addStretch(1);

    // 11 DetalleVentas
    page = addPage(QStringLiteral("DetalleVentas"), QStringLiteral("Nivel de detalle de las ventas"),
                   QStringLiteral("¿Qué nivel de detalle desea a la hora de introducir las ventas? Puede optar por "
                                  "rellenar solo las ventas durante el primer año e indicar porcentajes de "
                                  "crecimiento para el resto o detallar manualmente los cinco años."));
    auto *detail = new QGroupBox(QStringLiteral("Introducción de las ventas"), page);
    auto *detailLayout = new QVBoxLayout(detail);
    auto *firstYear = new QRadioButton(QStringLiteral("Solo el primer año"), detail);
    firstYear->setObjectName(QStringLiteral("rbVentas1"));
    auto *fiveYears = new QRadioButton(QStringLiteral("Los cinco años manualmente"), detail);
    fiveYears->setObjectName(QStringLiteral("rbVentas5"));
    detailLayout->addWidget(firstYear);
    detailLayout->addWidget(fiveYears);
    // VentasPor is read once, when the page is built. The value 5 checks the five-year option, and
    // any other value, including an empty one, checks the first-year option.
    const QString ventasPor = m_dtm.tblEmpresa.FieldByName(u"VentasPor")->asString();
    (ventasPor == u"5" ? fiveYears : firstYear)->setChecked(true);
    // If the company row is back in browse mode, for example after a post, it is put into edit
    // again before the field is written. An EAbort is dropped silently, and any other EOrvalia is
    // shown.
    auto setSalesMode = [this](const QString &mode) {
        try {
            if (m_dtm.tblEmpresa.State() == TDataSetState::Browse)
                m_dtm.tblEmpresa.Edit();
            m_dtm.tblEmpresa.FieldByName(u"VentasPor")->setString(mode);
        } catch (const EAbort &) {
        } catch (const EOrvalia &e) {
            ShowErrorBox(e.message());
        }
    };
    // Each connection holds its own copy of setSalesMode.
    connect(firstYear, &QRadioButton::clicked, this, [setSalesMode] { setSalesMode(QStringLiteral("1")); });
    connect(fiveYears, &QRadioButton::clicked, this, [setSalesMode] { setSalesMode(QStringLiteral("5")); });
    box(page)->addWidget(detail);
    box(page)->addWidget(wrapped(QStringLiteral("Si no lo tiene definido, pase a la siguiente página, tenga en "
                                                "cuenta que posteriormente, durante la elaboración del plan podrá "
                                                "variar esta opción."),
                                 page));
    box(page)->addStretch(1);

    // 12 Capital
    page = addPage(QStringLiteral("Capital"), QStringLiteral("Capital y Beneficio"), QString());
    box(page)->addWidget(wrapped(
        QStringLiteral("Introduzca la cantidad de capital inicial a invertir en el proyecto (por ejemplo: "
                       "3.006 €, $2.500) Recuerde que podrá modificar esta cantidad más adelante y realizar "
                       "posteriores aportaciones de capital:"),
        page));
    // The capital box is a plain line edit, not bound to any field. Only Finish reads it, and it
    // starts as 3006.
    m_capital = new QLineEdit(QStringLiteral("3006"), page);
    m_capital->setObjectName(QStringLiteral("edCapital"));
    m_capital->setMaximumWidth(160);
    box(page)->addWidget(m_capital);
    box(page)->addSpacing(8);
    box(page)->addWidget(wrapped(
        QStringLiteral("Introduzca el porcentaje del beneficio neto anual a distribuir entre los accionistas. "
                       "El importe no distribuido se dotará como reservas de la empresa (por ejemplo: 60%, esto "
                       "implica que el sistema dotará automáticamente un 40% del beneficio a reservas):"),
        page));
    QLineEdit *profit = m_editors->lineEdit(QStringLiteral("BeneficioRepartir"), page);
    profit->setMaximumWidth(120);
    box(page)->addWidget(profit);
    box(page)->addStretch(1);

    // 13 Finish
    page = addPage(QStringLiteral("Finish"), QStringLiteral("Ha terminado"),
                   QStringLiteral("¡Enhorabuena! Ya ha definido los datos básicos de su plan. Al hacer clic en "
                                  "Finalizar pasará a la pantalla de datos, donde podrá introducir los precios, "
                                  "las ventas, los gastos, el personal, las inversiones y la financiación.\n\n"
                                  "Recuerde revisar los segmentos, productos, canales y zonas que ha introducido: "
                                  "de ellos dependen las tablas y los capítulos del plan."));
    box(page)->addStretch(1);
}

void TfrmNewPlan::pageEntered(const QString &name)
{
    // Leaving a grid stores its pending row.
    for (DataGridBox *grid : std::as_const(m_grids))
        grid->grid()->postPending();
    // The price options are set again on every entry to the price page, because the list pages
    // before it may have added or removed rows.
    if (name == u"Precios")
        enablePriceOptions();
    focusFirstControl(m_pages->currentWidget());
}

void TfrmNewPlan::enablePriceOptions()
{
    // Segments, channels and zones can be chosen only when their table has at least one row.
    // Genérico is always enabled.
    m_priceOptions[1]->setEnabled(m_dtm.tblSegmento.RecordCount() > 0);
    m_priceOptions[2]->setEnabled(m_dtm.tblCanal.RecordCount() > 0);
    m_priceOptions[3]->setEnabled(m_dtm.tblZona.RecordCount() > 0);
    const QString current = m_dtm.tblEmpresa.FieldByName(u"PreciosPor")->asString();
    // indexOf gives -1 for a value outside G, S, C, Z, and that falls back to Genérico. For
    // example, PreciosPor C with no channels gives index 2, which is disabled, so Genérico is
    // checked. setChecked does not emit clicked, so only the button shown changes here and the
    // field keeps its value.
    const int index = int(QStringList({"G", "S", "C", "Z"}).indexOf(current));
    m_priceOptions[index > 0 && m_priceOptions[index]->isEnabled() ? index : 0]->setChecked(true);
}

void TfrmNewPlan::setPriceDimension(const QString &letter)
{
    try {
        if (m_dtm.tblEmpresa.State() == TDataSetState::Browse)
            m_dtm.tblEmpresa.Edit();
        m_dtm.tblEmpresa.FieldByName(u"PreciosPor")->setString(letter);
    } catch (const EAbort &) {
    } catch (const EOrvalia &e) {
        ShowErrorBox(e.message());
    }
}

// Focus goes to the first descendant, in findChildren order, that accepts tab focus, is enabled
// and is visible within the page.
void TfrmNewPlan::focusFirstControl(QWidget *page)
{
    if (!page)
        return;
    for (QWidget *child : page->findChildren<QWidget *>()) {
        if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() && child->isVisibleTo(page)) {
            child->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// The row is posted only in edit or insert mode. In browse mode there is nothing to store.
void TfrmNewPlan::storeCompany()
{
    TDataSet &company = m_dtm.tblEmpresa;
    if (company.State() == TDataSetState::Edit || company.State() == TDataSetState::Insert)
        company.Post();
}

void TfrmNewPlan::Finish()
{
    // The editors are committed first so that storeCompany posts what is typed. Pending grid rows
    // are then stored before the transaction starts.
    m_editors->commitAll();
    for (DataGridBox *grid : std::as_const(m_grids))
        grid->grid()->postPending();
    // A text that is not a number, or 0, adds no capital.
    const std::optional<Money> capital = readMoneyText(m_capital->text());
    // The capital row is added only when the amount reads as a number above zero. For example,
    // 3006 adds a row, while 0, -5 or a text that is not a number adds none.
    const bool addCapital = capital && capital->raw() > 0;
    try {
        // Rolled back, it also shows the store again in the company data set
        // (a static snapshot that Refresh would leave as posted).
        PlanEdit transaction(m_dtm.adocMain, QStringLiteral("Asistente"));
        // The company row is posted inside the same transaction as the capital row, so either both
        // are stored or neither is.
        storeCompany();
        if (addCapital) {
            TDataSet &financing = m_dtm.tblFinanciacion;
            financing.Append();
            financing.FieldByName(u"Concepto")->setString(QStringLiteral("Capital social"));
            financing.FieldByName(u"IdTipoFinanciación")->setInteger(2);
            financing.FieldByName(u"Importe")->setMoney(*capital);
            // Capital is contributed when the activity starts.
            financing.FieldByName(u"Mes")->setInteger(1);
            financing.Post();
        }
        transaction.commit();
    } catch (const EOrvalia &e) {
        // Nothing of the finish was stored: the rows are read again as the
        // database holds them and the assistant stays open.
        m_dtm.tblFinanciacion.Cancel();
        // Cancel drops an appended capital row that was never posted, and the two Refresh calls
        // re-read both data sets from the database.
        m_dtm.tblFinanciacion.Refresh();
        m_dtm.tblEmpresa.Refresh();
        // An abort ends quietly, and any other error is shown. Either way, the assistant stays
        // open.
        if (!dynamic_cast<const EAbort *>(&e))
            ShowErrorBox(e.message());
        return;
    }
    // accept passes through done, which commits the editors again and calls storeCompany. That
    // stores the row again only if it is still in edit or insert mode.
    accept();
}

// accept, reject and the wizard's cancel all reach this override, so the company data are stored
// on every way out. An error while storing is shown, but the dialog still closes.
void TfrmNewPlan::done(int result)
{
    // Whatever the way out, the company data entered stay in the plan.
    m_editors->commitAll();
    try {
        storeCompany();
    } catch (const EAbort &) {
    } catch (const EOrvalia &e) {
        ShowErrorBox(e.message());
    }
    QDialog::done(result);
}

void TfrmNewPlan::GeneratePriceRows(TPriceSales &prices)
{
    // The generic dimension G has no combinations, so nothing is generated for it.
    if (prices.Dimension() == QLatin1String("G"))
        return;
    // Price rows are generated in the price table before sales are brought in line with them,
    // since the sync works from the prices.
    prices.GenerateCombinations(prices.dtm().tblPrecio);
    prices.SyncSalesWithPrices();
}
