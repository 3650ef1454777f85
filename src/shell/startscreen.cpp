/*
 * Builds the welcome dialog: a banner, four choice entries, the start-up check box and a close
 * button. addEntry makes each entry a frame holding a keyboard button and two labels, and tags the
 * frame with a "choice" property. The button's clicked signal, Enter on a focused entry button
 * (keyPressEvent) and a mouse release on the frame or its labels (eventFilter) all end in choose.
 * choose stores the choice in m_choice and accepts the dialog, so the caller reads choice() after
 * exec.
 */
#include "startscreen.h"

#include "icons.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

StartScreen::StartScreen(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStartup"));
    setWindowTitle(QStringLiteral("Bienvenido"));
    // The size is fixed, so the banner and entries keep their layout.
    setFixedSize(700, 500);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);

    // Banner with the program's name, or the logo of the branding file.
    auto *banner = new QFrame(this);
    banner->setFixedHeight(110);
    banner->setStyleSheet(QStringLiteral(
        "QFrame { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #204a87,"
        " stop:1 #3465a4); } QLabel { color: white; background: transparent; }"));
    auto *bannerLayout = new QHBoxLayout(banner);
    bannerLayout->setContentsMargins(24, 12, 24, 12);
    auto *programIcon = new QLabel(banner);
    programIcon->setPixmap(OrvProgramIcon().pixmap(64, 64));
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Bienvenido a Orvalia"), banner);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    title->setFont(big);
    auto *subtitle = new QLabel(QStringLiteral("Su plan de negocio, paso a paso"), banner);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    // The logo stays hidden until setLogo is given a picture that loads.
    m_logo = new QLabel(banner);
    m_logo->hide();
    bannerLayout->addWidget(programIcon);
    bannerLayout->addSpacing(12);
    bannerLayout->addLayout(titles, 1);
    bannerLayout->addWidget(m_logo);
    layout->addWidget(banner);

    auto *question = new QLabel(QStringLiteral("¿Qué desea hacer?"), this);
    QFont bold = question->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    question->setFont(bold);
    question->setContentsMargins(40, 14, 40, 4);
    layout->addWidget(question);

    m_entries = new QWidget(this);
    auto *entries = new QVBoxLayout(m_entries);
    entries->setContentsMargins(40, 4, 40, 4);
    entries->setSpacing(6);
    layout->addWidget(m_entries);
    addEntry(Choice::New, QStringLiteral("document-new"), QStringLiteral("Crear un Plan nuevo"),
             QStringLiteral("Empiece un Plan de negocio nuevo con la ayuda del asistente"));
    addEntry(Choice::Open, QStringLiteral("document-open"), QStringLiteral("Abrir Plan guardado"),
             QStringLiteral("Seleccione el Plan sobre el que desea trabajar"));
    // The last-plan entry is kept so that setLastPlanAvailable can disable it and choose can
    // refuse it.
    m_lastEntry = addEntry(Choice::Last, QStringLiteral("document-save"),
                           QStringLiteral("Abrir último Plan guardado"),
                           QStringLiteral("Trabaje en el último proyecto creado"));
    addEntry(Choice::Sample, QStringLiteral("emblem-favorite"),
             QStringLiteral("Abrir Plan de ejemplo"),
             QStringLiteral("Vea cómo queda un Plan de negocio completo: «Tarvo Moda»"));
    layout->addStretch(1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(40, 0, 24, 0);
    m_showAtStart = new QCheckBox(QStringLiteral("Mostrar esta pantalla al iniciar el programa"),
                                  this);
    m_showAtStart->setObjectName(QStringLiteral("chkMostrar"));
    // The box starts checked, and setShowAtStart can change it later.
    m_showAtStart->setChecked(true);
    auto *close = new QPushButton(QStringLiteral("Cerrar"), this);
    close->setObjectName(QStringLiteral("btnCerrar"));
    // Enter takes the choice that has the focus, not "Cerrar".
    close->setAutoDefault(false);
    // Cerrar accepts the dialog with Choice::None rather than rejecting it.
    connect(close, &QPushButton::clicked, this, [this] { choose(Choice::None); });
    bottom->addWidget(m_showAtStart);
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);
}

