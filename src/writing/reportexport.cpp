#include "reportexport.h"

#include "paginator.h"
#include "rtfwriter.h"

#include <QDateTime>
#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>

namespace {

QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// A PDF text string: UTF-16BE with its byte-order mark, in hexadecimal.
QByteArray pdfString(const QString &text)
{
    QByteArray bytes("<FEFF");
    for (const QChar c : text)
        bytes += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return bytes + '>';
}

[[noreturn]] void cannotWrite(const QString &path)
{
    throw EReportError(QStringLiteral("No se puede escribir el archivo %1").arg(path));
}

// Qt's writer has no setter for the author and the subject of the
// information dictionary: a standard incremental update appends a new
// dictionary with all four entries and a trailer pointing at it; readers
// take the newest trailer.
bool appendInfoDictionary(const QString &path, const TPdfInfo &info)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray pdf = file.readAll();
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    if (startxref < 0 || trailerAt < 0)
        return false;
    const QByteArray tail = pdf.mid(startxref + 9).trimmed();
    const qint64 previousXref = tail.left(tail.indexOf('\n')).trimmed().toLongLong();
    const QByteArray trailer = pdf.mid(trailerAt, startxref - trailerAt);
    const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
    const QRegularExpression rootRe(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    const QString trailerText = QString::fromLatin1(trailer);
    const auto size = sizeRe.match(trailerText);
    const auto root = rootRe.match(trailerText);
    if (!size.hasMatch() || !root.hasMatch() || previousXref <= 0)
        return false;
    const int object = size.captured(1).toInt();
    QByteArray update = pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
    const qint64 objectOffset = pdf.size() + update.size();
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    update += QByteArray::number(object) + " 0 obj\n<<\n/Title " + pdfString(info.Title)
        + "\n/Author " + pdfString(info.Author) + "\n/Subject " + pdfString(info.Subject)
        + "\n/Creator " + pdfString(info.Creator) + "\n/Producer " + pdfString(info.Creator)
        + "\n/CreationDate (D:" + now.toLatin1() + ")\n>>\nendobj\n";
    const qint64 xrefOffset = pdf.size() + update.size();
    update += "xref\n" + QByteArray::number(object) + " 1\n"
        + QByteArray::number(objectOffset).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Root "
        + root.captured(1).toLatin1() + "\n/Info " + QByteArray::number(object) + " 0 R\n/Prev "
        + QByteArray::number(previousXref) + "\n>>\nstartxref\n" + QByteArray::number(xrefOffset)
        + "\n%%EOF\n";
    return file.seek(pdf.size()) && file.write(update) == update.size() && file.flush();
}

} // namespace

QByteArray PdfXmpMetadata(const TPdfInfo &info)
{
    const QString now = QDateTime::currentDateTime().toOffsetFromUtc(
        QDateTime::currentDateTime().offsetFromUtc()).toString(Qt::ISODate);
    const QString xmp = QStringLiteral(
        "<?xpacket begin='\xFEFF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'\n"
        " xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>\n"
        "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>\n"
        "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
        "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>%3</rdf:li></rdf:Alt></dc:description>\n"
        "<xmp:CreatorTool>%4</xmp:CreatorTool>\n"
        "<xmp:CreateDate>%5</xmp:CreateDate>\n"
        "<pdf:Producer>%4</pdf:Producer>\n"
        "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>")
        .arg(xmlEscaped(info.Title), xmlEscaped(info.Author), xmlEscaped(info.Subject),
             xmlEscaped(info.Creator), now);
    return xmp.toUtf8();
}

void WritePdf(const TPaginator &paginator, const TPdfInfo &info, const QString &path,
              const std::function<void(int)> &progress)
{
    {
        QPdfWriter writer(path);
        // The paginator places the margins itself: the device's page is the
        // whole paper.
        QPageLayout page = paginator.PageLayout();
        page.setMinimumMargins(QMarginsF());
        page.setMargins(QMarginsF());
        writer.setPageLayout(page);
        writer.setResolution(1200);
        writer.setTitle(info.Title);
        writer.setCreator(info.Creator);
        writer.setDocumentXmpMetadata(PdfXmpMetadata(info));
        if (!paginator.PrintPages(writer, 1, paginator.PageCount(), 1, true, progress))
            cannotWrite(path);
    }
    if (!appendInfoDictionary(path, info))
        cannotWrite(path);
}

void WriteReportRtf(const QTextDocument &document, const QString &path, const QPageLayout *page)
{
    RtfPage paper;
    if (page) {
        paper.PaperMm = page->fullRect(QPageLayout::Millimeter).size();
        paper.MarginsMm = page->margins(QPageLayout::Millimeter);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(WriteRtf(document, paper)) < 0 || !file.commit())
        cannotWrite(path);
}
