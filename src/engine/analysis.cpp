#include "analysis.h"

#include "enginecommon.h"

#include "balance.h"
#include "ctaresult.h"
#include "errors.h"
#include "plancalendar.h"
#include "tablecatalogue.h"

#include <array>
#include <cmath>

using namespace ResultRules;

namespace {

using YearFigures = std::array<Money, YearCount + 1>; // index 1..5

// The balance sheet a table reads, generated whole in this pass: its six
// blocks and its total row "TOTAL PASIVO".
const TBalance &balanceOf(const TTableInputs &inputs)
{
    const TBalance &balance = inputs.Get<TBalance>();
    if (balance.BlockCount() != TBalance::AcreedoresCorto + 1 || balance.Totals.size() <= YearCount)
        throw EOrvalia(QStringLiteral("El balance de situación no se ha generado"));
    return balance;
}

// The income statement a table reads, generated whole.
const TCtaResult &generatedIncomeOf(const TTableInputs &inputs)
{
    const TCtaResult &income = inputs.Get<TCtaResult>();
    if (income.BlockCount() < 1 || income.Totals.size() <= YearCount)
        throw EOrvalia(QStringLiteral("La cuenta de resultados no se ha generado"));
    return income;
}

// A cell value as an amount: money as it is, another number by round4, any
// other value 0.
Money roundedAmountOf(const TCellValue &value)
{
    if (value.isMoney())
        return value.money();
    if (value.isNumeric())
        return round4(value.toDouble());
    return Money();
}

QList<TCellValue> rowValues(const TMyTable &block, int row)
{
    QList<TCellValue> values;
    for (int y = 1; y <= YearCount; ++y)
        values << TCellValue(roundedAmountOf(block.GetCell(y, row).Value));
    return values;
}

QList<TCellValue> totalValues(const TMyTable &block)
{
    QList<TCellValue> values;
    for (int y = 1; y <= YearCount; ++y)
        values << TCellValue(roundedAmountOf(block.ColTotals.value(y).Value));
    return values;
}

// The year labels in Header[1..5], keeping the cells' alignment.
void setYearLabels(TResultTable &table, const TResultSettings &settings)
{
    for (int y = 1; y <= YearCount && y < table.Header.size(); ++y)
        table.Header[y].Value = YearLabel(y, settings.StartMonth, settings.StartYear);
}

// Blocks, header and total row cleared; the row positions stay.
void clearBlocksAndRows(TResultTable &table)
{
    table.ClearBlocks();
    table.Header.clear();
    table.Totals.clear();
}

} // namespace

// TSubMasasPat

TSubMasasPat::TSubMasasPat(SqliteDatabase *db) : TMyTable(db)
{
    SetSize(YearCount, 1);
    TitleColPos = posLeft;
}

void TSubMasasPat::SetSeries(const QString &name, const QList<TCellValue> &values)
{
    ColTotals[0].Value = name;
    for (int y = 1; y <= YearCount && y <= values.size(); ++y)
        Cells[y - 1][0].Value = values[y - 1];
}

void TSubMasasPat::Generate()
{
    Finish();
}

// TMasasPatAct

namespace {

// The settings both structure charts share: their catalogue entry (stacked
// bars of one-row blocks), a header and a total row.
void setUpStructureChart(TResultTable &table, int pos)
{
    CatalogueEntryAt(pos).ApplyTo(table);
    table.HeaderRowPos = posTop;
    table.TotalRowPos = posBottom;
}

// Appends one series (a one-row block) to a structure chart.
void addSeries(TResultTable &table, SqliteDatabase *db, const QString &name, const QList<TCellValue> &values)
{
    auto block = std::make_unique<TSubMasasPat>(db);
    block->SetSeries(name, values);
    table.AddBlock(std::move(block));
}

} // namespace

TMasasPatAct::TMasasPatAct(SqliteDatabase *db, const TTableInputs &inputs) : TDerivedTable(db, inputs)
{
    setUpStructureChart(*this, 18);
}

