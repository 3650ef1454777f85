#pragma once
// Where the RTF reader's text goes: paragraphs written through a cursor, and
// the rows of a table (\trowd … \cell … \row) gathered until the table ends
// and then inserted as one QTextTable with its column grid, merged cells,
// backgrounds, borders and cell padding.
//
// Bounds: at most MaxColumns cells per row and MaxCells cells per table; what
// lies beyond is dropped.

#include "rtftokenizer.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <vector>

class QTextCursor;

class RtfOutput {
public:
    static constexpr int MaxColumns = 64;
    static constexpr int MaxCells = 100000;

    explicit RtfOutput(QTextCursor &cursor) : m_cursor(cursor) {}

    // The format of the paragraph being read (\pard resets it).
    QTextBlockFormat &format() { return m_current.format; }
    void resetFormat();

    void addText(const QString &text, const QTextCharFormat &format);
    // A picture from its PNG or JPEG bytes at size (empty: natural size);
    // empty or unreadable bytes give a placeholder text. Only the bytes'
    // header is read here; finish() decodes the images of all pictures,
    // several at a time (ParallelWork), and makes them the document's
    // resources.
    void addPicture(const QByteArray &bytes, QSizeF size, const QTextCharFormat &format);
    // \par ends the paragraph (explicit); the end of the document ends it
    // only when it holds something.
    void endParagraph(bool explicitEnd);
    void pageBreak();
    // Table control words; true when the word was one.
    bool tableWord(const RtfToken &token, const QList<QColor> &colors);
    // Writes a table still gathered and decodes the pictures inserted; a
    // picture that does not decode becomes the placeholder text.
    void finish();

private:
    struct Run {
        QString text;
        QTextCharFormat format;
        bool picture = false;
        QByteArray bytes;
        QSizeF size;
    };
    struct Paragraph {
        QTextBlockFormat format;
        QList<Run> runs;
    };
    struct CellDef {
        int right = 0;   // twips
        QColor background;
        bool border = false;
        bool verticalFirst = false, verticalMerged = false, horizontalMerged = false;
    };
    struct Cell {
        QList<Paragraph> paragraphs;
    };
    struct Row {
        QList<CellDef> defs;
        QList<Cell> cells;
        bool header = false;
        int gap = 0;
    };

    // A picture inserted undecoded: where it is and what stands there if
    // its bytes do not decode.
    struct PlacedPicture {
        int position;
        int decoded;   // index into m_decoded
        bool naturalSize;
        QTextCharFormat format;
    };
    // The bytes of a picture inserted undecoded, and its image once decoded.
    struct Decoded {
        QString resource;
        QByteArray bytes;
        QImage image;
    };

    void writeParagraph(QTextCursor &cursor, const Paragraph &paragraph, bool newBlock);
    void insertPicture(QTextCursor &cursor, const Run &run);
    void decodePictures();
    void endCell();
    void endRow();
    void flushTable();

    QTextCursor &m_cursor;
    Paragraph m_current;
    bool m_inTable = false;
    bool m_needBlock = false;
    bool m_pageBreak = false;
    // The table being gathered.
    QList<CellDef> m_defs;
    CellDef m_nextDef;
    bool m_rowHeader = false;
    int m_rowGap = 0;
    QList<Paragraph> m_cellParagraphs;
    QList<Cell> m_rowCells;
    QList<Row> m_rows;
    int m_cellCount = 0;
    QList<PlacedPicture> m_pictures;
    std::vector<Decoded> m_decoded;       // one per distinct picture
    QHash<QString, int> m_decodedIndex;   // resource name -> index into m_decoded
};
