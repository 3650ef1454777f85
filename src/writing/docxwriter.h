#pragma once
// The Word document (.docx, Office Open XML) form of a rich-text document,
// written by the program itself: the XML parts with QXmlStreamWriter, the
// package with libzip (docxpackage.h). No converter program is involved.
//
// What the document carries:
// - paragraphs with their alignment, indents, spacing, tab stops and page
//   breaks; runs with font, size, bold, italic, underline, strike-through,
//   colour, background, super- and subscript; links;
// - headings (blocks with a heading level) in the word processor's own
//   styles "heading 1" … "heading 6" with their outline levels, so that its
//   navigation pane and its own table of contents find them;
// - lists as real numbering (bullets, numbers, letters, roman numerals);
// - tables with the document's column widths (fixed layout), borders, cell
//   shading, cell padding, merged cells, repeating header rows, rows that do
//   not break across pages, and the header rows kept with the first rows
//   below them;
// - bitmaps as their own PNG or JPEG bytes, chart snapshots rasterised as
//   PNG at 300 dpi, each an inline picture at its displayed size (no wider
//   than the text area);
// - figure fields as the figure they show; text marked with
//   DotLeaderProperty is left out and the paragraph's right tab stop gets a
//   dot leader instead;
// - optionally a run of blocks written as a table-of-contents field (TOC)
//   whose shown result is those blocks, each line a link to its heading;
// - the paper size and margins, a page header and footer with a PAGE field
//   (none on the first page when asked), and the document properties
//   (title, author, subject) in docProps/core.xml.
//
// Throws EReportError when the package cannot be made.

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

class QTextDocument;

struct DocxOptions {
    QSizeF PaperMm{210, 297};
    QMarginsF MarginsMm{20, 20, 20, 20}; // left, top, right, bottom

    // docProps/core.xml and docProps/app.xml.
    QString Title, Author, Subject;
    QString Application = QStringLiteral("Orvalia");
    QDateTime Created; // the current time when invalid

    // The contents: ContentsCount blocks from block number
    // ContentsFirstBlock become a TOC field. Line i links to the heading
    // whose block carries HeadingEntryProperty i (reportdocument.h); its
    // level is the number of tabs its text starts with, its page number
    // the text after its last tab.
    int ContentsFirstBlock = -1;
    int ContentsCount = 0;

    // The page decoration. With AutoHeader, the header holds HeaderLeft
    // and HeaderRight and the footer FooterLeft, each part with a thin rule
    // on the text side. Otherwise Header and Footer (not owned; may be
    // null) are written as the header and footer. The footer always ends
    // its first line with the page number at the right edge.
    bool AutoHeader = false;
    QString HeaderLeft, HeaderRight, FooterLeft;
    const QTextDocument *Header = nullptr;
    const QTextDocument *Footer = nullptr;
    QFont DecorationFont{QStringLiteral("Arial"), 8};
    QColor DecorationColor = Qt::black;
    // Distance from the paper's edge to the header and to the footer.
    double HeaderFromEdgeMm = 10;
    double FooterFromEdgeMm = 10;
    // No header nor footer on the first page (the cover).
    bool BareFirstPage = true;
};

// The .docx package of document.
QByteArray WriteDocx(const QTextDocument &document, const DocxOptions &options = DocxOptions());
