#include "tablesdump.h"

#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QIODevice>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace {

// Collects the dump in a fixed buffer and hands it on in chunks, so that
// neither the whole output nor a cell is ever held in an allocation of its
// own.
class JsonSink {
public:
    explicit JsonSink(std::function<void(const char *, qsizetype)> flush) : m_flush(std::move(flush)) {}
    ~JsonSink() { flush(); }
    JsonSink(const JsonSink &) = delete;
    JsonSink &operator=(const JsonSink &) = delete;

    void put(char c)
    {
        if (m_used == sizeof m_buffer)
            flush();
        m_buffer[m_used++] = c;
    }
    void put(const char *text, size_t length)
    {
        if (length > sizeof m_buffer - m_used)
            flush();
        if (length > sizeof m_buffer) {
            m_flush(text, qsizetype(length));
            return;
        }
        std::memcpy(m_buffer + m_used, text, length);
        m_used += length;
    }
    void put(const char *text) { put(text, std::strlen(text)); }
    // Room for up to n more bytes (n at most the buffer's size), written in
    // place and then counted with commit.
    static constexpr size_t Capacity = 1 << 16;
    char *room(size_t n)
    {
        if (n > sizeof m_buffer - m_used)
            flush();
        return m_buffer + m_used;
    }
    void commit(size_t n) { m_used += n; }
    template <typename Integer>
    void number(Integer value)
    {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        put(digits, size_t(result.ptr - digits));
    }
    void flush()
    {
        if (m_used > 0)
            m_flush(m_buffer, qsizetype(m_used));
        m_used = 0;
    }

private:
    std::function<void(const char *, qsizetype)> m_flush;
    char m_buffer[Capacity];
    size_t m_used = 0;
};

// A JSON string being made in memory (a format's bytes, made once).
struct StringOut {
    std::string bytes;
    void put(char c) { bytes += c; }
    void put(const char *text, size_t length) { bytes.append(text, length); }
};

// One byte of a JSON string: the escapes of the dump format.
template <typename Out>
void putEscaped(Out &out, char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
    case '"': out.put("\\\"", 2); break;
    case '\\': out.put("\\\\", 2); break;
    case '\b': out.put("\\b", 2); break;
    case '\f': out.put("\\f", 2); break;
    case '\n': out.put("\\n", 2); break;
    case '\r': out.put("\\r", 2); break;
    case '\t': out.put("\\t", 2); break;
    default:
        if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(u));
            out.put(escape, 6);
        } else {
            out.put(c);
        }
    }
}

// Text without surrogates in UTF-8, escaped, byte by byte.
template <typename Out>
void putPlain(Out &out, QStringView text)
{
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            putEscaped(out, char(u));
        } else if (u < 0x800) {
            out.put(char(0xC0 | (u >> 6)));
            out.put(char(0x80 | (u & 0x3F)));
        } else {
            out.put(char(0xE0 | (u >> 12)));
            out.put(char(0x80 | ((u >> 6) & 0x3F)));
            out.put(char(0x80 | (u & 0x3F)));
        }
    }
}

// Text without surrogates in UTF-8, escaped, written straight into the
// sink's buffer when it has one and the text fits; false otherwise.
template <typename Out>
bool putPlainInPlace(Out &out, QStringView text)
{
    if constexpr (requires { out.room(size_t(1)); }) {
        // A character takes at most six bytes ("\u001f").
        const size_t most = size_t(text.size()) * 6;
        if (most > Out::Capacity)
            return false;
        char *const start = out.room(most);
        char *p = start;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u >= 0x20 && u < 0x80 && u != '"' && u != '\\') {
                *p++ = char(u);
            } else if (u < 0x80) {
                StringOut escaped;
                putEscaped(escaped, char(u));
                std::memcpy(p, escaped.bytes.data(), escaped.bytes.size());
                p += escaped.bytes.size();
            } else if (u < 0x800) {
                *p++ = char(0xC0 | (u >> 6));
                *p++ = char(0x80 | (u & 0x3F));
            } else {
                *p++ = char(0xE0 | (u >> 12));
                *p++ = char(0x80 | ((u >> 6) & 0x3F));
                *p++ = char(0x80 | (u & 0x3F));
            }
        }
        out.commit(size_t(p - start));
        return true;
    } else {
        return false;
    }
}

