/*
 * Builds a printed report of a plan into one QTextDocument laid out by a TPaginator. It holds a
 * cover from the company record, the chapter rows, an optional review annex, contents and figure
 * indexes with dot leaders and page numbers, and a per-page header and footer drawn by
 * DrawDecoration. Build runs the steps in a fixed order, because each pagination, page break or
 * inserted line moves what follows. Headings carry HeadingEntryProperty, the index of their
 * contents entry, so locateEntries can find their positions again after every change. Navigation
 * turns the contents and the index lines into PDF bookmarks and links.
 */
#include "reportdocument.h"

#include "embeddedpicture.h"
#include "chapteroutline.h"
#include "documentcodec.h"
#include "embeddedrefresh.h"
#include "errors.h"
#include "planresources.h"
#include "statusreport.h"
#include "reviewannex.h"
#include "tablesnapshot.h"
#include "tablestyle.h"
#include "tdtm.h"
#include "tquery.h"
#include "ttablasmgr.h"
#include "plansettings.h"
#include "reporttables.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <cmath>
#include <vector>

namespace {

// Indent tab stops of the index lines, in document pixels.
constexpr double kIndentTab = 24;
// Gap between the content area and the decoration above and below it.
constexpr double kDecorationGap = 8;
// Widest logo on the cover, in pixels.
constexpr int kLogoMaxWidth = 500;

// One tab per indent level; Navigation counts these leading tabs back into bookmark levels.
QString tabs(int count)
{
    return QString(count, u'\t');
}

} // namespace

// The paginator lays out m_document; undo is off since generated text needs no history, and the
// decoration callback draws the header and footer on each page.
TReport::TReport(Tdtm &dtm, TTablasMgr &tables)
    : m_dtm(dtm), m_tablesMgr(tables), m_paginator(&m_document), m_sheet(DefaultStyleSheet())
{
    EmbeddedPicture::Register(&m_document);
    m_document.setUndoRedoEnabled(false);
    m_paginator.SetDecoration([this](QPainter &painter, int page, const QRectF &area) {
        DrawDecoration(painter, page, area);
    });
}

TReport::~TReport() = default;

// The order of TextStyles is meaningful: applyFonts maps the Font row with IdFont n to entry n−1,
// so each row selects a style by its place in this list.
TTextStyleSheet TReport::DefaultStyleSheet()
{
    TTextStyleSheet sheet;
    sheet.TextStyles.clear();
    const auto arial = [](int size, bool bold = false, bool italic = false) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(size);
        font.setBold(bold);
        font.setItalic(italic);
        return font;
    };
    sheet.TextStyles = {
        {QStringLiteral("Defecto"), arial(10), Qt::black},
        {QStringLiteral("Titulos"), arial(16, true), Qt::black},
        {QStringLiteral("Subtitulo1"), arial(14, true), Qt::black},
        {QStringLiteral("Subtitulo2"), arial(12, true, true), Qt::black},
        {QStringLiteral("Indice"), arial(10), Qt::black},
        {QStringLiteral("Encabezado y pie"), arial(8), Qt::black},
        {QStringLiteral("Tabla"), QFont(QStringLiteral("Bradley Hand ITC"), 8), Qt::black},
    };
    sheet.ParaStyles = {
        {QStringLiteral("Paragraph Style"), Qt::AlignLeft, false},
        {QStringLiteral("Centered"), Qt::AlignHCenter, false},
        {QStringLiteral("Derecha"), Qt::AlignRight, false},
        {QStringLiteral("Izquierda"), Qt::AlignLeft, true},
        {QStringLiteral("Indice cap"), Qt::AlignLeft, false},
        {QStringLiteral("Header Footer"), Qt::AlignLeft, false},
    };
    return sheet;
}

// A negative progress changes only the text; the text also goes to the m_state callback when one
// is set.
void TReport::state(const QString &text, int progress)
{
    if (m_status) {
        m_status->SetStatusText(text);
        if (progress >= 0)
            m_status->SetProgress(progress);
    }
    if (m_state)
        m_state(text);
}

