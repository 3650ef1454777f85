#include "tablesdump.h"

#include "tresulttable.h"
#include "ttablasmgr.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

void appendString(QByteArray &out, const QString &text)
{
    out += '"';
    for (const char c : text.toUtf8()) {
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(u));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendDouble(QByteArray &out, double value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, int(result.ptr - buffer));
}

void appendCell(QByteArray &out, const TCellType &cell, bool indented)
{
    const char *sep = indented ? ", " : ",";
    const char *colon = indented ? ": " : ":";
    auto key = [&](const char *name, bool first = false) {
        if (!first)
            out += sep;
        out += '"';
        out += name;
        out += '"';
        out += colon;
    };
    out += '{';
    key("t", true);
    const TCellValue &v = cell.Value;
    switch (v.kind()) {
    case TCellValue::Kind::Empty:
        out += "\"e\"";
        key("v");
        out += "null";
        break;
    case TCellValue::Kind::Text:
        out += "\"s\"";
        key("v");
        appendString(out, v.text());
        break;
    case TCellValue::Kind::Integer:
        out += "\"i\"";
        key("v");
        out += QByteArray::number(v.integer());
        break;
    case TCellValue::Kind::Money:
        out += "\"m\"";
        key("v");
        appendString(out, v.money().toString());
        break;
    case TCellValue::Kind::Double:
        out += "\"d\"";
        key("v");
        appendDouble(out, v.floating());
        break;
    }
    key("f");
    appendString(out, cell.Format);
    key("a");
    out += QByteArray::number(cell.Align);
    key("c");
    out += QByteArray::number(cell.Color);
    out += '}';
}

void appendTable(QByteArray &out, int pos, const TResultTable &table, bool indented)
{
    const QByteArray nl = indented ? "\n      " : "";
    const char *colon = indented ? ": " : ":";
    auto key = [&](const char *name, bool first = false) {
        if (!first)
            out += ',';
        out += nl;
        out += '"';
        out += name;
        out += '"';
        out += colon;
    };
    auto boolean = [](bool b) { return b ? "true" : "false"; };

    const bool hasBlocks = !table.Blocks.empty();
    const int cols = table.VisibleColCount();
    const int rows = hasBlocks ? table.VisibleRowCount() : 0;

    out += '{';
    key("pos", true);
    out += QByteArray::number(pos);
    key("id");
    out += QByteArray::number(table.Id);
    key("title");
    appendString(out, table.Title);
    key("isTable");
    out += boolean(table.IsTable);
    key("isChart");
    out += boolean(table.IsChart);
    key("cols");
    out += QByteArray::number(cols);
    key("rows");
    out += '[';
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            out += ',';
        if (indented)
            out += "\n        ";
        out += '[';
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                out += indented ? ", " : ",";
            appendCell(out, table.GetCell(c, r), indented);
        }
        out += ']';
    }
    if (indented && rows > 0)
        out += "\n      ";
    out += ']';
    if (indented)
        out += "\n    ";
    out += '}';
}

} // namespace

QByteArray DumpTables(const std::vector<std::unique_ptr<TResultTable>> &tables, bool indented)
{
    QByteArray out = indented ? "{\n  \"tables\": [" : "{\"tables\":[";
    for (size_t i = 0; i < tables.size(); ++i) {
        if (i > 0)
            out += ',';
        if (indented)
            out += "\n    ";
        appendTable(out, int(i), *tables[i], indented);
    }
    if (indented && !tables.empty())
        out += "\n  ";
    out += indented ? "]\n}\n" : "]}";
    return out;
}

QByteArray DumpTables(const TTablasMgr &mgr, bool indented)
{
    return DumpTables(mgr.Tables(), indented);
}
