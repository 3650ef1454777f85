#pragma once
// TReport: the plan report as one paginated document, without any window.
//
// Build assembles, from the open plan, the cover (company data and logo),
// every chapter of the outline with its numbered heading and its body (the
// embedded financial tables and charts regenerated from the current
// figures), and, as the plan's properties ask, a table of contents and an
// index of figures whose page numbers come from the pagination of the
// document before the indexes (two passes: the indexes go at the end, so
// they do not move the pages they point to). The preview window, printing,
// the PDF and the RTF export (reportexport.h) and the --export-pdf mode all
// use the one document and paginator built here.
//
// Reads the plan through the data module's connection (Empresa through its
// data set's current row, which is its only row; Font and Capítulo through
// queries of its own), so the data pages' current rows never move.

#include "paginator.h"
#include "reportexport.h"
#include "richtextstyles.h"
#include "rtfwriter.h" // DotLeaderProperty: the dots of the index lines

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <functional>
#include <memory>

class IStatusReport;
class TTablasMgr;
class Tdtm;

// Text styles of the report's style sheet, by index.
enum : int {
    tsDefecto = 0,     // cover lines, description, date, empty lines
    tsTitulos = 1,     // cover title, level-1 headings, index headings
    tsSubtitulo1 = 2,  // level-2 headings
    tsSubtitulo2 = 3,  // level-3 headings, "TABLAS", "GRAFICOS"
    tsIndice = 4,      // lines of the indexes
    tsEncabezado = 5,  // automatic header, footer and page numbers
    tsTabla = 6,
};
// Paragraph styles beyond the standard sheet's four.
enum : int {
    psIndiceCap = 4,      // index lines: indent tabs, right tab with a dot leader
    psHeaderFooter = 5,   // right tab at the right edge
};

// Set on the block format of a chapter heading: the index of its contents
// entry. Positions are read from these marks once the document has its
// final content, so embedded objects that grew never shift them.
inline constexpr int HeadingEntryProperty = QTextFormat::UserProperty + 40;

// One line of an index: its text and the document position it points at.
struct TReportEntry {
    QString Text;
    int Position = 0;
    int Page = 0; // worked out after the first pagination
};

// Fills the lists of embedded tables and charts of a document (in document
// order, title and position of each object) after bringing every object up
// to date with the current figures.
using TRefreshObjects =
    std::function<void(QTextDocument *document, QList<TReportEntry> &tables, QList<TReportEntry> &charts)>;

// What a build reads from Empresa.
struct TReportPlan {
    QString Title, Description, Company, City, Author;
    int Month = 1;
    int Year = 0;
    QByteArray Logo;
    QString LogoExt;
    QMarginsF Margins{20, 20, 20, 20}; // millimetres: left, top, right, bottom
    bool Contents = false;             // Indice
    bool Figures = false;              // Figuras
    bool AutoHeader = false;           // AutoEnc
    bool ContentsFirst = false;        // the contents right after the cover
    bool SkipEmptyChapters = false;    // chapters without text left out
    QByteArray Header, Footer;         // the plan's header and footer documents
};

class TReport {
public:
    // The data module and the table manager must outlive the report; the
    // plan must be open.
    TReport(Tdtm &dtm, TTablasMgr &tables);
    ~TReport();

    // Where the build reports its status text and progress (the main
    // window); none by default. Not owned.
    void SetStatusReport(IStatusReport *report) { m_status = report; }
    // Also told every state text ("Generando informe...", "Listo"): the
    // preview window's state panel.
    void SetStateListener(std::function<void(const QString &)> listener) { m_state = std::move(listener); }
    // Replaces the step that regenerates the embedded objects and lists them
    // (the writing editor's refresh routine when the program runs).
    void SetRefreshObjects(TRefreshObjects refresh) { m_refresh = std::move(refresh); }

    // Builds the document from scratch for paper of the given size and
    // orientation (its margins are replaced by the plan's), and paginates
    // it. Shows "Generando informe..." with progress 20…90, then "Listo".
    // Throws EDatabaseError when the plan cannot be read; the progress is
    // then 100 and the busy cursor off.
    void Build(const QPageLayout &paper);

    QTextDocument *Document() { return &m_document; }
    TPaginator &Paginator() { return m_paginator; }
    const TReportPlan &Plan() const { return m_plan; }
    const TTextStyleSheet &StyleSheet() const { return m_sheet; }
    const QList<TReportEntry> &ContentsEntries() const { return m_contents; }
    const QList<TReportEntry> &TableEntries() const { return m_tables; }
    const QList<TReportEntry> &ChartEntries() const { return m_charts; }
    // The block number of the first line of the contents when the last
    // build wrote them (one line per ContentsEntries entry follows); -1
    // otherwise.
    int ContentsFirstBlock() const { return m_plan.Contents ? m_contentsFirstBlock : -1; }

    // The PDF's outline (the chapters, by level) and its links (every line
    // of the indexes leads to its page), from the last build.
    TPdfNavigation Navigation() const;

    // Draws the page decoration: nothing on page 1; from page 2 the page
    // number at the bottom right, and either the automatic header and
    // footer (plan title top left, company top right, city bottom left) or
    // the plan's header and footer documents.
    void DrawDecoration(QPainter &painter, int page, const QRectF &area) const;

    // The report's style sheet: the seven text styles and six paragraph
    // styles, all Arial black until the Font records say otherwise.
    static TTextStyleSheet DefaultStyleSheet();

private:
    void readPlan();
    void applyFonts();
    void addCover(QTextCursor &cursor);
    void addChapters(QTextCursor &cursor);
    void addReviewAnnex(QTextCursor &cursor);
    void collectObjects();
    void addIndexes(QTextCursor &cursor);
    void addContents(QTextCursor &cursor);
    void addIndexLines(QTextCursor &cursor, QList<TReportEntry> &entries);
    void insertIndexLine(QTextCursor &cursor, const TReportEntry &entry);
    void locateEntries();
    void keepTogether();
    bool keepTogetherPass();
    void numberContentsAtStart();
    void assignPages(QList<TReportEntry> &entries) const;
    // The dots of an index line between its text and its page number.
    QString indexLine(const QString &text, int page) const;
    void state(const QString &text, int progress);
    void loadDecorationDocuments();

    Tdtm &m_dtm;
    TTablasMgr &m_tablesMgr;
    IStatusReport *m_status = nullptr;
    std::function<void(const QString &)> m_state;
    TRefreshObjects m_refresh;

    QTextDocument m_document;
    TPaginator m_paginator;
    TTextStyleSheet m_sheet;
    TReportPlan m_plan;
    QList<TReportEntry> m_contents, m_tables, m_charts;
    // With the contents first: its first line's block number, once added.
    int m_contentsFirstBlock = -1;
    // Each index line (its block number) and what it points at (a cursor
    // that follows later edits).
    QList<QPair<int, QTextCursor>> m_indexLinks;
    std::unique_ptr<QTextDocument> m_header, m_footer;
};

// Lists the tables ("Tabla" + Id) and charts ("Grafico" + Id) embedded in a
// document, in document order, with the title of the catalogue table of that
// Id and the position of the object. Objects of unknown Ids are left out.
void ListEmbeddedObjects(const QTextDocument *document, const TTablasMgr &tables,
                         QList<TReportEntry> &tableEntries, QList<TReportEntry> &chartEntries);

// The PDF document information of a report: its title, author (Autor),
// subject (Descripción) and creator (the program's title).
TPdfInfo ReportPdfInfo(const TReportPlan &plan, const QString &creator = QStringLiteral("Orvalia"));