// With no status report a do-nothing one is used. On any exception progress and busy are reset
// before it is rethrown, so the caller's status never stays busy.
void TReport::Build(const QPageLayout &paper)
{
    IStatusReport &status = m_status ? *m_status : IStatusReport::none();
    status.SetBusy(true);
    try {
        // Generating the report: the status text, then the plan's data.
        state(QStringLiteral("Generando informe..."), 20);
        readPlan();
        QPageLayout layout = paper;
        layout.setUnits(QPageLayout::Millimeter);
        // Zero minimum margins let the plan's margins, down to zero, be accepted: QPageLayout
        // refuses margins below its minimum.
        layout.setMinimumMargins(QMarginsF());
        layout.setMargins(m_plan.Margins);
        m_paginator.SetPageLayout(layout);
        m_document.clear();
        m_contents.clear();
        m_indexLinks.clear();
        m_tables.clear();
        m_charts.clear();
        applyFonts();
        m_document.setDefaultFont(m_sheet.TextStyles.at(tsDefecto).Font);

        m_paginator.SuspendLayout();
        QTextCursor cursor(&m_document);
        // One edit: the document is laid out once, not after every insertion.
        cursor.beginEditBlock();
        addCover(cursor);
        // The last cover block; with the contents first, they are inserted after it once the
        // chapters exist.
        const int coverEnd = cursor.block().blockNumber();
        addChapters(cursor);
        addReviewAnnex(cursor);
        cursor.endEditBlock();
        // Progress 30 and 40 are reported back to back.
        status.SetProgress(30);
        // The embedded objects, regenerated and made ready for paper.
        status.SetProgress(40);
        collectObjects();
        // The contents before the first chapter: its lines first with no
        // page, numbered once the pages are known (they keep their lines).
        if (m_plan.Contents && m_plan.ContentsFirst) {
            QTextCursor contents(m_document.findBlockByNumber(coverEnd));
            contents.movePosition(QTextCursor::EndOfBlock);
            contents.beginEditBlock();
            addContents(contents);
            contents.endEditBlock();
        }
        // First pagination, then the page breaks that keep headings with
        // their text and table titles with their first rows.
        status.SetProgress(60);
        // keepTogether needs a laid-out document to see where pages end; locateEntries then reads
        // heading, table and chart positions after the breaks it added.
        m_paginator.Paginate();
        keepTogether();
        locateEntries();
        if (m_plan.Contents && m_plan.ContentsFirst) {
            numberContentsAtStart();
            // The page numbers' lengths moved what follows them.
            locateEntries();
        }
        // The indexes at the end are built only now, so their page numbers come from the paginated
        // document; the decoration documents are loaded before the final pagination.
        cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock();
        addIndexes(cursor);
        cursor.endEditBlock();
        loadDecorationDocuments();
        m_paginator.Paginate();
    } catch (...) {
        status.SetProgress(100);
        status.SetBusy(false);
        throw;
    }
    // After success "Listo" is shown and the progress bar is reset to 0.
    status.SetProgress(100);
    status.SetBusy(false);
    if (m_state)
        m_state(QStringLiteral("Listo"));
    if (m_status) {
        m_status->SetStatusText(QStringLiteral("Listo"));
        m_status->SetProgress(0);
    }
}

// The company table must be open and have a row, otherwise an EDatabaseError stops the build.
// m_plan is reset first, so no value from a previous build survives.
void TReport::readPlan()
{
    const TDataSet &empresa = m_dtm.tblEmpresa;
    if (!empresa.Active() || empresa.IsEmpty())
        throw EDatabaseError(QStringLiteral("El plan no tiene datos de la empresa"));
    const auto text = [&](const char16_t *name) { return empresa.FieldByName(name)->asString(); };
    const auto number = [&](const char16_t *name) { return int(empresa.FieldByName(name)->asInteger()); };
    m_plan = TReportPlan();
    m_plan.Title = text(u"Título");
    m_plan.Description = text(u"Descripción");
    m_plan.Company = text(u"Nombre");
    m_plan.City = text(u"Ciudad");
    m_plan.Author = text(u"Autor");
    // Clamped so monthName always gets a valid month: 0 gives 1 and 14 gives 12.
    m_plan.Month = qBound(1, number(u"Mes"), 12);
    m_plan.Year = number(u"Año");
    m_plan.Logo = empresa.FieldByName(u"Logotipo")->asBlob();
    m_plan.LogoExt = text(u"LogotipoExt");
    // Margins: millimetres, never negative.
    m_plan.Margins = QMarginsF(qMax(0, number(u"MarIzq")), qMax(0, number(u"MarSup")),
                               qMax(0, number(u"MarDer")), qMax(0, number(u"MarInf")));
    m_plan.Contents = empresa.FieldByName(u"Indice")->asBoolean();
    m_plan.Figures = empresa.FieldByName(u"Figuras")->asBoolean();
    m_plan.AutoHeader = empresa.FieldByName(u"AutoEnc")->asBoolean();
    m_plan.ContentsFirst = PlanSettings::flag(m_dtm.adocMain, QString::fromLatin1(PlanSettings::kReportContentsFirst));
    m_plan.SkipEmptyChapters =
        PlanSettings::flag(m_dtm.adocMain, QString::fromLatin1(PlanSettings::kReportSkipEmptyChapters));
    m_plan.Header = empresa.FieldByName(u"Encabezado")->asBlob();
    m_plan.Footer = empresa.FieldByName(u"Pie")->asBlob();
}

// Starts again from the defaults on each build, so fonts from an earlier build do not linger. Rows
// whose IdFont falls outside the list are skipped. An empty name or a size of 0 or less keeps the
// default, and an invalid colour becomes black. The four style flags are always taken from the
// row.
void TReport::applyFonts()
{
    m_sheet = DefaultStyleSheet();
    TQuery fonts(&m_dtm.adocMain);
    fonts.setSQL(QStringLiteral("SELECT * FROM \"Font\" ORDER BY \"IdFont\""));
    fonts.open();
    for (fonts.first(); !fonts.eof(); fonts.next()) {
        const int index = int(fonts.asInteger(u"IdFont")) - 1;
        if (index < 0 || index >= m_sheet.TextStyles.size())
            continue;
        TTextStyle &style = m_sheet.TextStyles[index];
        const QString name = fonts.asString(u"Name");
        if (!name.isEmpty())
            style.Font.setFamily(name);
        if (const int size = int(fonts.asInteger(u"Size")); size > 0)
            style.Font.setPointSize(size);
        style.Color = WinColorToQColor(qint32(fonts.asInteger(u"Color")));
        if (!style.Color.isValid())
            style.Color = Qt::black;
        style.Font.setBold(fonts.asInteger(u"Bold") != 0);
        style.Font.setItalic(fonts.asInteger(u"Italic") != 0);
        style.Font.setUnderline(fonts.asInteger(u"Underline") != 0);
        style.Font.setStrikeOut(fonts.asInteger(u"StrikeOut") != 0);
    }
}

