/*
 * Answers Qt's translation requests from a fixed table of key names and file-dialog kinds.
 * Anything else gets an empty string, so Qt asks the next installed translator.
 */
#include "qtspanishtexts.h"

#include <cstring>

namespace {

// Each entry holds Qt's context, the English source text and the Spanish text returned.
struct Text {
    const char *context;
    const char *source;
    const char *spanish;
};

// Key names as qkeysequence.cpp spells them, and the file dialogs' kinds.
constexpr Text kTexts[] = {
    {"QShortcut", "Ctrl", "Ctrl"},
    {"QShortcut", "Shift", "Mayús"},
    {"QShortcut", "Alt", "Alt"},
    {"QShortcut", "Meta", "Meta"},
    {"QShortcut", "Del", "Supr"},
    {"QShortcut", "Ins", "Insert"},
    {"QShortcut", "Esc", "Esc"},
    {"QShortcut", "Return", "Intro"},
    {"QShortcut", "Enter", "Intro"},
    {"QShortcut", "PgUp", "RePág"},
    {"QShortcut", "PgDown", "AvPág"},
    {"QShortcut", "Backspace", "Retroceso"},
    {"QShortcut", "Tab", "Tab"},
    {"QAbstractFileIconProvider", "Folder", "Carpeta"},
    {"QAbstractFileIconProvider", "Drive", "Unidad"},
};

} // namespace

QString QtSpanishTexts::translate(const char *context, const char *sourceText, const char *, int) const
{
    // Null arguments match nothing.
    if (!context || !sourceText)
        return QString();
    // The table is searched linearly on both strings. The disambiguation and plural count are not
    // used.
    for (const Text &text : kTexts) {
        if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, sourceText) == 0)
            return QString::fromUtf8(text.spanish);
    }
    return QString();
}