QWidget *StartScreen::addEntry(Choice choice, const QString &icon, const QString &title,
                               const QString &detail)
{
    auto *entry = new QFrame(m_entries);
    // Names come from the enum value, so the Last entry is "entry3" and its button "btnEntry3".
    entry->setObjectName(QStringLiteral("entry%1").arg(int(choice)));
    entry->setCursor(Qt::PointingHandCursor);
    // The rule is limited to this frame by its object name because a QLabel is also a QFrame. An
    // unscoped QFrame rule would draw the hover border around the labels as well.
    entry->setStyleSheet(QStringLiteral(
        "QFrame#%1 { border: 1px solid transparent; border-radius: 4px; }"
        " QFrame#%1:hover { border: 1px solid palette(mid); background: palette(alternate-base); }")
                             .arg(entry->objectName()));
    auto *grid = new QGridLayout(entry);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(0);
    // The entry's button takes the keyboard: Tab reaches it, Enter or Space
    // take its choice, and a screen reader reads its title.
    auto *button = new QToolButton(entry);
    button->setObjectName(QStringLiteral("btnEntry%1").arg(int(choice)));
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAccessibleName(title);
    button->setAccessibleDescription(detail);
    button->setIcon(OrvIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    auto *titleLabel = new QLabel(title, entry);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    auto *detailLabel = new QLabel(detail, entry);
    grid->addWidget(button, 0, 0, 2, 1);
    grid->addWidget(titleLabel, 0, 1);
    grid->addWidget(detailLabel, 1, 1);
    grid->setColumnStretch(1, 1);
    connect(button, &QToolButton::clicked, this, [this, choice] { choose(choice); });
    // eventFilter walks up the parents to the first widget with this property to know which entry
    // was pressed.
    entry->setProperty("choice", int(choice));
    // The filter goes on the frame and its labels but not on the button, whose clicks already
    // reach choose through clicked.
    for (QWidget *w : {static_cast<QWidget *>(entry), static_cast<QWidget *>(titleLabel),
                       static_cast<QWidget *>(detailLabel)})
        w->installEventFilter(this);
    m_entries->layout()->addWidget(entry);
    // When the layout holds one item, this is the first entry, so its button gets the initial
    // focus.
    if (m_entries->layout()->count() == 1)
        button->setFocus();
    return entry;
}

void StartScreen::keyPressEvent(QKeyEvent *event)
{
    // Enter on an entry button clicks it. Any other key, or Enter elsewhere, goes to QDialog,
    // where Escape rejects and leaves the choice as None.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *button = qobject_cast<QToolButton *>(focusWidget()); button && m_entries->isAncestorOf(button)) {
            button->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

bool StartScreen::eventFilter(QObject *watched, QEvent *event)
{
    // A release on a label climbs to its entry frame. A disabled entry is not taken, and the event
    // goes on to QDialog.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *widget = qobject_cast<QWidget *>(watched);
        QWidget *entry = widget;
        while (entry && !entry->property("choice").isValid())
            entry = entry->parentWidget();
        if (entry && entry->isEnabled()) {
            choose(Choice(entry->property("choice").toInt()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void StartScreen::setLogo(const QString &path)
{
    const QPixmap logo(path);
    // An empty path or a picture that cannot be loaded hides the logo instead of showing an empty
    // label.
    if (path.isEmpty() || logo.isNull()) {
        m_logo->hide();
        return;
    }
    // The logo is fitted within 180 × 86 with its aspect ratio kept.
    m_logo->setPixmap(logo.scaled(QSize(180, 86), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_logo->show();
}

void StartScreen::setLastPlanAvailable(bool available)
{
    m_lastEntry->setEnabled(available);
}

void StartScreen::setShowAtStart(bool show)
{
    m_showAtStart->setChecked(show);
}

bool StartScreen::showAtStart() const
{
    return m_showAtStart->isChecked();
}

void StartScreen::choose(Choice choice)
{
    // The last-plan choice is refused while its entry is disabled, including calls from code, and
    // the dialog then stays open.
    if (choice == Choice::Last && !m_lastEntry->isEnabled())
        return;
    m_choice = choice;
    // Every accepted choice closes with Accepted, None included, so callers tell the choices apart
    // with choice().
    accept();
}
