// Writes the seed inputs made by the program itself: the stored form and the
// RTF of each sample document of the test suites, into seeds/codec and
// seeds/rtf, and the stored form of small hostile documents (pictures that
// name files of the disk, an SVG linking one, nested tables, a snapshot
// shown many times, forced page breaks, a long word) whose mutations reach
// the decoder's bounds. Run from the fuzz folder after build.sh (see
// README.md).

#include "documentcodec.h"
#include "fuzzsupport.h"
#include "rtfwriter.h"

#include "../tests/writing/richtextsamples.h"

#include <QDir>
#include <QFile>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QTextTable>

#include <functional>

namespace {

void namedPictures(QTextDocument *document)
{
    QTextCursor cursor(document);
    cursor.insertText(QStringLiteral("Texto"));
    for (const char *name : {"/etc/passwd", "file:///etc/passwd", "/tmp/tuberia"}) {
        document->addResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(name)), QImage());
        QTextImageFormat format;
        format.setName(QString::fromLatin1(name));
        cursor.insertImage(format);
    }
    EmbeddedPicture::InsertVector(cursor,
                                  "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                  "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"20\" height=\"20\">"
                                  "<image width=\"20\" height=\"20\" xlink:href=\"/etc/passwd\"/></svg>",
                                  QStringLiteral("Grafico1"), QSizeF(20, 20));
}

void nestedTables(QTextDocument *document)
{
    QTextCursor cursor(document);
    for (int i = 0; i < 9; ++i)
        cursor = cursor.insertTable(2, 2)->cellAt(1, 1).firstCursorPosition();
    cursor.insertText(QStringLiteral("dentro"));
}

void repeatedSnapshot(QTextDocument *document)
{
    const QByteArray bytes = TableSnapshot::Encode(Samples::smallSnapshot());
    QTextCursor cursor(document);
    for (int i = 0; i < 12; ++i)
        TableSnapshot::Insert(cursor, bytes, QStringLiteral("Tabla9999"));
}

void pageBreaksAndLongWord(QTextDocument *document)
{
    QTextCursor cursor(document);
    QTextBlockFormat format;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertText(QString(1500, u'x'));
    for (int i = 0; i < 20; ++i)
        cursor.insertBlock(format);
}

} // namespace

int main()
{
    FuzzApplication();
    const QList<std::pair<QString, std::function<void(QTextDocument *)>>> samples = {
        {QStringLiteral("formatted"), Samples::formattedText},
        {QStringLiteral("lists"), Samples::nestedLists},
        {QStringLiteral("table"), [](QTextDocument *d) { Samples::mergedTable(d); }},
        {QStringLiteral("named"), Samples::namedObjects},
        {QStringLiteral("frame"), Samples::nestedFrame},
        {QStringLiteral("snapshot"), Samples::tableSnapshot},
        {QStringLiteral("hostile_pictures"), namedPictures},
        {QStringLiteral("hostile_nested_tables"), nestedTables},
        {QStringLiteral("hostile_repeated_snapshot"), repeatedSnapshot},
        {QStringLiteral("hostile_page_breaks"), pageBreaksAndLongWord},
        {QStringLiteral("field"), Samples::figureFields},
    };
    QDir().mkpath(QStringLiteral("seeds/codec"));
    QDir().mkpath(QStringLiteral("seeds/rtf"));
    for (const auto &[name, build] : samples) {
        QTextDocument document;
        EmbeddedPicture::Register(&document);
        build(&document);
        QFile codec(QStringLiteral("seeds/codec/%1.orvdoc").arg(name));
        QFile rtf(QStringLiteral("seeds/rtf/written_%1.rtf").arg(name));
        if (!codec.open(QIODevice::WriteOnly) || !rtf.open(QIODevice::WriteOnly))
            return 1;
        codec.write(DocumentCodec::Encode(document));
        rtf.write(WriteRtf(document));
    }
    return 0;
}
