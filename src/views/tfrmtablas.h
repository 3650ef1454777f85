#pragma once
// TfrmTablas: the "Tablas" page of the main window.
//
// Shows one financial table of the catalogue at a time, read-only with its
// style in a grid that lays out only the rows in sight (TResultTableView),
// below the tabs of the navigation group chosen in the main
// window (nine groups, from "Informes de ventas" to "Análisis financiero").
// Offers the commands of the tables toolbar and of the page's context menu as
// actions (Actions()), which the main window places on its "Tablas" toolbar
// and menu: "Imprimir tabla", "Exportar a Excel", "Aspecto" and "Copiar";
// the menu also gets "Exportar todas las tablas" (MenuActions()).
//
// Everything it needs is given to it: the data module (the TableType style
// rows), the table catalogue, and, optionally, the status report, the
// main-window services below, the shared style sheet of the writing page
// and the file locations.
//
// The style operations (SetStyleColor, SetStyleFont, SetBorders,
// SetAutoWidth) change the style row of the table shown, post it, mark the
// plan modified (styles do not make the tables stale) and show the table
// again.

#include "tablegroups.h"
#include "tablestyle.h"
#include "tframetab.h"

#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <utility>

class IStatusReport;
class IWorkbookFileDialog;
class QAction;
class QPrinter;
class QStackedWidget;
class QTextDocument;
class TDataSet;
class TResultTable;
class TResultTableView;
class TTablasMgr;
class TTableWorkbook;
class TTextStyleSheet;
class Tdtm;

class TfrmTablas : public TFrameTab {
    Q_OBJECT
public:
    // The nine navigation groups of the page (tablegroups.h); group n is
    // Groups()[n - 1].
    using TGroup = TTableGroup;
    static const QList<TGroup> &Groups() { return TableGroups(); }

    TfrmTablas(Tdtm &dtm, TTablasMgr &mgr, QWidget *parent = nullptr);
    ~TfrmTablas() override;

    // --- what the main window gives ---
    // Where "Aplicar a todas" reports its progress; not owned.
    void SetStatusReport(IStatusReport *report) { m_report = report; }
    IStatusReport &StatusReport() const;
    // Shows a quick-help line in the main window's help bar.
    std::function<void(int line)> ShowQuickHelp;
    // Opens a help topic by its context number.
    std::function<void(int context)> ShowHelp;
    // Brings the financial tables up to date; Refresh calls it first when
    // the catalogue is not generated.
    std::function<void()> PrepareResults;
    // Opens an exported workbook; ShellOpen until set.
    std::function<bool(const QString &path)> OpenDocument;
    // The writing page's shared style sheet; the frame keeps its own until
    // one is given. Not owned.
    void SetStyleSheet(TTextStyleSheet *sheet);
    TTextStyleSheet &StyleSheet() const;
    // The predefined designs file; "DiseñoTabla.xml" in the program's folder
    // until set.
    void SetDesignsFile(const QString &path) { m_designsFile = path; }
    QString DesignsFile() const;
    // The workbook the exports of this session go into. Until set, the first
    // export asks for it through the export dialog, proposing
    // ProposedWorkbookPath of the company's name; empty until then.
    void SetExportFile(const QString &path) { m_exportFile = path; }
    QString ExportFile() const;
    // The dialog that asks where the workbook goes; Qt's own until set. Not owned.
    void SetExportDialog(IWorkbookFileDialog *dialog) { m_exportDialog = dialog; }

    Tdtm &Dtm() const { return m_dtm; }
    TTablasMgr &TablasMgr() const { return m_mgr; }
    // The view of the table shown (each table shown has its own; an empty
    // one without a table).
    TResultTableView *RichView() const { return m_richView; }
    // The table shown; nullptr when the catalogue has none at CurrentTable.
    TResultTable *CurrentResultTable() const;
    // The style of the table shown, as stored (defaults without a row).
    TTableStyle CurrentStyle() const;
    // The help topic of the page: 5200 + CurrentGroup.
    int HelpContext() const { return 5200 + CurrentGroup(); }

    // --- TFrameTab ---
    // When the group differs from CurrentGroup: shows its tabs, makes its
    // first table current and refreshes. Always shows its quick-help line.
    void ShowGroup(int group) override;
    // Shows CurrentTable: positions the TableType data set on its style row
    // (appending one with the defaults the first time), shows the table and
    // updates the actions. A table gets a view of its own when it is first
    // shown after a generation (or with another style), kept until the next
    // generation: showing it again shows that view as it was. The view reads
    // only the cells in sight. Tables never shown are never read.
    void Refresh() override;
    // The tables given a view since the last generation.
    int RenderedCount() const;
    // Forgets the view of every table (the next Refresh makes them again).
    void DropRendered();

