// TDtmRules: the data-entry rules attached to the data sets of Tdtm.

#include "dtmrules.h"

#include "errors.h"
#include "loan.h"
#include "messages.h"
#include "sqlitedb.h"
#include "tdtm.h"

#include <QSet>
#include <functional>

namespace {

const QString kGroupLocked = QStringLiteral("Este grupo de gasto no se puede modificar ni borrar");
const QString kNoPeriodicity = QStringLiteral("Un gasto de primer establecimiento no puede tener periodicidad");
const QString kNoGrowth = QStringLiteral("Un gasto de primer establecimiento no puede tener evolución");
const QString kMaxMonth = QStringLiteral("El máximo mes que puede introducir es 60 (5 años)");
const QString kMonthRange = QStringLiteral("El mes debe estar entre 1 y 60.");
const QString kFinancingLocked = QStringLiteral("Este tipo de financiación no se puede modificar ni borrar");
const QString kNotZero = QStringLiteral("Este campo no puede tener valor cero");
const QString kEmptyName = QStringLiteral("El nombre no puede quedar vacío");
// The names of the three fixed financing types, as one text: a type whose
// name is part of it cannot be changed.
const QString kFixedFinancingTypes = QStringLiteral("Financiación terceros-Aportación de capital-Subvenciones");

// The first-establishment expense group, the one-off periodicity and the loan
// financing type of every plan.
constexpr qint64 kEstablishmentGroup = 1;
constexpr qint64 kOneOffPeriodicity = 1;
constexpr qint64 kLoanType = 1;
constexpr int kLastPlanMonth = 60;
constexpr int kLastPlanYear = 5;

// Data-set tags of the lists that own chapters.
enum ChapterOwner { OwnerSegment = 1, OwnerProduct = 2, OwnerChannel = 3 };

// A rule's refusal on its way to the listener wrapper of TDtmRules, which
// shows the warning through the data module's boxes and throws EAbort.
struct Refusal {
    QString message;
};

[[noreturn]] void refuse(const QString &message)
{
    throw Refusal{message};
}

TField &field(TDataSet &dataSet, const char16_t *name) { return *dataSet.FieldByName(QStringView(name)); }

qint64 intOf(TDataSet &dataSet, const char16_t *name) { return field(dataSet, name).asInteger(); }

// The plan month of an investment or a financing row: 1 to 60. A month of 0
// would put the row before the plan starts and unbalance the balance sheet.
void checkPlanMonth(TDataSet &dataSet)
{
    const qint64 month = intOf(dataSet, u"Mes");
    if (month < 1)
        refuse(kMonthRange);
    if (month > kLastPlanMonth)
        refuse(kMaxMonth);
}

// Walks a data set with its controls disabled and puts its current row back
// when the walk ends, whether it ends normally or by an exception: the row
// that was current, else the first row.
class Walk {
public:
    explicit Walk(TDataSet &dataSet) : m_dataSet(dataSet), m_bookmark(dataSet.GetBookmark())
    {
        m_dataSet.DisableControls();
    }
    ~Walk()
    {
        try {
            if (m_dataSet.BookmarkValid(m_bookmark))
                m_dataSet.GotoBookmark(m_bookmark);
            else if (!m_dataSet.IsEmpty())
                m_dataSet.First();
        } catch (const std::exception &) {
            // Only the position is lost; the rows are as the walk left them.
        }
        m_dataSet.EnableControls();
    }
    Walk(const Walk &) = delete;
    Walk &operator=(const Walk &) = delete;

private:
    TDataSet &m_dataSet;
    TBookmark m_bookmark;
};

// Deletes, through the data set's own delete rules, every row for which
// matches is true, walking from the first row.
void deleteMatching(TDataSet &dataSet, const std::function<bool(TDataSet &)> &matches)
{
    Walk walk(dataSet);
    dataSet.First();
    while (!dataSet.Eof() && !dataSet.IsEmpty()) {
        if (matches(dataSet))
            dataSet.Delete(); // the next row becomes current
        else
            dataSet.Next();
    }
}

} // namespace

TDtmRules::TDtmRules(Tdtm &dtm) : m_dtm(dtm)
{
    attachCommon();
    attachLists();
    attachPrices();
    attachSales();
    attachExpenses();
    attachFinancing();
    attachStaff();
}

TDtmRules::~TDtmRules() = default; // the subscriptions detach the rules

