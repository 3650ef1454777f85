/*
 * A fixed-width, scrolling column: addGroup appends a header tool button and a body of flat entry
 * buttons just above a trailing stretch, so groups stack from the top. A group's index is its
 * position in m_groups, and that index with an entry's tag is what entryClicked reports. Selection
 * is kept per group as a tag and shown only through styleEntry; a click emits the signal without
 * selecting, so the owner calls selectEntry. The active group is only stored and returned; nothing
 * here draws it.
 */
#include "navigationpanel.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

NavigationPanel::NavigationPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("nvbMain"));
    setFixedWidth(kWidth);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The background is the palette's mid colour lightened by 25 percent.
    pal.setColor(QPalette::Window, pal.color(QPalette::Mid).lighter(125));
    setPalette(pal);
    // The groups scroll when the window is too short for all of them open,
    // rather than being squeezed over one another.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("nvbScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width and the horizontal bar is off, so the panel only
    // ever scrolls vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(true);
    // The content gets the panel's palette so the area behind the groups matches the panel instead
    // of the scroll area's default.
    content->setPalette(pal);
    m_layout = new QVBoxLayout(content);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(2);
    // The stretch stays the layout's last item; addGroup inserts every header and body before it.
    m_layout->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);
}

int NavigationPanel::addGroup(const QString &caption, const QList<QPair<QString, int>> &entries,
                              const QIcon &icon)
{
    // Taken before the append, so it equals the group's position; no method removes a group, so
    // the index stays valid.
    const int index = int(m_groups.size());
    Group group;
    QWidget *content = m_layout->parentWidget();
    group.header = new QToolButton(content);
    group.header->setText(caption);
    group.header->setIcon(icon);
    group.header->setIconSize(QSize(16, 16));
    group.header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    group.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    group.header->setCheckable(true);
    // The header's checked state is the group's open state; groups start open, and the connection
    // below shows or hides the body with it.
    group.header->setChecked(true);
    QFont bold = group.header->font();
    bold.setBold(true);
    group.header->setFont(bold);
    group.header->setStyleSheet(QStringLiteral(
        "QToolButton { text-align: left; padding: 4px; border: 1px solid palette(mid);"
        " border-radius: 3px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 palette(light), stop:1 palette(button)); }"));
    group.body = new QWidget(content);
    group.body->setAutoFillBackground(true);
    QPalette pal = group.body->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    group.body->setPalette(pal);
    auto *bodyLayout = new QVBoxLayout(group.body);
    bodyLayout->setContentsMargins(2, 3, 2, 6);
    bodyLayout->setSpacing(0);
    for (const auto &[text, tag] : entries) {
        auto *button = new QPushButton(text, group.body);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        styleEntry(button, false);
        connect(button, &QPushButton::clicked, this,
                [this, index, tag = tag] { emit entryClicked(index, tag); });
        bodyLayout->addWidget(button);
        group.entries.append({tag, button});
    }
    // Folding hides only the body, so the header stays clickable; setExpanded to the current state
    // emits no toggle and changes nothing.
    connect(group.header, &QToolButton::toggled, group.body, &QWidget::setVisible);
    // Before the stretch that keeps the groups at the top.
    m_layout->insertWidget(m_layout->count() - 1, group.header);
    m_layout->insertWidget(m_layout->count() - 1, group.body);
    m_groups.append(group);
    return index;
}

QString NavigationPanel::groupCaption(int group) const
{
    // An out-of-range index gives an empty string; the other accessors check the same bounds.
    return group >= 0 && group < m_groups.size() ? m_groups.at(group).header->text() : QString();
}

QString NavigationPanel::entryCaption(int group, int tag) const
{
    const QPushButton *button = entryButton(group, tag);
    return button ? button->text() : QString();
}

void NavigationPanel::setActiveGroup(int group)
{
    // An out-of-range group, such as 5 with three groups, is stored as -1, meaning none.
    m_active = group >= 0 && group < m_groups.size() ? group : -1;
}

void NavigationPanel::setExpanded(int group, bool expanded)
{
    if (group >= 0 && group < m_groups.size())
        m_groups[group].header->setChecked(expanded);
}

bool NavigationPanel::isExpanded(int group) const
{
    return group >= 0 && group < m_groups.size() && m_groups.at(group).header->isChecked();
}

int NavigationPanel::selectedEntry(int group) const
{
    return group >= 0 && group < m_groups.size() ? m_groups.at(group).selected : -1;
}

void NavigationPanel::selectEntry(int group, int tag)
{
    if (group < 0 || group >= m_groups.size())
        return;
    Group &g = m_groups[group];
    // Reset first so a tag that no entry carries leaves the group with -1 and every entry plain;
    // with repeated tags every matching button is drawn selected.
    g.selected = -1;
    for (const Entry &entry : std::as_const(g.entries)) {
        const bool selected = entry.tag == tag;
        if (selected)
            g.selected = tag;
        // Every entry is restyled in the same pass, so the one selected before loses its look.
        styleEntry(entry.button, selected);
    }
}

QPushButton *NavigationPanel::entryButton(int group, int tag) const
{
    if (group < 0 || group >= m_groups.size())
        return nullptr;
    // The first entry with the tag is returned when tags repeat.
    for (const Entry &entry : m_groups.at(group).entries)
        if (entry.tag == tag)
            return entry.button;
    return nullptr;
}

void NavigationPanel::styleEntry(QPushButton *button, bool selected)
{
    // The selected entry: white background, underlined; the others plain
    // links in the palette's link colour.
    QFont font = button->font();
    font.setUnderline(selected);
    button->setFont(font);
    // The state is also kept as a dynamic property, so it can be read from the button itself.
    button->setProperty("selected", selected);
    // Both sheets use the same padding and a 1-pixel border (transparent when plain), so selecting
    // an entry does not change its size or shift its text.
    button->setStyleSheet(selected
        ? QStringLiteral("QPushButton { text-align: left; padding: 3px 2px; color: palette(link);"
                         " background: white; border: 1px solid palette(mid); border-radius: 2px; }")
        : QStringLiteral("QPushButton { text-align: left; padding: 3px 2px; color: palette(link);"
                         " border: 1px solid transparent; }"
                         " QPushButton:hover { text-decoration: underline; }"
                         " QPushButton:disabled { color: palette(mid); }"));
}
