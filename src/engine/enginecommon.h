#pragma once
// Small helpers the engine's tables share: the calendar start of the plan, the width of year blocks, header cells, the
// caption of a block's total row and a guard closing a query.

#include "plancalendar.h"
#include "tmytable.h"
#include "tquery.h"

#include <QString>

class SqliteDatabase;

// The width of a year column in the yearly tables.
inline constexpr int YearWidth = 60;

// The calendar start of the plan: Empresa.Mes and Empresa.Año of its first
// row (by IdEmpresa), month 1 and year 0 without one. Read when a table is
// built or generated, so that the headings follow the plan's current row.
struct TPlanStart {
    int Month = 1;
    int Year = 0;

    // Throws EDatabaseError when the plan cannot be read.
    static TPlanStart Read(SqliteDatabase *db);
};

// A block of the five plan years: caption column captionWidth wide, the year
// columns YearWidth; the total column is kept but given no width.
void SetYearWidths(TMyTable &block, int captionWidth);

// A cell of a table's header row: the text with the given alignment on the
// totals' colour.
TCellType HeaderCell(const QString &text, quint8 align);

// The caption of a block's total row, left-aligned.
void CaptionTotalRow(TMyTable &block, const QString &caption);

// Closes a query when the scope is left, also by an exception.
class QueryCloser {
public:
    explicit QueryCloser(TQuery &query) : m_query(query) {}
    ~QueryCloser() { m_query.close(); }
    QueryCloser(const QueryCloser &) = delete;
    QueryCloser &operator=(const QueryCloser &) = delete;

private:
    TQuery &m_query;
};
