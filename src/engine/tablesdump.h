#pragma once
// The table dump: the generated tables as JSON, for the --dump-tables mode
// and for reviewed reference files.
//
// {"tables": [{"pos", "id", "title", "isTable", "isChart", "cols", "rows"}, …]}
// in catalogue order, keys in that order. "rows" holds every visible row, each
// with GetCell(c, r) for the visible columns; a table without blocks has
// "cols": 0 and "rows": []. A cell is {"t", "v", "f", "a", "c"}: type "e"
// (empty, v null), "s" (text), "i" (integer, a JSON integer), "m" (money, a
// string with exactly four decimals such as "-12.5000") or "d" (floating
// point, a JSON number; null when not finite); f the format, a the alignment,
// c the colour. The output is UTF-8; the same tables always give the same
// bytes.
//
// WriteTables writes the same bytes to a device as they are made, in chunks
// of a fixed buffer: memory does not grow with the size of the output.

#include <QByteArray>
#include <memory>
#include <vector>

class QIODevice;
class TResultTable;
class TTablasMgr;

// indented: one key per line and one table row per line; otherwise no
// whitespace at all.
QByteArray DumpTables(const std::vector<std::unique_ptr<TResultTable>> &tables, bool indented = true);
QByteArray DumpTables(const TTablasMgr &mgr, bool indented = true);
// Writes DumpTables(mgr, indented) to device; false when a write failed
// (the rest is not retried).
bool WriteTables(const TTablasMgr &mgr, QIODevice &device, bool indented = true);
