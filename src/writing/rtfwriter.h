#pragma once
// The RTF form of a rich-text document, for the report's export and for
// copying text out of the program.
//
// Writes the font and colour tables, character and paragraph formats, lists
// (as list text with their indents), tables with column widths, borders,
// cell backgrounds and merged cells, page breaks, and every picture at its
// displayed size: PNG and JPEG bitmaps as their own bytes (\pngblip,
// \jpegblip), other bitmaps converted to PNG, chart snapshots rasterised at
// print resolution (in parallel) as PNG. Text outside ASCII is written as \uN with a Windows-1252
// fallback character, so that older readers still show accents and "€".
// Headings (blocks with a heading level, 1 to 9) get the paragraph styles
// "heading N" with their outline level and stay with the next paragraph;
// table header rows repeat on every page (\trhdr); a right tab stop of a
// paragraph holding text marked with DotLeaderProperty gets a dot leader
// (\tldot) and that text, which stands for the leader on screen and in the
// PDF, is left out.

#include <QByteArray>
#include <QMarginsF>
#include <QSizeF>
#include <QTextFormat>

// Set on a char format: the text stands for the dot leader of the
// paragraph's right tab stop.
inline constexpr int DotLeaderProperty = QTextFormat::UserProperty + 42;

class QTextDocument;

// The paper the RTF asks for: A4 with 2 cm margins unless given.
struct RtfPage {
    QSizeF PaperMm{210, 297};
    QMarginsF MarginsMm{20, 20, 20, 20}; // left, top, right, bottom
};

QByteArray WriteRtf(const QTextDocument &document, const RtfPage &page = RtfPage());