void TMasasPatAct::Generate()
{
    clearBlocksAndRows(*this);
    const TBalance &balance = balanceOf(Inputs);
    auto series = [this](const QString &name, const QList<TCellValue> &values) {
        addSeries(*this, Connection(), name, values);
    };

    // The fixed assets; the four spaces keep the legend's first entry
    // apart from the balance sheet's block of the same name.
    series(QStringLiteral("Inmovilizado    "), totalValues(*balance.Block(TBalance::Inmovilizado)));
    // Each detail row of the current assets (below the block's total row).
    const TMyTable &current = *balance.Block(TBalance::ActivoCirculante);
    for (int k = 1; k < current.VisibleRowCount(); ++k) {
        QString name = current.GetCell(0, k).Value.toString().trimmed();
        if (name.contains(QStringLiteral("Hacienda")))
            name = QStringLiteral("Otros deudores");
        series(name, rowValues(current, k));
    }

    TResultTable::Generate();
    setYearLabels(*this, TResultSettings::Read(Connection()));
}

// TMasasPatPas

TMasasPatPas::TMasasPatPas(SqliteDatabase *db, const TTableInputs &inputs) : TDerivedTable(db, inputs)
{
    setUpStructureChart(*this, 19);
}

void TMasasPatPas::Generate()
{
    clearBlocksAndRows(*this);
    const TBalance &balance = balanceOf(Inputs);
    const std::pair<const char *, TBalance::BlockIndex> masses[] = {
        {"Fondos propios", TBalance::FondosPropios},
        {"Acreedores L/P", TBalance::AcreedoresLargo},
        {"Acreedores C/P", TBalance::AcreedoresCorto},
    };
    for (const auto &[name, index] : masses)
        addSeries(*this, Connection(), QString::fromUtf8(name), totalValues(*balance.Block(index)));

    TResultTable::Generate();
    setYearLabels(*this, TResultSettings::Read(Connection()));
}

// TSubEvolMB

TSubEvolMB::TSubEvolMB(SqliteDatabase *db, int sourceRow) : TMyTable(db), SourceRow(sourceRow)
{
    SetSize(YearCount, 3);
    TitleColPos = posLeft;
}

void TSubEvolMB::Generate()
{
    const TCtaResult &income = TDerivedTable::InputsOf(this).Get<TCtaResult>();
    if (income.BlockCount() < 1)
        return;
    const TMyTable &source = *income.Block(0);
    if (source.ColTotals.size() <= 1 || SourceRow < 0 || SourceRow >= source.VisibleRowCount())
        return;

    // The series name: the statement row's caption.
    ColTotals[0].Value = source.GetCell(0, SourceRow).Value;
    // The table's row 1 is "Ventas", below the header.
    for (int y = 1; y <= YearCount; ++y) {
        const double sales = income.GetCell(y, 1).Value.toDouble();
        TCellType &cell = Cells[y - 1][0];
        cell.Value = sales != 0 ? source.GetCell(y, SourceRow).Value.toDouble() / sales * 100 : 0.0;
        cell.setFormat(QStringLiteral("##0 %"));
    }
    // The totals of the series.
    Finish();
}

// TEvolMB

TEvolMB::TEvolMB(SqliteDatabase *db, const TTableInputs &inputs) : TDerivedTable(db, inputs)
{
    CatalogueEntryAt(20).ApplyTo(*this);
    HeaderRowPos = posTop;
    TotalRowPos = posBottom;
}

void TEvolMB::Generate()
{
    clearBlocksAndRows(*this);
    const TCtaResult &income = Inputs.Get<TCtaResult>();
    const int rows = income.BlockCount() > 0 ? income.Block(0)->VisibleRowCount() : 0;
    // "Margen bruto", "Beneficio antes de amortizaciones", "Beneficio antes
    // de impuestos": fixed places from the top and from the bottom of the
    // statement, whose expense groups lie between them.
    for (int sourceRow : {2, rows - 8, rows - 3})
        AddBlock(std::make_unique<TSubEvolMB>(Connection(), sourceRow));

    TResultTable::Generate();
    if (!Totals.isEmpty())
        Totals[0].Value = QStringLiteral("Año");
    setYearLabels(*this, TResultSettings::Read(Connection()));
}

// TSubValoracion