// Layout: 13 empty lines, the logo after one more, 5 empty lines, the title, 2 empty lines, one
// line per description paragraph, 3 empty lines, then month and year. The first line reuses the
// document's current block instead of inserting one, so the cover starts on the first block;
// setBlockCharFormat gives empty lines their style's height.
void TReport::addCover(QTextCursor &cursor)
{
    const QTextBlockFormat centred = m_sheet.BlockFormat(psCentered);
    bool first = true;
    const auto line = [&](const QString &text, int textStyle) {
        if (first)
            cursor.setBlockFormat(centred);
        else
            cursor.insertBlock(centred, m_sheet.CharFormat(textStyle));
        first = false;
        cursor.setBlockCharFormat(m_sheet.CharFormat(textStyle));
        cursor.insertText(text, m_sheet.CharFormat(textStyle));
    };
    const auto emptyLines = [&](int count) {
        for (int i = 0; i < count; ++i)
            line(QString(), tsDefecto);
    };
    emptyLines(13);
    // The logo, at most 500 pixels wide; none when it cannot be read.
    QImage logo;
    const QByteArray logoBytes = PlanResources::SafeImageBytes(m_plan.Logo);
    if (!logoBytes.isEmpty()) {
        // The stored extension is trimmed, its dot removed and uppercased (".png " becomes "PNG");
        // without one, or when that format fails, Qt detects the format from the bytes.
        QString format = m_plan.LogoExt.trimmed();
        if (format.startsWith(u'.'))
            format.remove(0, 1);
        if (format.isEmpty() || !logo.loadFromData(logoBytes, format.toUpper().toLatin1().constData()))
            logo.loadFromData(logoBytes);
    }
    if (!logo.isNull()) {
        line(QString(), tsDefecto);
        QSizeF size;
        // Only logos wider than 500 get a size, height scaled in 64 bits: 1000×400 becomes
        // 500×200; narrower logos pass an empty size.
        if (logo.width() > kLogoMaxWidth)
            size = QSizeF(kLogoMaxWidth, (qint64(logo.height()) * kLogoMaxWidth) / logo.width());
        if (!EmbeddedPicture::InsertBitmap(cursor, logoBytes, QStringLiteral("Logo"), size)) {
            // Bytes Qt reads only under their stored format: keep them as PNG.
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            logo.save(&buffer, "PNG");
            EmbeddedPicture::InsertBitmap(cursor, png, QStringLiteral("Logo"), size);
        }
    }
    emptyLines(5);
    line(m_plan.Title, tsTitulos);
    emptyLines(2);
    const QStringList paragraphs = m_plan.Description.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString &paragraph : paragraphs)
        line(paragraph, tsDefecto);
    emptyLines(3);
    // The month name of the default locale, with its first letter made upper case.
    QString month = QLocale().monthName(m_plan.Month, QLocale::LongFormat);
    if (!month.isEmpty())
        month[0] = month.at(0).toUpper();
    line(month + u' ' + QString::number(m_plan.Year), tsDefecto);
}

namespace {

// Always inserts a new block, unlike the cover's first line; an empty text still leaves a block
// carrying the character format, so it has that style's height.
void appendLine(QTextCursor &cursor, const TTextStyleSheet &sheet, const QString &text, int textStyle,
                int paraStyle, bool newPage = false)
{
    QTextBlockFormat block = sheet.BlockFormat(paraStyle);
    if (newPage)
        block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    const QTextCharFormat chars = sheet.CharFormat(textStyle);
    cursor.insertBlock(block, chars);
    if (!text.isEmpty())
        cursor.insertText(text, chars);
}

} // namespace

static bool decodeDocument(const QByteArray &bytes, QTextDocument *document);

namespace {

// A chapter record and its decoded body.
struct ChapterRecord {
    // A sub or subSub of 0 means that level is absent: 3/0/0 is a chapter, 3/2/0 a subchapter.
    int chapter = 0, sub = 0, subSub = 0;
    QString title;
    std::unique_ptr<QTextDocument> body; // null when empty or unreadable
};

// Whether a decoded body holds anything to print: text, a picture or a
// table.
bool hasContent(const QTextDocument *body)
{
    // Any child frame, such as a table, counts as content; whitespace-only text does not; an
    // object replacement character, which stands for an embedded object, does.
    if (!body)
        return false;
    if (!body->rootFrame()->childFrames().isEmpty())
        return true;
    const QString text = body->toPlainText();
    return !text.trimmed().isEmpty() || text.contains(QChar::ObjectReplacementCharacter);
}

} // namespace

