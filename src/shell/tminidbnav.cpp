/*
 * Implements the navigator. Each of the ten buttons gets a flat tool button, a drawn glyph in a
 * normal and a disabled colour, its hint as tooltip and accessible name, and a click that runs the
 * matching data set command. The navigator registers as an observer of its data set, so each data,
 * record, scroll or state change re-enables the buttons through updateButtons. setDataSet and the
 * destructor unregister it. click wraps the command in error handling, then refreshes the buttons,
 * moves the focus and emits clicked.
 */
#include "tminidbnav.h"

#include "messages.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// The glyph of a button, drawn in the palette's text colour (or the
// disabled one): arrows, plus, minus, pencil, check, cross, circular arrow.
QPixmap glyph(TMiniDBNav::Button button, const QColor &color)
{
    // The glyph is drawn at twice its size with device pixel ratio 2, so it stays sharp on dense
    // screens. All coordinates below are logical, within 0 to 16.
    const qreal dpr = 2;
    QPixmap pixmap(QSize(16, 16) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(color);
    // A filled triangle 5 wide and 9 high, from x to x+5. With left its tip is at x; otherwise its
    // tip is at x+5.
    const auto triangle = [&p](bool left, qreal x) {
        QPolygonF t;
        if (left)
            t << QPointF(x + 5, 3.5) << QPointF(x, 8) << QPointF(x + 5, 12.5);
        else
            t << QPointF(x, 3.5) << QPointF(x + 5, 8) << QPointF(x, 12.5);
        p.drawPolygon(t);
    };
    switch (button) {
    case TMiniDBNav::First:
        // First is a bar at x 4 followed by a left triangle from 6 to 11. Last mirrors it.
        p.drawLine(QPointF(4, 4), QPointF(4, 12));
        triangle(true, 6);
        break;
    case TMiniDBNav::Prior:
        triangle(true, 5);
        break;
    case TMiniDBNav::Next:
        triangle(false, 6);
        break;
    case TMiniDBNav::Last:
        triangle(false, 5);
        p.drawLine(QPointF(12, 4), QPointF(12, 12));
        break;
    case TMiniDBNav::Insert:
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case TMiniDBNav::Delete:
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case TMiniDBNav::Edit:
        p.drawLine(QPointF(4, 12), QPointF(12, 4));
        break;
    case TMiniDBNav::Post:
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF() << QPointF(3, 8.5) << QPointF(6.5, 12) << QPointF(13, 4));
        break;
    case TMiniDBNav::Cancel:
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case TMiniDBNav::Refresh: {
        // Without clearing the brush, the open arc path would be filled.
        p.setBrush(Qt::NoBrush);
        QPainterPath arc;
        // The arc runs on a 10-pixel circle from 60 degrees for 280 degrees, leaving an 80-degree
        // gap.
        arc.arcMoveTo(QRectF(3, 3, 10, 10), 60);
        arc.arcTo(QRectF(3, 3, 10, 10), 60, 280);
        p.drawPath(arc);
        break;
    }
    default:
        break;
    }
    return pixmap;
}

} // namespace

TMiniDBNav::TMiniDBNav(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int b = 0; b < ButtonCount; ++b) {
        auto *button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(hint(Button(b)));
        button->setAccessibleName(hint(Button(b)));
        // Every button is 27 pixels wide; setVisibleButtons derives the whole widget's width from
        // this.
        button->setFixedSize(27, 22);
        QIcon icon;
        // The colours are read from the palette once, here, for the normal and the disabled icon
        // state.
        icon.addPixmap(glyph(Button(b), palette().color(QPalette::Active, QPalette::ButtonText)), QIcon::Normal);
        icon.addPixmap(glyph(Button(b), palette().color(QPalette::Disabled, QPalette::ButtonText)), QIcon::Disabled);
        button->setIcon(icon);
        button->setIconSize(QSize(16, 16));
        // b is captured by value, so each lambda runs its own button.
        connect(button, &QToolButton::clicked, this, [this, b] { click(Button(b)); });
        layout->addWidget(button);
        m_buttons[b] = button;
    }
    setVisibleButtons({Insert, Delete, Cancel});
    // There is no data set yet, so every button starts disabled.
    updateButtons();
}

TMiniDBNav::~TMiniDBNav()
{
    if (m_dataSet)
        m_dataSet->removeObserver(this);
}

