#pragma once
// The block content of one part of a Word document (the body, a header or a
// footer): paragraphs, runs, lists, tables and inline pictures written as
// WordprocessingML from a QTextDocument. Used by WriteDocx (docxwriter.h),
// which puts the parts into the package; see there for what is carried.
//
// The parts of one package share a DocxShared: the pictures (media files),
// the list numbering and the drawing identifiers. Each part has its own
// relationships (pictures, links).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QXmlStreamWriter>
#include <functional>

class QTextBlock;
class QTextDocument;
class QTextFragment;
class QTextFrame;
class QTextList;
class QTextTable;
class QTextTableCell;
class QTextCharFormat;

namespace Docx {

inline const QString WordNs = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
inline const QString RelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
inline const QString RelTypeImage = RelNs + QStringLiteral("/image");
inline const QString RelTypeLink = RelNs + QStringLiteral("/hyperlink");

// Document pixels (96 per inch) in twentieths of a point, and in EMU.
int Twips(double pixels);
qint64 Emu(double pixels);

// A relationship of a part to another part or to an outside address.
struct Relationship {
    QString Id, Type, Target;
    bool External = false;
};

// One numbering definition: a list's style, start and indentation.
struct Numbering {
    int NumId = 0;
    QString Format;   // bullet, decimal, lowerLetter…
    QString LevelText;
    int Start = 1;
    int LeftTwips = 0;
};

// What the parts of one package share.
struct DocxShared {
    QList<QPair<QString, QByteArray>> Media; // "media/image1.png", bytes
    QList<Numbering> Numberings;
    int NextDrawingId = 1;
    double TextWidthPixels = 642; // the text area, for tables sized in percent and wide pictures
};

// What a part wants done beyond the plain walk of its document.
struct PartExtras {
    // Block numbers of the lines of a TOC field (first, count).
    int ContentsFirstBlock = -1;
    int ContentsCount = 0;
    // Called at the end of the first top-level paragraph, before </w:p>.
    std::function<void(QXmlStreamWriter &)> EndOfFirstParagraph;
};

class BodyWriter {
public:
    BodyWriter(const QTextDocument &document, DocxShared &shared, QXmlStreamWriter &xml, PartExtras extras = {});
    ~BodyWriter();

    // Writes every block of the document (root frame) as block content.
    void WriteBlocks();
    // The relationships the content needs (pictures, links).
    const QList<Relationship> &Relationships() const { return m_relationships; }

private:
    void frame(QTextFrame *frame);
    void paragraph(const QTextBlock &block, bool inTable, bool keepWithNext);
    void paragraphProperties(const QTextBlock &block, bool inTable, bool keepWithNext, bool contentsLine);
    void runs(const QTextBlock &block);
    void contentsLine(const QTextBlock &block, int line);
    void run(const QString &text, const QTextCharFormat &format);
    void runProperties(const QTextCharFormat &format);
    void picture(int position);
    void table(QTextTable *table);
    void cell(QTextTable *table, const QTextTableCell &cell, int row, bool keepWithNext);
    int numberingOf(QTextList *list);
    QString relationship(const QString &type, const QString &target, bool external);
    void rasteriseCharts();

    const QTextDocument &m_document;
    DocxShared &m_shared;
    QXmlStreamWriter &m_xml;
    PartExtras m_extras;
    QList<Relationship> m_relationships;
    QHash<const QTextList *, int> m_lists;
    QHash<int, QByteArray> m_chartPng;     // position -> PNG at 300 dpi
    QHash<int, QSize> m_chartPixels;
    bool m_firstParagraphDone = false;
};

} // namespace Docx