// All rows are read before anything is inserted, because deciding whether a chapter prints looks
// ahead at the chapters under it. Rows come sorted by their three numbers, so a chapter's
// descendants follow it directly.
void TReport::addChapters(QTextCursor &cursor)
{
    TQuery query(&m_dtm.adocMain);
    query.setSQL(QStringLiteral(
        "SELECT \"Capítulo\", \"SubCapítulo\", \"SubSubCapítulo\", \"Título\", \"TextoRVF\" "
        "FROM \"Capítulo\" ORDER BY \"Capítulo\", \"SubCapítulo\", \"SubSubCapítulo\""));
    query.open();
    std::vector<ChapterRecord> records;
    for (query.first(); !query.eof(); query.next()) {
        ChapterRecord record;
        record.chapter = int(query.asInteger(u"Capítulo"));
        record.sub = int(query.asInteger(u"SubCapítulo"));
        record.subSub = int(query.asInteger(u"SubSubCapítulo"));
        // The title is cut to ChapterOutline::TitleSize characters.
        record.title = query.asString(u"Título").left(ChapterOutline::TitleSize);
        // A body that cannot be read is an error of the report naming the
        // chapter, never a chapter silently left empty.
        const QByteArray bytes = query.value(u"TextoRVF").toByteArray();
        if (!bytes.isEmpty()) {
            auto body = std::make_unique<QTextDocument>();
            EmbeddedPicture::Register(body.get());
            try {
                DocumentCodec::Decode(bytes, body.get());
            } catch (const EDocumentFormat &e) {
                throw EDocumentFormat(QStringLiteral("El texto del capítulo %1 «%2» no puede leerse: %3")
                                          .arg(Tdtm::ChapterNumberText(record.chapter, record.sub, record.subSub),
                                               record.title, e.message()));
            }
            // Figure fields print as the plain text of their figure (the
            // current one when objects are refreshed).
            if (m_refresh)
                RefreshFigureFields(body.get(), m_tablesMgr);
            FlattenFigureFields(body.get());
            if (!body->isEmpty())
                record.body = std::move(body);
        }
        records.push_back(std::move(record));
    }
    // With "Omitir capítulos sin texto": a chapter is left out when neither
    // it nor any chapter under it has text.
    const auto printed = [&](size_t i) {
        if (!m_plan.SkipEmptyChapters)
            return true;
        const ChapterRecord &r = records[i];
        for (size_t j = i; j < records.size(); ++j) {
            const ChapterRecord &s = records[j];
            const bool under = s.chapter == r.chapter && (r.sub == 0 || (s.sub == r.sub && (r.subSub == 0 || s.subSub == r.subSub)));
            if (!under)
                break;
            if (hasContent(s.body.get()))
                return true;
        }
        return false;
    };
    // The last printed chapter number. A new number breaks the page, so the first chapter always
    // starts one unless it is numbered 0. A chapter whose own row was skipped still breaks at its
    // first printed subchapter.
    int previous = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (!printed(i))
            continue;
        const ChapterRecord &r = records[i];
        // Number, indent and text style by the chapter's level.
        QString number = QString::number(r.chapter);
        int textStyle = tsTitulos;
        int indent = 0;
        if (r.sub != 0) {
            number += u'.' + QString::number(r.sub);
            appendLine(cursor, m_sheet, QString(), tsDefecto, psNormal);
            indent = 1;
            textStyle = tsSubtitulo1;
        }
        if (r.subSub != 0) {
            number += u'.' + QString::number(r.subSub);
            indent += 1;
            textStyle = tsSubtitulo2;
        }
        // The heading, marked with its level and its contents entry; a new
        // level-1 chapter starts a new page.
        appendLine(cursor, m_sheet, number + u' ' + r.title, textStyle, psNormal, r.chapter != previous);
        QTextBlockFormat mark;
        mark.setHeadingLevel(indent + 1);
        // The property holds the index of the entry appended just below, linking the block to it
        // for locateEntries and keepTogetherPass.
        mark.setProperty(HeadingEntryProperty, int(m_contents.size()));
        cursor.mergeBlockFormat(mark);
        m_contents.append({tabs(indent) + r.title, cursor.block().position(), 0});
        appendLine(cursor, m_sheet, QString(), tsDefecto, psNormal);
        if (r.body) {
            cursor.movePosition(QTextCursor::End);
            // The body's pictures are copied into the report first, so the inserted fragment's
            // images resolve in m_document.
            PlanResources::CopyPictures(*r.body, &m_document);
            cursor.insertFragment(QTextDocumentFragment(r.body.get()));
            cursor.movePosition(QTextCursor::End);
        }
        previous = r.chapter;
    }
}

void TReport::addReviewAnnex(QTextCursor &cursor)
{
    // The annex heading is the block right after this one; nothing is marked when the annex is not
    // appended.
    const int before = cursor.block().blockNumber();
    if (!ReviewAnnex::AppendIfWanted(cursor, m_tablesMgr, m_dtm.adocMain, m_sheet.CharFormat(tsTitulos),
                                     m_sheet.CharFormat(tsDefecto), m_sheet.BlockFormat(psLeft)))
        return;
    // The annex's heading is the first block it added: a level-1 entry of
    // the contents and of the PDF outline, like a chapter's.
    const QTextBlock heading = m_document.findBlockByNumber(before + 1);
    QTextBlockFormat mark;
    mark.setHeadingLevel(1);
    mark.setProperty(HeadingEntryProperty, int(m_contents.size()));
    QTextCursor(heading).mergeBlockFormat(mark);
    m_contents.append({heading.text(), heading.position(), 0});
}

