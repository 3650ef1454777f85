#include "accessiblenames.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>

namespace {

// A label's or action's text as spoken: no mnemonic marks, no trailing
// colon or ellipsis, no line breaks.
QString spoken(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    text.replace(u'\n', u' ');
    text = text.trimmed();
    for (const QString &tail : {QStringLiteral("..."), QStringLiteral("…"), QStringLiteral(":")}) {
        if (text.endsWith(tail))
            text.chop(tail.size());
    }
    return text.trimmed();
}

QString buttonName(const QAbstractButton *button)
{
    // Qt's own buttons: the one a toolbar shows when its buttons do not fit,
    // and the corner of a grid, which selects every cell.
    if (button->objectName() == QLatin1String("qt_toolbar_ext_button"))
        return QStringLiteral("Más botones");
    if (button->inherits("QTableCornerButton"))
        return QStringLiteral("Seleccionar todo");
    if (const auto *tool = qobject_cast<const QToolButton *>(button); tool && tool->defaultAction()) {
        const QString text = spoken(tool->defaultAction()->text());
        if (!text.isEmpty())
            return text;
    }
    const QString text = spoken(button->text());
    return text.isEmpty() ? spoken(button->toolTip()) : text;
}

QString buddyLabelText(const QWidget *field)
{
    const QWidget *window = field->window();
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->buddy() == field)
            return spoken(label->text());
    }
    return QString();
}

QString placeholder(const QWidget *field)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return line->placeholderText();
    if (const auto *text = qobject_cast<const QTextEdit *>(field))
        return text->placeholderText();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(field))
        return plain->placeholderText();
    if (const auto *combo = qobject_cast<const QComboBox *>(field))
        return combo->placeholderText();
    return QString();
}

bool isField(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget);
}

// The title of the page that holds widget: its tab, its group box, else
// its window.
QString pageTitle(const QWidget *widget)
{
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        if (const auto *stack = qobject_cast<const QStackedWidget *>(parent)) {
            if (const auto *tabs = qobject_cast<const QTabWidget *>(stack->parentWidget())) {
                const int index = tabs->indexOf(const_cast<QWidget *>(w));
                if (index >= 0 && !spoken(tabs->tabText(index)).isEmpty())
                    return spoken(tabs->tabText(index));
            }
        }
        if (const auto *group = qobject_cast<const QGroupBox *>(parent); group && !group->title().isEmpty())
            return spoken(group->title());
    }
    return spoken(widget->window()->windowTitle());
}

} // namespace

QString AccessibleNameFor(const QWidget *widget)
{
    if (!widget)
        return QString();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return buttonName(button);
    // A line inside a list box or number box is named with its box.
    // A page of text to read, such as a help or web page: its title.
    if (const auto *browser = qobject_cast<const QTextBrowser *>(widget)) {
        const QString title = spoken(browser->documentTitle());
        return title.isEmpty() ? pageTitle(widget) : title;
    }
    if (isField(widget) && !isField(widget->parentWidget())) {
        QString name = buddyLabelText(widget);
        if (name.isEmpty())
            name = spoken(placeholder(widget));
        if (name.isEmpty())
            name = spoken(widget->toolTip());
        // A field alone on its page, such as a chapter's text, is the page.
        if (name.isEmpty())
            name = pageTitle(widget);
        return name;
    }
    if (qobject_cast<const QAbstractItemView *>(widget) && !qobject_cast<const QComboBox *>(widget->parentWidget()))
        return pageTitle(widget);
    return QString();
}

void NameForAccessibility(QWidget *widget)
{
    if (!widget || !widget->accessibleName().isEmpty())
        return;
    const QString name = AccessibleNameFor(widget);
    if (!name.isEmpty())
        widget->setAccessibleName(name);
}

bool AccessibleNamer::eventFilter(QObject *watched, QEvent *event)
{
    // Show comes after the window's code has built the widget, its labels
    // and its actions.
    if (event->type() == QEvent::Show && watched->isWidgetType())
        NameForAccessibility(static_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
}
