#pragma once
// Splits RTF bytes into tokens: group braces, control words with their
// optional numeric parameter, control symbols, \'hh bytes, \binN data and
// runs of plain text. Never reads past the end; numbers are clamped to the
// range of int; line breaks in the source are not text. The words and texts
// of tokens are views into the bytes given, valid while the tokenizer lives.

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstring>

struct RtfToken {
    enum Kind { End, GroupStart, GroupEnd, ControlWord, ControlSymbol, Text, HexByte, Binary };
    Kind kind = End;
    QByteArrayView word;  // ControlWord: its name
    bool hasValue = false;
    int value = 0;        // ControlWord parameter, HexByte value
    char symbol = 0;      // ControlSymbol
    QByteArrayView text;  // Text and Binary bytes
};

class RtfTokenizer {
public:
    explicit RtfTokenizer(const QByteArray &rtf) : m_data(rtf) {}
    RtfToken next();

private:
    RtfToken controlWord();
    QByteArray m_data;
    qsizetype m_pos = 0;
};

// Whether a control word is name: the length first, then the letters.
template<std::size_t N>
bool RtfWordIs(QByteArrayView word, const char (&name)[N])
{
    return word.size() == qsizetype(N - 1) && std::memcmp(word.data(), name, N - 1) == 0;
}