    // --- style operations on the style row of the table shown ---
    void SetStyleColor(TColorKind kind, qint32 color);
    void SetStyleFont(const QString &name, int size, bool underline, bool italic, bool bold,
                      qint32 color);
    void SetBorders(bool visible);   // writes only a change
    void SetAutoWidth(bool on);      // writes only a change
    // Writes the whole style at once (the dialog's "Cancelar").
    void SetStyle(const TTableStyle &style);

    // --- commands ---
    QAction *actPrint = nullptr;
    QAction *actExport = nullptr;
    QAction *actColores = nullptr;
    QAction *actCopy = nullptr;
    QAction *actExportAll = nullptr;
    // The toolbar's and the context menu's commands.
    QList<QAction *> Actions() const { return {actPrint, actExport, actColores, actCopy}; }
    // The commands of the "Tablas" menu: Actions() and "Exportar todas las tablas".
    QList<QAction *> MenuActions() const { return Actions() << actExportAll; }
    void UpdateActions();

    // Puts the table shown on the clipboard as rich text (HTML) and as
    // tab-separated plain text, both of the table drawn by RenderTable.
    void CopyTable();
    // Prints the table shown, drawn by RenderTable, on the printer, with
    // margins of 20 mm and the table's title as the job's name.
    void PrintTo(QPrinter &printer);
    // Adds the table shown to the session's workbook (asking for it first
    // when there is none; cancelling exports nothing), says in the status bar
    // where it was written and opens the workbook; when no application opens
    // it, a message says so and where it is, once per session (the status
    // bar says where every time). Errors are shown in the error box. Gives
    // the sheet's name (empty on failure, cancel or without a table).
    QString ExportTable();
    // Writes every table of the catalogue (generating them first when they
    // are not), each with its style, into one new workbook with one sheet
    // per table, asking where it goes (cancelling exports nothing). That
    // workbook becomes the session's: later single exports add to it. Says
    // in the status bar and opens it as ExportTable does. Gives the sheets'
    // names (empty on failure or cancel).
    QStringList ExportAllTables();
    // The session's workbook; nullptr before the first export.
    TTableWorkbook *Workbook() const { return m_workbook.get(); }
    // Shows the style dialog for the table shown.
    void ShowStyleDialog();

    // The tab-separated text of the tables drawn in a document (RenderTable):
    // one line per row, the title row first.
    static QString TablePlainText(const QTextDocument *document);
    // The table shown drawn by RenderTable with its style into a document of
    // its own (not laid out); nullptr without a table.
    std::unique_ptr<QTextDocument> RenderedDocument() const;

private:
    void createActions();
    // Asks where a workbook goes, proposing one named after the company;
    // empty when the user cancels.
    QString askWorkbookPath();
    // Opens the workbook written; without an application for it, says so
    // in a box the first time in the session; several: it holds several tables.
    void openWorkbook(bool several);
    void printWithDialog();
    // Edits the current style row, lets write fill it, posts, marks the
    // plan modified and refreshes.
    void changeStyle(const std::function<void(TDataSet &)> &write);
    // A read-only view for one table, added to the stack.
    TResultTableView *newView();
    // Makes view the one shown (RichView).
    void showView(TResultTableView *view);

    // The view of a table and the style it shows it with.
    struct Rendered {
        TResultTableView *view = nullptr; // in the stack, owned by it
        TTableStyle style;
    };

    Tdtm &m_dtm;
    TTablasMgr &m_mgr;
    IStatusReport *m_report = nullptr;
    std::unique_ptr<TTextStyleSheet> m_ownSheet;
    TTextStyleSheet *m_sheet = nullptr;
    QString m_designsFile;
    QString m_exportFile;
    IWorkbookFileDialog *m_exportDialog = nullptr;
    std::unique_ptr<TTableWorkbook> m_workbook;
    bool m_toldNoApplication = false;       // the box of a workbook no application opens was shown
    QStackedWidget *m_views;                // the blank view and one per rendered table
    TResultTableView *m_blank = nullptr;    // shown when there is no table
    TResultTableView *m_richView = nullptr; // the view shown
    std::map<int, Rendered> m_rendered;     // by catalogue position
    quint64 m_renderedRevision = 0;         // TTablasMgr::Revision they belong to
};
