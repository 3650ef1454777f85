#pragma once
// NavigationPanel: the side panel of the main window. Groups of entries, each
// group with a header that folds it open or shut; one group is active, and at
// most one entry per group is selected, drawn on a white background and
// underlined. Entries carry a number (their tag) that identifies them. The
// groups scroll when the panel is too short to show them all.

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QPushButton;
class QToolButton;
class QVBoxLayout;

class NavigationPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 165;

    explicit NavigationPanel(QWidget *parent = nullptr);

    // Adds a group with its entries (caption and tag); gives the group's index.
    int addGroup(const QString &caption, const QList<QPair<QString, int>> &entries,
                 const QIcon &icon = QIcon());
    int groupCount() const { return int(m_groups.size()); }
    QString groupCaption(int group) const;
    QString entryCaption(int group, int tag) const;

    int activeGroup() const { return m_active; }
    void setActiveGroup(int group);
    void setExpanded(int group, bool expanded);
    bool isExpanded(int group) const;

    // The selected entry of a group: its tag, -1 for none.
    int selectedEntry(int group) const;
    // Selects the entry with that tag (-1 clears the group's selection).
    void selectEntry(int group, int tag);
    void clearSelection(int group) { selectEntry(group, -1); }
    // The button of an entry (for tests and screenshots); nullptr when none.
    QPushButton *entryButton(int group, int tag) const;

signals:
    void entryClicked(int group, int tag);

private:
    struct Entry {
        int tag;
        QPushButton *button;
    };
    struct Group {
        QToolButton *header;
        QWidget *body;
        QList<Entry> entries;
        int selected = -1;
    };

    void styleEntry(QPushButton *button, bool selected);

    QVBoxLayout *m_layout;
    QList<Group> m_groups;
    int m_active = -1;
};
