/*
 * Lays a rich-text document out once, in 96-dpi document pixels on a shared image device, to the
 * whole-pixel content area of the page, and draws slices of that single layout as pages on any
 * painter. Paginate puts the standard layout back if SuspendLayout had installed a do-nothing one.
 * It then sets the device, design metrics, a zero root margin and the page size, forces the layout
 * and refuses documents too long for it. PaintPage scales to the device's resolution and shifts
 * the page's slice into the content area at the margins; PrintPages repeats it over a page range
 * and copies.
 */
#include "paginator.h"

#include "embeddedpicture.h"
#include "reportexport.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <cmath>

namespace {

// Qt lays text out in fixed-point numbers that end at 2^25 pixels (some
// 30 000 pages): a longer document would be laid out over itself and print
// as blank pages. Such a document is refused before and after its layout.
constexpr double MaxLayoutHeight = 30000000.0;
constexpr int MaxForcedPageBreaks = 20000;

[[noreturn]] void tooLong()
{
    throw EReportError(QStringLiteral("El documento es demasiado largo para componer sus páginas."));
}

// Counts forced breaks block by block, a block flagged both before and after counting twice, and
// throws as soon as the count passes the limit, without reading the remaining blocks.
void checkForcedPageBreaks(const QTextDocument *document)
{
    int breaks = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const auto policy = block.blockFormat().pageBreakPolicy();
        breaks += (policy & QTextFormat::PageBreak_AlwaysBefore ? 1 : 0)
            + (policy & QTextFormat::PageBreak_AlwaysAfter ? 1 : 0);
        if (breaks > MaxForcedPageBreaks)
            tooLong();
    }
}

// A layout that lays out nothing, while a document is being built.
class SuspendedLayout : public QAbstractTextDocumentLayout {
public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;
    // Draws nothing, finds no position and reports one page with empty sizes and rectangles, so
    // anything asking while suspended gets no real geometry.
    void draw(QPainter *, const PaintContext &) override {}
    int hitTest(const QPointF &, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return QSizeF(); }
    QRectF frameBoundingRect(QTextFrame *) const override { return QRectF(); }
    QRectF blockBoundingRect(const QTextBlock &) const override { return QRectF(); }

protected:
    void documentChanged(int, int, int) override {}
};

} // namespace

// Until SetPageLayout, pages are A4 portrait with 20 mm margins on every side.
TPaginator::TPaginator(QTextDocument *document)
    : m_document(document),
      m_layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
               QPageLayout::Millimeter)
{
}

