/*
 * Builds the plan-review dock, fills it from the check's findings and turns a chosen finding into
 * navigation. Refresh runs Review over the generated tables and the chapters read from the main
 * document. It keeps the findings in m_findings and adds one tree row per finding in the same
 * order, so a row's top-level index is the finding's index for GoTo. placeText and goTo both
 * switch on the place kind: the first gives the link's caption, the second selects the window page
 * and then the tab and cell, the data row or the chapter. The summary text goes to both the panel
 * and the status-bar label.
 */
#include "reviewpanel.h"

#include "contexthelp.h"
#include "icons.h"
#include "resulttableview.h"
#include "reviewchapters.h"
#include "tablegroups.h"
#include "tdtm.h"
#include "tfrmmain.h"
#include "tfrmredaccion.h"
#include "tfrmtablas.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace PlanReview;

namespace {

// The enum values are used as column indices and follow the order of the header labels set in the
// constructor.
enum Column { SeverityColumn, MessageColumn, PlaceColumn };

// Maps each severity to a themed icon name. A value outside the switch gives an empty icon.
QIcon severityIcon(Severity severity)
{
    switch (severity) {
    case Severity::Error: return OrvIcon(QStringLiteral("process-stop"));
    case Severity::Aviso: return OrvIcon(QStringLiteral("dialog-warning"));
    case Severity::Nota: return OrvIcon(QStringLiteral("dialog-information"));
    }
    return {};
}

// The captions of the data-entry pages, in the order of DataPage.
const char *const kDataPageNames[] = {"Datos básicos", "Precios", "Ventas", "Gastos", "Personal",
                                      "Inversiones", "Financiación"};

// The data set and key field of the rows a finding on a data page names.
struct DataRow {
    const char *dataSet;
    const char *key;
};
// Only the price, expense, staff and investment pages have a row that can be located. Every other
// page gives two null pointers, and goTo checks for them before it locates anything.
DataRow dataRowOf(int page)
{
    switch (page) {
    case PagePrecios: return {"tblPrecio", "IdPrecio"};
    case PageGastos: return {"tblGasto", "IdGasto"};
    case PagePersonal: return {"tblPosicion", "IdPosición"};
    case PageInversiones: return {"tblInversion", "IdInversión"};
    default: return {nullptr, nullptr};
    }
}

} // namespace

// The dock's parent is the main window, and it stays hidden until Open shows it.
ReviewPanel::ReviewPanel(TfrmMain &window)
    : QDockWidget(QStringLiteral("Revisión del plan"), &window), m_window(window)
{
    setObjectName(QStringLiteral("dockRevision"));
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    m_summary = new QLabel(body);
    m_summary->setObjectName(QStringLiteral("lblRevisionResumen"));
    auto *refresh = new QPushButton(OrvIcon(QStringLiteral("view-refresh")), QStringLiteral("&Actualizar"), body);
    refresh->setObjectName(QStringLiteral("btnRevisionActualizar"));
    top->addWidget(m_summary, 1);
    top->addWidget(refresh);
    layout->addLayout(top);

    m_list = new QTreeWidget(body);
    m_list->setObjectName(QStringLiteral("lstRevision"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("Gravedad"), QStringLiteral("Observación"), QStringLiteral("Dónde")});
    // The severity and place columns shrink to their text and the message column takes the rest.
    // Without turning off the last-section stretch, the place column would take the spare width
    // instead.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(SeverityColumn, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(MessageColumn, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(PlaceColumn, QHeaderView::ResizeToContents);
    m_list->setWordWrap(true);
    layout->addWidget(m_list, 1);
    setWidget(body);

    // The link column, a double click or Enter go to the finding's place.
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int column) {
        if (column == PlaceColumn)
            GoTo(m_list->indexOfTopLevelItem(item));
    });
    connect(m_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item, int) { GoTo(m_list->indexOfTopLevelItem(item)); });
    connect(refresh, &QPushButton::clicked, this, &ReviewPanel::Open);

    // The count label is a child of the status bar, so it stays visible while the dock is hidden.
    m_status = new QLabel(window.statusBar());
    m_status->setObjectName(QStringLiteral("lblRevision"));
    m_status->setToolTip(QStringLiteral("Plan › Revisión del plan"));
    window.statusBar()->addPermanentWidget(m_status);
    window.addDockWidget(Qt::BottomDockWidgetArea, this);
    hide();
}

void ReviewPanel::Clear()
{
    m_findings.clear();
    m_list->clear();
    m_summary->clear();
    m_status->clear();
}