// With a refresh callback the objects are regenerated and the table and chart lists filled by it;
// otherwise stored snapshots are expanded. Either way the financial tables are then prepared for
// the content width, and positions are read afresh.
void TReport::collectObjects()
{
    if (m_refresh) {
        m_refresh(&m_document, m_tables, m_charts);
    } else {
        // Printed tables are real tables: they break across pages.
        TableSnapshot::ExpandToTables(&m_document);
    }
    ReportTables::PrepareReportTables(&m_document, m_tablesMgr, m_paginator.ContentSize().width());
    locateEntries();
}

// Entries whose index is out of range are ignored; the table and chart lists are rebuilt entirely,
// not adjusted.
void TReport::locateEntries()
{
    // Headings by their marks; tables and charts listed afresh: anything
    // inserted since (grown tables, unit lines, the contents) has moved them.
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (!format.hasProperty(HeadingEntryProperty))
            continue;
        const int entry = format.intProperty(HeadingEntryProperty);
        if (entry >= 0 && entry < m_contents.size())
            m_contents[entry].Position = block.position();
    }
    ListEmbeddedObjects(&m_document, m_tablesMgr, m_tables, m_charts);
}

// Each pass adds at most one page break and is followed by a new pagination, which the next pass
// reads; it stops at the first pass that changes nothing.
void TReport::keepTogether()
{
    // One fix at a time, the first in the document: every fix moves what
    // follows it. A document has few such places; the bound is a guard.
    for (int pass = 0; pass < 200 && keepTogetherPass(); ++pass)
        m_paginator.Paginate();
}

