#pragma once
// The spelling dialogs of the writing page.
//
// TSpellCheckDialog ("Ortografía") walks the misspelled words of an editor
// from the start of its body: for each it shows the word, selects it in the
// editor and offers the suggestions; "&Cambiar" replaces the word with the
// text of the replacement box, "&Omitir" goes on, "Omitir &todas" adds the
// word to the ignore list, "&Añadir" to the custom dictionary. It closes by
// itself with "La revisión ortográfica ha finalizado." when no word is left.
//
// TSpellOptionsDialog ("Opciones de ortografía") edits TSpellOptions.

#include "speller.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QCheckBox;
class QTextEdit;

class TSpellCheckDialog : public QDialog {
    Q_OBJECT
public:
    // editor and speller are not owned and must outlive the dialog.
    TSpellCheckDialog(QTextEdit *editor, TSpeller &speller, QWidget *parent = nullptr);

    // Moves to the next misspelled word after the current one; false when
    // none is left (the dialog then shows the end message when visible).
    bool FindNext();
    QString CurrentWord() const { return m_word; }
    QStringList CurrentSuggestions() const;
    void ChangeTo(const QString &replacement);
    void Skip() { FindNext(); }
    void IgnoreAll();
    void AddToDictionary();

private:
    void finished();

    QTextEdit *m_editor;
    TSpeller &m_speller;
    int m_position = 0; // where the search goes on
    int m_wordStart = -1;
    QString m_word;
    QLabel *m_wordLabel;
    QLineEdit *m_replacement;
    QListWidget *m_suggestions;
};

class TSpellOptionsDialog : public QDialog {
    Q_OBJECT
public:
    TSpellOptionsDialog(const TSpellOptions &options, QWidget *parent = nullptr);
    TSpellOptions Options() const;

private:
    QCheckBox *m_live, *m_numbers, *m_addresses, *m_caps;
};
