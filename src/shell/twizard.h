#pragma once
// TWizard: drives a stack of pages as a step-by-step assistant with Back,
// Next/Finish and Cancel buttons.
//
// PageSteps names the pages (their object names) in step order. Next shows
// the following page and emits OnNext(step left, page now shown), or on the
// last step emits OnFinish; Back shows the previous page and emits
// OnBack(step left, page now shown); Cancel emits OnCancel. After each move
// the buttons are updated: Cancel reads "Cancelar"; Back "< &Atrás", enabled
// after the first step; Next "Finalizar" on the last step and "&Siguiente >"
// elsewhere. With a side picture and images, the side picture shows the
// image at the position of the page in ImageSteps (image 0 when the page is
// not listed or the position is beyond the images).

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStackedWidget>
#include <QStringList>

class TWizard : public QObject {
    Q_OBJECT
public:
    explicit TWizard(QObject *parent = nullptr);

    void setPages(QStackedWidget *pages) { m_pages = pages; }
    QStackedWidget *pages() const { return m_pages; }
    QStringList PageSteps;
    QList<QPixmap> Images;
    QStringList ImageSteps;
    void setSideImage(QLabel *label) { m_sideImage = label; }

    // Assigning a button takes over its click.
    void setNextButton(QAbstractButton *button);
    void setBackButton(QAbstractButton *button);
    void setCancelButton(QAbstractButton *button);

    // Shows the first step and updates the buttons.
    void Load();
    void Next();
    void Back();
    void Cancel();
    void UpdateButtons();

    // Position of the shown page in PageSteps; -1 when it is not a step.
    int CurrentStep() const;
    QString CurrentPage() const;

signals:
    void OnNext(int stepLeft, const QString &pageShown);
    void OnBack(int stepLeft, const QString &pageShown);
    void OnCancel();
    void OnFinish();

private:
    void showStep(int step);

    QPointer<QStackedWidget> m_pages;
    QPointer<QLabel> m_sideImage;
    QPointer<QAbstractButton> m_next, m_back, m_cancel;
};