// The text as a JSON string in UTF-8. Text with surrogates (rare) goes
// through Qt's encoder, so that unpaired ones come out as Qt writes them.
template <typename Out>
void putString(Out &out, QStringView text)
{
    out.put('"');
    bool plain = true;
    for (const QChar ch : text)
        if (ch.isSurrogate()) {
            plain = false;
            break;
        }
    if (!plain) {
        for (const char c : text.toUtf8())
            putEscaped(out, c);
    } else if (!putPlainInPlace(out, text)) {
        putPlain(out, text);
    }
    out.put('"');
}

// A money amount as Money::toString writes it: at least one integer digit,
// exactly four decimals.
void putMoney(JsonSink &out, Money amount)
{
    const qint64 raw = amount.raw();
    const quint64 magnitude = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    out.put('"');
    if (raw < 0)
        out.put('-');
    out.number(magnitude / quint64(Money::Scale));
    out.put('.');
    const quint64 fraction = magnitude % quint64(Money::Scale);
    char decimals[4];
    for (int i = 3, rest = int(fraction); i >= 0; --i, rest /= 10)
        decimals[i] = char('0' + rest % 10);
    out.put(decimals, 4);
    out.put('"');
}

void putDouble(JsonSink &out, double value)
{
    if (!std::isfinite(value)) {
        out.put("null", 4);
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.put(buffer, size_t(result.ptr - buffer));
}

// The fixed parts of a cell, "{"t": " to "}", in both layouts.
struct CellKeys {
    std::string_view open, v, f, a, c;
};
constexpr CellKeys kIndentedKeys{"{\"t\": ", ", \"v\": ", ", \"f\": ", ", \"a\": ", ", \"c\": "};
constexpr CellKeys kCompactKeys{"{\"t\":", ",\"v\":", ",\"f\":", ",\"a\":", ",\"c\":"};

// The end of a cell after its value, from the format key to the closing
// brace, for each format, alignment and colour met so far. Tables use a
// handful of these for all their cells, so each is made once per dump.
class CellTails {
public:
    explicit CellTails(bool indented) : m_keys(indented ? kIndentedKeys : kCompactKeys) {}

    std::string_view of(const TCellType &cell)
    {
        if (m_last && m_last->matches(cell))
            return m_last->bytes;
        for (const Tail &tail : m_known)
            if (tail.matches(cell)) {
                m_last = &tail;
                return tail.bytes;
            }
        StringOut out;
        const auto put = [&out](std::string_view text) { out.put(text.data(), text.size()); };
        const auto number = [&out](auto value) {
            char digits[24];
            const auto result = std::to_chars(digits, digits + sizeof digits, value);
            out.put(digits, size_t(result.ptr - digits));
        };
        put(m_keys.f);
        putString(out, cell.Format.text());
        put(m_keys.a);
        number(int(cell.Align));
        put(m_keys.c);
        number(cell.Color);
        out.put('}');
        m_known.push_back(Tail{cell.Format, cell.Align, cell.Color, std::move(out.bytes)});
        m_last = &m_known.back();
        return m_last->bytes;
    }
    const CellKeys &keys() const { return m_keys; }

private:
    struct Tail {
        TCellFormat format;
        quint8 align;
        qint32 color;
        std::string bytes;
        bool matches(const TCellType &cell) const
        {
            return format == cell.Format && align == cell.Align && color == cell.Color;
        }
    };
    const CellKeys &m_keys;
    std::deque<Tail> m_known; // keeps its elements in place as it grows
    const Tail *m_last = nullptr;
};

void putCell(JsonSink &out, CellTails &tails, const TCellType &cell)
{
    const CellKeys &keys = tails.keys();
    const auto put = [&out](std::string_view text) { out.put(text.data(), text.size()); };
    put(keys.open);
    const TCellValue &v = cell.Value;
    switch (v.kind()) {
    case TCellValue::Kind::Empty:
        put("\"e\"");
        put(keys.v);
        put("null");
        break;
    case TCellValue::Kind::Text:
        put("\"s\"");
        put(keys.v);
        putString(out, v.text());
        break;
    case TCellValue::Kind::Integer:
        put("\"i\"");
        put(keys.v);
        out.number(v.integer());
        break;
    case TCellValue::Kind::Money:
        put("\"m\"");
        put(keys.v);
        putMoney(out, v.money());
        break;
    case TCellValue::Kind::Double:
        put("\"d\"");
        put(keys.v);
        putDouble(out, v.floating());
        break;
    }
    put(tails.of(cell));
}

// What GetCell gives outside the arrays.
const TCellType kEmptyCell;

void putTable(JsonSink &out, CellTails &tails, int pos, const TResultTable &table, bool indented)
{
    const char *nl = indented ? "\n      " : "";
    const char *colon = indented ? ": " : ":";
    auto key = [&](const char *name, bool first = false) {
        if (!first)
            out.put(',');
        out.put(nl);
        out.put('"');
        out.put(name);
        out.put('"');
        out.put(colon);
    };
    auto boolean = [](bool b) { return b ? "true" : "false"; };

    const bool hasBlocks = !table.Blocks.empty();
    const int cols = table.VisibleColCount();
    const int rows = hasBlocks ? table.VisibleRowCount() : 0;

    out.put('{');
    key("pos", true);
    out.number(pos);
    key("id");
    out.number(int(table.Id));
    key("title");
    putString(out, table.Title);
    key("isTable");
    out.put(boolean(table.IsTable));
    key("isChart");
    out.put(boolean(table.IsChart));
    key("cols");
    out.number(cols);
    key("rows");
    out.put('[');
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            out.put(',');
        if (indented)
            out.put("\n        ");
        out.put('[');
        const TResultTable::RowPlace place = table.PlaceOfRow(r);
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                out.put(indented ? ", " : ",");
            const TCellType *cell = place.CellAt(c);
            putCell(out, tails, cell ? *cell : kEmptyCell);
        }
        out.put(']');
    }
    if (indented && rows > 0)
        out.put("\n      ");
    out.put(']');
    if (indented)
        out.put("\n    ");
    out.put('}');
}

