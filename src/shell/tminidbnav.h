#pragma once
// TMiniDBNav: a small row of flat navigator buttons bound to a data set.
//
// By default only add, delete and cancel are visible (81 pixels wide). Add
// appends a row at the end; delete asks "¿Está seguro de querer borrar la
// línea seleccionada?" (caption "Eliminar", Yes/No) and deletes only on Yes;
// cancel abandons the current edit. The other buttons do what their hints
// say when made visible. A refusal of a rule (EAbort) is silent; other errors
// show the error box. After any button the focus goes to the focus target
// (the button's grid) and clicked is emitted. The buttons take no focus, so
// that a grid being edited keeps it.

#include "tdataset.h"

#include <QWidget>

class QToolButton;

class TMiniDBNav : public QWidget, public IDataSetObserver {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh, ButtonCount };

    explicit TMiniDBNav(QWidget *parent = nullptr);
    ~TMiniDBNav() override;

    void setDataSet(TDataSet *dataSet);
    TDataSet *dataSet() const { return m_dataSet; }
    void setFocusTarget(QWidget *target) { m_focusTarget = target; }
    void setVisibleButtons(const QList<Button> &buttons);
    bool isButtonVisible(Button button) const;
    QToolButton *button(Button button) const { return m_buttons[button]; }
    static QString hint(Button button);

    // Runs the button's command as a click does.
    void click(Button button);
    // Enables the buttons as the data set's state allows.
    void updateButtons();

    void dataSetChanged(TDataSet *) override { updateButtons(); }
    void recordChanged(TDataSet *, TField *) override { updateButtons(); }
    void scrolled(TDataSet *) override { updateButtons(); }
    void stateChanged(TDataSet *) override { updateButtons(); }

signals:
    void clicked(TMiniDBNav::Button button);

private:
    void run(Button button);

    TDataSet *m_dataSet = nullptr;
    QWidget *m_focusTarget = nullptr;
    QToolButton *m_buttons[ButtonCount] = {};
};
