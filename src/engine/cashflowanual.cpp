#include "cashflowanual.h"

#include "enginecommon.h"
#include "tablecatalogue.h"

#include "plancalendar.h"

#include <QMap>

using namespace CashFlowRules;

namespace {

constexpr int Horizon = 60;
constexpr int CaptionWidth = 105;

// Writes a caption and the five year sums of monthly amounts into row r.
void writeYearRow(TMyTable &block, int r, const QString &caption, const MonthAmounts &amounts)
{
    if (r < 0 || r >= block.RowCount)
        return;
    block.RowTitles[r].Value = caption;
    for (int y = 1; y <= YearCount; ++y)
        SetCash(block.Cells[y - 1][r], YearSum(amounts, y));
}

} // namespace

// TSubCFCobrosAnual

TSubCFCobrosAnual::TSubCFCobrosAnual(SqliteDatabase *db, TCashFlowAnual &table) : TMyTable(db), m_table(table)
{
    TitleColPos = posLeft;
    TotalRowPos = posTop;
    m_settings = TCashFlowSettings::Read(db);
    SetSQL(SalesRowsSql(m_settings.Dimension));
}

void TSubCFCobrosAnual::Setup()
{
    m_financing = FinancingRows(Connection(), Horizon);
    LineCount = RunCount(Query, u"IdProducto") + int(m_financing.size());
    SetSize(YearCount, LineCount);
    TotalColPos = posRight;
    SetYearWidths(*this, CaptionWidth);
    RowTypeIds = QList<qint64>(LineCount, 0);
    TCashFlowAnual &table = m_table;
    table.YearEndSalesReceivable.fill(Money());
    table.AnnualCapitalSubsidies.fill(Money());
}

void TSubCFCobrosAnual::ReadRecord()
{
    const TComprasVentas &engine = EngineOf(this);
    TCashFlowAnual &table = m_table;
    MonthAmounts collections = Months(Horizon);
    const QString product = Query.asString(u"Producto");
    ForEachInRun(Query, u"IdProducto", [&] {
        // A sales row without engine record collects nothing.
        if (const TProducto *record = RecordOf(engine, Query, m_settings.Dimension))
            AddCollections(*record, Horizon, collections, &table.YearEndSalesReceivable);
    });
    writeYearRow(*this, CurRow, product, collections);
}

void TSubCFCobrosAnual::Finish()
{
    TCashFlowAnual &table = m_table;
    // Financing rows; type 3 gives the capital subsidies.
    for (const FinancingRow &financing : m_financing) {
        if (CurRow >= RowCount)
            break;
        writeYearRow(*this, CurRow, financing.Name, financing.Amounts);
        RowTypeIds[CurRow] = financing.TypeId;
        if (financing.TypeId == 3) {
            for (int y = 1; y <= YearCount; ++y)
                table.AnnualCapitalSubsidies[y] = YearSum(financing.Amounts, y);
        }
        ++CurRow;
    }
    // Totals, the total row captioned "Cobros".
    ComputeRowTotals();
    ComputeColTotals();
    CaptionTotalRow(*this, QStringLiteral("Cobros"));
}

// TSubCFPagosAnual

TSubCFPagosAnual::TSubCFPagosAnual(SqliteDatabase *db, TCashFlowAnual &table)
    : TMyTable(db), AuxQuery(db), StaffEvolution(db), m_table(table)
{
    TitleColPos = posLeft;
    TotalRowPos = posTop;
    m_settings = TCashFlowSettings::Read(db);
    // Grouped by group name (the lower identifier first, so that group 1
    // leads its run); the expenses of one group in entry order.
    SetSQL(QStringLiteral(
        "SELECT IdGasto, GrupoGasto.IdGrupoGasto, GrupoGasto.Nombre AS Grupo, Gasto.Nombre AS Gasto, "
        "Importe, IVA, PlazoPago, Dias, Meses, Años "
        "FROM Gasto, GrupoGasto, Periodicidad "
        "WHERE Gasto.IdGrupoGasto = GrupoGasto.IdGrupoGasto AND Gasto.IdPeriodicidad = Periodicidad.IdPeriodicidad "
        "ORDER BY GrupoGasto.Nombre, GrupoGasto.IdGrupoGasto, Gasto.IdGasto;"));
}

void TSubCFPagosAnual::Setup()
{
    TCashFlowAnual &table = m_table;
    // One row per expense group and nine fixed rows.
    GroupCount = RunCount(Query, u"Grupo");
    SetSize(YearCount, GroupCount + 9);
    TotalColPos = posRight;
    SetYearWidths(*this, CaptionWidth);
    // The figures this block fills start afresh.
    table.ExpenseGroupTotals.clear();
    table.ExpenseGroupTotals.reserve(GroupCount + 1);
    InputVat = Months(Horizon);
    table.YearEndExpensesPayable.fill(Money());
    writePurchaseRows(table);
    writeStaffRows(table);
}

