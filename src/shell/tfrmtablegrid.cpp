/*
 * Builds the grid group boxes of the data-entry pages. DataGridBox lays out a grid over a model of
 * one data set, with a button row beneath that can start with a navigator on the same data set.
 * TfrmTableGrid adds two buttons that move the current row of the list one place up or down. The
 * moves go through the free MoveUp and MoveDown functions, using the status report given at
 * construction. Each move hands the focus back to the grid.
 */
#include "tfrmtablegrid.h"

#include "listorder.h"
#include "messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DataGridBox::DataGridBox(const QString &title, TDataSet &dataSet, const QList<GridColumn> &columns, bool withNavigator,
                         QWidget *parent)
    : QGroupBox(title, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    // The model wraps the data set with the given columns and is handed to the grid, so grid and
    // navigator work on the same data set.
    m_grid = new DataSetGrid(this);
    m_model = new DataSetModel(dataSet, columns, this);
    m_grid->setDataSetModel(m_model);
    layout->addWidget(m_grid, 1);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(6);
    if (withNavigator) {
        m_navigator = new TMiniDBNav(this);
        m_navigator->setDataSet(&dataSet);
        m_navigator->setFocusTarget(m_grid);
        m_grid->setNavigator(m_navigator);
        m_buttonRow->addWidget(m_navigator);
    }
    // The stretch comes after the navigator, so widgets a subclass adds later through buttonRow
    // sit at the right end of the row.
    m_buttonRow->addStretch(1);
    layout->addLayout(m_buttonRow);
}

TfrmTableGrid::TfrmTableGrid(const QString &title, TDataSet &list, const QList<GridColumn> &columns,
                             IStatusReport &status, QWidget *parent)
    : DataGridBox(title, list, columns, true, parent), m_status(status)
{
    m_up = new QPushButton(QStringLiteral("Subir una posición"), this);
    m_down = new QPushButton(QStringLiteral("Bajar una posición"), this);
    for (QPushButton *button : {m_up, m_down}) {
        // Without focus of their own the buttons leave the focus in a grid cell being edited.
        button->setFocusPolicy(Qt::NoFocus);
        buttonRow()->addWidget(button);
    }
    connect(m_up, &QPushButton::clicked, this, &TfrmTableGrid::MoveUp);
    connect(m_down, &QPushButton::clicked, this, &TfrmTableGrid::MoveDown);
}

namespace {

// Calls the given move and ignores its bool result. EAbort is swallowed as a refusal that has
// already been reported, and any other EOrvalia error shows the error box.
void runMove(bool (*move)(TDataSet &, IStatusReport &), TDataSet &list, IStatusReport &status)
{
    try {
        move(list, status);
    } catch (const EAbort &) {
    } catch (const EOrvalia &e) {
        ShowErrorBox(e.message());
    }
}

} // namespace

void TfrmTableGrid::MoveUp()
{
    // The leading :: names the free function, not this member of the same name.
    runMove(&::MoveUp, dataSet(), m_status);
    grid()->setFocus();
}

void TfrmTableGrid::MoveDown()
{
    runMove(&::MoveDown, dataSet(), m_status);
    grid()->setFocus();
}