// The earliest problem is fixed first: a table or row before the first split heading, then that
// heading. Returns true when a break was added.
bool TReport::keepTogetherPass()
{
    const double pageHeight = m_paginator.ContentSize().height();
    QAbstractTextDocumentLayout *layout = m_document.documentLayout();
    // Something already within the first lines of its page gains nothing
    // by starting a new one.
    const auto nearPageTop = [&](double y) { return std::fmod(y, pageHeight) < 40; };
    const auto page = [&](int position) { return m_paginator.PageOfPosition(position); };

    // A heading must share its page with the first two lines that follow.
    int headingAt = -1;
    // Headings already breaking or near the page top are skipped. For the others, up to two text
    // lines of the following non-empty blocks are counted, stopping at the next heading. last is
    // where the last counted line starts; if it falls on another page, the heading gets a break.
    for (QTextBlock block = m_document.begin(); block.isValid() && headingAt < 0; block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (!format.hasProperty(HeadingEntryProperty)
            || (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            || nearPageTop(layout->blockBoundingRect(block).top()))
            continue;
        int lines = 0;
        int last = -1;
        for (QTextBlock next = block.next(); next.isValid() && lines < 2; next = next.next()) {
            if (next.blockFormat().hasProperty(HeadingEntryProperty))
                break;
            if (next.text().trimmed().isEmpty())
                continue;
            const QTextLayout *text = next.layout();
            for (int i = 0; text && i < text->lineCount() && lines < 2; ++i, ++lines)
                last = next.position() + text->lineAt(i).textStart();
        }
        if (last >= 0 && page(last) != page(block.position()))
            headingAt = block.position();
    }
    // A table's title must share its page with the header and two body
    // rows; a table shorter than a page is kept whole; the last row (the
    // table's total) never starts a page alone: the row before it goes
    // along, under the repeated header.
    QTextTable *tableToMove = nullptr;
    QTextBlock rowToMove;
    for (QTextTable *table : ReportTables::FinancialTables(&m_document)) {
        // Tables past the split heading are not examined, so a fix further down never comes before
        // it.
        if (headingAt >= 0 && table->firstPosition() > headingAt)
            break;
        const QTextTableFormat format = table->format();
        const QRectF rect = layout->frameBoundingRect(table);
        if ((format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) || nearPageTop(rect.top()))
            continue;
        const int rows = table->rows();
        const int header = format.headerRowCount();
        // The second body row is row header+1, or the last row of a shorter table. Example: one
        // header row of five rows checks row 2. A table that fits on one page yet ends on another
        // is moved whole.
        const int first = page(table->cellAt(0, 0).firstPosition());
        const int secondBody = page(table->cellAt(qMin(rows - 1, header + 1), 0).firstPosition());
        const int lastRow = page(table->cellAt(rows - 1, 0).firstPosition());
        if (secondBody != first || (lastRow != first && rect.height() <= pageHeight)) {
            tableToMove = table;
            break;
        }
        // With at least three body rows, a last row that starts a page alone brings the row before
        // it along, unless that row already breaks.
        if (rows - header >= 3) {
            const QTextBlock beforeLast = table->cellAt(rows - 2, 0).firstCursorPosition().block();
            if (lastRow != page(beforeLast.position())
                && !(beforeLast.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) {
                rowToMove = beforeLast;
                break;
            }
        }
    }
    if (tableToMove) {
        QTextTableFormat format = tableToMove->format();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        tableToMove->setFormat(format);
        return true;
    }
    if (rowToMove.isValid()) {
        // A block of a cell that starts a new page takes its whole row there.
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(rowToMove).mergeBlockFormat(format);
        return true;
    }
    if (headingAt >= 0) {
        QTextCursor cursor(m_document.findBlock(headingAt));
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.mergeBlockFormat(format);
        return true;
    }
    return false;
}

// Page numbers taken from the current pagination, so they are only as current as the last
// Paginate.
void TReport::assignPages(QList<TReportEntry> &entries) const
{
    for (TReportEntry &entry : entries)
        entry.Page = m_paginator.PageOfPosition(entry.Position);
}

// Returns only the dots. It measures the page number, one dot (averaged over 40), and the text
// plus its space. The text is measured on a line narrowed by the number and four dots, so a
// wrapping title yields its last line's width. Example: width 600, number 12, text 300, dot 3 give
// (600−12−300)/3 = 96, minus 2, so 94 dots. A zero dot width or a negative count gives none.
QString TReport::indexLine(const QString &text, int page) const
{
    // The number is pushed to the right edge by the right tab stop; the gap
    // before it is filled with dots, measured on the layout the document
    // gets, so that the leader ends just before the number.
    const QFont font = m_sheet.TextStyles.at(tsIndice).Font;
    const double width = m_paginator.ContentSize().width();
    const auto measure = [&](const QString &s, double lineWidth) {
        QTextLayout layout(s, font, TPaginator::LayoutDevice());
        QTextOption option;
        option.setUseDesignMetrics(true);
        option.setWrapMode(QTextOption::WordWrap);
        // The same left tabs as indexBlockFormat, so an indented entry measures as it will be laid
        // out.
        option.setTabs({QTextOption::Tab(kIndentTab, QTextOption::LeftTab),
                        QTextOption::Tab(2 * kIndentTab, QTextOption::LeftTab)});
        layout.setTextOption(option);
        layout.beginLayout();
        double last = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            last = line.naturalTextWidth();
        }
        layout.endLayout();
        return last;
    };
    const QString number = QString::number(page);
    const double numberWidth = measure(number, width);
    const double dot = measure(QString(40, u'.'), width) / 40;
    const double textWidth = measure(text + u' ', width - numberWidth - 4 * dot);
    const int dots = dot > 0 ? int(std::floor((width - numberWidth - textWidth) / dot)) - 2 : 0;
    return QString(qMax(0, dots), u'.');
}

namespace {

// The blocks format of the index lines: indent tabs, and the right tab stop
// at the right edge of the text area.
QTextBlockFormat indexBlockFormat(const TTextStyleSheet &sheet, double width)
{
    // The right tab stop at the full content width puts every page number flush with the right
    // edge.
    QTextBlockFormat block = sheet.BlockFormat(psIndiceCap);
    block.setTabPositions({QTextOption::Tab(kIndentTab, QTextOption::LeftTab),
                           QTextOption::Tab(2 * kIndentTab, QTextOption::LeftTab),
                           QTextOption::Tab(width, QTextOption::RightTab)});
    return block;
}

} // namespace

// An entry with page 0 prints "0" with a leader sized for it; with the contents first,
// numberContentsAtStart replaces these lines later.
void TReport::insertIndexLine(QTextCursor &cursor, const TReportEntry &entry)
{
    // Text, the dot leader (marked, for the RTF), a tab and the page.
    const QTextCharFormat chars = m_sheet.CharFormat(tsIndice);
    QTextCharFormat leader = chars;
    leader.setProperty(DotLeaderProperty, true);
    cursor.insertText(entry.Text + u' ', chars);
    cursor.insertText(indexLine(entry.Text, entry.Page), leader);
    cursor.insertText(u'\t' + QString::number(entry.Page), chars);
}

// Each line becomes a link from its block number to a cursor at the entry. A QTextCursor follows
// later edits, so the target stays on the heading or object when text is inserted before it.
void TReport::addIndexLines(QTextCursor &cursor, QList<TReportEntry> &entries)
{
    assignPages(entries);
    const QTextBlockFormat block = indexBlockFormat(m_sheet, m_paginator.ContentSize().width());
    const QTextCharFormat chars = m_sheet.CharFormat(tsIndice);
    for (const TReportEntry &entry : entries) {
        cursor.insertBlock(block, chars);
        insertIndexLine(cursor, entry);
        QTextCursor target(&m_document);
        target.setPosition(entry.Position);
        m_indexLinks.append({cursor.block().blockNumber(), target});
    }
}

// The page-breaking title and an empty line come first; m_contentsFirstBlock is the block of the
// first entry line. With the contents first, placeholder lines are written, one per entry, which
// numberContentsAtStart rewrites by block number.
void TReport::addContents(QTextCursor &cursor)
{
    appendLine(cursor, m_sheet, QStringLiteral("INDICE DE CONTENIDOS"), tsTitulos, psLeft, true);
    appendLine(cursor, m_sheet, QString(), tsDefecto, psNormal);
    m_contentsFirstBlock = cursor.block().blockNumber() + 1;
    // With the contents first its pages are not known yet: the lines are
    // numbered once the document is laid out (numberContentsAtStart).
    if (m_plan.ContentsFirst) {
        QList<TReportEntry> unnumbered = m_contents;
        for (TReportEntry &entry : unnumbered)
            entry.Position = 0;
        const QTextBlockFormat block = indexBlockFormat(m_sheet, m_paginator.ContentSize().width());
        const QTextCharFormat chars = m_sheet.CharFormat(tsIndice);
        for (TReportEntry entry : unnumbered) {
            entry.Page = 0;
            cursor.insertBlock(block, chars);
            insertIndexLine(cursor, entry);
        }
    } else {
        addIndexLines(cursor, m_contents);
    }
}

// Positions come from the preceding locateEntries. Each placeholder block keeps its format while
// its text is replaced; a missing block ends the loop. The links are made before the edit, and
// their cursors follow the changed lengths.
void TReport::numberContentsAtStart()
{
    assignPages(m_contents);
    for (int i = 0; i < m_contents.size(); ++i) {
        QTextCursor target(&m_document);
        target.setPosition(m_contents.at(i).Position);
        m_indexLinks.append({m_contentsFirstBlock + i, target});
    }
    QTextCursor cursor(&m_document);
    cursor.beginEditBlock();
    for (int i = 0; i < m_contents.size(); ++i) {
        const QTextBlock block = m_document.findBlockByNumber(m_contentsFirstBlock + i);
        if (!block.isValid())
            break;
        cursor.setPosition(block.position());
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        insertIndexLine(cursor, m_contents.at(i));
    }
    cursor.endEditBlock();
}

// The contents go here only when they were not placed first. The figure index lists the tables,
// then the charts, from the lists of the last locateEntries.
void TReport::addIndexes(QTextCursor &cursor)
{
    cursor.movePosition(QTextCursor::End);
    if (m_plan.Contents && !m_plan.ContentsFirst) {
        state(QStringLiteral("Generando informe..."), 70);
        addContents(cursor);
    }
    if (m_plan.Figures) {
        if (m_status)
            m_status->SetProgress(80);
        appendLine(cursor, m_sheet, QStringLiteral("INDICE DE FIGURAS"), tsTitulos, psLeft, true);
        appendLine(cursor, m_sheet, QString(), tsDefecto, psNormal);
        appendLine(cursor, m_sheet, QStringLiteral("TABLAS"), tsSubtitulo2, psLeft);
        appendLine(cursor, m_sheet, QString(), tsDefecto, psNormal);
        if (m_status)
            m_status->SetProgress(90);
        addIndexLines(cursor, m_tables);
        appendLine(cursor, m_sheet, QString(), tsDefecto, psNormal);
        appendLine(cursor, m_sheet, QStringLiteral("GRAFICOS"), tsSubtitulo2, psLeft);
        appendLine(cursor, m_sheet, QString(), tsDefecto, psNormal);
        addIndexLines(cursor, m_charts);
    }
}

// Positions are converted to a page and a height from that page's top. Example: page height 1000
// and a block top of 2350 on page 3 give 350. Bookmarks drop the leading tabs and use their count
// plus one as the level; links cover the full width and height of their index line. Index lines
// whose block no longer exists are skipped.
TPdfNavigation TReport::Navigation() const
{
    TPdfNavigation navigation;
    const QAbstractTextDocumentLayout *layout = m_document.documentLayout();
    const QSizeF content = m_paginator.ContentSize();
    // The page of a position and its height on that page.
    const auto place = [&](int position, int &page) {
        page = m_paginator.PageOfPosition(position);
        return layout->blockBoundingRect(m_document.findBlock(position)).top() - (page - 1) * content.height();
    };
    for (const TReportEntry &entry : m_contents) {
        TPdfNavigation::Bookmark bookmark;
        int level = 0;
        while (level < entry.Text.size() && entry.Text.at(level) == u'\t')
            ++level;
        bookmark.Title = entry.Text.mid(level);
        bookmark.Level = level + 1;
        bookmark.Y = place(entry.Position, bookmark.Page);
        navigation.Outline.append(bookmark);
    }
    for (const auto &[blockNumber, target] : m_indexLinks) {
        const QTextBlock block = m_document.findBlockByNumber(blockNumber);
        if (!block.isValid())
            continue;
        TPdfNavigation::Link link;
        const double top = place(block.position(), link.Page);
        link.Area = QRectF(0, top, content.width(), layout->blockBoundingRect(block).height());
        link.TargetY = place(target.position(), link.TargetPage);
        navigation.Links.append(link);
    }
    return navigation;
}

// The first page, the cover, gets no decoration. Otherwise one line of the header style sits a gap
// above and below the content area, and the page number is always drawn at the right of the line
// below.
void TReport::DrawDecoration(QPainter &painter, int page, const QRectF &area) const
{
    if (page < 2)
        return;
    const TTextStyle &style = m_sheet.TextStyles.at(tsEncabezado);
    const QFont &font = style.Font;
    painter.setPen(style.Color);
    const QFontMetricsF metrics(font, TPaginator::LayoutDevice());
    const double lineHeight = metrics.height();
    const auto drawText = [&](const QRectF &rect, Qt::Alignment alignment, const QString &text) {
        DrawTextLine(painter, rect, alignment, text, font);
    };
    const QRectF above(area.left(), area.top() - kDecorationGap - lineHeight, area.width(), lineHeight);
    const QRectF below(area.left(), area.bottom() + kDecorationGap, area.width(), lineHeight);
    // Automatic mode: title left and company right above, city left below, and grey rules halfway
    // through each gap; the pen is reset for the page number.
    if (m_plan.AutoHeader) {
        drawText(above, Qt::AlignLeft | Qt::AlignBottom, m_plan.Title);
        drawText(above, Qt::AlignRight | Qt::AlignBottom, m_plan.Company);
        drawText(below, Qt::AlignLeft | Qt::AlignTop, m_plan.City);
        // Thin rules between the decoration and the text.
        painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.5));
        painter.drawLine(QPointF(area.left(), area.top() - kDecorationGap / 2),
                         QPointF(area.right(), area.top() - kDecorationGap / 2));
        painter.drawLine(QPointF(area.left(), area.bottom() + kDecorationGap / 2),
                         QPointF(area.right(), area.bottom() + kDecorationGap / 2));
        painter.setPen(style.Color);
    } else {
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::black);
        // Stored documents: the header is drawn so it ends half a gap above the area, and the
        // footer starts half a gap below it.
        if (m_header && !m_header->isEmpty()) {
            // The header ends just above the text area.
            const double height = m_header->size().height();
            painter.save();
            painter.translate(area.left(), area.top() - kDecorationGap / 2 - height);
            m_header->documentLayout()->draw(&painter, context);
            painter.restore();
        }
        if (m_footer && !m_footer->isEmpty()) {
            painter.save();
            painter.translate(area.left(), area.bottom() + kDecorationGap / 2);
            // The page number keeps the right end of the footer's first line.
            m_footer->setTextWidth(area.width() - metrics.horizontalAdvance(QStringLiteral("0000")));
            m_footer->documentLayout()->draw(&painter, context);
            painter.restore();
        }
    }
    drawText(below, Qt::AlignRight | Qt::AlignTop, QString::number(page));
}