// "Compras" at the current row and "Gastos Financieros" at RowCount - 3,
// always; the purchases payable at year end and the financial expenses.
void TSubCFPagosAnual::writePurchaseRows(TCashFlowAnual &table)
{
    const TComprasVentas &engine = EngineOf(this);
    table.YearEndPurchasesPayable.fill(Money());
    MonthAmounts purchases = Months(Horizon);
    MonthAmounts financial = Months(Horizon);
    AuxQuery.setSQL(ProductListSql(m_settings.Dimension));
    AuxQuery.open();
    for (AuxQuery.first(); !AuxQuery.eof(); AuxQuery.next()) {
        if (const TProducto *record = RecordOf(engine, AuxQuery, m_settings.Dimension))
            AddPurchases(*record, Horizon, m_settings.GastosFinancieros, purchases, financial,
                         &table.YearEndPurchasesPayable);
    }
    AuxQuery.close();
    writeYearRow(*this, CurRow, QStringLiteral("Compras"), purchases);
    writeYearRow(*this, RowCount - 3, QStringLiteral("Gastos Financieros"), financial);
    for (int y = 1; y <= YearCount; ++y)
        table.AnnualFinancialExpenses[y] = YearSum(financial, y);
    CurRow += 1;
}

// "Personal", "Seguridad Social" and "Hacienda Pública" from the current
// row; the staff entry of ExpenseGroupTotals and the public administration
// payable at year end.
void TSubCFPagosAnual::writeStaffRows(TCashFlowAnual &table)
{
    // The first row of a department and year counts.
    StaffEvolution.setSQL(QStringLiteral(
        "SELECT IdDepartamento, Año, Porcentaje FROM EvoluciónPersonal "
        "ORDER BY IdDepartamento, Año, IdEvoluciónPersonal;"));
    StaffEvolution.open();
    QMap<QPair<qint64, int>, double> staffGrowth;
    for (StaffEvolution.first(); !StaffEvolution.eof(); StaffEvolution.next()) {
        const QPair<qint64, int> key(StaffEvolution.asInteger(u"IdDepartamento"),
                                     int(StaffEvolution.asInteger(u"Año")));
        if (!staffGrowth.contains(key))
            staffGrowth.insert(key, StaffEvolution.asFloat(u"Porcentaje"));
    }
    const StaffGrowth growth = [&staffGrowth](qint64 department, int year) -> std::optional<double> {
        const auto it = staffGrowth.constFind(qMakePair(department, year));
        return it == staffGrowth.cend() ? std::nullopt : std::optional<double>(*it);
    };
    const MonthAmounts gross = StaffGross(Connection(), m_settings, Horizon, growth);
    StaffEvolution.close();
    const StaffPayments staff = StaffPaymentsOf(gross, m_settings);
    TExpenseGroupTotal personal;
    personal.Name = QStringLiteral("Personal");
    for (int y = 1; y <= YearCount; ++y) {
        const Money december = gross[size_t(12 * y)];
        table.YearEndPublicAdminPayable[y] = round4(december.toDouble() * m_settings.SSEmpresa / 100
                                                    + december.toDouble() * m_settings.IRPF / 100);
        const Money yearGross = YearSum(gross, y);
        personal.Years[y] = round4(yearGross.toDouble() + yearGross.toDouble() * m_settings.SSEmpresa / 100);
    }
    table.ExpenseGroupTotals << personal;
    writeYearRow(*this, CurRow, QStringLiteral("Personal"), staff.Net);
    // "Seguridad Social" of a year adds the employer's share of each previous
    // month's gross pay, rounding the running sum after every addition.
    RowTitles[CurRow + 1].Value = QStringLiteral("Seguridad Social");
    for (int y = 1; y <= YearCount; ++y) {
        Money socialSecurity;
        for (int m = FirstMonthOfYear(y); m < FirstMonthOfYear(y) + 12; ++m) {
            if (m > 1)
                socialSecurity = round4(socialSecurity.toDouble()
                                        + gross[size_t(m - 1)].toDouble() * m_settings.SSEmpresa / 100);
        }
        SetCash(Cells[y - 1][CurRow + 1], socialSecurity);
    }
    writeYearRow(*this, CurRow + 2, QStringLiteral("Hacienda Pública"), staff.Withholding);
    CurRow += 3;
}

