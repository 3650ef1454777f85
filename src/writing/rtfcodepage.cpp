/*
 * Maps single bytes to and from Windows-1252. Only bytes 0x80 to 0x9F differ from Latin-1, and
 * both directions use the same 32-entry table.
 */
#include "rtfcodepage.h"

namespace RtfCodePage {

namespace {

// Bytes 0x80 to 0x9F; 0 for the unassigned ones.
constexpr char16_t High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

QChar FromCp1252(unsigned char b)
{
    // Zero entries fall through to the Latin-1 reading.
    if (b >= 0x80 && b <= 0x9F && High[b - 0x80] != 0)
        return QChar(High[b - 0x80]);
    return QChar(char16_t(b));
}

unsigned char ToCp1252(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<unsigned char>(u);
    // u is never 0 here, so zero entries cannot match; any other character outside the table, such
    // as U+4E00, gives 0.
    for (int i = 0; i < 32; ++i) {
        if (High[i] == u)
            return static_cast<unsigned char>(0x80 + i);
    }
    return 0;
}

} // namespace RtfCodePage
