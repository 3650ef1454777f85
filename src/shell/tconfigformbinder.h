#pragma once
// TConfigFormBinder: ties a settings store to the window that owns it, so the
// window opens where it was left and its bounds are kept when it goes away.
//
// When SaveFormPosition is set:
//   - once the window has been loaded (Loaded(), called by the owner at the
//     end of its construction, or else the window's first show), the saved
//     bounds are applied as they are, with no check against the screen; with
//     none saved the window, frame included, covers the screen's work area
//     from 0,0 when MaximizeForm is set, and is centred on the screen
//     otherwise. A window still hidden gets its bounds on its first show.
//   - the bounds are the window's geometry() (inside the frame), so that
//     storing and restoring them never drifts by the frame's size;
//   - when the window is destroyed, or the binder before it, the window's
//     bounds are stored.
// The key of the bounds is the form name: the one given, else the window's
// objectName(). Nothing is restored or stored without a form name.
//
// The config must outlive the binder. The binder may be a member of the
// window's class (declared after the config) or a child of the window.

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class TConfig;

class TConfigFormBinder : public QObject {
    Q_OBJECT
public:
    TConfigFormBinder(TConfig &config, QWidget *window, const QString &formName = QString(),
                      QObject *parent = nullptr);
    ~TConfigFormBinder() override;

    // The window has been built: restore its bounds (once) when SaveFormPosition.
    void Loaded();
    // Applies the saved bounds, or the work area, or centres the window.
    void RestoreFormBounds();
    // Writes the window's current bounds.
    void StoreFormBounds();

    QString formName() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowDestroyed();

    TConfig &m_config;
    QPointer<QWidget> m_window;
    QString m_formName;
    bool m_loaded = false;
    bool m_restorePending = false;
    bool m_stored = false;
};
