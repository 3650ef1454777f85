#pragma once
// StartScreen: the "Bienvenido" dialog shown at start (and from the "&?"
// menu): new plan, open a plan, open the last plan, open the sample plan,
// close; and the box "Mostrar esta pantalla al iniciar el programa". Each
// entry's button and its two labels do the same: the dialog closes and
// choice() tells which entry was taken; the caller acts on it.

#include <QDialog>

class QCheckBox;
class QLabel;
class QWidget;

class StartScreen : public QDialog {
    Q_OBJECT
public:
    enum class Choice { None, New, Open, Last, Sample };

    explicit StartScreen(QWidget *parent = nullptr);

    // A picture shown as the logo when the path names a readable picture.
    void setLogo(const QString &path);
    // "Abrir último Plan guardado" is enabled only when the last plan exists.
    void setLastPlanAvailable(bool available);
    void setShowAtStart(bool show);
    bool showAtStart() const;
    Choice choice() const { return m_choice; }
    // Takes an entry as a click would.
    void choose(Choice choice);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *addEntry(Choice choice, const QString &icon, const QString &title,
                      const QString &detail);

    Choice m_choice = Choice::None;
    QLabel *m_logo = nullptr;
    QCheckBox *m_showAtStart = nullptr;
    QWidget *m_lastEntry = nullptr;
    QWidget *m_entries = nullptr;
};
