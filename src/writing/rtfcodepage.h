#pragma once
// The Windows-1252 code page, used by RTF for the bytes of its text: \'hh
// escapes and unescaped 8-bit text under \ansicpg1252 (the default), and the
// fallback characters the writer puts after each \uN.

#include <QChar>

namespace RtfCodePage {

// The character of byte b in Windows-1252; the five bytes the code page
// leaves unassigned read as their Latin-1 control characters.
QChar FromCp1252(unsigned char b);
// The Windows-1252 byte of c; 0 when the code page has no such character.
unsigned char ToCp1252(QChar c);

} // namespace RtfCodePage
