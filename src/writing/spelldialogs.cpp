/*
 * Builds the two spelling dialogs: a step-through checker that walks an editor's text block by
 * block and asks the speller about each word, and an options dialog that maps TSpellOptions onto
 * four check boxes. The checker keeps where the search resumes in m_position and the word it found
 * in m_wordStart and m_word. Each of the four action buttons (change, skip, ignore all, add) first
 * updates the text or the speller and then calls FindNext, so every click moves on by one word.
 * When no word is left, FindNext clears the current word and closes the dialog with a message if
 * it is shown.
 */
#include "spelldialogs.h"

#include "spellhighlighter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

TSpellCheckDialog::TSpellCheckDialog(QTextEdit *editor, TSpeller &speller, QWidget *parent)
    : QDialog(parent), m_editor(editor), m_speller(speller)
{
    setObjectName(QStringLiteral("frmOrtografia"));
    setWindowTitle(QStringLiteral("Ortografía"));
    m_wordLabel = new QLabel(this);
    m_wordLabel->setObjectName(QStringLiteral("lblPalabra"));
    m_replacement = new QLineEdit(this);
    m_replacement->setObjectName(QStringLiteral("edtCambiarPor"));
    m_suggestions = new QListWidget(this);
    m_suggestions->setObjectName(QStringLiteral("lbxSugerencias"));
    // Picking a suggestion copies it into the replacement box, so Cambiar always uses the box's
    // text and anything typed there wins over the list.
    connect(m_suggestions, &QListWidget::currentTextChanged, m_replacement, &QLineEdit::setText);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("No está en el diccionario:"), this), 0, 0);
    grid->addWidget(m_wordLabel, 0, 1);
    auto *changeLabel = new QLabel(QStringLiteral("Ca&mbiar por:"), this);
    changeLabel->setBuddy(m_replacement);
    grid->addWidget(changeLabel, 1, 0);
    grid->addWidget(m_replacement, 1, 1);
    auto *suggestLabel = new QLabel(QStringLiteral("&Sugerencias:"), this);
    suggestLabel->setBuddy(m_suggestions);
    grid->addWidget(suggestLabel, 2, 0, Qt::AlignTop);
    grid->addWidget(m_suggestions, 2, 1);

    auto *buttons = new QVBoxLayout;
    // Makes a named button in the right-hand column and wires its click to the given lambda; the
    // button is returned so that Cambiar can be made the default, and Enter then triggers a
    // change.
    const auto button = [&](const char *name, const QString &text, auto slot) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    // ChangeTo ignores an empty text, so emptying the box and pressing Cambiar only moves on.
    button("btnCambiar", QStringLiteral("&Cambiar"), [this] { ChangeTo(m_replacement->text()); })
        ->setDefault(true);
    button("btnOmitir", QStringLiteral("&Omitir"), [this] { Skip(); });
    button("btnOmitirTodas", QStringLiteral("Omitir &todas"), [this] { IgnoreAll(); });
    button("btnAnadir", QStringLiteral("&Añadir"), [this] { AddToDictionary(); });
    // The stretch keeps Cerrar apart at the bottom of the column.
    buttons->addStretch();
    button("btnCerrar", QStringLiteral("Cerrar"), [this] { reject(); });

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    resize(460, 260);
}

// Starts at the block holding m_position; words of that block lying before m_position are dropped
// by the start check, so a word is never reported twice and text just inserted by ChangeTo is not
// checked again.
bool TSpellCheckDialog::FindNext()
{
    QTextDocument *document = m_editor->document();
    for (QTextBlock block = document->findBlock(m_position); block.isValid();
         block = block.next()) {
        // Blocks for which Spelling::InEmbeddedTable holds are never checked.
        if (Spelling::InEmbeddedTable(block))
            continue;
        for (const Spelling::Word &w : Spelling::WordsOf(block.text())) {
            const int start = block.position() + w.Position;
            // With m_position 17 and a block starting at 10, a word at offset 5 (start 15) is
            // skipped and one at offset 8 (start 18) is checked.
            if (start < m_position || m_speller.IsCorrect(w.Text))
                continue;
            m_wordStart = start;
            m_word = w.Text;
            // The search resumes after the word, so Skip passes over it without changing the text.
            m_position = start + w.Length;
            // Selects the word in the editor so the user sees where it is.
            QTextCursor cursor(document);
            cursor.setPosition(start);
            cursor.setPosition(start + w.Length, QTextCursor::KeepAnchor);
            m_editor->setTextCursor(cursor);
            // The label shows rich text, so the word is escaped to make characters such as "<"
            // appear as they are.
            m_wordLabel->setText(QStringLiteral("<b>%1</b>").arg(m_word.toHtmlEscaped()));
            m_suggestions->clear();
            m_suggestions->addItems(m_speller.Suggestions(m_word));
            // Selecting row 0 fills the replacement box through the connection made in the
            // constructor; with no suggestions the box holds the word itself, ready to be edited.
            if (m_suggestions->count() > 0)
                m_suggestions->setCurrentRow(0);
            else
                m_replacement->setText(m_word);
            return true;
        }
    }
    // With the word cleared, ChangeTo does nothing, and IgnoreAll and AddToDictionary pass an
    // empty word, which TSpeller drops.
    m_word.clear();
    m_wordStart = -1;
    finished();
    return false;
}