template <typename Sender>
std::function<void(Sender &)> TDtmRules::warned(std::function<void(Sender &)> listener)
{
    return [this, listener = std::move(listener)](Sender &sender) {
        try {
            listener(sender);
        } catch (const Refusal &refusal) {
            m_dtm.messages().warning(refusal.message);
            throw EAbort();
        }
    };
}

void TDtmRules::on(TDataSet::Event &event, TDataSet::Event::Listener listener)
{
    m_subscriptions.push_back(event.subscribe(warned(std::move(listener))));
}

// --- services ---

void TDtmRules::MarkPlanModified(TDataSet &dataSet)
{
    m_dtm.SetPlanModified(true);
    // Styles, chapters, fonts and the version row do not enter the tables.
    const bool entersTables = &dataSet != &m_dtm.tblChartType && &dataSet != &m_dtm.tblTableType
                              && &dataSet != &m_dtm.tblCapitulo && &dataSet != &m_dtm.tblVersion
                              && &dataSet != &m_dtm.tblFont;
    if (entersTables)
        m_dtm.MarkTablesStale();
}

void TDtmRules::PostPendingEdits()
{
    for (TDataSet *dataSet : m_attached) {
        if (dataSet->State() != TDataSetState::Edit && dataSet->State() != TDataSetState::Insert)
            continue;
        try {
            dataSet->Post();
        } catch (const EOrvalia &e) {
            m_dtm.messages().error(e.message());
        } catch (const std::exception &e) {
            m_dtm.messages().error(QString::fromUtf8(e.what()));
        }
    }
}

bool TDtmRules::NoPendingEdits() const
{
    for (const TDataSet *dataSet : m_attached)
        if (dataSet->State() == TDataSetState::Edit || dataSet->State() == TDataSetState::Insert)
            return false;
    return true;
}

void TDtmRules::DeleteAllRows(TDataSet &dataSet)
{
    dataSet.DisableControls();
    try {
        dataSet.First();
        while (!dataSet.IsEmpty())
            dataSet.Delete();
    } catch (...) {
        dataSet.EnableControls();
        throw;
    }
    dataSet.EnableControls();
}

// --- posting and deleting anywhere ---

void TDtmRules::attachCommon()
{
    Tdtm &d = m_dtm;
    // Every data set of the module, in the order of the connection.
    m_attached = d.dataSets();

    for (TDataSet *dataSet : m_attached) {
        if (dataSet == &d.tblVersion || dataSet == &d.tblTipoInversion || dataSet == &d.tblFont)
            continue;
        const bool isPrice = dataSet == &d.tblPrecio;
        if (dataSet != &d.tblCoste) {
            // The refresh shows store-assigned keys and lookup values; it
            // keeps the posted row current.
            on(dataSet->AfterPost, [this, isPrice](TDataSet &posted) {
                MarkPlanModified(posted);
                posted.Refresh();
                if (isPrice)
                    PricesChanged = true;
            });
        }
        on(dataSet->AfterDelete, [this, isPrice](TDataSet &deleted) {
            MarkPlanModified(deleted);
            if (isPrice)
                PricesChanged = true;
        });
    }
    // Cost rows are marked before their post; the prices page listens to
    // their posts itself while it exists.
    on(d.tblCoste.BeforePost, [this](TDataSet &coste) { MarkPlanModified(coste); });
}

// --- ordered lists and their chapters ---

void TDtmRules::attachLists()
{
    for (TDataSet *list : {&m_dtm.tblProducto, &m_dtm.tblSegmento, &m_dtm.tblCanal, &m_dtm.tblZona}) {
        on(list->BeforeInsert, [this](TDataSet &l) { computeNextOrden(l); });
        on(list->OnNewRecord, [this](TDataSet &l) { field(l, u"Orden").setInteger(NextOrden); });
        // The name is checked before the owned chapter follows it.
        on(list->BeforePost, [this](TDataSet &l) { checkListName(l); });
    }
    for (TDataSet *owner : {&m_dtm.tblProducto, &m_dtm.tblSegmento, &m_dtm.tblCanal})
        on(owner->BeforePost, [this](TDataSet &l) { updateOwnChapter(l); });

    on(m_dtm.tblSegmento.BeforeDelete, [this](TDataSet &l) { deleteOwnChapter(l); });
    on(m_dtm.tblCanal.BeforeDelete, [this](TDataSet &l) { deleteOwnChapter(l); });
    on(m_dtm.tblProducto.BeforeDelete, [this](TDataSet &producto) {
        const QVariant id = field(producto, u"IdProducto").value();
        Tdtm &d = m_dtm;
        deleteProductRows(d.tblPrecio, id);
        deleteProductRows(d.tblVenta, id);
        deleteOwnChapter(producto);
    });
    // Zones own nothing: their price and sales rows stay.
}

