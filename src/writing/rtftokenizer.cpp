/*
 * Splits RTF bytes into tokens one call at a time. next() moves m_pos forward and returns group
 * braces, text runs, or, at a backslash, whatever controlWord() reads. Past the last byte it
 * returns an End token. Word and text tokens are views into m_data.
 */
#include "rtftokenizer.h"

#include <array>
#include <climits>

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The bytes that end a run of text: braces, backslash, line breaks, NUL.
bool endsText(char c)
{
    // The table is built at compile time and indexed by the unsigned byte value, so bytes above
    // 127 count as text.
    static constexpr auto Table = [] {
        std::array<bool, 256> table{};
        for (unsigned char b : {'{', '}', '\\', '\r', '\n', '\0'})
            table[b] = true;
        return table;
    }();
    return Table[static_cast<unsigned char>(c)];
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

RtfToken RtfTokenizer::next()
{
    RtfToken token;
    const qsizetype size = m_data.size();
    while (m_pos < size) {
        const char c = m_data.at(m_pos);
        if (c == '{') {
            ++m_pos;
            token.kind = RtfToken::GroupStart;
            return token;
        }
        if (c == '}') {
            ++m_pos;
            token.kind = RtfToken::GroupEnd;
            return token;
        }
        if (c == '\\')
            return controlWord();
        // Line breaks and NUL between tokens are skipped and never become text.
        if (c == '\r' || c == '\n' || c == '\0') {
            ++m_pos;
            continue;
        }
        // Text runs to the next brace, backslash, line break or NUL, so one line of plain text is
        // one token.
        const qsizetype start = m_pos;
        const char *data = m_data.constData();
        while (m_pos < size && !endsText(data[m_pos]))
            ++m_pos;
        token.kind = RtfToken::Text;
        token.text = QByteArrayView(m_data.constData() + start, m_pos - start);
        return token;
    }
    return token;
}

RtfToken RtfTokenizer::controlWord()
{
    RtfToken token;
    const qsizetype size = m_data.size();
    ++m_pos;   // the backslash
    if (m_pos >= size)
        return token;
    const char c = m_data.at(m_pos);
    if (!isLetter(c)) {
        ++m_pos;
        // A \' without two hex digits becomes the control symbol ' and leaves the position on
        // those bytes, so \'zz gives the symbol and then the text "zz".
        if (c == '\'') {
            const int high = m_pos < size ? hexValue(m_data.at(m_pos)) : -1;
            const int low = m_pos + 1 < size ? hexValue(m_data.at(m_pos + 1)) : -1;
            if (high < 0 || low < 0) {
                token.kind = RtfToken::ControlSymbol;
                token.symbol = '\'';
                return token;
            }
            m_pos += 2;
            token.kind = RtfToken::HexByte;
            token.value = high * 16 + low;
            return token;
        }
        token.kind = RtfToken::ControlSymbol;
        token.symbol = c;
        return token;
    }
    // A word keeps at most 32 letters.
    const qsizetype start = m_pos;
    while (m_pos < size && isLetter(m_data.at(m_pos)) && m_pos - start < 32)
        ++m_pos;
    token.word = QByteArrayView(m_data.constData() + start, m_pos - start);
    while (m_pos < size && isLetter(m_data.at(m_pos)))   // an over-long word is cut
        ++m_pos;
    bool negative = false;
    // A minus counts only when a digit follows, so in \li-x the '-' stays for the next text token
    // and the word has no value.
    if (m_pos + 1 < size && m_data.at(m_pos) == '-' && isDigit(m_data.at(m_pos + 1))) {
        negative = true;
        ++m_pos;
    }
    if (m_pos < size && isDigit(m_data.at(m_pos))) {
        long long value = 0;
        while (m_pos < size && isDigit(m_data.at(m_pos))) {
            // Digits stop adding once the value reaches INT_MAX but are still consumed, so
            // \fs99999999999 gives INT_MAX, and a minus gives -INT_MAX.
            if (value < INT_MAX)
                value = value * 10 + (m_data.at(m_pos) - '0');
            ++m_pos;
        }
        if (value > INT_MAX)
            value = INT_MAX;
        token.hasValue = true;
        token.value = int(negative ? -value : value);
    }
    if (m_pos < size && m_data.at(m_pos) == ' ')
        ++m_pos;   // the delimiting space belongs to the word
    token.kind = RtfToken::ControlWord;
    // \binN takes the next N bytes as raw data, at most as many as remain. A zero or negative N
    // leaves an ordinary word.
    if (RtfWordIs(token.word, "bin") && token.hasValue && token.value > 0) {
        const qsizetype n = qMin<qsizetype>(token.value, size - m_pos);
        token.kind = RtfToken::Binary;
        token.text = QByteArrayView(m_data.constData() + m_pos, n);
        m_pos += n;
    }
    return token;
}
