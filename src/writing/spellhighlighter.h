#pragma once
// Live spelling of a rich-text document: a syntax highlighter that underlines
// in red every word the speller does not accept, and the word finder shared
// by the right-click menu and the interactive check.
//
// Words inside embedded financial tables ("Tabla" + Id) are not checked:
// they are the plan's own captions and figures. Marking only changes the
// displayed format, never the document's contents, so it marks nothing as
// modified and is not stored. Layout happens block by block as Qt needs it,
// so typing rechecks only the paragraph being typed.

#include <QSyntaxHighlighter>
#include <QTextCursor>

class TSpeller;

namespace Spelling {

// A word of the document: its text and where it lies.
struct Word {
    QString Text;
    int Position = -1; // document position of the first character; -1 for none
    int Length = 0;
    bool isNull() const { return Position < 0; }
};

// The words of a block's text, with offsets inside the block.
QList<Word> WordsOf(const QString &text);
// The word at a document position (touching it at either end); a null Word
// when the position is not on a word.
Word WordAt(const QTextDocument *document, int position);
// True when the block lies in an embedded financial table.
bool InEmbeddedTable(const QTextBlock &block);

} // namespace Spelling

class TSpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // Marks document through speller (not owned; must outlive this).
    TSpellHighlighter(TSpeller &speller, QTextDocument *document);

    // Turns marking on or off and rechecks the whole document.
    void SetEnabled(bool enabled);
    bool Enabled() const { return m_enabled; }

protected:
    void highlightBlock(const QString &text) override;

private:
    TSpeller &m_speller;
    bool m_enabled = true;
};