void TDtmRules::computeNextOrden(TDataSet &list)
{
    list.Last(); // rows are in Orden order
    NextOrden = list.IsEmpty() ? 1 : int(intOf(list, u"Orden")) + 1;
}

namespace {

// A name as the lists compare it: without the blanks around it, without
// regard to case, and without accents (a tilde on n stays: "año" is not
// "ano").
QString listNameKey(const QString &name)
{
    const QString decomposed = name.trimmed().normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (!c.isMark() || c.unicode() == 0x0303)
            key += c;
    }
    return key.normalized(QString::NormalizationForm_C).toCaseFolded();
}

// "un producto", "un segmento", "un canal", "una zona".
QString entryOfList(const TDataSet &list)
{
    const QString table = list.tableName();
    return (table == QLatin1String("Zona") ? QStringLiteral("una ") : QStringLiteral("un ")) + table.toLower();
}

} // namespace

void TDtmRules::checkListName(TDataSet &list)
{
    const TField &nombre = field(list, u"Nombre");
    // No name at all is refused by the post itself (a required field).
    if (nombre.isNull())
        return;
    const QString name = nombre.asString();
    if (name.trimmed().isEmpty())
        refuse(kEmptyName);
    // The other rows as stored: the row being posted is compared by key,
    // so that renaming an entry to its own name in other letters is allowed.
    const QString idField = QStringLiteral("Id") + list.tableName();
    const QVariant ownId = list.FieldByName(idField)->value();
    const QString key = listNameKey(name);
    SqliteStatement rows(*list.connection(), QStringLiteral("SELECT \"%1\", \"Nombre\" FROM \"%2\"")
                                                 .arg(idField, list.tableName()));
    while (rows.step()) {
        if (!ownId.isNull() && rows.column(0).toLongLong() == ownId.toLongLong())
            continue;
        if (listNameKey(rows.column(1).toString()) == key)
            refuse(QStringLiteral("Ya hay %1 con el nombre «%2»").arg(entryOfList(list), rows.column(1).toString()));
    }
}

void TDtmRules::updateOwnChapter(TDataSet &list)
{
    if (field(list, u"Nombre").isNull())
        return;
    const int owner = list.tag();
    qint64 parentId = 0;
    int quickHelp = 0;
    switch (owner) {
    case OwnerSegment:
        parentId = 3;
        quickHelp = 13;
        break;
    case OwnerProduct:
        parentId = 16;
        quickHelp = 25;
        break;
    case OwnerChannel:
        parentId = 18;
        quickHelp = 27;
        break;
    default:
        return;
    }

    TDataSet &chapters = m_dtm.tblCapitulo;
    Walk still(chapters);
    TField &ownId = field(list, u"IdCapítulo");
    if (!ownId.isNull() && chapters.Locate(u"IdCapítulo", ownId.value())) {
        chapters.Edit();
    } else {
        if (!chapters.Locate(u"IdCapítulo", parentId))
            return; // no parent chapter: the entry stays without one
        const QVariant number = field(chapters, u"Capítulo").value();
        const QVariant sub = field(chapters, u"SubCapítulo").value();
        const QVariant subSub = field(chapters, u"SubSubCapítulo").value();
        chapters.Append();
        field(chapters, u"Capítulo").setValue(number);
        field(chapters, u"SubCapítulo").setValue(sub);
        field(chapters, u"SubSubCapítulo").setValue(subSub);
        field(chapters, u"AyudaRápida").setInteger(quickHelp);
    }
    try {
        const QVariant orden = field(list, u"Orden").value();
        field(chapters, owner == OwnerSegment ? u"SubCapítulo" : u"SubSubCapítulo").setValue(orden);
        field(chapters, u"Título").setValue(field(list, u"Nombre").value());
        chapters.Post();
    } catch (const std::exception &) {
        // The entry is stored all the same, without its chapter change.
        chapters.Cancel();
        return;
    }
    ChaptersChanged = true;
    ownId.setValue(field(chapters, u"IdCapítulo").value());
}

