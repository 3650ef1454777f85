/*
 * Implements the wizard. Assigned buttons have their clicks connected to Next, Back and Cancel. A
 * step is shown by finding the stack's child whose object name is that step's entry in PageSteps.
 * Each move works out the current step again from the shown page's object name rather than keeping
 * a counter, then UpdateButtons relabels the buttons and picks the side image.
 */
#include "twizard.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStackedWidget>

TWizard::TWizard(QObject *parent) : QObject(parent) {}

void TWizard::setNextButton(QAbstractButton *button)
{
    m_next = button;
    connect(button, &QAbstractButton::clicked, this, &TWizard::Next);
}

void TWizard::setBackButton(QAbstractButton *button)
{
    m_back = button;
    connect(button, &QAbstractButton::clicked, this, &TWizard::Back);
}

void TWizard::setCancelButton(QAbstractButton *button)
{
    m_cancel = button;
    connect(button, &QAbstractButton::clicked, this, &TWizard::Cancel);
}

void TWizard::Load()
{
    // With no steps nothing is shown, but the buttons are still labelled.
    if (!PageSteps.isEmpty())
        showStep(0);
    UpdateButtons();
}

int TWizard::CurrentStep() const
{
    if (!m_pages || !m_pages->currentWidget())
        return -1;
    return int(PageSteps.indexOf(m_pages->currentWidget()->objectName()));
}

QString TWizard::CurrentPage() const
{
    return m_pages && m_pages->currentWidget() ? m_pages->currentWidget()->objectName() : QString();
}

void TWizard::showStep(int step)
{
    if (!m_pages)
        return;
    // Nothing changes when no child has that name.
    if (auto *page = m_pages->findChild<QWidget *>(PageSteps.value(step)))
        m_pages->setCurrentWidget(page);
}

void TWizard::Next()
{
    const int step = CurrentStep();
    // If the shown page is not a step (-1), Next shows step 0 and emits OnNext(-1, page). With
    // PageSteps empty, -1 is not below -1, so OnFinish is emitted.
    if (step < int(PageSteps.size()) - 1) {
        showStep(step + 1);
        emit OnNext(step, CurrentPage());
    } else {
        emit OnFinish();
    }
    UpdateButtons();
}

void TWizard::Back()
{
    const int step = CurrentStep();
    // Back does nothing on the first step or on a page that is not a step, apart from refreshing
    // the buttons.
    if (step > 0) {
        showStep(step - 1);
        emit OnBack(step, CurrentPage());
    }
    UpdateButtons();
}

void TWizard::Cancel()
{
    emit OnCancel();
}

void TWizard::UpdateButtons()
{
    const int step = CurrentStep();
    if (m_cancel)
        m_cancel->setText(QStringLiteral("Cancelar"));
    if (m_back) {
        m_back->setText(QStringLiteral("< &Atrás"));
        m_back->setEnabled(step > 0);
    }
    if (m_next)
        m_next->setText(step == int(PageSteps.size()) - 1 ? QStringLiteral("Finalizar")
                                                          : QStringLiteral("&Siguiente >"));
    if (m_sideImage && !Images.isEmpty()) {
        int index = int(ImageSteps.indexOf(CurrentPage()));
        // A page missing from ImageSteps, or an index past the last image, falls back to the first
        // image.
        if (index < 0 || index >= Images.size())
            index = 0;
        m_sideImage->setPixmap(Images.at(index));
    }
}
