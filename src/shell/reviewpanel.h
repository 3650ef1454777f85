#pragma once
// ReviewPanel: the "Revisión del plan" panel of the main window, a dock
// listing the plan check's findings (planreview.h): severity, message and
// where to mend it, as a link. Activating a finding (its link, a double
// click or Enter) takes the user to that page and row: a cell of a result
// table, a row of a data-entry page, or a chapter in the writing page.
//
// The panel runs the check after each generation of the tables (Refresh,
// called by the window) and keeps the count in a label of the status bar
// ("Revisión: 2 errores, 3 avisos"). It only reads the plan. Errors of the
// check are shown in the panel, never thrown.

#include "planreview.h"

#include <QDockWidget>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmMain;

class ReviewPanel : public QDockWidget {
    Q_OBJECT
public:
    // Creates the panel, hidden, docked at the bottom of window, and its
    // status-bar label.
    explicit ReviewPanel(TfrmMain &window);

    // Runs the check on the generated tables of the open plan and shows the
    // findings; shows nothing while no plan is open or the tables are stale
    // (the label then says so).
    void Refresh();
    // Forgets the findings (the plan was closed).
    void Clear();
    // Shows the panel, generating the tables first when they are stale.
    void Open();

    const QList<PlanReview::Finding> &Findings() const { return m_findings; }
    QTreeWidget *List() const { return m_list; }
    QLabel *StatusLabel() const { return m_status; }
    // Takes the user to the place of finding index (in Findings order).
    void GoTo(int index);

private:
    QString placeText(const PlanReview::Place &place) const;
    void goTo(const PlanReview::Place &place);

    TfrmMain &m_window;
    QTreeWidget *m_list = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_status = nullptr;
    QList<PlanReview::Finding> m_findings;
};
