/*
 * Builds the converter's fixed-size window and runs a conversion from it. The constructor lays out
 * the purpose text, the input and output path fields with their browse buttons, the status label,
 * the progress bar and the buttons, and wires edits of either field to updateConvertEnabled and
 * "Convertir" to convert. convert marks the window busy, disables both buttons and runs a
 * PlanConverter that reports back through SetStatusText, SetProgress and SetBusy, then restores
 * the buttons. m_busy is the shared state: it must be cleared before updateConvertEnabled runs,
 * since that method reads it.
 */
#include "converterwindow.h"

#include "planconverter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

const QString ConverterWindow::kCaption = QStringLiteral("Conversor de planes");

namespace {

const QString kFilter = QStringLiteral("Orvalia (*.orv)");

QToolButton *browseButton(const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(QStringLiteral("..."));
    button->setToolTip(hint);
    return button;
}

} // namespace

// The password is moved in once and handed to each PlanConverter that convert creates.
ConverterWindow::ConverterWindow(QByteArray password, QWidget *parent)
    : QWidget(parent), m_password(std::move(password))
{
    setWindowTitle(kCaption);
    // The caption also becomes the application's display name, which Qt uses when titling windows
    // such as the file dialogs.
    QGuiApplication::setApplicationDisplayName(kCaption);

    auto *purpose = new QLabel(QStringLiteral("Convierte al formato actual los planes creados con las "
                                              "versiones 1 y 2 de Tarvo Orvalia."),
                               this);
    purpose->setObjectName(QStringLiteral("lblProposito"));
    purpose->setWordWrap(true);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Archivo de entrada"), this), 0, 0, 1, 2);
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("edtEntrada"));
    grid->addWidget(m_input, 1, 0);
    QToolButton *open = browseButton(QStringLiteral("Abrir plan a convertir"), this);
    open->setObjectName(QStringLiteral("btnAbrir"));
    grid->addWidget(open, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Archivo de salida"), this), 2, 0, 1, 2);
    m_output = new QLineEdit(this);
    m_output->setObjectName(QStringLiteral("edtSalida"));
    grid->addWidget(m_output, 3, 0);
    QToolButton *save = browseButton(QStringLiteral("Seleccionar archivo de destino"), this);
    save->setObjectName(QStringLiteral("btnDestino"));
    grid->addWidget(save, 3, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setVisible(false);
    // The fixed-size window keeps room for the label before it shows.
    QSizePolicy keepRoom = m_status->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_status->setSizePolicy(keepRoom);
    // With the retained size, this minimum height keeps one line of text reserved in the layout
    // while the label is still hidden.
    m_status->setMinimumHeight(m_status->fontMetrics().height());
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);

    m_convert = new QPushButton(QStringLiteral("Convertir"), this);
    m_convert->setObjectName(QStringLiteral("btnConvertir"));
    m_convert->setDefault(true);
    // Starts disabled because both fields start empty; updateConvertEnabled turns it on once both
    // conditions hold.
    m_convert->setEnabled(false);
    m_close = new QPushButton(QStringLiteral("Cerrar"), this);
    m_close->setObjectName(QStringLiteral("btnCerrar"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_convert);
    buttons->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(purpose);
    layout->addSpacing(4);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(m_input, &QLineEdit::textChanged, this, &ConverterWindow::updateConvertEnabled);
    connect(m_output, &QLineEdit::textChanged, this, &ConverterWindow::updateConvertEnabled);
    connect(open, &QToolButton::clicked, this, &ConverterWindow::chooseInput);
    connect(save, &QToolButton::clicked, this, &ConverterWindow::chooseOutput);
    connect(m_convert, &QPushButton::clicked, this, &ConverterWindow::convert);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    // A fixed size, room for a long path, centred on the screen.
    resize(520, sizeHint().height());
    // Fixing the size right after the resize locks the width at 520 and the height at the hint,
    // which already counts the hidden status label.
    setFixedSize(size());
    // primaryScreen can be null when there is no screen; the window then keeps its default
    // position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void ConverterWindow::updateConvertEnabled()
{
    // Runs on every edit of either field. isFile is false for a directory or a missing path; the
    // output needs at least five characters, so "a.orv" passes and "x.or" does not.
    m_convert->setEnabled(!m_busy && QFileInfo(m_input->text()).isFile() && m_output->text().size() > 4);
}

void ConverterWindow::chooseInput()
{
    QFileDialog dialog(this, QStringLiteral("Abrir plan a convertir"), QString(), kFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("orv"));
    // selectedFiles is tested for emptiness before constFirst, which needs at least one element.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_input->setText(dialog.selectedFiles().constFirst());
}

void ConverterWindow::chooseOutput()
{
    QFileDialog dialog(this, QStringLiteral("Seleccionar archivo de destino"), QString(), kFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);   // asks before overwriting
    dialog.setDefaultSuffix(QStringLiteral("orv"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_output->setText(dialog.selectedFiles().constFirst());
}

bool ConverterWindow::convert()
{
    m_busy = true;
    m_convert->setEnabled(false);
    m_close->setEnabled(false);
    bool done = false;
    {
        // The inner block ends busy and the converter before m_busy is cleared and the buttons are
        // restored.
        BusyScope busy(*this);
        PlanConverter converter(*this, m_password);
        done = converter.convert(m_input->text(), m_output->text());
    }
    // m_busy is cleared first; otherwise updateConvertEnabled would keep "Convertir" disabled
    // after a conversion.
    m_busy = false;
    m_close->setEnabled(true);
    updateConvertEnabled();
    return done;
}

void ConverterWindow::SetStatusText(const QString &text)
{
    m_status->setText(text);
    m_status->setVisible(true);
    // repaint draws at once instead of scheduling an update, since the event loop does not run
    // while converting.
    m_status->repaint();
}

void ConverterWindow::SetProgress(int progress)
{
    m_progress->setValue(progress);
    m_progress->repaint();
}

void ConverterWindow::SetBusy(bool busy)
{
    // m_cursorSet pairs each override cursor push with one restore: a repeated SetBusy(true)
    // pushes no second wait cursor, and SetBusy(false) without a push restores nothing.
    if (busy == m_cursorSet)
        return;
    m_cursorSet = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
