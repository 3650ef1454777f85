#pragma once
// DataSetGrid: a QTableView over a DataSetModel that behaves like the grids
// of a spreadsheet.
//
// - Enter and Tab move to the next cell (Enter after committing an edit);
//   typing starts editing the cell with what is typed; F2 edits; Escape
//   abandons the cell's edit, and with no cell editor open the row's edit.
// - Insert appends a row and Ctrl+Delete deletes the current one, when the
//   grid's navigator offers those commands; in an empty grid typing starts
//   the first row.
// - Pick-list columns edit with an editable drop-down (what is typed replaces
//   the value; the model refuses a value outside the list), lookup columns
//   with a drop-down of the looked-up names showing the current one, text
//   columns limit input to the field's size, integer and number columns to
//   what can be a number (numbervalidator.h); read-only columns do not edit.
// - Ctrl+Z and Ctrl+Y trigger the window's "actDeshacerDatos" and
//   "actRehacerDatos" (the undo of the plan's data edits) when the window has
//   them; in a cell editor they undo the editor's text.
// - Leaving the grid posts the row being edited; when the post fails the
//   focus comes back to the grid (the rules have shown their message; any
//   other error shows the error box).
// - A value the model refuses keeps the cursor in its cell with the editor
//   open, also after Tab or Enter, so that the corrected value lands there.
// - A common header ("Almacén", "Mes") is drawn over neighbouring columns of
//   the same group.

#include "datasetmodel.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

class TMiniDBNav;

// Header with an optional second band that spans the columns of a group.
class GroupedHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit GroupedHeaderView(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    bool hasGroups() const;
    QString groupOf(int logicalIndex) const;
};

class DataSetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

signals:
    // Enter was pressed in an editor: the grid moves on after the commit.
    void enterPressed() const;
    // The model refused the value of the editor of index (it said why).
    void refused(const QModelIndex &index) const;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    static void limitToNumbers(class QLineEdit *line, const QModelIndex &index);
};

class DataSetGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataSetGrid(QWidget *parent = nullptr);

    void setDataSetModel(DataSetModel *model);
    DataSetModel *dataSetModel() const { return m_model; }
    // The navigator whose add and delete Insert and Ctrl+Delete use.
    void setNavigator(TMiniDBNav *navigator) { m_navigator = navigator; }
    TMiniDBNav *navigator() const { return m_navigator; }

    // Posts the row being edited; false (focus kept here) when it fails.
    bool postPending();
    // Moves to the next cell: right, then the first column of the next row.
    void moveToNextCell();
    // Hides or shows a column as its model says.
    void applyColumnVisibility();

signals:
    // The current column changed (previous is -1 at first).
    void columnEntered(int column, int previous);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void followDataSet(int row);
    void checkFocusLeft();
    void startRowOnTyping(const QKeyEvent *event);
    // The window's command for an undo or redo key; nullptr for other keys.
    class QAction *historyCommand(const QKeyEvent *event) const;

    DataSetModel *m_model = nullptr;
    TMiniDBNav *m_navigator = nullptr;
    bool m_enterPending = false;
    QPersistentModelIndex m_refused; // the cell whose value was just refused
    bool m_following = false;
};