QPaintDevice *TPaginator::LayoutDevice()
{
    // An image carries its own resolution: laying out on it keeps the layout
    // the same whatever the screen's resolution.
    static QImage device = [] {
        // Built once, on the first call, and shared by every paginator and by DrawTextLine.
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 96 / 0.0254 ≈ 3779.53, rounded to 3780 dots per metre in both directions.
        const int dotsPerMeter = int(std::lround(Dpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

QSizeF TPaginator::ContentSize() const
{
    // With the default layout, 170 × 257 mm of content gives about 642.5 × 971.3 px, floored to
    // 642 × 971.
    const QRectF paint = m_layout.paintRect(QPageLayout::Millimeter);
    // Whole pixels, so that every device cuts the pages at the same lines.
    return QSizeF(std::floor(MmToPx(paint.width())), std::floor(MmToPx(paint.height())));
}

void TPaginator::SuspendLayout()
{
    // A second call keeps the suspended layout already in place.
    if (m_suspended)
        return;
    // The document is the new layout's parent, and the layout in place until now is replaced by
    // it.
    m_document->setDocumentLayout(new SuspendedLayout(m_document));
    m_suspended = true;
}

void TPaginator::Paginate()
{
    if (m_suspended) {
        // Back to the standard layout, made afresh by the document.
        m_document->setDocumentLayout(nullptr);
        m_suspended = false;
        // Registered on the fresh layout before the whole-document layout is forced below.
        EmbeddedPicture::Register(m_document);
    }
    QAbstractTextDocumentLayout *layout = m_document->documentLayout();
    if (layout->paintDevice() != LayoutDevice())
        layout->setPaintDevice(LayoutDevice());
    // Each of these lays the whole document out again: only when changed.
    if (!m_document->useDesignMetrics())
        m_document->setUseDesignMetrics(true);
    QTextFrameFormat root = m_document->rootFrame()->frameFormat();
    if (root.margin() != 0) {
        root.setMargin(0);
        m_document->rootFrame()->setFrameFormat(root);
    }
    if (m_document->pageSize() != ContentSize())
        m_document->setPageSize(ContentSize());
    // Checked before the forced layout, so a document with too many forced breaks is refused
    // without the cost of laying it out.
    checkForcedPageBreaks(m_document);
    // Forces the layout of the whole document now.
    const double height = m_document->documentLayout()->documentSize().height();
    // Written as a negated range test so that a NaN height is refused as well.
    if (!(height >= 0 && height < MaxLayoutHeight))
        tooLong();
}

int TPaginator::PageCount() const
{
    return m_document->pageCount();
}

int TPaginator::PageOfPosition(int position) const
{
    // A position that finds no block falls back to page 1.
    const QTextBlock block = m_document->findBlock(position);
    if (!block.isValid())
        return 1;
    const QRectF rect = m_document->documentLayout()->blockBoundingRect(block);
    double y = rect.top();
    // The middle of the line holding the position decides the page; without a laid-out line the
    // block's top is used.
    if (const QTextLayout *layout = block.layout(); layout && layout->lineCount() > 0) {
        const QTextLine line = layout->lineForTextPosition(position - block.position());
        if (line.isValid())
            y += line.y() + line.height() / 2;
    }
    const double pageHeight = ContentSize().height();
    // With 971-pixel pages, y = 1500 gives floor(1.54) + 1 = page 2; the result is kept between 1
    // and the page count.
    return qBound(1, int(std::floor(y / pageHeight)) + 1, qMax(1, PageCount()));
}

void TPaginator::PaintPage(QPainter &painter, int page) const
{
    const QSizeF content = ContentSize();
    const QMarginsF margins = m_layout.margins(QPageLayout::Millimeter);
    // A 600-dpi printer gives a scale of 6.25; the margins and the content below are then given in
    // document pixels.
    const double scale = painter.device()->logicalDpiX() / Dpi;
    painter.save();
    painter.scale(scale, scale);
    painter.translate(MmToPx(margins.left()), MmToPx(margins.top()));
    const QRectF area(QPointF(0, 0), content);
    // The decoration draws before the clip is set, so it may paint in the margins, and inside its
    // own save and restore so its painter changes do not reach the content.
    if (m_decoration) {
        painter.save();
        m_decoration(painter, page, area);
        painter.restore();
    }
    painter.setClipRect(area);
    // Page 3 of 971-pixel pages starts at y = 1942, which the translation moves up to the content
    // area's origin.
    const double top = (page - 1) * content.height();
    painter.translate(0, -top);
    QAbstractTextDocumentLayout::PaintContext context;
    // Blocks that merely touch the page's lower edge belong to the next page.
    context.clip = QRectF(0, top, content.width(), content.height() - 1);
    // Text without a colour of its own is drawn black whatever the application palette.
    context.palette.setColor(QPalette::Text, Qt::black);
    m_document->documentLayout()->draw(&painter, context);
    painter.restore();
}

bool TPaginator::PrintPages(QPagedPaintDevice &device, int from, int to, int copies, bool collate,
                            const std::function<void(int)> &progress) const
{
    // When from ends up past to, nothing is drawn, but the painter is still begun and ended.
    from = qMax(1, from);
    to = qMin(PageCount(), to);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Two copies of pages 1 and 2 give 1, 2, 1, 2 collated and 1, 1, 2, 2 otherwise.
    const int outer = collate ? copies : 1;
    const int inner = collate ? 1 : copies;
    bool first = true;
    for (int copy = 0; copy < outer; ++copy) {
        for (int page = from; page <= to; ++page) {
            for (int repeat = 0; repeat < inner; ++repeat) {
                // A new device page comes before every page but the first, so no blank page is
                // left at either end.
                if (!first)
                    device.newPage();
                first = false;
                PaintPage(painter, page);
            }
            // Called once per page in each outer copy: collated with two copies, it receives 1, 2,
            // 1, 2.
            if (progress)
                progress(page);
        }
    }
    // The result of end tells whether the device took the pages.
    return painter.end();
}

void DrawTextLine(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text,
                  const QFont &font)
{
    if (text.isEmpty())
        return;
    // Laid out on the document-pixel device so the font's metrics are those of document pixels,
    // not of the painter's device.
    QTextLayout layout(text, font, TPaginator::LayoutDevice());
    QTextOption option;
    option.setUseDesignMetrics(true);
    // One unwrapped line; its natural width, not the rect's, places it, so a line wider than rect
    // runs outside it.
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(rect.width());
    layout.endLayout();
    const double width = line.naturalTextWidth();
    double x = rect.left();
    // In a 200-pixel rect, an 80-pixel line centred starts 60 pixels in; with no horizontal flag
    // it starts at the left edge.
    if (alignment & Qt::AlignRight)
        x = rect.right() - width;
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - width) / 2;
    // Without a vertical flag the line's top sits at the rect's top.
    double y = rect.top();
    if (alignment & Qt::AlignBottom)
        y = rect.bottom() - line.height();
    else if (alignment & Qt::AlignVCenter)
        y = rect.top() + (rect.height() - line.height()) / 2;
    layout.draw(&painter, QPointF(x, y));
}