void ReviewPanel::Refresh()
{
    Tdtm *dtm = m_window.dtm();
    TTablasMgr &mgr = m_window.tablasMgr();
    // With no data module, no connection or no generated tables, nothing can be checked, so
    // everything is cleared.
    if (!dtm || !dtm->Connected() || !mgr.Generated()) {
        Clear();
        return;
    }
    // The rows go before the check runs, so a failed check leaves none from the previous run.
    m_list->clear();
    try {
        m_findings = Review(mgr, dtm->adocMain, ReviewChapters::Read(dtm->adocMain));
    } catch (const EOrvalia &e) {
        m_findings.clear();
        m_summary->setText(QStringLiteral("No se ha podido revisar el plan: ") + e.message());
        m_status->clear();
        return;
    }
    // The underlined font and link colour are applied only to findings whose place kind is not
    // None, because only those can be followed.
    QFont link = m_list->font();
    link.setUnderline(true);
    for (const Finding &f : m_findings) {
        auto *item = new QTreeWidgetItem(m_list);
        item->setIcon(SeverityColumn, severityIcon(f.severity));
        item->setText(SeverityColumn, SeverityName(f.severity));
        item->setText(MessageColumn, f.message);
        item->setToolTip(MessageColumn, f.message);
        item->setText(PlaceColumn, placeText(f.place));
        if (f.place.kind != Place::Kind::None) {
            item->setForeground(PlaceColumn, palette().link());
            item->setFont(PlaceColumn, link);
        }
    }
    const QString summary = Summary(m_findings);
    m_summary->setText(summary);
    m_status->setText(summary);
}

void ReviewPanel::Open()
{
    // Refresh clears the panel when the tables are not generated, so PrepareResults has to run
    // before it.
    m_window.PrepareResults();
    Refresh();
    show();
    raise();
}

QString ReviewPanel::placeText(const Place &place) const
{
    switch (place.kind) {
    case Place::Kind::Table: {
        // A table position with no table gives an empty caption.
        const TResultTable *table = m_window.tablasMgr().Table(place.tablePos);
        return table ? table->Title : QString();
    }
    case Place::Kind::DataPage:
        // The data page must index the seven captions. For example, page 1 gives "Datos: Precios",
        // and an out-of-range page gives an empty caption.
        return place.dataPage >= 0 && place.dataPage < int(std::size(kDataPageNames))
            ? QStringLiteral("Datos: ") + QString::fromUtf8(kDataPageNames[place.dataPage])
            : QString();
    case Place::Kind::Chapter:
        return QStringLiteral("Redacción");
    case Place::Kind::None:
        break;
    }
    return {};
}

void ReviewPanel::GoTo(int index)
{
    // Indices outside the findings are ignored, such as -1 from indexOfTopLevelItem.
    if (index >= 0 && index < m_findings.size())
        goTo(m_findings.at(index).place);
}

void ReviewPanel::goTo(const Place &place)
{
    switch (place.kind) {
    case Place::Kind::Table: {
        // The group and tab that show the table, then the cell.
        const QList<TTableGroup> &groups = TableGroups();
        // The table is found by its position in the navigation groups. Group g is passed to
        // SelectPage as g + 1, and t is the tab index inside that group.
        for (int g = 0; g < groups.size(); ++g) {
            const auto &tabs = groups.at(g).Tabs;
            for (int t = 0; t < tabs.size(); ++t) {
                if (tabs.at(t).second != place.tablePos)
                    continue;
                m_window.SelectPage(ContextHelp::Tablas, g + 1);
                TfrmTablas *frame = m_window.tablesFrame();
                if (!frame)
                    return;
                // The tab is changed only when the control has that many tabs.
                if (frame->TabControl() && frame->TabControl()->count() > t)
                    frame->TabControl()->setCurrentIndex(t);
                if (TResultTableView *view = frame->RichView(); view && view->model()) {
                    // A row or column outside the model gives an invalid index, and the selection
                    // is then left alone.
                    const QModelIndex cell = view->model()->index(place.row, place.col);
                    if (cell.isValid()) {
                        view->setCurrentIndex(cell);
                        view->scrollTo(cell);
                        view->setFocus();
                    }
                }
                return;
            }
        }
        return;
    }
    case Place::Kind::DataPage: {
        // The page is selected even when no row can be located. Locate runs only for pages that
        // have a data set, a record id above zero and a data set found by name.
        m_window.SelectPage(ContextHelp::Datos, place.dataPage);
        const DataRow row = dataRowOf(place.dataPage);
        Tdtm *dtm = m_window.dtm();
        if (dtm && row.dataSet && place.recordId > 0)
            if (TDataSet *set = dtm->dataSetByName(QString::fromLatin1(row.dataSet)))
                set->Locate(QString::fromUtf8(row.key), place.recordId);
        return;
    }
    case Place::Kind::Chapter:
        // For chapters the record id is the chapter passed to the writing frame.
        m_window.SelectPage(ContextHelp::Redaccion, -1);
        if (TfrmRedaccion *writing = m_window.writingFrame())
            writing->SelectChapter(place.recordId);
        return;
    case Place::Kind::None:
        return;
    }
}
