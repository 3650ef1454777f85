#pragma once
// QtSpanishTexts: the few texts of Qt itself that its Spanish translation
// (qtbase_es) leaves in English or names otherwise than a Spanish keyboard
// and desktop do. Installed after qtbase_es, so that it is asked first;
// every other text falls through to qtbase_es.
//
// - Key names in shortcuts (context QShortcut), as printed on Spanish
//   keyboards and shown by Spanish office programs: "Ctrl+U" (qtbase_es says
//   "Control+U"), "Mayús", "Supr", "Intro", "Esc", "RePág", "AvPág",
//   "Insert", "Retroceso", "Tab".
// - The kind of a folder or drive in the file dialogs (context
//   QAbstractFileIconProvider, which qtbase_es does not translate):
//   "Carpeta", "Unidad".

#include <QTranslator>

class QtSpanishTexts : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
