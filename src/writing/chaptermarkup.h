#pragma once
// A light text markup for chapter bodies written outside the program (the
// sample plan's chapters are kept in data/ in this form and turned into
// stored documents at build time).
//
// - Paragraphs are separated by blank lines; the lines of one paragraph are
//   joined with spaces.
// - "## Title" is a subheading (text style "Subheading").
// - Lines starting with "- " are bullet items, one per line.
// - **text** is bold inside any line.
// - A line "[[Tabla7]]" or "[[Grafico12]]" alone inserts the embedded table
//   or chart of that catalogue identifier, as an empty placeholder named
//   like the real object; RefreshEmbeddedObjects replaces it with the
//   rendering of the plan's figures.
// - "{{cifra|Id|Row caption|column}}" inside a line inserts a figure field
//   (figurefield.h) quoting that visible column of the first row with that
//   caption in the table of that identifier; "|€" or "|%" before the closing
//   braces adds " €" or " %". It shows "¿cifra?" until the document's
//   embedded objects are refreshed.
// Text styles and paragraph styles come from the given style sheet (the
// writing editor's base sheet).

#include <QString>

class QTextDocument;
class TTextStyleSheet;

// Replaces the content of document with the markup text. Throws nothing.
void ReadChapterMarkup(const QString &markup, QTextDocument *document,
                       const TTextStyleSheet &sheet);
