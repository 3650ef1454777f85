#pragma once
// Splits RTF bytes into tokens: group braces, control words with their
// optional numeric parameter, control symbols, \'hh bytes, \binN data and
// runs of plain text. Never reads past the end; numbers are clamped to the
// range of int; line breaks in the source are not text. The words and texts
// of tokens are views into the bytes given, valid while the tokenizer lives.

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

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

// A control word of a keyword table and what it means to its reader.
template<typename Meaning>
struct RtfKeyword {
    std::string_view name;
    Meaning meaning;
};

// Whether a keyword table is sorted by name, strictly (no name twice):
// lookups search it by halves.
template<typename Meaning, std::size_t N>
constexpr bool RtfKeywordsSorted(const std::array<RtfKeyword<Meaning>, N> &table)
{
    for (std::size_t i = 1; i < N; ++i) {
        if (!(table[i - 1].name < table[i].name))
            return false;
    }
    return true;
}

// The meaning of word in a sorted keyword table; nullptr for a word it
// does not hold.
template<typename Meaning, std::size_t N>
const Meaning *RtfLookup(const std::array<RtfKeyword<Meaning>, N> &table, QByteArrayView word)
{
    const std::string_view name(word.data(), std::size_t(word.size()));
    const auto it = std::lower_bound(table.begin(), table.end(), name,
                                     [](const RtfKeyword<Meaning> &k, std::string_view n) { return k.name < n; });
    return it != table.end() && it->name == name ? &it->meaning : nullptr;
}
