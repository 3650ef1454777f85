/*
 * Keeps a tab strip in step with the navigation group shown. ShowGroupOf rebuilds the tabs only
 * when the group changes, sets the group's first table and calls the subclass's Refresh. A tab
 * click sets the current table from the tab's data and refreshes too, except while m_fillingTabs
 * marks a rebuild.
 */
#include "tframetab.h"

#include "tablegroups.h"

#include <QTabBar>
#include <QVBoxLayout>

TFrameTab::TFrameTab(QWidget *parent)
    : QWidget(parent), m_tabControl(new QTabBar(this)), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_tabControl->setObjectName(QStringLiteral("TabControl"));
    m_tabControl->setExpanding(false);
    m_tabControl->setDrawBase(true);
    // Hidden until AddTab adds a first tab, so a group without tabs shows no strip.
    m_tabControl->hide();
    m_layout->addWidget(m_tabControl);
    connect(m_tabControl, &QTabBar::currentChanged, this, &TFrameTab::tabSelected);
}

void TFrameTab::SelectGroup(int n)
{
    // Example: with group 3 shown, -1 gives ShowGroup(3); with nothing shown (0) it gives
    // ShowGroup(1).
    if (n == -1)
        n = m_currentGroup != 0 ? m_currentGroup : 1;
    ShowGroup(n);
}

const TTableGroup *TFrameTab::ShowGroupOf(const QList<TTableGroup> &groups, int n)
{
    if (n < 1 || n > groups.size())
        return nullptr;
    // n counts from 1, and the pointer returned refers into groups.
    const TTableGroup &group = groups.at(n - 1);
    if (n != m_currentGroup) {
        m_currentGroup = n;
        ClearTabs();
        for (const auto &[caption, table] : group.Tabs)
            AddTab(caption, table);
        m_currentTable = group.FirstTable;
        Refresh();
    }
    return &group;
}

void TFrameTab::ClearTabs()
{
    m_fillingTabs = true;
    while (m_tabControl->count() > 0)
        m_tabControl->removeTab(m_tabControl->count() - 1);
    m_tabControl->hide();
    m_fillingTabs = false;
}

void TFrameTab::AddTab(const QString &caption, int table)
{
    m_fillingTabs = true;
    const int index = m_tabControl->addTab(caption);
    m_tabControl->setTabData(index, table);
    m_tabControl->show();
    m_fillingTabs = false;
}

void TFrameTab::SetContent(QWidget *content)
{
    m_layout->addWidget(content, 1);
}

void TFrameTab::tabSelected(int index)
{
    // Removing and adding tabs emits currentChanged; the flag keeps those signals from refreshing
    // before the group's FirstTable is set.
    if (m_fillingTabs || index < 0)
        return;
    m_currentTable = m_tabControl->tabData(index).toInt();
    Refresh();
}