void ListEmbeddedObjects(const QTextDocument *document, const TTablasMgr &tables,
                         QList<TReportEntry> &tableEntries, QList<TReportEntry> &chartEntries)
{
    tableEntries.clear();
    chartEntries.clear();
    // The name made for id 0 with its last character cut, leaving the part before the id; titleOf
    // accepts a name only when the rest parses as an id of an existing table.
    const QString tablePrefix = RichText::TableItemName(0).chopped(1);
    const QString chartPrefix = RichText::ChartItemName(0).chopped(1);
    const auto titleOf = [&](const QString &name, const QString &prefix, QString &title) {
        if (!name.startsWith(prefix))
            return false;
        bool ok = false;
        const int id = name.mid(prefix.size()).toInt(&ok);
        const TResultTable *table = ok ? tables.FindTable(id) : nullptr;
        if (!table)
            return false;
        title = table->Title;
        return true;
    };
    // Tables: frames in document order, nested ones included.
    std::function<void(QTextFrame *)> walk = [&](QTextFrame *frame) {
        for (QTextFrame *child : frame->childFrames()) {
            QString title;
            // Continuation parts of a split table are skipped, so each table is listed once, at
            // its first part.
            if (auto *table = qobject_cast<QTextTable *>(child);
                table && !table->format().property(ReportTables::ContinuationProperty).toBool() && titleOf(RichText::ItemName(table->format()), tablePrefix, title))
                tableEntries.append({title, table->firstPosition(), 0});
            walk(child);
        }
    };
    walk(document->rootFrame());
    for (const EmbeddedPicture::Item &item : EmbeddedPicture::Items(document)) {
        QString title;
        if (titleOf(item.name, chartPrefix, title))
            chartEntries.append({title, item.position, 0});
    }
}