// Reads the list widget back, so it gives what FindNext loaded for the current word.
QStringList TSpellCheckDialog::CurrentSuggestions() const
{
    QStringList list;
    for (int i = 0; i < m_suggestions->count(); ++i)
        list << m_suggestions->item(i)->text();
    return list;
}

// The span is rebuilt from m_wordStart and the length of m_word instead of the editor's selection;
// replacing "ortografia" at 40 with "ortografía" sets m_position to 50, where the search resumes.
void TSpellCheckDialog::ChangeTo(const QString &replacement)
{
    if (m_wordStart >= 0 && !replacement.isEmpty()) {
        QTextCursor cursor(m_editor->document());
        cursor.setPosition(m_wordStart);
        cursor.setPosition(m_wordStart + int(m_word.size()), QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
        m_position = cursor.position();
    }
    // Runs even when nothing was replaced, so an empty replacement acts as a skip.
    FindNext();
}

// Once the speller ignores the word, IsCorrect accepts it and FindNext passes over its later
// occurrences.
void TSpellCheckDialog::IgnoreAll()
{
    m_speller.IgnoreWord(m_word);
    FindNext();
}

// The word is written to the custom dictionary file, so it stays accepted in later sessions too.
void TSpellCheckDialog::AddToDictionary()
{
    m_speller.AddWord(m_word);
    FindNext();
}

// A FindNext call made while the dialog is hidden returns false without the message; a visible
// dialog shows it and closes with Accepted.
void TSpellCheckDialog::finished()
{
    if (!isVisible())
        return;
    QMessageBox::information(this, QStringLiteral("Ortografía"),
                             QStringLiteral("La revisión ortográfica ha finalizado."));
    accept();
}

// The boxes start from the given options; Options() reads their current states back, whether or
// not the dialog was accepted.
TSpellOptionsDialog::TSpellOptionsDialog(const TSpellOptions &options, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOpcionesOrtografia"));
    setWindowTitle(QStringLiteral("Opciones de ortografía"));
    m_live = new QCheckBox(QStringLiteral("Revisar la ortografía &mientras se escribe"), this);
    m_numbers = new QCheckBox(QStringLiteral("Omitir palabras con &números"), this);
    m_addresses = new QCheckBox(QStringLiteral("Omitir &direcciones de internet y de correo"), this);
    m_caps = new QCheckBox(QStringLiteral("Omitir palabras en &MAYÚSCULAS"), this);
    m_live->setChecked(options.LiveSpelling);
    m_numbers->setChecked(options.IgnoreWithNumbers);
    m_addresses->setChecked(options.IgnoreInternetAddresses);
    m_caps->setChecked(options.IgnoreAllCaps);
    auto *group = new QGroupBox(QStringLiteral("Opciones"), this);
    auto *inner = new QVBoxLayout(group);
    for (QCheckBox *box : {m_live, m_numbers, m_addresses, m_caps})
        inner->addWidget(box);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The standard buttons are relabelled in Spanish.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

TSpellOptions TSpellOptionsDialog::Options() const
{
    TSpellOptions o;
    o.LiveSpelling = m_live->isChecked();
    o.IgnoreWithNumbers = m_numbers->isChecked();
    o.IgnoreInternetAddresses = m_addresses->isChecked();
    o.IgnoreAllCaps = m_caps->isChecked();
    return o;
}
