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

#include <QPageLayout>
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

// Writes every page of the paginated document to a PDF file at path, with
// the paginator's paper size, orientation and margins and its decoration.
// progress, when set, is told each page once drawn. Throws EReportError
// "No se puede escribir el archivo <path>" when the file cannot be written.
void WritePdf(const TPaginator &paginator, const TPdfInfo &info, const QString &path,
              const std::function<void(int)> &progress = {});

// Writes the document as RTF to path (no page decoration), on the paper
// and with the margins of page when given, so that the tables fitted to the
// PDF's text area fit the RTF's too. Throws EReportError when the file
// cannot be written.
void WriteReportRtf(const QTextDocument &document, const QString &path, const QPageLayout *page = nullptr);

// The XMP packet of the document information (exposed for tests).
QByteArray PdfXmpMetadata(const TPdfInfo &info);