// A stored document (a chapter body, the header or the footer) decoded into
// document; false when the bytes are empty or cannot be read.
static bool decodeDocument(const QByteArray &bytes, QTextDocument *document)
{
    // Unlike a chapter body, a header or footer that cannot be read is simply left out: the format
    // error is swallowed and false is returned, as for empty input or an empty result.
    if (bytes.isEmpty())
        return false;
    try {
        DocumentCodec::Decode(bytes, document);
    } catch (const EDocumentFormat &) {
        return false;
    }
    return !document->isEmpty();
}

// Both documents are dropped first so none from an earlier build remains; in automatic mode there
// are none. Each is laid out on the paginator's layout device with design metrics, no margin and
// the content width, the metrics DrawDecoration measures with.
void TReport::loadDecorationDocuments()
{
    m_header.reset();
    m_footer.reset();
    if (m_plan.AutoHeader)
        return;
    const double width = m_paginator.ContentSize().width();
    const auto load = [&](const QByteArray &bytes) {
        auto document = std::make_unique<QTextDocument>();
        EmbeddedPicture::Register(document.get());
        if (!decodeDocument(bytes, document.get()))
            return std::unique_ptr<QTextDocument>();
        document->documentLayout()->setPaintDevice(TPaginator::LayoutDevice());
        document->setUseDesignMetrics(true);
        document->setDocumentMargin(0);
        document->setTextWidth(width);
        return document;
    };
    m_header = load(m_plan.Header);
    m_footer = load(m_plan.Footer);
}

TPdfInfo ReportPdfInfo(const TReportPlan &plan, const QString &creator)
{
    // Fields in TPdfInfo's member order: title, author, the description, then the creator.
    return {plan.Title, plan.Author, plan.Description, creator};
}
