#include "reportexport.h"

#include "paginator.h"
#include "rtfwriter.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <algorithm>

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

// The newest trailer of a PDF: its text and the offset of its cross
// reference section.
struct Trailer {
    int size = 0;
    QByteArray root, info;
    qint64 startxref = 0;
};

bool readTrailer(const QByteArray &pdf, Trailer &trailer)
{
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    if (startxref < 0 || trailerAt < 0)
        return false;
    const QByteArray tail = pdf.mid(startxref + 9).trimmed();
    trailer.startxref = tail.left(tail.indexOf('\n')).trimmed().toLongLong();
    const QString text = QString::fromLatin1(pdf.mid(trailerAt, startxref - trailerAt));
    const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(text);
    const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+)\\s+0\\s+R")).match(text);
    const auto info = QRegularExpression(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R")).match(text);
    if (!size.hasMatch() || !root.hasMatch() || trailer.startxref <= 0)
        return false;
    trailer.size = size.captured(1).toInt();
    trailer.root = root.captured(1).toLatin1();
    trailer.info = info.hasMatch() ? info.captured(1).toLatin1() : QByteArray();
    return true;
}

// The dictionary text of object number of a PDF (its last definition).
QByteArray objectText(const QByteArray &pdf, const QByteArray &number)
{
    const QRegularExpression start(QStringLiteral("(^|\\n)%1 0 obj\\s*").arg(QString::fromLatin1(number)));
    qsizetype from = -1;
    for (auto it = start.globalMatch(QString::fromLatin1(pdf)); it.hasNext();)
        from = it.next().capturedEnd();
    if (from < 0)
        return QByteArray();
    const qsizetype end = pdf.indexOf("endobj", from);
    return end < 0 ? QByteArray() : pdf.mid(from, end - from).trimmed();
}

// Appends a standard incremental update to the PDF file holds (read as
// pdf): the objects written again or added, a cross-reference section of one
// entry per object and a trailer of size objects pointing back at the
// previous one.
bool appendUpdate(QFile &file, const QByteArray &pdf, const Trailer &trailer, int size,
                  const QList<QPair<int, QByteArray>> &objects)
{
    QByteArray update = pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
    QList<QPair<int, qint64>> offsets;
    for (const auto &[number, text] : objects) {
        offsets << qMakePair(number, pdf.size() + update.size());
        update += QByteArray::number(number) + " 0 obj\n" + text + "\nendobj\n";
    }
    std::sort(offsets.begin(), offsets.end());
    const qint64 xrefOffset = pdf.size() + update.size();
    update += "xref\n";
    for (const auto &[number, offset] : std::as_const(offsets))
        update += QByteArray::number(number) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Root " + trailer.root + " 0 R\n";
    if (!trailer.info.isEmpty())
        update += "/Info " + trailer.info + " 0 R\n";
    update += "/Prev " + QByteArray::number(trailer.startxref) + "\n>>\nstartxref\n" + QByteArray::number(xrefOffset)
        + "\n%%EOF\n";
    return file.seek(pdf.size()) && file.write(update) == update.size() && file.flush();
}

