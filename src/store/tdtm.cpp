/*
 * Sets up the plan's data module: each data set of the connection gets its name, table, place,
 * number formatter, row order, master link and fields, and undo history is wired to the
 * connection, all once in the constructor. The data sets are held in m_dataSets in the
 * connection's order; a compile-time check makes sure each place is used exactly once, so every
 * slot is filled. Connect opens a plan file, checks it, checks and stamps the version row, then
 * opens each data set, and closes everything again on any failure. closeAll shuts the data sets in
 * reverse order and then the connection. The rest are helpers for the screens: the price
 * dimension, month names counted from the plan's start month, pictures from blobs, and chapter
 * numbers.
 */
#include "tdtm.h"

#include "messages.h"
#include "numberformat.h"
#include "plancheck.h"
#include "programinfo.h"
#include "textfunctions.h"

#include <QCoreApplication>

#include <iterator>

namespace {

// Percent fields show this display mask and are edited with the plain mask below.
const QString kPercentDisplay = QStringLiteral("##0.00%");
const QString kPercentEdit = QStringLiteral("0.00");

// One persistent field, written as a chain: Def("IVA", Double).percent().required().
class Def {
public:
    // A size of 0 leaves a field without a length limit, since the post check only measures Text
    // fields with a size above 0.
    Def(const QString &name, TFieldType type, int size = 0)
    {
        m_def.name = name;
        m_def.type = type;
        m_def.size = size;
    }
    // Each setter returns the same Def, so one field is described by a single chained expression.
    Def &label(const QString &text) { m_def.displayLabel = text; return *this; }
    Def &width(int characters) { m_def.displayWidth = characters; return *this; }
    Def &required() { m_def.required = true; return *this; }
    Def &hidden() { m_def.visible = false; return *this; }
    // A percent number: shown as "7,50%", edited as "7,50".
    Def &percent()
    {
        m_def.displayFormat = kPercentDisplay;
        m_def.editFormat = kPercentEdit;
        return *this;
    }
    // A percent number shown with its sign but edited plainly.
    Def &percentDisplayOnly() { m_def.displayFormat = kPercentDisplay; return *this; }
    // The resultField of the row of lookup whose lookupKey equals keyField;
    // the grid shows it as wide as its size.
    Def &lookup(const QString &keyField, TDataSet &lookup, const QString &lookupKey, const QString &resultField)
    {
        m_def.kind = TFieldKind::Lookup;
        m_def.keyField = keyField;
        m_def.lookupDataSet = &lookup;
        m_def.lookupKeyField = lookupKey;
        m_def.lookupResultField = resultField;
        // A width set earlier in the chain is kept. Producto, of size 50 with width 26, is shown
        // 26 wide, while a lookup with no width, such as Tipo, is shown 50 wide.
        if (m_def.displayWidth == 0)
            m_def.displayWidth = m_def.size;
        return *this;
    }
    Def &calculated() { m_def.kind = TFieldKind::Calculated; return *this; }
    // addFields copies the definition out of the builder.
    const TFieldDef &def() const { return m_def; }

private:
    TFieldDef m_def;
};

// Fields are added in the order written, once per call, so calling twice on one data set appends
// to the fields it already has.
void addFields(TDataSet &dataSet, std::initializer_list<Def> defs)
{
    for (const Def &d : defs)
        dataSet.addField(d.def());
}

// Short names, so that the field lists below read as column declarations.
constexpr auto AutoInc = TFieldType::AutoInc;
constexpr auto Integer = TFieldType::Integer;
constexpr auto SmallInt = TFieldType::SmallInt;
constexpr auto Byte = TFieldType::Byte;
constexpr auto Double = TFieldType::Double;
constexpr auto Money_ = TFieldType::Money;
constexpr auto Text = TFieldType::Text;
constexpr auto Memo = TFieldType::Memo;
constexpr auto Boolean = TFieldType::Boolean;
constexpr auto Blob = TFieldType::Blob;

// Twelve month columns "Mes1" … "Mes12" labelled "Mes 1" … "Mes 12".
void addMonthFields(TDataSet &dataSet, TFieldType type)
{
    // All twelve month columns are required and share one type.
    for (int m = 1; m <= 12; ++m)
        dataSet.addField(Def(QStringLiteral("Mes%1").arg(m), type)
                             .label(QStringLiteral("Mes %1").arg(m))
                             .required()
                             .def());
}

// The places of the data sets in the connection's order, in list order.
#define TDTM_PLACE_OF_DATA_SET(member, table, place) place,
// TDTM_DATA_SETS calls the given macro once per data set; here each call gives just that data
// set's place, in list order.
constexpr int kDataSetPlaces[] = {TDTM_DATA_SETS(TDTM_PLACE_OF_DATA_SET)};
#undef TDTM_PLACE_OF_DATA_SET
constexpr int kDataSetCount = int(std::size(kDataSetPlaces));

// Every place from 0 to the count less one is taken exactly once.
constexpr bool placesAreAnOrder()
{
    for (int place = 0; place < kDataSetCount; ++place) {
        int taken = 0;
        for (int p : kDataSetPlaces)
            taken += p == place ? 1 : 0;
        if (taken != 1)
            return false;
    }
    return true;
}
// Because every place is taken exactly once, the constructor fills every slot of m_dataSets and no
// null pointer is left in it.
static_assert(placesAreAnOrder(), "TDTM_DATA_SETS: each place in the connection's order once");

} // namespace