QString TMiniDBNav::hint(Button button)
{
    static const char *const hints[] = {"Primero", "Anterior", "Siguiente", "Ultimo", "Añadir",
                                        "Eliminar", "Modificar", "Guardar cambios", "Deshacer", "Actualizar"};
    // The strings must follow the order of the enum; a value outside it gives an empty hint.
    return button >= 0 && button < ButtonCount ? QString::fromUtf8(hints[button]) : QString();
}

void TMiniDBNav::setDataSet(TDataSet *dataSet)
{
    // The old data set is unregistered first, so it no longer calls this navigator.
    if (m_dataSet)
        m_dataSet->removeObserver(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->addObserver(this);
    updateButtons();
}

void TMiniDBNav::setVisibleButtons(const QList<Button> &buttons)
{
    for (int b = 0; b < ButtonCount; ++b)
        m_buttons[b]->setVisible(buttons.contains(Button(b)));
    // The width is 27 times the number of entries; four buttons give 108.
    setFixedWidth(27 * int(buttons.size()));
}

bool TMiniDBNav::isButtonVisible(Button button) const
{
    // isHidden reads the button's own flag, so the answer holds even while the navigator itself is
    // not shown.
    return !m_buttons[button]->isHidden();
}

void TMiniDBNav::updateButtons()
{
    const bool active = m_dataSet && m_dataSet->Active();
    // Edit and Insert both count as editing. Example: browsing record 1 of 3 disables First and
    // Prior and enables Next and Last.
    const bool editing = active && (m_dataSet->State() == TDataSetState::Edit || m_dataSet->State() == TDataSetState::Insert);
    const bool rows = active && !m_dataSet->IsEmpty();
    const bool browsing = active && !editing;
    m_buttons[First]->setEnabled(rows && browsing && m_dataSet->RecNo() > 1);
    m_buttons[Prior]->setEnabled(rows && browsing && m_dataSet->RecNo() > 1);
    m_buttons[Next]->setEnabled(rows && browsing && m_dataSet->RecNo() < m_dataSet->RecordCount());
    m_buttons[Last]->setEnabled(rows && browsing && m_dataSet->RecNo() < m_dataSet->RecordCount());
    // Add stays enabled while editing, and Delete whenever rows exist, even in the middle of an
    // edit.
    m_buttons[Insert]->setEnabled(active);
    m_buttons[Delete]->setEnabled(rows);
    m_buttons[Edit]->setEnabled(rows && browsing);
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
    m_buttons[Refresh]->setEnabled(browsing);
}

void TMiniDBNav::click(Button button)
{
    // On a missing or inactive data set no command runs, but the buttons, the focus and the signal
    // are still handled.
    if (m_dataSet && m_dataSet->Active()) {
        try {
            run(button);
        } catch (const EAbort &) {
            // A rule refused and has said why.
        } catch (const EOrvalia &e) {
            ShowErrorBox(e.message());
        }
    }
    // This runs after a failed command too, so the buttons reflect whatever state the error left.
    updateButtons();
    if (m_focusTarget)
        m_focusTarget->setFocus();
    emit clicked(button);
}

void TMiniDBNav::run(Button button)
{
    TDataSet &ds = *m_dataSet;
    switch (button) {
    case First: ds.First(); break;
    case Prior: ds.Prior(); break;
    case Next: ds.Next(); break;
    case Last: ds.Last(); break;
    case Insert: ds.Append(); break;
    case Delete:
        // Guards a delete on an empty data set, where there is no line to ask about.
        if (ds.IsEmpty())
            return;
        if (ShowMessageBox(QStringLiteral("¿Está seguro de querer borrar la línea seleccionada?"),
                           QStringLiteral("Eliminar"), MsgButtons::YesNo, MsgIcon::Question)
            == MsgResult::Yes)
            ds.Delete();
        break;
    case Edit: ds.Edit(); break;
    case Post:
        // Post and Cancel run only during an edit or insert; in browse state they do nothing.
        if (ds.State() != TDataSetState::Browse)
            ds.Post();
        break;
    case Cancel:
        if (ds.State() != TDataSetState::Browse)
            ds.Cancel();
        break;
    case Refresh: ds.Refresh(); break;
    default: break;
    }
}
