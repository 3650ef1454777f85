/*
 * Shows a centred, wrapped, enlarged notice for a page not yet available; on finds such a note
 * either as the page itself or among its descendants, so callers can tell whether a page is a
 * placeholder.
 */
#include "pendingpage.h"

#include <QLabel>
#include <QVBoxLayout>

PendingPageNote::PendingPageNote(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pendingPageNote"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(text(), this);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    QFont font = label->font();
    // Draws the notice 20 percent larger than the label's default font.
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    layout->addWidget(label, 0, Qt::AlignCenter);
}

QString PendingPageNote::text()
{
    return QStringLiteral("Esta página está en preparación y llegará en una próxima versión del programa.");
}

const PendingPageNote *PendingPageNote::on(const QWidget *page)
{
    // A null page gives null, with no search.
    if (!page)
        return nullptr;
    if (const auto *note = qobject_cast<const PendingPageNote *>(page))
        return note;
    return page->findChild<const PendingPageNote *>();
}
