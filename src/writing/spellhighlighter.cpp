/*
 * Splits block text into words with one regular expression, and uses that split both to find the
 * word under a document position and to mark unaccepted words as each block is highlighted. The
 * highlighter asks the shared TSpeller about every word of a block. It skips blocks that lie in a
 * table whose name starts with "Tabla", and it only adds a red spell-check underline on top of the
 * format the word already shows.
 */
#include "spellhighlighter.h"

#include "richtextstyles.h"
#include "speller.h"

#include <QRegularExpression>
#include <QTextDocument>
#include <QTextTable>

namespace Spelling {

QList<Word> WordsOf(const QString &text)
{
    // Internet and e-mail addresses are one word each, so that the options
    // can excuse them whole; otherwise a word is a run of letters and digits
    // with inner apostrophes or hyphens.
    static const QRegularExpression word(QStringLiteral(
        "(?:https?://|ftp://|www\\.)[^\\s]*[^\\s.,;:!?)»\"]|[\\w.+-]+@[\\w-]+(?:\\.[\\w-]+)+"
        "|[\\p{L}\\p{M}\\d]+(?:['’\\-][\\p{L}\\p{M}\\d]+)*"));
    QList<Word> words;
    auto it = word.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        words.append({m.captured(), int(m.capturedStart()), int(m.capturedLength())});
    }
    return words;
}

// The match is inclusive at both ends, so a caret just after a word still finds it: in "hola
// mundo", offset 4 gives "hola" and offset 5 gives "mundo". Where two words touch, the first match
// wins.
Word WordAt(const QTextDocument *document, int position)
{
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid())
        return {};
    const int offset = position - block.position();
    for (Word w : WordsOf(block.text())) {
        if (offset >= w.Position && offset <= w.Position + w.Length) {
            w.Position += block.position();
            return w;
        }
    }
    return {};
}

bool InEmbeddedTable(const QTextBlock &block)
{
    QTextCursor cursor(block);
    // Climbs from the innermost table outward. Each pass checks one table's name, then walks up
    // the parent frames to the next enclosing table, and the loop ends when no table is left.
    for (QTextTable *table = cursor.currentTable(); table;) {
        if (RichText::ItemName(table->format()).startsWith(QLatin1String("Tabla")))
            return true;
        QTextFrame *parent = table->parentFrame();
        table = nullptr;
        while (parent && !table) {
            table = qobject_cast<QTextTable *>(parent);
            parent = parent->parentFrame();
        }
    }
    return false;
}

} // namespace Spelling

TSpellHighlighter::TSpellHighlighter(TSpeller &speller, QTextDocument *document)
    : QSyntaxHighlighter(document), m_speller(speller)
{
    m_enabled = speller.Available() && speller.Options.LiveSpelling;
}

void TSpellHighlighter::SetEnabled(bool enabled)
{
    // Marking stays off while the speller is not Available, whatever the caller asks; rehighlight
    // then rechecks or unmarks every block.
    m_enabled = enabled && m_speller.Available();
    rehighlight();
}

void TSpellHighlighter::highlightBlock(const QString &text)
{
    if (!m_enabled || text.isEmpty() || Spelling::InEmbeddedTable(currentBlock()))
        return;
    for (const Spelling::Word &w : Spelling::WordsOf(text)) {
        if (m_speller.IsCorrect(w.Text))
            continue;
        // Starts from the format already at the word's first character, so other formatting is
        // kept and only the underline is added.
        QTextCharFormat marked = format(w.Position);
        marked.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        marked.setUnderlineColor(Qt::red);
        setFormat(w.Position, w.Length, marked);
    }
}
