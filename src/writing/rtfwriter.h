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

#include <QByteArray>

class QTextDocument;

QByteArray WriteRtf(const QTextDocument &document);
