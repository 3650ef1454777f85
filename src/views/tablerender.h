#pragma once
// Rendering of a financial table into a rich-text document.
//
// RenderTable draws a result table, with its style, as a QTextTable at a
// cursor: a title row merged across all columns without borders, then one
// row per visible row of the table. The table is named "Tabla" + Id
// (RichText::TableItemName) so that the writing editor and the report can
// find it again. The table page, the writing editor and the report all
// render through here.

#include "richtextstyles.h"
#include "tablestyle.h"
#include "tmytable.h"

#include <QLocale>
#include <QString>

class QTextCursor;
class TDataSet;
class TResultTable;
class TTablasMgr;

// The text a cell shows. With a Format: the value formatted through the mask
// (FormatNumberMask, the locale's separators); a number kept as text is read
// first (a text that is no number fails). Without a Format: the value's own
// text. An empty value shows nothing. Gives false when the value cannot be
// formatted; text is then "ERROR".
bool CellDisplayText(const TCellType &cell, QString &text, const QLocale &locale = QLocale());

// The number a cell holds for a spreadsheet: integer, money and floating
// values, and texts that read as numbers. False for anything else.
bool CellNumber(const TCellType &cell, double &value);

// The number of columns the rendered table has: VisibleColCount, less one
// when the last visible column has width 0. 0 for a table without blocks.
int RenderedColumnCount(const TResultTable &table);

// The text style "Tabla" + Id of sheet, found or appended, with the font,
// size, colour (black when none), bold, italic and underline of style; its
// index in sheet.
int ApplyTableTextStyle(const TResultTable &table, const TTableStyle &style, TTextStyleSheet &sheet);

// Draws table at the cursor with style (see the file comment):
// 1. the text style "Tabla" + Id of sheet is found or appended and takes the
//    style's font, size, colour, bold, italic and underline;
// 2. a table without blocks draws nothing (the text style is still set);
// 3. column widths are the table's ColWidth unless style.AutoWidth; each
//    cell is aligned by its Align (2 centred, 1 right, else left), painted
//    by its colour mark, and formatted by CellDisplayText ("ERROR" in text
//    style 0 and paragraph style 0 when that fails);
// 4. with style.Borders every cell gets a 1-pixel border in ColorBorders.
// Throws nothing of its own.
void RenderTable(const TResultTable &table, QTextCursor &cursor, const TTableStyle &style,
                 TTextStyleSheet &sheet, const QLocale &locale = QLocale());

// Renders the first table of the catalogue with the identifier id at the
// cursor, with its style from the TableType data set (defaults when it has
// no row; no row is created). Nothing happens when no table has that id.
// Gives true when a table was found.
bool InsertTable(const TTablasMgr &mgr, const TDataSet &tableType, QTextCursor &cursor, int id,
                 TTextStyleSheet &sheet);
