#pragma once
// Writing a paginated document out: PDF through QPdfWriter and RTF through
// the program's RTF writer.
//
// The PDF has the pages exactly as the preview and the printer show them
// (the paginator draws them), text kept as text with the fonts embedded,
// vector charts kept vector. Its document information (title, author,
// subject, creator) goes both into the information dictionary, which
// readers such as pdfinfo show, and into the XMP metadata.

#include "errors.h"

#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <functional>

class TPaginator;
class QTextDocument;

// A report file that cannot be written.
class EReportError : public EOrvalia {
public:
    using EOrvalia::EOrvalia;
};

struct TPdfInfo {
    QString Title;
    QString Author;
    QString Subject;
    QString Creator;
};

// Where a reader of the PDF can jump: the outline (bookmarks) and the
// clickable areas of the pages. Positions are in document pixels inside the
// content area of a page (pages from 1).
struct TPdfNavigation {
    struct Bookmark {
        QString Title;
        int Level = 1; // 1 for a chapter, 2 and 3 for its sections
        int Page = 1;
        double Y = 0;
    };
    struct Link {
        int Page = 1;
        QRectF Area;
        int TargetPage = 1;
        double TargetY = 0;
    };
    QList<Bookmark> Outline;
    QList<Link> Links;
};

// Writes every page of the paginated document to a PDF file at path, with
// the paginator's paper size, orientation and margins and its decoration,
// and the outline and links of navigation. progress, when set, is told each
// page once drawn. Throws EReportError "No se puede escribir el archivo
// <path>" when the file cannot be written.
void WritePdf(const TPaginator &paginator, const TPdfInfo &info, const QString &path,
              const std::function<void(int)> &progress = {}, const TPdfNavigation &navigation = {});

// Writes the document as RTF to path (no page decoration), on the paper
// and with the margins of page when given, so that the tables fitted to the
// PDF's text area fit the RTF's too. Throws EReportError when the file
// cannot be written.
void WriteReportRtf(const QTextDocument &document, const QString &path, const QPageLayout *page = nullptr);

// The XMP packet of the document information (exposed for tests).
QByteArray PdfXmpMetadata(const TPdfInfo &info);