TNumberFormatter Tdtm::maskFormatter()
{
    // The locale is built at each call, so numbers follow the default locale in force at the time
    // of formatting.
    return [](double value, const QString &mask) { return FormatNumberMask(value, mask, QLocale()); };
}

Tdtm::Tdtm(TNumberFormatter formatter)
{
    // A caller may pass an empty formatter to get mask formatting.
    if (!formatter)
        formatter = maskFormatter();

    // Each data set at its place in the connection's order.
    m_dataSets.assign(kDataSetCount, nullptr);
#define TDTM_SET_UP_DATA_SET(member, table, place)                                                 \
    member.setName(QStringLiteral(#member));                                                       \
    member.setTableName(QStringLiteral(table));                                                    \
    member.setConnection(&adocMain);                                                               \
    m_dataSets.at(place) = &member;
    // Each data set is named after its member, which is what dataSetByName later searches for.
    TDTM_DATA_SETS(TDTM_SET_UP_DATA_SET)
#undef TDTM_SET_UP_DATA_SET
    for (TDataSet *dataSet : m_dataSets)
        dataSet->setNumberFormatter(formatter);
    // Links and fields come after the setup above, because defineExpenseAndFinanceFields builds
    // key names from tableName().
    defineLinks();
    defineFields();

    // Edits of the plan are recorded for undo; an undo or a redo changes the
    // plan as any edit does.
    history.setDataSets(m_dataSets);
    adocMain.setHistory(&history);
    m_historyChanged = history.Changed.subscribe([this](const PlanChange &change) {
        // A change of kind Edit is passed over here; every other change marks the plan modified.
        if (change.kind == PlanChange::Kind::Edit)
            return;
        SetPlanModified(true);
        bool dataWritten = false;
        // The data tables become stale if any table in the change is outside the document tables;
        // a change that touches only document tables leaves them as they are.
        for (const QString &table : change.tables)
            dataWritten = dataWritten || !PlanHistory::documentTables().contains(table);
        if (dataWritten)
            MarkTablesStale();
    });
}

Tdtm::~Tdtm()
{
    // The connection stops recording into the history before the data sets close.
    adocMain.setHistory(nullptr);
    closeAll();
}

IMessageBoxes &Tdtm::messages() const
{
    // Without message boxes of its own, the module reports through the standard error boxes.
    return m_messages ? *m_messages : StandardErrorBoxes::instance();
}

TDataSet *Tdtm::dataSetByName(QStringView name) const
{
    // A linear search by member name, returning null when no data set has that name.
    for (TDataSet *dataSet : m_dataSets)
        if (dataSet->name() == name)
            return dataSet;
    return nullptr;
}

// Row orders, master links, tags and static snapshots.
void Tdtm::defineLinks()
{
    // Rows of the four basic lists are kept in their Orden order.
    const QString orden = QStringLiteral("Orden");
    tblEmpresa.setStaticSnapshot(true);
    tblProducto.setRowOrder({orden});
    tblProducto.setTag(2);
    tblSegmento.setRowOrder({orden});
    tblSegmento.setTag(1);
    tblCanal.setRowOrder({orden});
    tblCanal.setTag(3);
    tblZona.setRowOrder({orden});

    const QString idPrecio = QStringLiteral("IdPrecio");
    tblPrecio.setRowOrder({QStringLiteral("IdProducto")});
    tblCoste.setRowOrder({idPrecio});
    // Costs and price growth follow the current price row through IdPrecio.
    tblCoste.setMasterLink(&tblPrecio, idPrecio, idPrecio);
    tblEvolucionPrecio.setRowOrder({idPrecio});
    tblEvolucionPrecio.setMasterLink(&tblPrecio, idPrecio, idPrecio);

    const QString idVenta = QStringLiteral("IdVenta");
    tblVenta.setRowOrder({QStringLiteral("IdProducto")});
    tblEvolucionVenta.setRowOrder({idVenta});
    tblEvolucionVenta.setMasterLink(&tblVenta, idVenta, idVenta);

    const QString idGasto = QStringLiteral("IdGasto");
    tblGasto.setRowOrder({QStringLiteral("IdGrupoGasto")});
    tblEvolucionGasto.setRowOrder({idGasto});
    tblEvolucionGasto.setMasterLink(&tblGasto, idGasto, idGasto);

    tblFinanciacion.setRowOrder({QStringLiteral("IdTipoFinanciación")});
    tblInversion.setRowOrder({QStringLiteral("IdTipoInversión")});

    const QString idDepartamento = QStringLiteral("IdDepartamento");
    // Positions, staff and staff growth all follow the current department.
    for (TDataSet *detail : {&tblPosicion, &tblPersonal, &tblEvolPersonal}) {
        detail->setRowOrder({idDepartamento});
        detail->setMasterLink(&tblDepartamento, idDepartamento, idDepartamento);
    }
    tblEvolPersonal.setStaticSnapshot(true);

    // Chapters are sorted by chapter, then sub-chapter, then sub-sub-chapter.
    tblCapitulo.setRowOrder({QStringLiteral("Capítulo"), QStringLiteral("SubCapítulo"), QStringLiteral("SubSubCapítulo")});
    tblTableType.setStaticSnapshot(true);
    tblChartType.setStaticSnapshot(true);
}

void Tdtm::defineFields()
{
    // Called once, from the constructor, after the links are defined.
    defineCompanyFields();
    defineListFields();
    defineSalesFields();
    defineGrowthFields();
    defineExpenseAndFinanceFields();
    defineStaffFields();
    defineDocumentFields();
}

// The version row and the company row.
void Tdtm::defineCompanyFields()
{
    // The version row read and stamped by Connect.
    addFields(tblVersion, {
        Def(QStringLiteral("Archivo"), Text, 10),
        Def(QStringLiteral("Programa"), Text, 10),
    });

    // PreciosPor feeds PriceDimensionTable and Mes feeds MonthLabel; the key is hidden and given
    // by the store.
    addFields(tblEmpresa, {
        Def(QStringLiteral("IdEmpresa"), AutoInc).hidden(),
        Def(QStringLiteral("Nombre"), Text, 50),
        Def(QStringLiteral("Título"), Text, 50),
        Def(QStringLiteral("Autor"), Text, 50),
        Def(QStringLiteral("Mes"), Byte).required(),
        Def(QStringLiteral("Año"), SmallInt).required(),
        Def(QStringLiteral("Ciudad"), Text, 50),
        Def(QStringLiteral("PagasExtra"), SmallInt).label(QStringLiteral("Pagas extra")).required(),
        Def(QStringLiteral("SSEmpresa"), Double).label(QStringLiteral("Seg Soc. empresa")).percent().required(),
        Def(QStringLiteral("IRPF"), Double).percent().required(),
        Def(QStringLiteral("ImpuestoSociedad"), Double).label(QStringLiteral("Impuesto de sociedades")).percent().required(),
        Def(QStringLiteral("GastosFinancieros"), Double).label(QStringLiteral("Gastos financieros")).percent().required(),
        Def(QStringLiteral("IVA"), Double).label(QStringLiteral("I.V.A.")).percent().required(),
        Def(QStringLiteral("BeneficioRepartir"), Double).label(QStringLiteral("Beneficio a repartir")).percent().required(),
        Def(QStringLiteral("EvoluciónSueldos"), Double).label(QStringLiteral("Evolución sueldos")).percent().required(),
        Def(QStringLiteral("PreciosPor"), Text, 1).hidden(),
        Def(QStringLiteral("Descripción"), Memo),
        Def(QStringLiteral("MarIzq"), Integer),
        Def(QStringLiteral("MarDer"), Integer),
        Def(QStringLiteral("MarSup"), Integer),
        Def(QStringLiteral("MarInf"), Integer),
        Def(QStringLiteral("AutoEnc"), Boolean),
        Def(QStringLiteral("Encabezado"), Blob),
        Def(QStringLiteral("Pie"), Blob),
        Def(QStringLiteral("Indice"), Boolean),
        Def(QStringLiteral("Figuras"), Boolean),
        Def(QStringLiteral("Logotipo"), Blob),
        Def(QStringLiteral("LogotipoExt"), Text, 5),
        Def(QStringLiteral("VentasPor"), Text, 1),
    });
}

// The products, segments, zones and channels.
void Tdtm::defineListFields()
{
    // The four basic lists share their layout; Valor and VarAnual belong to
    // segments and products, IdCapítulo to segments, products and channels,
    // and only the segment list shows its positions.
    struct List {
        TDataSet &dataSet;
        QString key;
        bool value, chapter, showOrden;
    };
    // Only segments show Orden, only zones lack IdCapítulo, and only segments and products have
    // Valor and VarAnual.
    const List lists[] = {
        {tblSegmento, QStringLiteral("IdSegmento"), true, true, true},
        {tblProducto, QStringLiteral("IdProducto"), true, true, false},
        {tblCanal, QStringLiteral("IdCanal"), false, true, false},
        {tblZona, QStringLiteral("IdZona"), false, false, false},
    };
    for (const List &l : lists) {
        addFields(l.dataSet, {
            Def(l.key, AutoInc).hidden(),
            Def(QStringLiteral("Nombre"), Text, 50).required(),
        });
        if (l.value)
            addFields(l.dataSet, {
                Def(QStringLiteral("Valor"), Money_),
                Def(QStringLiteral("VarAnual"), Double).label(QStringLiteral("Variación")).percent(),
            });
        if (l.chapter)
            addFields(l.dataSet, {Def(QStringLiteral("IdCapítulo"), Integer).hidden()});
        // Orden is built as a variable because whether it is hidden depends on the list, which a
        // single chain cannot choose.
        Def orden(QStringLiteral("Orden"), SmallInt);
        if (!l.showOrden)
            orden.hidden();
        addFields(l.dataSet, {orden});
    }
}

// Prices, their costs and growth, and the sales.
void Tdtm::defineSalesFields()
{
    // The four hidden Id columns pick a product, channel, zone and segment, and the lookups at the
    // end show their names.
    addFields(tblPrecio, {
        Def(QStringLiteral("IdPrecio"), AutoInc).hidden(),
        Def(QStringLiteral("IdProducto"), Integer).hidden(),
        Def(QStringLiteral("IdCanal"), Integer).hidden(),
        Def(QStringLiteral("IdZona"), Integer).hidden(),
        Def(QStringLiteral("IdSegmento"), Integer).hidden(),
        Def(QStringLiteral("Compra"), Money_).width(13).required(),
        Def(QStringLiteral("Venta"), Money_).width(13).required(),
        Def(QStringLiteral("IVA"), Double).width(9).percent().required(),
        Def(QStringLiteral("StockInicial"), Integer).label(QStringLiteral("Stock inicial")).width(12).required(),
        Def(QStringLiteral("PeriodoPago"), SmallInt).label(QStringLiteral("Per. pago")).width(12).required(),
        Def(QStringLiteral("PeriodoCobro"), SmallInt).label(QStringLiteral("Per. cobro")).width(13).required(),
        Def(QStringLiteral("PerMedAlmacen"), SmallInt).label(QStringLiteral("Per. almacen.")).width(16).required(),
        Def(QStringLiteral("Producto"), Text, 50).width(26)
            .lookup(QStringLiteral("IdProducto"), tblProducto, QStringLiteral("IdProducto"), QStringLiteral("Nombre")),
        Def(QStringLiteral("Canal"), Text, 50).width(25)
            .lookup(QStringLiteral("IdCanal"), tblCanal, QStringLiteral("IdCanal"), QStringLiteral("Nombre")),
        Def(QStringLiteral("Segmento"), Text, 50).width(60)
            .lookup(QStringLiteral("IdSegmento"), tblSegmento, QStringLiteral("IdSegmento"), QStringLiteral("Nombre")),
        Def(QStringLiteral("Zona"), Text, 50).width(60)
            .lookup(QStringLiteral("IdZona"), tblZona, QStringLiteral("IdZona"), QStringLiteral("Nombre")),
    });

    addFields(tblCoste, {
        Def(QStringLiteral("IdCoste"), AutoInc).hidden(),
        Def(QStringLiteral("IdPrecio"), Integer).hidden(),
        Def(QStringLiteral("Nombre"), Text, 50).required(),
        Def(QStringLiteral("Importe"), Money_).required(),
    });

    // Procentaje is the column name as it stands; it is labelled PVP.
    addFields(tblEvolucionPrecio, {
        Def(QStringLiteral("IdEvoluciónPrecio"), AutoInc).hidden(),
        Def(QStringLiteral("IdPrecio"), Integer).hidden(),
        Def(QStringLiteral("Año"), SmallInt).required(),
        Def(QStringLiteral("Procentaje"), Double).label(QStringLiteral("PVP")).percent().required(),
        Def(QStringLiteral("PorcentajeMargenBruto"), Double).label(QStringLiteral("Margen bruto")).percent().required(),
    });

    addFields(tblVenta, {
        Def(QStringLiteral("IdVenta"), AutoInc).hidden(),
        Def(QStringLiteral("IdProducto"), Integer).hidden(),
        Def(QStringLiteral("IdCanal"), Integer).hidden(),
        Def(QStringLiteral("IdZona"), Integer).hidden(),
        Def(QStringLiteral("IdSegmento"), Integer).hidden(),
    });
    // The twelve month columns come between the ids and the name lookups.
    addMonthFields(tblVenta, Integer);
    // Año here is an Integer without required, unlike the SmallInt year of the growth tables.
    addFields(tblVenta, {
        Def(QStringLiteral("Producto"), Text, 50)
            .lookup(QStringLiteral("IdProducto"), tblProducto, QStringLiteral("IdProducto"), QStringLiteral("Nombre")),
        Def(QStringLiteral("Canal"), Text, 50)
            .lookup(QStringLiteral("IdCanal"), tblCanal, QStringLiteral("IdCanal"), QStringLiteral("Nombre")),
        Def(QStringLiteral("Zona"), Text, 50)
            .lookup(QStringLiteral("IdZona"), tblZona, QStringLiteral("IdZona"), QStringLiteral("Nombre")),
        Def(QStringLiteral("Segmento"), Text, 50)
            .lookup(QStringLiteral("IdSegmento"), tblSegmento, QStringLiteral("IdSegmento"), QStringLiteral("Nombre")),
        Def(QStringLiteral("Año"), Integer),
    });
}

// The growth rows of years 2 to 5.
void Tdtm::defineGrowthFields()
{
    // Growth rows of years 2..5 under their master row.
    struct Growth {
        TDataSet &dataSet;
        QString key, masterKey;
    };
    // Each growth table has its own AutoInc key and a hidden link to its master.
    const Growth growths[] = {
        {tblEvolucionVenta, QStringLiteral("IdEvoluciónVenta"), QStringLiteral("IdVenta")},
        {tblEvolucionGasto, QStringLiteral("IdEvoluciónGasto"), QStringLiteral("IdGasto")},
        {tblEvolPersonal, QStringLiteral("IdEvoluciónPersonal"), QStringLiteral("IdDepartamento")},
    };
    // Every growth row has a required year and a required percent.
    for (const Growth &g : growths)
        addFields(g.dataSet, {
            Def(g.key, AutoInc).hidden(),
            Def(g.masterKey, Integer).hidden(),
            Def(QStringLiteral("Año"), SmallInt).required(),
            Def(QStringLiteral("Porcentaje"), Double).percent().required(),
        });
}

// Expenses, their groups and periods, financing and investments.
void Tdtm::defineExpenseAndFinanceFields()
{
    // The key of each of these tables is "Id" followed by its table name.
    for (TDataSet *names : {&tblGrupoGasto, &tblTipoFinanciacion, &tblDepartamento})
        addFields(*names, {
            Def(QStringLiteral("Id") + names->tableName(), AutoInc).hidden(),
            Def(QStringLiteral("Nombre"), Text, 50).required(),
        });
    // The name size of 30 matches the TipoInversión lookup in tblInversion.
    addFields(tblTipoInversion, {
        Def(QStringLiteral("IdTipoInversión"), AutoInc).hidden(),
        Def(QStringLiteral("Nombre"), Text, 30).required(),
    });

    // IVA here shows a percent sign but is edited with no mask of its own.
    addFields(tblGasto, {
        Def(QStringLiteral("IdGasto"), AutoInc).hidden(),
        Def(QStringLiteral("IdGrupoGasto"), Integer).hidden().required(),
        Def(QStringLiteral("IdPeriodicidad"), Integer).hidden(),
        Def(QStringLiteral("Nombre"), Text, 50).required(),
        Def(QStringLiteral("Importe"), Money_).required(),
        Def(QStringLiteral("IVA"), Double).percentDisplayOnly().required(),
        Def(QStringLiteral("PlazoPago"), Integer).label(QStringLiteral("Plazo de pago")).required(),
        Def(QStringLiteral("Grupo"), Text, 50)
            .lookup(QStringLiteral("IdGrupoGasto"), tblGrupoGasto, QStringLiteral("IdGrupoGasto"), QStringLiteral("Nombre")),
        Def(QStringLiteral("Periodicidad"), Text, 50)
            .lookup(QStringLiteral("IdPeriodicidad"), tblPeriodicidad, QStringLiteral("IdPeriodicidad"), QStringLiteral("Nombre")),
    });

    addFields(tblPeriodicidad, {
        Def(QStringLiteral("IdPeriodicidad"), AutoInc).hidden(),
        Def(QStringLiteral("Nombre"), Text, 50).required(),
        Def(QStringLiteral("Dias"), Integer).required(),
        Def(QStringLiteral("Meses"), Integer).required(),
        Def(QStringLiteral("Años"), Integer).required(),
    });

    addFields(tblFinanciacion, {
        Def(QStringLiteral("IdFinanciación"), AutoInc).hidden(),
        Def(QStringLiteral("IdTipoFinanciación"), Integer).hidden(),
        Def(QStringLiteral("Concepto"), Text, 50).required(),
        Def(QStringLiteral("Importe"), Money_).required(),
        Def(QStringLiteral("Mes"), SmallInt).required(),
        Def(QStringLiteral("Plazo"), SmallInt),
        Def(QStringLiteral("Interés"), Double).percent(),
        Def(QStringLiteral("Cuota"), Money_),
        Def(QStringLiteral("Tipo"), Text, 50)
            .lookup(QStringLiteral("IdTipoFinanciación"), tblTipoFinanciacion, QStringLiteral("IdTipoFinanciación"),
                    QStringLiteral("Nombre")),
    });

    addFields(tblInversion, {
        Def(QStringLiteral("IdInversión"), AutoInc).hidden(),
        Def(QStringLiteral("IdFinanciación"), Integer).hidden(),
        Def(QStringLiteral("IdTipoInversión"), Integer),
        Def(QStringLiteral("Concepto"), Text, 50).required(),
        Def(QStringLiteral("Importe"), Money_).required(),
        Def(QStringLiteral("IVA"), Double).percent().required(),
        Def(QStringLiteral("Mes"), SmallInt).required(),
        Def(QStringLiteral("FormaPago"), Integer).label(QStringLiteral("Forma de pago")).required(),
        Def(QStringLiteral("Amortización"), Double).percent(),
        Def(QStringLiteral("Financiación"), Text, 50)
            .lookup(QStringLiteral("IdFinanciación"), tblFinanciacion, QStringLiteral("IdFinanciación"),
                    QStringLiteral("Concepto")),
        Def(QStringLiteral("TipoInversión"), Text, 30).label(QStringLiteral("Tipo de inversión"))
            .lookup(QStringLiteral("IdTipoInversión"), tblTipoInversion, QStringLiteral("IdTipoInversión"),
                    QStringLiteral("Nombre")),
    });
}

// Positions and staff.
void Tdtm::defineStaffFields()
{
    // IdPosición is a plain Integer, not AutoInc, so writeInsert sends whatever value the row
    // holds rather than leaving it to the store.
    addFields(tblPosicion, {
        Def(QStringLiteral("IdPosición"), Integer).hidden(),
        Def(QStringLiteral("IdDepartamento"), Integer).hidden(),
        Def(QStringLiteral("Nombre"), Text, 50).required(),
        Def(QStringLiteral("SueldoBruto"), Money_).label(QStringLiteral("Sueldo bruto")).required(),
    });

    // The post check looks only at data fields, so for a staff row the value that must be present
    // is IdPosición, not the Posición lookup.
    addFields(tblPersonal, {
        Def(QStringLiteral("IdPersonal"), AutoInc).hidden(),
        Def(QStringLiteral("IdDepartamento"), Integer).hidden(),
        Def(QStringLiteral("IdPosición"), Integer).hidden().required(),
        Def(QStringLiteral("Posición"), Text, 50).required()
            .lookup(QStringLiteral("IdPosición"), tblPosicion, QStringLiteral("IdPosición"), QStringLiteral("Nombre")),
    });
    // Staff rows carry twelve SmallInt month columns.
    addMonthFields(tblPersonal, SmallInt);
}

// Chapters, table and chart styles and fonts.
void Tdtm::defineDocumentFields()
{
    addFields(tblCapitulo, {
        Def(QStringLiteral("IdCapítulo"), AutoInc).hidden(),
        Def(QStringLiteral("Capítulo"), SmallInt),
        Def(QStringLiteral("SubCapítulo"), SmallInt),
        Def(QStringLiteral("SubSubCapítulo"), SmallInt),
        Def(QStringLiteral("Título"), Text, 50),
        Def(QStringLiteral("TextoRVF"), Blob),
        Def(QStringLiteral("Página"), SmallInt).hidden(),
        Def(QStringLiteral("Tipo"), SmallInt).hidden(),
        Def(QStringLiteral("AyudaRápida"), Integer).hidden(),
        Def(QStringLiteral("CapituloTexto"), Text, 8).label(QStringLiteral("Capítulo")).calculated(),
    });
    // Runs for each chapter row and fills the calculated CapituloTexto from its three number
    // columns.
    tblCapitulo.OnCalcFields = [](TDataSet &ds) {
        ds.FieldByName(u"CapituloTexto")
            ->setString(ChapterNumberText(int(ds.FieldByName(u"Capítulo")->asInteger()),
                                          int(ds.FieldByName(u"SubCapítulo")->asInteger()),
                                          int(ds.FieldByName(u"SubSubCapítulo")->asInteger())));
    };

    // IdTableType is a plain Integer, so its value is written as given.
    addFields(tblTableType, {
        Def(QStringLiteral("IdTableType"), Integer),
        Def(QStringLiteral("Color"), Integer),
        Def(QStringLiteral("ColorTotal"), Integer),
        Def(QStringLiteral("ColorSubtotal"), Integer),
        Def(QStringLiteral("ColorText"), Integer),
        Def(QStringLiteral("Borders"), Boolean),
        Def(QStringLiteral("ColorBorders"), Integer),
        Def(QStringLiteral("Font"), Text, 50),
        Def(QStringLiteral("Size"), Integer),
        Def(QStringLiteral("Bold"), Boolean),
        Def(QStringLiteral("Italic"), Boolean),
        Def(QStringLiteral("Underline"), Boolean),
        Def(QStringLiteral("StrikeOut"), Boolean),
        Def(QStringLiteral("AutoWidth"), Boolean),
    });

    addFields(tblChartType, {
        Def(QStringLiteral("IdChartType"), Integer),
        Def(QStringLiteral("ChartType"), Integer),
        Def(QStringLiteral("3D"), Boolean),
        Def(QStringLiteral("BarType"), Integer),
        Def(QStringLiteral("BarStyle"), Integer),
        Def(QStringLiteral("Orthogonal"), Boolean),
        Def(QStringLiteral("Rotation"), Integer),
        Def(QStringLiteral("Elevation"), Integer),
        Def(QStringLiteral("Perspective"), Integer),
        Def(QStringLiteral("Legend"), Integer),
        Def(QStringLiteral("Grid"), Boolean),
        Def(QStringLiteral("BackImage"), Blob),
        Def(QStringLiteral("BackImageExt"), Text, 5),
    });

    // IdFont is AutoInc but, unlike most keys here, is not hidden.
    addFields(tblFont, {
        Def(QStringLiteral("IdFont"), AutoInc),
        Def(QStringLiteral("Name"), Text, 50),
        Def(QStringLiteral("Size"), Integer),
        Def(QStringLiteral("Color"), Integer),
        Def(QStringLiteral("Bold"), Boolean),
        Def(QStringLiteral("Italic"), Boolean),
        Def(QStringLiteral("Underline"), Boolean),
        Def(QStringLiteral("StrikeOut"), Boolean),
    });
}

// --- connection ---

bool Tdtm::Connect(const QString &dbPath)
{
    // Any plan that is already open is closed first.
    closeAll();
    try {
        adocMain.open(dbPath);
        // Nothing of the file is read or written before it passes the checks.
        PlanCheck::checkPlan(adocMain, [] {
            if (QCoreApplication::instance())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });

        // The file version.
        tblVersion.Open();
        // Only the exact text "3.0" is accepted as the file version.
        const QString archivo = tblVersion.FieldByName(u"Archivo")->asString();
        if (archivo != QLatin1String("3.0")) {
            const QString programa = tblVersion.FieldByName(u"Programa")->asString();
            // The plan is closed before the message is shown, so nothing stays open while it is on
            // screen.
            closeAll();
            messages().error(QStringLiteral("Versión de archivo ORV no válida.") + u'\r'
                         + QStringLiteral("La versión de su programa es %1 y el archivo que intenta abrir se creó "
                                          "con la versión %2")
                               .arg(ProgramVersion(), programa));
            // A version mismatch is reported here and returns false; every other failure leaves by
            // an exception.
            return false;
        }

        // The program that opened it last.
        tblVersion.Edit();
        // Records the running program's version in the file.
        tblVersion.FieldByName(u"Programa")->setString(ProgramVersion());
        tblVersion.Post();

        // Every other data set. The window's messages (paint, timers, not
        // the user's input) run between two data sets, so that a large plan
        // does not freeze the window while it opens.
        for (TDataSet *dataSet : m_dataSets) {
            // Each data set opens in the connection's order.
            dataSet->Open();
            if (QCoreApplication::instance())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    } catch (const EInvalidPlan &) {
        // The plan-check error passes through unchanged; its handler comes first so it is not
        // turned into the generic message below.
        closeAll();
        throw;
    } catch (const EOrvalia &e) {
        closeAll();
        // Other program errors become a database error naming the file as not a valid plan.
        throw EDatabaseError(QStringLiteral("El archivo no es un plan de Orvalia válido: ") + e.message());
    } catch (...) {
        closeAll();
        throw;
    }

    // Freshly opened, not modified.
    SetPlanModified(false);
    return true;
}

void Tdtm::Disconnect()
{
    closeAll();
}

// Details first, so that no detail follows a master that is closing.
void Tdtm::closeAll()
{
    // The history is cleared before the data sets it records close.
    history.clear();
    for (auto it = m_dataSets.rbegin(); it != m_dataSets.rend(); ++it)
        (*it)->Close();
    // The connection closes only after every data set.
    adocMain.close();
}

// --- helpers of the screens ---

QString Tdtm::PriceDimensionCaption() const
{
    // The captions are the table names of the dimensions.
    return PriceDimensionTable();
}

QString Tdtm::PriceDimensionTable() const
{
    // With the company row closed there is no dimension.
    if (!tblEmpresa.Active())
        return QString();
    const QString preciosPor = tblEmpresa.FieldByName(u"PreciosPor")->asString();
    // The letter in PreciosPor picks a table: S for Segmento, C for Canal, Z for Zona; any other
    // value gives an empty string.
    if (preciosPor == u"S")
        return QStringLiteral("Segmento");
    if (preciosPor == u"C")
        return QStringLiteral("Canal");
    if (preciosPor == u"Z")
        return QStringLiteral("Zona");
    return QString();
}

QString Tdtm::MonthLabel(int n, const QLocale &locale) const
{
    // The start month comes from the company row, or is 1 when that row is closed.
    const int mes = tblEmpresa.Active() ? int(tblEmpresa.FieldByName(u"Mes")->asInteger()) : 1;
    // Taken round the year, so that any start month gives a month 1..12.
    const int month = ((n + mes - 2) % 12 + 12) % 12 + 1;
    // The short month name in the given locale, with accents stripped and in capitals.
    return StripAccents(locale.monthName(month, QLocale::ShortFormat)).toUpper();
}

bool Tdtm::LoadPictureFromBlob(const TField &blob, const QString &extension, QImage &picture)
{
    // The extension usually comes from a column stored next to the blob, such as LogotipoExt or
    // BackImageExt.
    return LoadPictureFromBytes(blob.asBlob(), extension, picture);
}

bool Tdtm::LoadPictureFromBytes(const QByteArray &bytes, const QString &extension, QImage &picture)
{
    // An empty blob clears the picture and reports that there is none.
    if (bytes.isEmpty()) {
        picture = QImage();
        return false;
    }
    QString format = extension.trimmed();
    // Accepts the extension with or without a leading dot, so ".png" and "png" both become PNG.
    if (format.startsWith(u'.'))
        format.remove(0, 1);
    QImage loaded;
    // The stored extension names the format; a picture whose bytes say
    // otherwise is still read by its contents.
    if (format.isEmpty() || !loaded.loadFromData(bytes, format.toUpper().toLatin1().constData()))
        loaded.loadFromData(bytes);
    // The picture is replaced even when decoding fails, and the result says whether either read
    // produced an image.
    picture = loaded;
    return !picture.isNull();
}

QString Tdtm::ChapterNumberText(int chapter, int sub, int subSub)
{
    // Zero levels are left off from the end: (2,0,0) gives "2", (2,1,0) gives "2.1", and (2,0,3)
    // gives "2.0.3".
    if (subSub != 0)
        return QStringLiteral("%1.%2.%3").arg(chapter).arg(sub).arg(subSub);
    if (sub != 0)
        return QStringLiteral("%1.%2").arg(chapter).arg(sub);
    return QString::number(chapter);
}