void TSubCFPagosAnual::ReadRecord()
{
    TCashFlowAnual &table = m_table;
    // The group's entry in ExpenseGroupTotals.
    const QString group = Query.asString(u"Grupo");
    TExpenseGroupTotal entry;
    entry.Name = group.left(TExpenseGroupTotal::MaxNameLength);
    const int position = int(table.ExpenseGroupTotals.size());
    if (Query.asInteger(u"IdGrupoGasto") == 1)
        table.EstablishmentGroupIndex = position;
    // The group's payments, expense by expense.
    MonthAmounts payments = Months(Horizon);
    ForEachInRun(Query, u"Grupo", [&] {
        ExpenseItem expense = ExpenseOf(Query);
        // The first growth row of each year counts.
        AuxQuery.setSQL(QStringLiteral("SELECT Año, Porcentaje FROM EvoluciónGasto WHERE IdGasto = ?1 "
                                       "ORDER BY IdEvoluciónGasto;"));
        AuxQuery.setParams({Query.asInteger(u"IdGasto")});
        AuxQuery.open();
        for (AuxQuery.first(); !AuxQuery.eof(); AuxQuery.next()) {
            const int year = int(AuxQuery.asInteger(u"Año"));
            if (year >= 2 && year <= YearCount && !expense.Growth[year])
                expense.Growth[year] = AuxQuery.asFloat(u"Porcentaje");
        }
        AuxQuery.close();
        AuxQuery.setParams({});
        ScheduleExpense(expense, Horizon, payments, InputVat, &table.YearEndExpensesPayable, &entry.Years);
    });
    table.ExpenseGroupTotals << entry;
    // The group's row.
    writeYearRow(*this, CurRow, group, payments);
}

void TSubCFPagosAnual::Finish()
{
    TCashFlowAnual &table = m_table;
    // Loans and their interest.
    table.AnnualLoanInterest.fill(Money());
    MonthAmounts loans = Months(Horizon);
    ScheduleLoans(Connection(), Horizon, loans, &table.AnnualLoanInterest);
    writeYearRow(*this, CurRow, QStringLiteral("Préstamos"), loans);
    CurRow += 1;
    // Investments and their depreciation; then past "Gastos Financieros".
    table.InvestmentDepreciation.fill(Money());
    MonthAmounts investments = Months(Horizon);
    ScheduleInvestments(Connection(), Horizon, investments, InputVat, &table.InvestmentDepreciation);
    table.AnnualDepreciation = table.InvestmentDepreciation;
    writeYearRow(*this, CurRow, QStringLiteral("Inversiones"), investments);
    CurRow += 2;
    // Dividends, filled by the income statement.
    if (CurRow < RowCount) {
        RowTitles[CurRow].Value = QStringLiteral("Dividendo accionistas");
        for (int y = 1; y <= YearCount; ++y)
            SetCash(Cells[y - 1][CurRow], 0);
    }
    DividendRow = CurRow;
    CurRow += 1;
    // VAT, settled quarterly with the credit carried across years; the
    // last quarter of a year is settled in month 4 of the next.
    const MonthAmounts balance = VatBalance(EngineOf(this), Connection(), m_settings, Horizon, InputVat);
    VatSettlement settlement;
    if (CurRow < RowCount)
        RowTitles[CurRow].Value = QStringLiteral("Impuestos");
    for (int y = 1; y <= YearCount; ++y) {
        TCellValue cell = 0;
        for (int m = FirstMonthOfYear(y); m < FirstMonthOfYear(y) + 12; ++m) {
            if (VatSettlement::IsSettlementMonth(m)) {
                if (const std::optional<Money> due = settlement.Settle())
                    cell = cell + TCellValue(*due);
            }
            settlement.Accumulated += balance[size_t(m)];
        }
        table.YearEndPublicAdminPayable[y] += settlement.Accumulated;
        table.YearEndVatReceivable[y] = settlement.Credit;
        if (CurRow < RowCount)
            SetCash(Cells[y - 1][CurRow], cell);
    }
    CurRow += 1;
    // Totals, the total row captioned "Pagos".
    ComputeRowTotals();
    ComputeColTotals();
    CaptionTotalRow(*this, QStringLiteral("Pagos"));
}

// TSubCFMesAnual, TSubCFAcumuladoAnual

TSubCFMesAnual::TSubCFMesAnual(SqliteDatabase *db)
    : TSubCFSaldo(db, YearCount, QStringLiteral("Cash-Flow año"), false, YearWidth)
{
}

TSubCFAcumuladoAnual::TSubCFAcumuladoAnual(SqliteDatabase *db, TCashFlowAnual &table)
    : TSubCFSaldo(db, YearCount, QStringLiteral("Cash-Flow acumulado"), true, YearWidth), m_table(table)
{
}

void TSubCFAcumuladoAnual::Generate()
{
    TSubCFSaldo::Generate();
    TCashFlowAnual &table = m_table;
    for (int y = 1; y <= YearCount; ++y)
        table.YearEndCash[y] = CellMoney(Cells[y - 1][0].Value);
}

// TCashFlowAnual

