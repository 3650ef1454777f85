#pragma once
// The financial tables of the plan report made ready for paper.
//
// PrepareReportTables goes over every financial table ("Tabla" + Id) of a
// report document, after the embedded objects were regenerated, and:
// - puts a line under the table's title saying its unit ("Importes en
//   euros"; "Unidades" for the tables in units; none for the ratios, which
//   mix units);
// - makes the title, that line and the column headings the table's header
//   rows, which the layout repeats on every page the table continues on;
// - sizes every column to its content (the longest text of the column in
//   its font), never narrower than the table's own column width where the
//   whole table still fits the text area;
// - fits a table wider than the text area: first a smaller type, down to
//   MinimumPointSize; when even that is too wide, the value columns are
//   shared out over several tables one under the other, each repeating the
//   row labels and the header rows, so that no column and no figure is
//   ever lost. The second and later parts carry ContinuationProperty.
// Column widths are set as fixed widths, so the RTF gets the same columns.
// Throws nothing.

#include <QList>
#include <QTextFormat>

class QTextDocument;
class QTextTable;
class TTablasMgr;

namespace ReportTables {

// Set (true) on the table format of a part made by sharing the columns of a
// wide table out: it is not a table of its own for the index of figures.
inline constexpr int ContinuationProperty = QTextFormat::UserProperty + 41;
// The smallest type a fitted table gets, in points.
inline constexpr double MinimumPointSize = 6.5;

// The unit line of catalogue table id of the given title: "Importes en
// euros", "Unidades", or empty for none.
QString UnitLine(int id, const QString &title);

// The financial tables of document, in document order, parts included.
QList<QTextTable *> FinancialTables(QTextDocument *document);

// Prepares every financial table of document (see the file comment) for a
// text area width document pixels wide. Gives the number of tables whose
// type was made smaller or whose columns were shared out.
int PrepareReportTables(QTextDocument *document, const TTablasMgr &tables, double width);

} // namespace ReportTables