namespace {

const TCellFormat ValuationFormat(QStringLiteral("###,##0"));

std::optional<Money> firstSegmentValue(SqliteDatabase *db)
{
    TQuery q(db);
    q.setSQL(QStringLiteral("SELECT Valor FROM Segmento ORDER BY Orden, IdSegmento;"));
    q.open();
    if (q.eof())
        return std::nullopt;
    return q.asMoney(0);
}

} // namespace

TSubValoracion::TSubValoracion(SqliteDatabase *db, const TCurrentSegmentValue &currentSegment) : TMyTable(db)
{
    TitleColPos = posLeft;
    TotalColPos = posRight;
    const std::optional<Money> value = currentSegment ? currentSegment() : firstSegmentValue(db);
    // Taken as a whole number: rounded to the nearest, halves to even.
    BySegments = value && std::nearbyint(value->toDouble()) > 0;
    SetSQL(BySegments ? QStringLiteral("SELECT Nombre, Valor, VarAnual FROM Segmento ORDER BY Orden;")
                      : QStringLiteral("SELECT Nombre, Valor, VarAnual FROM Producto ORDER BY Orden;"));
}

void TSubValoracion::Setup()
{
    TMyTable::Setup();
    SetSize(YearCount, Query.recordCount());
    HeaderRowPos = posNone;
    TitleColPos = posLeft;
    TotalColPos = posRight;
    ColWidths[0] = 105;
    for (int c = 1; c <= YearCount + 1; ++c)
        ColWidths[c] = 60;
}

void TSubValoracion::ReadRecord()
{
    RowTitles[CurRow].Value = Query.asString(u"Nombre");
    const Money valor = Query.asMoney(u"Valor");
    const double rate = Query.asFloat(u"VarAnual");
    double value = valor.toDouble();
    for (int y = 1; y <= YearCount; ++y) {
        TCellType &cell = Cells[y - 1][CurRow];
        if (y == 1) {
            cell.Value = valor;
        } else {
            value = value + value * rate / 100;
            cell.Value = value;
        }
        cell.setFormat(ValuationFormat);
        cell.Align = alNumber;
    }
}

// TValoracion

TValoracion::TValoracion(SqliteDatabase *db, TCurrentSegmentValue currentSegment)
    : TResultTable(db), CurrentSegment(std::move(currentSegment))
{
    CatalogueEntryAt(22).ApplyTo(*this);
    HeaderRowPos = posTop;
    TotalRowPos = posBottom;
}

void TValoracion::Generate()
{
    HeaderRowPos = posTop;
    TotalRowPos = posBottom;
    clearBlocksAndRows(*this);
    AddBlock(std::make_unique<TSubValoracion>(Connection(), CurrentSegment));
    TResultTable::Generate();

    const TResultSettings settings = TResultSettings::Read(Connection());
    if (Header.size() < YearCount + 2)
        return;
    Header[0].Value = QStringLiteral("Año");
    Header[0].Align = alNumber;
    setYearLabels(*this, settings);
    for (int y = 1; y <= YearCount; ++y)
        Header[y].Align = alHeading;
    Header[YearCount + 1].Value = QStringLiteral("Total");
    Header[YearCount + 1].Align = alNumber;
    Totals[0].Value = QStringLiteral("Totales");
}

// TSubRatios

