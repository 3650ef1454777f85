/*
 * Reads RTF into a document primed with the standard sheet's normal paragraph and character
 * formats, then encodes that document in the stored format.
 */
#include "chaptertext.h"

#include "documentcodec.h"
#include "richtextstyles.h"
#include "rtfreader.h"

#include <QTextCursor>
#include <QTextDocument>

namespace ChapterText {

QByteArray fromRtf(const QByteArray &rtf)
{
    const TTextStyleSheet sheet;
    QTextDocument document;
    document.setDefaultFont(sheet.TextStyles.value(0).Font);
    QTextCursor cursor(&document);
    cursor.setBlockFormat(sheet.BlockFormat(psNormal));
    cursor.setCharFormat(sheet.CharFormat(0));
    // Empty input skips the reader and yields the primed empty document.
    if (!rtf.isEmpty())
        ReadRtf(rtf, cursor);
    return DocumentCodec::Encode(document);
}

} // namespace ChapterText