// Adds the outline and the links as a standard incremental update: new
// outline and annotation objects, the pages' annotation arrays and the
// catalogue written again with the outline. Qt's writer gives every page an
// annotation array object of its own.
bool appendNavigation(const QString &path, const TPaginator &paginator, const TPdfNavigation &navigation)
{
    if (navigation.Outline.isEmpty() && navigation.Links.isEmpty())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray pdf = file.readAll();
    Trailer trailer;
    if (!readTrailer(pdf, trailer))
        return false;
    const QByteArray catalogue = objectText(pdf, trailer.root);
    const auto pagesRef = QRegularExpression(QStringLiteral("/Pages\\s+(\\d+)\\s+0\\s+R")).match(QString::fromLatin1(catalogue));
    if (!catalogue.endsWith(">>") || !pagesRef.hasMatch())
        return false;
    // The pages in order and their annotation arrays.
    const QByteArray pagesText = objectText(pdf, pagesRef.captured(1).toLatin1());
    QList<QByteArray> pages, annots;
    const QRegularExpression kid(QStringLiteral("(\\d+)\\s+0\\s+R"));
    const QString kids = QString::fromLatin1(pagesText.mid(pagesText.indexOf("/Kids")));
    for (auto it = kid.globalMatch(kids.left(kids.indexOf(u']'))); it.hasNext();) {
        const QByteArray page = it.next().captured(1).toLatin1();
        const auto annot = QRegularExpression(QStringLiteral("/Annots\\s+(\\d+)\\s+0\\s+R"))
                               .match(QString::fromLatin1(objectText(pdf, page)));
        pages << page;
        annots << (annot.hasMatch() ? annot.captured(1).toLatin1() : QByteArray());
    }
    if (pages.size() != paginator.PageCount())
        return false;
    // Document pixels of the content area to PDF points on the page.
    const QPageLayout layout = paginator.PageLayout();
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    const double pageHeight = layout.fullRect(QPageLayout::Point).height();
    const double toPoints = 72.0 / TPaginator::Dpi;
    const auto x = [&](double px) { return QByteArray::number((TPaginator::MmToPx(margins.left()) + px) * toPoints, 'f', 2); };
    const auto y = [&](double px) {
        return QByteArray::number(pageHeight - (TPaginator::MmToPx(margins.top()) + px) * toPoints, 'f', 2);
    };
    const auto destination = [&](int page, double top) -> QByteArray {
        return "[" + pages.value(qBound(1, page, int(pages.size())) - 1) + " 0 R /XYZ 0 " + y(qMax(0.0, top - 4)) + " null]";
    };

    int next = trailer.size;
    QList<QPair<int, QByteArray>> objects;
    // The outline: chapters with their sections under them.
    const int outlineRoot = navigation.Outline.isEmpty() ? 0 : next++;
    QList<int> ids;
    for (int i = 0; i < navigation.Outline.size(); ++i)
        ids << next++;
    const auto parentOf = [&](int i) {
        for (int j = i - 1; j >= 0; --j)
            if (navigation.Outline.at(j).Level < navigation.Outline.at(i).Level)
                return j;
        return -1;
    };
    QList<int> firstChild(ids.size(), -1), lastChild(ids.size(), -1), prev(ids.size(), -1), nextSibling(ids.size(), -1),
        descendants(ids.size(), 0);
    int rootFirst = -1, rootLast = -1, rootCount = 0;
    for (int i = 0; i < ids.size(); ++i) {
        const int parent = parentOf(i);
        int &first = parent < 0 ? rootFirst : firstChild[parent];
        int &last = parent < 0 ? rootLast : lastChild[parent];
        if (first < 0)
            first = i;
        if (last >= 0) {
            nextSibling[last] = i;
            prev[i] = last;
        }
        last = i;
        for (int p = parent; p >= 0; p = parentOf(p))
            ++descendants[p];
        ++rootCount;
    }
    const auto ref = [&](int i) -> QByteArray { return QByteArray::number(ids.at(i)) + " 0 R"; };
    for (int i = 0; i < ids.size(); ++i) {
        const TPdfNavigation::Bookmark &b = navigation.Outline.at(i);
        const int parent = parentOf(i);
        QByteArray item = "<<\n/Title " + pdfString(b.Title) + "\n/Parent "
            + (parent < 0 ? QByteArray::number(outlineRoot) + " 0 R" : ref(parent)) + "\n/Dest " + destination(b.Page, b.Y);
        if (prev.at(i) >= 0)
            item += "\n/Prev " + ref(prev.at(i));
        if (nextSibling.at(i) >= 0)
            item += "\n/Next " + ref(nextSibling.at(i));
        if (firstChild.at(i) >= 0)
            item += "\n/First " + ref(firstChild.at(i)) + "\n/Last " + ref(lastChild.at(i)) + "\n/Count -"
                + QByteArray::number(descendants.at(i));
        objects << qMakePair(ids.at(i), item + "\n>>");
    }
    if (outlineRoot)
        objects << qMakePair(outlineRoot, "<<\n/Type /Outlines\n/First " + ref(rootFirst) + "\n/Last " + ref(rootLast)
                                              + "\n/Count " + QByteArray::number(rootCount) + "\n>>");
    // The links, gathered into their pages' annotation arrays.
    QList<QByteArray> arrays(pages.size());
    for (const TPdfNavigation::Link &link : navigation.Links) {
        if (link.Page < 1 || link.Page > pages.size() || annots.at(link.Page - 1).isEmpty())
            continue;
        const int id = next++;
        objects << qMakePair(id, "<<\n/Type /Annot\n/Subtype /Link\n/Rect [" + x(link.Area.left()) + ' '
                                     + y(link.Area.bottom()) + ' ' + x(link.Area.right()) + ' ' + y(link.Area.top())
                                     + "]\n/Border [0 0 0]\n/Dest " + destination(link.TargetPage, link.TargetY) + "\n>>");
        arrays[link.Page - 1] += QByteArray::number(id) + " 0 R ";
    }
    for (int p = 0; p < pages.size(); ++p)
        if (!arrays.at(p).isEmpty())
            objects << qMakePair(annots.at(p).toInt(), "[ " + arrays.at(p) + "]");
    QByteArray root = catalogue.chopped(2);
    if (outlineRoot)
        root += "/Outlines " + QByteArray::number(outlineRoot) + " 0 R\n/PageMode /UseOutlines\n";
    objects << qMakePair(trailer.root.toInt(), root + ">>");
    return appendUpdate(file, pdf, trailer, next, objects);
}

