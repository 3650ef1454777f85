#pragma once
// TFrameTab: the base of the table and chart pages of the main window.
//
// A tab strip (TabControl) above the page's own content. The main window
// chooses a navigation group (SelectGroup); the frame shows that group's tabs
// (ShowGroup) and the table of the selected tab (Refresh). Each tab carries
// the catalogue position of its table; selecting a tab makes it the
// CurrentTable and refreshes the page. A group without tabs hides the strip.

#include <QList>
#include <QWidget>

class QTabBar;
class QVBoxLayout;
struct TTableGroup;

class TFrameTab : public QWidget {
    Q_OBJECT
public:
    explicit TFrameTab(QWidget *parent = nullptr);

    // The navigation group shown (0: none) and the catalogue position of the
    // table shown.
    int CurrentGroup() const { return m_currentGroup; }
    int CurrentTable() const { return m_currentTable; }
    QTabBar *TabControl() const { return m_tabControl; }

    // Forgets the group shown, so that the next SelectGroup shows it afresh.
    void ResetGroup() { m_currentGroup = 0; }
    // Shows group n; n = -1 stands for CurrentGroup, or 1 when that is 0.
    void SelectGroup(int n);

    // Shows the navigation group (tabs and first table).
    virtual void ShowGroup(int group) = 0;
    // Shows CurrentTable again.
    virtual void Refresh() = 0;

protected:
    // Shows group n (1…) of groups: its tabs, and its first table when the
    // group was not the one shown; the group, or nullptr when n is outside
    // the list (nothing changes then).
    const TTableGroup *ShowGroupOf(const QList<TTableGroup> &groups, int n);
    // Removes every tab (without refreshing).
    void ClearTabs();
    // Appends a tab carrying the catalogue position table.
    void AddTab(const QString &caption, int table);
    // Puts the page's content below the tab strip.
    void SetContent(QWidget *content);

    int m_currentGroup = 0;
    int m_currentTable = 0;

private:
    void tabSelected(int index);

    QTabBar *m_tabControl;
    QVBoxLayout *m_layout;
    bool m_fillingTabs = false;
};
