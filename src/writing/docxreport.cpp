#include "docxreport.h"

#include "docxwriter.h"
#include "documentcodec.h"
#include "embeddedpicture.h"
#include "errors.h"
#include "reportdocument.h"

#include <QFontMetricsF>
#include <QSaveFile>
#include <QTextDocument>

#include <memory>

namespace {

// Gap the report leaves between the text area and its header and footer,
// in document pixels (as the report draws them).
constexpr double kDecorationGap = 8;

// The plan's header or footer document; null when empty or unreadable (the
// report then draws none either).
std::unique_ptr<QTextDocument> decorationDocument(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    auto document = std::make_unique<QTextDocument>();
    EmbeddedPicture::Register(document.get());
    try {
        DocumentCodec::Decode(bytes, document.get());
    } catch (const EDocumentFormat &) {
        return nullptr;
    }
    if (document->isEmpty())
        return nullptr;
    return document;
}

} // namespace

void WriteReportDocx(TReport &report, const QString &path)
{
    const TReportPlan &plan = report.Plan();
    const QPageLayout &layout = report.Paginator().PageLayout();
    DocxOptions options;
    options.PaperMm = layout.fullRect(QPageLayout::Millimeter).size();
    options.MarginsMm = layout.margins(QPageLayout::Millimeter);
    const TPdfInfo info = ReportPdfInfo(plan);
    options.Title = info.Title;
    options.Author = info.Author;
    options.Subject = info.Subject;
    options.ContentsFirstBlock = report.ContentsFirstBlock();
    options.ContentsCount = int(report.ContentsEntries().size());

    const TTextStyle &style = report.StyleSheet().TextStyles.at(tsEncabezado);
    options.DecorationFont = style.Font;
    options.DecorationColor = style.Color;
    options.AutoHeader = plan.AutoHeader;
    options.HeaderLeft = plan.Title;
    options.HeaderRight = plan.Company;
    options.FooterLeft = plan.City;
    const std::unique_ptr<QTextDocument> header = plan.AutoHeader ? nullptr : decorationDocument(plan.Header);
    const std::unique_ptr<QTextDocument> footer = plan.AutoHeader ? nullptr : decorationDocument(plan.Footer);
    options.Header = header.get();
    options.Footer = footer.get();
    // The header's line ends just above the text area, the footer's starts
    // just below it, as on the report's pages.
    const double line = QFontMetricsF(style.Font, TPaginator::LayoutDevice()).height();
    const double room = (kDecorationGap + line) * 25.4 / TPaginator::Dpi;
    options.HeaderFromEdgeMm = qMax(3.0, options.MarginsMm.top() - room);
    options.FooterFromEdgeMm = qMax(3.0, options.MarginsMm.bottom() - room);

    const QByteArray bytes = WriteDocx(*report.Document(), options);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EReportError(QStringLiteral("No se puede escribir el archivo %1").arg(path));
}
