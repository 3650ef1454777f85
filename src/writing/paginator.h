#pragma once
// TPaginator: lays a rich-text document out in pages and draws those pages
// on any paged device (the printer, the preview, a PDF writer).
//
// One layout serves every output: the document is laid out once, in document
// pixels (96 per inch) with design metrics, to the content area of the page
// (paper size less the margins); every device then draws the same pages
// scaled to its own resolution. So the page numbers worked out for the
// indexes, the pages the preview shows and the pages printed or written to
// PDF are always the same pages.
//
// Devices are used with their origin at the corner of the paper (QPrinter
// full page, PDF writer without margins): the paginator places the content
// area at the margins itself and hands the margins to the decoration.
//
// The document is not owned; it must outlive the paginator. Paginate sets
// the document's page size, layout paint device and root-frame margin.

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <functional>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QTextDocument;

// Draws one line of text in a font laid out for document pixels (a painter
// resolves a font set on it for its own device, which a scaled painter must
// not do), aligned in rect (left, right or centred; top, bottom or centred).
void DrawTextLine(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text,
                  const QFont &font);

class TPaginator {
public:
    // Draws what a page shows outside its content: called before the
    // content, with the painter in document pixels and its origin at the
    // top-left corner of the content area (of size area.size(); area.topLeft()
    // is the origin); page numbers from 1.
    using Decoration = std::function<void(QPainter &painter, int page, const QRectF &area)>;

    explicit TPaginator(QTextDocument *document);

    // Paper size, orientation and margins (in millimetres) of the pages.
    // A printer's full-page layout is taken in its standard mode: the
    // content area is always the paper less the margins.
    void SetPageLayout(const QPageLayout &layout)
    {
        m_layout = layout;
        m_layout.setMode(QPageLayout::StandardMode);
    }
    const QPageLayout &PageLayout() const { return m_layout; }
    void SetDecoration(Decoration decoration) { m_decoration = std::move(decoration); }

    // Lays the document out to the content area of the page layout.
    // Call again after the document or the page layout changed.
    void Paginate();
    // Stops laying the document out until the next Paginate: for building a
    // long document, which is otherwise laid out after every insertion.
    // Object handlers registered on the document's layout must be
    // registered again after Paginate (EmbeddedPicture::Register is).
    void SuspendLayout();

    QTextDocument *Document() const { return m_document; }
    int PageCount() const;
    // The content area in document pixels.
    QSizeF ContentSize() const;
    // The page (from 1) on which the text at a document position is laid
    // out; for the first position of a table, the page of its first row.
    int PageOfPosition(int position) const;

    // Draws page (from 1) on the painter's device: the painter's origin is
    // the corner of the paper; the device's resolution sets the scale.
    void PaintPage(QPainter &painter, int page) const;

    // Draws pages from..to (from 1, clamped to the document) on a paged
    // device, copies times (collated: each copy whole in turn; otherwise
    // each page copies times), starting a new page of the device between
    // pages. progress is told each page number once it is drawn. Gives false
    // when the device cannot be painted on (an unwritable file).
    bool PrintPages(QPagedPaintDevice &device, int from, int to, int copies = 1,
                    bool collate = true, const std::function<void(int)> &progress = {}) const;

    // Document pixels per inch.
    static constexpr double Dpi = 96.0;
    // Millimetres to document pixels.
    static double MmToPx(double mm) { return mm * Dpi / 25.4; }

    // A device of Dpi dots per inch on which documents are laid out; shared.
    static QPaintDevice *LayoutDevice();

private:
    QTextDocument *m_document;
    QPageLayout m_layout;
    Decoration m_decoration;
    bool m_suspended = false;
};
