#pragma once
// Table snapshots of the plan's financial tables: the same table RenderTable
// draws (title row across the columns, one row per visible row, the cells'
// texts, alignment, colour marks and borders from the table's style), as a
// TableSnapshot for the writing editor. Reading the cells is all it takes:
// no text layout.

#include "tablesnapshot.h"

#include <QLocale>

class QTextCursor;
class TDataSet;
class TResultTable;
class TTablasMgr;
class TTextStyleSheet;
struct TTableStyle;

// The fonts of a snapshot: the table's text and a value that cannot be
// formatted (the sheet's first text style).
struct SnapshotFonts {
    TableSnapshot::Font Text;
    TableSnapshot::Font Unformatted;
};

// The fonts of table's snapshot with style. Like RenderTable, the text style
// "Tabla" + Id of sheet is found or appended and takes the style's font.
SnapshotFonts TakeSnapshotFonts(const TResultTable &table, const TTableStyle &style,
                                TTextStyleSheet &sheet);

// The snapshot of table drawn with style and fonts. It only reads table, so
// snapshots of different tables can be built on different threads at once.
// A table without blocks gives a snapshot without columns.
TableSnapshot::Table SnapshotOfTable(const TResultTable &table, const TTableStyle &style,
                                     const SnapshotFonts &fonts, const QLocale &locale);

// TakeSnapshotFonts, then the snapshot.
TableSnapshot::Table SnapshotOfTable(const TResultTable &table, const TTableStyle &style,
                                     TTextStyleSheet &sheet, const QLocale &locale = QLocale());

// The encoding of a snapshot as the editor stores it: empty for a snapshot
// without columns.
QByteArray SnapshotBytes(const TableSnapshot::Table &snapshot);

// The encoded snapshot of the first catalogue table with identifier id, with
// its style from the TableType data set; empty when there is no such table
// or it has nothing to draw.
QByteArray TableSnapshotBytes(const TTablasMgr &mgr, const TDataSet &tableType, int id,
                              TTextStyleSheet &sheet);

// Inserts at the cursor the snapshot object named "Tabla" + id of encoded
// snapshot bytes (from TableSnapshotBytes). Nothing for empty bytes.
void InsertTableSnapshot(QTextCursor &cursor, const QByteArray &bytes, int id);

// TableSnapshotBytes, then InsertTableSnapshot; false when the catalogue
// has no table with that id.
bool InsertTableSnapshot(const TTablasMgr &mgr, const TDataSet &tableType, QTextCursor &cursor,
                         int id, TTextStyleSheet &sheet);