namespace {

const QString RatioTable = QStringLiteral("Ratio");
const TCellFormat PercentFormat(QStringLiteral("##0.00%"));
const TCellFormat RatioFormat(QStringLiteral("##0.00"));
// The heading rows are the names found within this text.
const QString HeadingNames = QStringLiteral("Ratios de liquidez") + QStringLiteral("Ratios de estructura financiera");

// The scratch table of the ratios for the life of the scope. A table left
// behind by an earlier generation that could not drop it (a crash) is dropped
// first, so that it cannot make every later generation fail; the table is
// dropped again when the scope is left, also by an error, so that it never
// reaches a saved plan.
class RatioScratchTable {
public:
    explicit RatioScratchTable(SqliteDatabase &db) : m_db(db)
    {
        m_db.exec(QStringLiteral("DROP TABLE IF EXISTS Ratio;"));
        m_db.exec(QStringLiteral("CREATE TABLE Ratio (Nombre TEXT(35), Formato TEXT(10), \"Año1\" REAL, "
                                 "\"Año2\" REAL, \"Año3\" REAL, \"Año4\" REAL, \"Año5\" REAL);"));
    }
    ~RatioScratchTable()
    {
        try {
            m_db.exec(QStringLiteral("DROP TABLE IF EXISTS Ratio;"));
        } catch (const EOrvalia &) {
            // Left for the next generation to drop first.
        }
    }
    RatioScratchTable(const RatioScratchTable &) = delete;
    RatioScratchTable &operator=(const RatioScratchTable &) = delete;

private:
    SqliteDatabase &m_db;
};

// The figures the ratios read, years 1..5.
struct RatioFigures {
    YearFigures Ventas, BExpl, BDI, FP, ALP, ACP, AC, Exist, Tes, TA, TP;
};

RatioFigures readFigures(const TCtaResult &income, const TBalance &balance)
{
    RatioFigures f;
    const TMyTable &statement = *income.Block(0);
    const TMyTable &current = *balance.Block(TBalance::ActivoCirculante);
    const TMyTable &totalAssets = *balance.Block(TBalance::TotalActivo);
    for (int y = 1; y <= YearCount; ++y) {
        f.Ventas[y] = roundedAmountOf(income.GetCell(y, 1).Value);
        TCellValue value;
        if (statement.LookupValue(QStringLiteral("Beneficio de explotación"), y, value))
            f.BExpl[y] = roundedAmountOf(value);
        value = TCellValue();
        if (statement.LookupValue(QStringLiteral("Beneficio después de impuestos"), y, value))
            f.BDI[y] = roundedAmountOf(value);
        f.FP[y] = roundedAmountOf(balance.Block(TBalance::FondosPropios)->ColTotals.value(y).Value);
        f.ALP[y] = roundedAmountOf(balance.Block(TBalance::AcreedoresLargo)->ColTotals.value(y).Value);
        f.ACP[y] = roundedAmountOf(balance.Block(TBalance::AcreedoresCorto)->ColTotals.value(y).Value);
        f.AC[y] = roundedAmountOf(current.ColTotals.value(y).Value);
        // The first detail row is the stock; the last one is always the cash,
        // whether or not the VAT credit row stands before it.
        f.Exist[y] = roundedAmountOf(current.GetCell(y, 1).Value);
        f.Tes[y] = roundedAmountOf(current.GetCell(y, current.VisibleRowCount() - 1).Value);
        // The total assets are the value of the block's "TOTAL ACTIVO" row,
        // which is the block's only number per year.
        f.TA[y] = roundedAmountOf(totalAssets.GetCell(y, 0).Value);
        f.TP[y] = roundedAmountOf(balance.Totals.value(y).Value);
    }
    return f;
}

double ratio(Money numerator, Money denominator, double scale = 1)
{
    return denominator.isZero() ? 0.0 : numerator.toDouble() / denominator.toDouble() * scale;
}

} // namespace

void TSubRatios::Generate()
{
    SqliteDatabase *db = Connection();
    if (!db)
        throw EDatabaseError(QStringLiteral("La base de datos del plan no está abierta"));
    // The scratch table the ratio rows are read from.
    const RatioScratchTable scratch(*db);
    // The figures are read once the table exists: a failure to read them
    // is a failure half-way, which the scratch table survives no better than
    // any other.
    const TTableInputs &inputs = TDerivedTable::InputsOf(this);
    FillRatioTable(generatedIncomeOf(inputs), balanceOf(inputs));
    // Read back through the query; every write above emptied the
    // connection's result cache, so the rows just written are read.
    SetSQL(QStringLiteral("SELECT * FROM Ratio;"));
    TMyTable::Generate();
    // The scratch table is dropped when the scope ends.
}