void TDtmRules::deleteOwnChapter(TDataSet &list)
{
    const TField &ownId = field(list, u"IdCapítulo");
    if (ownId.isNull())
        return;
    TDataSet &chapters = m_dtm.tblCapitulo;
    Walk still(chapters);
    if (chapters.Locate(u"IdCapítulo", ownId.value())) {
        chapters.Delete();
        ChaptersChanged = true;
    }
}

void TDtmRules::deleteProductRows(TDataSet &detail, const QVariant &idProducto)
{
    const qint64 id = idProducto.toLongLong();
    deleteMatching(detail, [id](TDataSet &row) {
        const TField &f = field(row, u"IdProducto");
        return !f.isNull() && f.asInteger() == id;
    });
}

// --- prices and sales ---

void TDtmRules::copyCompanyVat(TDataSet &dataSet, const QString &fieldName)
{
    dataSet.FieldByName(fieldName)->setValue(field(m_dtm.tblEmpresa, u"IVA").value());
}

void TDtmRules::attachPrices()
{
    on(m_dtm.tblPrecio.OnNewRecord, [this](TDataSet &precio) {
        copyCompanyVat(precio, QStringLiteral("IVA"));
        for (const char16_t *name : {u"Compra", u"Venta"})
            field(precio, name).setMoney(Money());
        for (const char16_t *name : {u"StockInicial", u"PeriodoCobro", u"PeriodoPago", u"PerMedAlmacen"})
            field(precio, name).setInteger(0);
    });
    on(m_dtm.tblPrecio.BeforeDelete, [this](TDataSet &) {
        DeleteAllRows(m_dtm.tblEvolucionPrecio);
    });
    attachGrowth(m_dtm.tblEvolucionPrecio, true);
}

void TDtmRules::attachSales()
{
    on(m_dtm.tblVenta.OnNewRecord, [](TDataSet &venta) {
        for (int m = 1; m <= 12; ++m)
            venta.FieldByName(QStringLiteral("Mes%1").arg(m))->setInteger(0);
        field(venta, u"Año").setInteger(1);
    });
    on(m_dtm.tblVenta.BeforeDelete, [this](TDataSet &) {
        DeleteAllRows(m_dtm.tblEvolucionVenta);
    });
    attachGrowth(m_dtm.tblEvolucionVenta, false);
}

// --- growth rows ---

void TDtmRules::attachGrowth(TDataSet &growth, bool pricePercentages)
{
    on(growth.BeforeInsert, [this](TDataSet &g) { computeNextYear(g); });
    on(growth.OnNewRecord, [this, pricePercentages](TDataSet &g) {
        field(g, u"Año").setInteger(NextYear);
        if (pricePercentages) {
            field(g, u"Procentaje").setFloat(0);
            field(g, u"PorcentajeMargenBruto").setFloat(0);
        }
        // The other growth rows wait for their Porcentaje.
    });
}

void TDtmRules::computeNextYear(TDataSet &growth)
{
    QSet<qint64> years;
    {
        Walk walk(growth);
        for (growth.First(); !growth.Eof() && !growth.IsEmpty(); growth.Next())
            years.insert(intOf(growth, u"Año"));
    }
    int year = 2;
    while (years.contains(year))
        ++year;
    NextYear = year;
    if (year > kLastPlanYear)
        throw EAbort(); // every growth year is there: refused without a message
}

// --- expenses ---

void TDtmRules::attachExpenses()
{
    Tdtm &d = m_dtm;
    on(d.tblGrupoGasto.BeforeEdit, [](TDataSet &grupo) {
        if (intOf(grupo, u"IdGrupoGasto") == kEstablishmentGroup)
            refuse(kGroupLocked);
    });
    on(d.tblGrupoGasto.BeforeDelete, [this](TDataSet &grupo) {
        const qint64 id = intOf(grupo, u"IdGrupoGasto");
        if (id == kEstablishmentGroup)
            refuse(kGroupLocked);
        deleteMatching(m_dtm.tblGasto, [id](TDataSet &gasto) {
            const TField &f = field(gasto, u"IdGrupoGasto");
            return !f.isNull() && f.asInteger() == id;
        });
    });

    on(d.tblGasto.OnNewRecord, [this](TDataSet &gasto) {
        field(gasto, u"IdPeriodicidad").setInteger(kOneOffPeriodicity);
        copyCompanyVat(gasto, QStringLiteral("IVA"));
        field(gasto, u"PlazoPago").setInteger(0);
    });
    on(d.tblGasto.BeforeDelete, [this](TDataSet &) {
        DeleteAllRows(m_dtm.tblEvolucionGasto);
    });

    m_subscriptions.push_back(field(d.tblGasto, u"IdPeriodicidad").OnValidate.subscribe(warned<TField>([](TField &f) {
        TDataSet &gasto = *f.dataSet();
        if (f.asInteger() != kOneOffPeriodicity && intOf(gasto, u"IdGrupoGasto") == kEstablishmentGroup)
            refuse(kNoPeriodicity);
    })));

    // A first-establishment expense has no growth: refused before the next
    // year is looked for.
    on(d.tblEvolucionGasto.BeforeInsert, [this](TDataSet &) {
        if (intOf(m_dtm.tblGasto, u"IdGrupoGasto") == kEstablishmentGroup)
            refuse(kNoGrowth);
    });
    attachGrowth(d.tblEvolucionGasto, false);
}

