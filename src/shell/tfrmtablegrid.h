#pragma once
// The group boxes the data-entry pages are made of.
//
// DataGridBox: a group box with a grid over one data set and, below it, the
// grid's navigator (add, delete, cancel) unless asked otherwise. After a
// navigator button the focus goes back to the grid.
//
// TfrmTableGrid: a DataGridBox for a list ordered by Orden, with the buttons
// "Subir una posición" (MoveUp) and "Bajar una posición" (MoveDown).

#include "datasetgrid.h"
#include "statusreport.h"
#include "tminidbnav.h"

#include <QGroupBox>

class QPushButton;
class QHBoxLayout;

class DataGridBox : public QGroupBox {
    Q_OBJECT
public:
    DataGridBox(const QString &title, TDataSet &dataSet, const QList<GridColumn> &columns, bool withNavigator = true,
                QWidget *parent = nullptr);

    DataSetGrid *grid() const { return m_grid; }
    DataSetModel *model() const { return m_model; }
    TMiniDBNav *navigator() const { return m_navigator; }
    TDataSet &dataSet() const { return m_model->dataSet(); }

protected:
    // The row under the grid holding the navigator; subclasses add to it.
    QHBoxLayout *buttonRow() const { return m_buttonRow; }

private:
    DataSetGrid *m_grid;
    DataSetModel *m_model;
    TMiniDBNav *m_navigator = nullptr;
    QHBoxLayout *m_buttonRow;
};

class TfrmTableGrid : public DataGridBox {
    Q_OBJECT
public:
    TfrmTableGrid(const QString &title, TDataSet &list, const QList<GridColumn> &columns, IStatusReport &status,
                  QWidget *parent = nullptr);

    QPushButton *upButton() const { return m_up; }
    QPushButton *downButton() const { return m_down; }
    void MoveUp();
    void MoveDown();

private:
    IStatusReport &m_status;
    QPushButton *m_up;
    QPushButton *m_down;
};