void putTables(JsonSink &out, const std::vector<std::unique_ptr<TResultTable>> &tables, bool indented)
{
    CellTails tails(indented);
    out.put(indented ? "{\n  \"tables\": [" : "{\"tables\":[");
    for (size_t i = 0; i < tables.size(); ++i) {
        if (i > 0)
            out.put(',');
        if (indented)
            out.put("\n    ");
        putTable(out, tails, int(i), *tables[i], indented);
    }
    if (indented && !tables.empty())
        out.put("\n  ");
    out.put(indented ? "]\n}\n" : "]}");
}

} // namespace

QByteArray DumpTables(const std::vector<std::unique_ptr<TResultTable>> &tables, bool indented)
{
    QByteArray result;
    {
        JsonSink out([&result](const char *data, qsizetype size) { result.append(data, size); });
        putTables(out, tables, indented);
    }
    return result;
}

QByteArray DumpTables(const TTablasMgr &mgr, bool indented)
{
    return DumpTables(mgr.Tables(), indented);
}

bool WriteTables(const TTablasMgr &mgr, QIODevice &device, bool indented)
{
    bool written = true;
    {
        JsonSink out([&](const char *data, qsizetype size) {
            written = written && device.write(data, size) == size;
        });
        putTables(out, mgr.Tables(), indented);
    }
    return written;
}