// --- financing and investments ---

void TDtmRules::attachFinancing()
{
    Tdtm &d = m_dtm;
    on(d.tblFinanciacion.OnNewRecord, [](TDataSet &f) { field(f, u"Mes").setInteger(1); });
    on(d.tblFinanciacion.BeforePost, [this](TDataSet &f) { beforePostFinanciacion(f); });

    const auto guardFixedType = [](TDataSet &tipo) {
        const QString name = field(tipo, u"Nombre").asString();
        if (!name.isEmpty() && kFixedFinancingTypes.contains(name))
            refuse(kFinancingLocked);
    };
    on(d.tblTipoFinanciacion.BeforeEdit, guardFixedType);
    // The fixed types are relied on by the tables: deleting one is refused
    // like editing it.
    on(d.tblTipoFinanciacion.BeforeDelete, guardFixedType);

    on(d.tblInversion.OnNewRecord, [this](TDataSet &inversion) {
        copyCompanyVat(inversion, QStringLiteral("IVA"));
        field(inversion, u"FormaPago").setInteger(1);
        field(inversion, u"Mes").setInteger(1);
        field(inversion, u"Amortización").setFloat(0);
    });
    on(d.tblInversion.BeforePost, [](TDataSet &inversion) { checkPlanMonth(inversion); });
    m_subscriptions.push_back(field(d.tblInversion, u"FormaPago").OnValidate.subscribe([](TField &f) {
        if (f.asInteger() < 1)
            throw EOrvalia(kNotZero);
    }));
}

void TDtmRules::beforePostFinanciacion(TDataSet &financing)
{
    // The month is checked first, so that a refused post leaves the row
    // exactly as the user left it.
    checkPlanMonth(financing);

    TField &plazo = field(financing, u"Plazo");
    TField &interes = field(financing, u"Interés");
    const int term = int(plazo.asInteger());
    const double rate = interes.asFloat();
    if (term <= 0 || rate < 0)
        return;
    if (intOf(financing, u"IdTipoFinanciación") == kLoanType) {
        // A loan without interest is repaid in equal parts of the amount.
        const LoanPart first = LoanInstalment(term, 1, rate, field(financing, u"Importe").asMoney());
        field(financing, u"Cuota").setMoney(first.principal + first.interest);
    } else if (rate > 0) {
        // Only loans have a term and an interest rate.
        plazo.setInteger(0);
        interes.setFloat(0);
    }
}

// --- staff ---

void TDtmRules::attachStaff()
{
    Tdtm &d = m_dtm;
    on(d.tblPersonal.OnNewRecord, [](TDataSet &personal) {
        for (int m = 1; m <= 12; ++m)
            personal.FieldByName(QStringLiteral("Mes%1").arg(m))->setInteger(0);
    });
    on(d.tblDepartamento.BeforeDelete, [this](TDataSet &) {
        DeleteAllRows(m_dtm.tblPersonal);
        DeleteAllRows(m_dtm.tblPosicion);
        DeleteAllRows(m_dtm.tblEvolPersonal);
    });
    on(d.tblPosicion.BeforeDelete, [this](TDataSet &posicion) {
        const qint64 id = intOf(posicion, u"IdPosición");
        deleteMatching(m_dtm.tblPersonal, [id](TDataSet &personal) {
            const TField &f = field(personal, u"IdPosición");
            return !f.isNull() && f.asInteger() == id;
        });
    });
    attachGrowth(d.tblEvolPersonal, false);
}
