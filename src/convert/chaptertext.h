#pragma once
// ChapterText: the chapter texts of a version "1.0" plan, RTF, turned into the
// stored document format of TextoRVF.
//
// The RTF is read into an empty document that starts with the standard
// style sheet's normal text and paragraph style (Arial 10, left), as the
// writing editor's documents do; styles and formats the RTF names are kept
// as its reader reads them. A text that is not RTF, or not wholly, gives what
// could be read, possibly an empty document. Needs a QGuiApplication (fonts).

#include <QByteArray>

namespace ChapterText {

// The stored document of the RTF text; never throws for bad RTF.
QByteArray fromRtf(const QByteArray &rtf);

} // namespace ChapterText