void TSubRatios::FillRatioTable(const TCtaResult &income, const TBalance &balance)
{
    const RatioFigures f = readFigures(income, balance);
    auto insert = [this](const QString &name, const QString &format, const std::function<double(int)> &valueOf) {
        Q_ASSERT(name.size() <= 35 && format.size() <= 10);
        QVariantList params{name, format};
        for (int y = 1; y <= YearCount; ++y) {
            // Kept as single-precision reals.
            params << (valueOf ? QVariant(double(float(valueOf(y)))) : QVariant());
        }
        Connection()->execParams(QStringLiteral("INSERT INTO Ratio (Nombre, Formato, \"Año1\", \"Año2\", \"Año3\", "
                                                "\"Año4\", \"Año5\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7);"),
                                 params);
    };
    auto creditors = [&f](int y) { return f.TP[y] - f.FP[y]; };

    insert(QStringLiteral("Margen sobre ventas"), PercentFormat,
           [&](int y) { return ratio(f.BExpl[y], f.Ventas[y], 100); });
    insert(QStringLiteral("Rotación sobre las ventas"), RatioFormat, [&](int y) { return ratio(f.Ventas[y], f.TP[y]); });
    insert(QStringLiteral("Rentabilidad económica"), PercentFormat,
           [&](int y) { return ratio(f.BExpl[y], f.TP[y], 100); });
    insert(QStringLiteral("Rentabilidad financiera"), PercentFormat,
           [&](int y) { return ratio(f.BDI[y], f.FP[y], 100); });
    insert(QStringLiteral("Ratios de liquidez"), QString(), {});
    insert(QStringLiteral("Solvencia a corto plazo"), RatioFormat, [&](int y) { return ratio(f.AC[y], creditors(y)); });
    insert(QStringLiteral("Test de la prueba ácida"), RatioFormat,
           [&](int y) { return ratio(f.AC[y] - f.Exist[y], creditors(y)); });
    insert(QStringLiteral("Tesorería"), RatioFormat, [&](int y) { return ratio(f.Tes[y], creditors(y)); });
    insert(QStringLiteral("Ratios de estructura financiera"), QString(), {});
    insert(QStringLiteral("Grado de endeudamiento"), RatioFormat,
           [&](int y) { return ratio(f.ALP[y] + f.ACP[y], f.TP[y]); });
    insert(QStringLiteral("Coeficiente de garantía"), RatioFormat,
           [&](int y) { return ratio(f.TA[y], f.ALP[y] + f.ACP[y]); });
}

void TSubRatios::Setup()
{
    TMyTable::Setup();
    SetSize(YearCount, Query.recordCount());
    HeaderRowPos = posNone;
    TitleColPos = posLeft;
    TotalColPos = posNone;
    ColWidths[0] = 105;
    for (int y = 1; y <= YearCount; ++y)
        ColWidths[y] = 45;
}

void TSubRatios::ReadRecord()
{
    const QString name = Query.asString(u"Nombre");
    RowTitles[CurRow].Value = name;
    if (!name.isEmpty() && HeadingNames.contains(name)) {
        RowTitles[CurRow].Color = clTotal;
        for (int y = 1; y <= YearCount; ++y) {
            Cells[y - 1][CurRow].Value = QString();
            Cells[y - 1][CurRow].Color = clTotal;
        }
        return;
    }
    const QString format = Query.asString(u"Formato");
    for (int y = 1; y <= YearCount; ++y) {
        TCellType &cell = Cells[y - 1][CurRow];
        cell.Value = Query.asFloat(QStringLiteral("Año%1").arg(y));
        cell.setFormat(format);
        cell.Align = alNumber;
    }
}

// TRatios

TRatios::TRatios(SqliteDatabase *db, const TTableInputs &inputs) : TDerivedTable(db, inputs)
{
    CatalogueEntryAt(23).ApplyTo(*this);
    HeaderRowPos = posTop;
}

void TRatios::Generate()
{
    TotalRowPos = posNone;
    clearBlocksAndRows(*this);
    AddBlock(std::make_unique<TSubRatios>(Connection()));
    TResultTable::Generate();

    HeaderRowPos = posTop;
    if (Header.isEmpty())
        return;
    Header[0].Value = QStringLiteral("Ratios económicos");
    setYearLabels(*this, TResultSettings::Read(Connection()));
    for (int y = 1; y <= YearCount && y < Header.size(); ++y)
        Header[y].Align = alHeading;
}
