#include "tconfigformbinder.h"

#include "tconfig.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

TConfigFormBinder::TConfigFormBinder(TConfig &config, QWidget *window, const QString &formName,
                                     QObject *parent)
    : QObject(parent), m_config(config), m_window(window), m_formName(formName)
{
    if (!m_window)
        return;
    m_window->installEventFilter(this);
    // A widget emits destroyed() from its own destructor, while its geometry
    // is still there to read.
    connect(m_window, &QObject::destroyed, this, &TConfigFormBinder::windowDestroyed);
}

TConfigFormBinder::~TConfigFormBinder()
{
    if (m_window && !m_stored && m_config.SaveFormPosition()) {
        StoreFormBounds();
        m_window->removeEventFilter(this);
    }
}

QString TConfigFormBinder::formName() const
{
    if (!m_formName.isEmpty() || !m_window)
        return m_formName;
    return m_window->objectName();
}

void TConfigFormBinder::Loaded()
{
    if (m_loaded || !m_window)
        return;
    m_loaded = true;
    if (!m_config.SaveFormPosition())
        return;
    // A hidden window gets its bounds on its first show, when the platform
    // knows the size of the window frame.
    if (m_window->isVisible())
        RestoreFormBounds();
    else
        m_restorePending = true;
}

void TConfigFormBinder::RestoreFormBounds()
{
    const QString name = formName();
    if (!m_window || name.isEmpty())
        return;
    if (const auto saved = m_config.RestoreFormBounds(name)) {
        m_window->setGeometry(*saved);
        return;
    }
    const QScreen *screen = m_window->screen();
    if (!screen)
        return;
    if (m_config.MaximizeForm()) {
        // The whole window, frame included, covers the work area's size from 0,0.
        const QRect inner = m_window->geometry();
        const QRect outer = m_window->frameGeometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
        const QRect workArea = screen->availableGeometry();
        m_window->setGeometry(QRect(0, 0, workArea.width(), workArea.height()).marginsRemoved(frame));
        return;
    }
    if (!m_window->testAttribute(Qt::WA_Resized))
        m_window->adjustSize();
    QRect bounds = m_window->geometry();
    bounds.moveCenter(screen->geometry().center());
    m_window->setGeometry(bounds);
}

void TConfigFormBinder::StoreFormBounds()
{
    const QString name = formName();
    if (!m_window || name.isEmpty())
        return;
    m_config.StoreFormBounds(name, m_window->geometry());
}

bool TConfigFormBinder::eventFilter(QObject *watched, QEvent *event)
{
    // The first show comes before the window reaches the screen, so bounds
    // applied here cause no visible jump.
    if (watched == m_window && event->type() == QEvent::Show) {
        if (!m_loaded) {
            m_loaded = true;
            m_restorePending = m_config.SaveFormPosition();
        }
        if (m_restorePending) {
            m_restorePending = false;
            RestoreFormBounds();
        }
    }
    return QObject::eventFilter(watched, event);
}

void TConfigFormBinder::windowDestroyed()
{
    if (!m_stored && m_config.SaveFormPosition())
        StoreFormBounds();
    m_stored = true;
    m_window = nullptr;
}