TCashFlowAnual::TCashFlowAnual(SqliteDatabase *db, const TTableInputs &inputs) : TDerivedTable(db, inputs)
{
    CatalogueEntryAt(14).ApplyTo(*this);
    TotalRowPos = posNone;
}

void TCashFlowAnual::Generate()
{
    // Every figure starts afresh, so that a failed generation leaves no
    // figure of the one before.
    m_resultsApplied = false;
    EstablishmentGroupIndex.reset();
    for (YearAmounts *figure : {&AnnualFinancialExpenses, &AnnualCapitalSubsidies, &InvestmentDepreciation,
                                &AnnualDepreciation,
                                &AnnualLoanInterest, &YearEndCash, &YearEndPurchasesPayable,
                                &YearEndSalesReceivable, &YearEndPublicAdminPayable,
                                &YearEndVatReceivable, &YearEndExpensesPayable})
        figure->fill(Money());
    ExpenseGroupTotals.clear();
    // The four blocks, generated top to bottom.
    ClearBlocks();
    HeaderRowPos = posNone;
    Header.clear();
    Totals.clear();
    auto collections = std::make_unique<TSubCFCobrosAnual>(Connection(), *this);
    auto payments = std::make_unique<TSubCFPagosAnual>(Connection(), *this);
    m_collections = collections.get();
    m_payments = payments.get();
    AddBlock(std::move(collections));
    AddBlock(std::move(payments));
    AddBlock(std::make_unique<TSubCFMesAnual>(Connection()));
    AddBlock(std::make_unique<TSubCFAcumuladoAnual>(Connection(), *this));
    TResultTable::Generate();
    // The header: "Año" and the five year labels.
    HeaderRowPos = posTop;
    const TCashFlowSettings settings = TCashFlowSettings::Read(Connection());
    if (!Header.isEmpty()) {
        Header[0].Value = QStringLiteral("Año");
        Header[0].Align = alNumber;
    }
    for (int y = 1; y <= YearCount && y < Header.size(); ++y) {
        Header[y].Value = YearLabel(y, settings.StartMonth, settings.StartYear);
        Header[y].Align = alHeading;
    }
}

// The blocks are the ones made by Generate while they are still in place.
TSubCFCobrosAnual *TCashFlowAnual::Collections() const
{
    return m_collections && BlockCount() >= 1 && Block(0) == m_collections ? m_collections : nullptr;
}

TSubCFPagosAnual *TCashFlowAnual::Payments() const
{
    return m_payments && BlockCount() >= 2 && Block(1) == m_payments ? m_payments : nullptr;
}

int TCashFlowAnual::DividendRow() const
{
    const TSubCFPagosAnual *payments = Payments();
    return payments ? payments->DividendRow : -1;
}

TCellType &TCashFlowAnual::paymentCell(int y, int rowBelowDividend) const
{
    TSubCFPagosAnual *payments = Payments();
    if (!payments || payments->DividendRow < 0)
        throw EOrvalia(QStringLiteral("La tesorería anual no se ha generado"));
    if (y < 1 || y > YearCount)
        throw EOrvalia(QStringLiteral("Año del plan fuera del intervalo 1..5: %1").arg(y));
    const int row = payments->DividendRow + rowBelowDividend;
    if (row >= payments->RowCount)
        throw EOrvalia(QStringLiteral("La tesorería anual no tiene la fila de impuestos"));
    return payments->Cells[y - 1][row];
}

void TCashFlowAnual::ApplyResultSchedule(const TResultSchedule &schedule)
{
    if (m_resultsApplied)
        throw EOrvalia(QStringLiteral("La tesorería anual ya incluye los impuestos y dividendos"));
    if (BlockCount() < 4)
        throw EOrvalia(QStringLiteral("La tesorería anual no se ha generado"));
    // Every cell is found before any is written, so that a bad year changes
    // nothing.
    QList<std::pair<TCellType *, TCellType *>> cells;
    for (const TResultSchedule::Payment &payment : schedule.Payments)
        cells << std::pair(&paymentCell(payment.Year, 0), &paymentCell(payment.Year, 1));
    for (int i = 0; i < schedule.Payments.size(); ++i) {
        const TResultSchedule::Payment &payment = schedule.Payments[i];
        cells[i].first->Value = payment.Dividend;
        TCellType &tax = *cells[i].second;
        tax.Value = tax.Value.tryAdd(TCellValue(payment.Tax)).value_or(TCellValue(payment.Tax));
    }
    AnnualDepreciation = schedule.Depreciation;
    // The totals and the rows below take the payments in.
    TSubCFPagosAnual *payments = Payments();
    payments->ComputeRowTotals();
    payments->ComputeColTotals();
    Block(2)->Generate();
    Block(3)->Generate();
    m_resultsApplied = true;
}