// Qt's writer embeds only the glyphs a document uses, but names each font
// subset like the whole font. PDF readers and checkers (pdffonts) know a
// subset by a tag of six capital letters and "+" before its name: the font
// dictionaries and descriptors are written again, tagged, as a standard
// incremental update. The tag is made from the font's name: the same font
// has the same tag in every report.
QByteArray subsetTag(const QByteArray &name)
{
    QByteArray tag;
    // FNV-1a: Qt's qHash varies from one run of the program to the next.
    quint32 hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ quint8(c)) * 16777619u;
    for (int i = 0; i < 6; ++i, hash /= 26)
        tag += char('A' + hash % 26);
    return tag + '+';
}

bool appendFontSubsetTags(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray pdf = file.readAll();
    Trailer trailer;
    if (!readTrailer(pdf, trailer))
        return false;
    // Every object whose dictionary names an embedded font: the Type 0
    // fonts, their descendant fonts and their descriptors.
    static const QRegularExpression name(QStringLiteral("/(BaseFont|FontName)\\s*/([^\\s/<>\\[\\]()+]+)(?=[\\s/<>\\[\\]])"));
    const QString text = QString::fromLatin1(pdf);
    QMap<int, QByteArray> objects;
    for (auto it = name.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The object the name is in: the last header before it, with no
        // stream between (a name inside a stream is not a dictionary's).
        const qsizetype objAt = text.lastIndexOf(QLatin1String(" 0 obj"), match.capturedStart());
        qsizetype numberAt = objAt;
        while (numberAt > 0 && text.at(numberAt - 1).isDigit())
            --numberAt;
        if (objAt < 0 || numberAt == objAt || (numberAt > 0 && text.at(numberAt - 1) != u'\n')
            || text.mid(objAt, match.capturedStart() - objAt).contains(QLatin1String("stream")))
            continue;
        const int number = text.mid(numberAt, objAt - numberAt).toInt();
        if (!objects.contains(number))
            objects.insert(number, objectText(pdf, QByteArray::number(number)));
    }
    QList<QPair<int, QByteArray>> tagged;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        if (it.value().contains("stream"))
            continue;
        const QString dictionary = QString::fromLatin1(it.value());
        QByteArray text;
        qsizetype from = 0;
        for (auto names = name.globalMatch(dictionary); names.hasNext();) {
            const QRegularExpressionMatch match = names.next();
            text += dictionary.mid(from, match.capturedStart(2) - from).toLatin1()
                + subsetTag(match.captured(2).toLatin1());
            from = match.capturedStart(2);
        }
        text += dictionary.mid(from).toLatin1();
        tagged << qMakePair(it.key(), text);
    }
    return tagged.isEmpty() || appendUpdate(file, pdf, trailer, trailer.size, tagged);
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
              const std::function<void(int)> &progress, const TPdfNavigation &navigation)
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
    if (!appendInfoDictionary(path, info) || !appendNavigation(path, paginator, navigation)
        || !appendFontSubsetTags(path))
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
