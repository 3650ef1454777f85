#pragma once
// Reading RTF into a rich-text document: what paste and the converter need.
//
// RTF comes from outside the program and is read as untrusted input: a
// malformed document yields what was read up to the fault; group depth,
// table sizes and picture bytes are bounded; nothing throws.
//
// Kept: text in the Windows code pages named by \ansicpg and the fonts'
// \fcharset (1252 by default), \uN with \ucN skipping, fonts, sizes, colours,
// bold, italic, underline, strike-out, super- and subscript, paragraph
// alignment, indents and spacing, \par \line \tab \page, list items as text,
// tables (\trowd … \cell … \row) with merged cells, widths and shading,
// PNG and JPEG pictures at their displayed size (other picture kinds become
// a placeholder text), field results (the text of hyperlinks and fields).
// Ignorable destinations (\*) and unknown control words are skipped.

#include <QByteArray>

class QTextCursor;

// Inserts the RTF document at the cursor; never throws.
void ReadRtf(const QByteArray &rtf, QTextCursor &cursor);
