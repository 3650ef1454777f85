#pragma once
// DataSetModel: one data set shown in a grid.
//
// The model keeps only the number of rows; a cell's display and edit texts
// are read from the data set when the view asks for them, from the row at
// that position without moving the data set (TDataSet::ReadRowAt), so that
// opening a plan with many rows formats only the rows shown. The row count
// is taken again whenever the rows may have changed; while a row is edited
// or inserted only that row is announced again. The grid's current row and
// the data set's current row are kept in step: the model signals
// currentRowChanged when the data set moves, and setCurrentRow moves the data
// set when the grid does.
//
// Lookup columns show names read from another data set; when that data set
// opens or changes, every cell is announced as changed.
//
// Writing a cell starts editing the row (Edit) and sets the field from the
// text (numbers as numberinput.h reads them). A value outside the column's
// pick list is refused with a warning. A refusal of a rule (EAbort) is
// silent, any other error shows the error box; either way the cell keeps its
// old value and setData gives false.

#include "tdataset.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// One column of a grid.
struct GridColumn {
    QString field;           // the data set's field
    QString caption;         // empty: the field's display label
    QString group;           // common header over neighbouring columns ("Almacén")
    QStringList pickList;    // the values the column takes, offered in a drop-down
    bool readOnly = false;
    bool visible = true;
    QString displayFormat;   // overrides the field's display mask
    int width = 0;           // pixels; 0 from the field's display width

    GridColumn(QString f = QString(), QString c = QString()) : field(std::move(f)), caption(std::move(c)) {}
    GridColumn &inGroup(const QString &g) { group = g; return *this; }
    GridColumn &picks(const QStringList &values) { pickList = values; return *this; }
    GridColumn &readonly() { readOnly = true; return *this; }
    GridColumn &hidden() { visible = false; return *this; }
    GridColumn &format(const QString &mask) { displayFormat = mask; return *this; }
    GridColumn &wide(int pixels) { width = pixels; return *this; }
};

class DataSetModel : public QAbstractTableModel, public IDataSetObserver {
    Q_OBJECT
public:
    // Extra data roles.
    enum Role {
        GroupRole = Qt::UserRole + 1,  // header: the column's common header
        PickListRole,                  // cell: the pick list (QStringList)
        LookupRole,                    // cell: true for a lookup column
        MaxLengthRole,                 // cell: characters of a text column (0 unbounded)
        NumberKindRole,                // cell: NumberKind of the column, as int
    };
    enum class NumberKind { None, Integer, Decimal };

    // Mask shown for money fields that have none of their own.
    static const QString MoneyFormat;

    DataSetModel(TDataSet &dataSet, const QList<GridColumn> &columns, QObject *parent = nullptr);
    ~DataSetModel() override;

    TDataSet &dataSet() const { return m_dataSet; }
    const QList<GridColumn> &columns() const { return m_columns; }
    TField *fieldAt(int column) const { return m_fields.value(column); }
    int columnOf(const QString &field) const;
    void setColumnGroup(int column, const QString &group);
    void setColumnVisible(int column, bool visible);
    // The names the lookup column can take: the looked-up field of every row
    // of the lookup data set, in its row order.
    QStringList lookupItems(int column) const;

    // The data set's current row (0-based), -1 when none.
    int currentRow() const;
    // Moves the data set to the row. Returns false when the move was refused
    // (the row being left could not be posted).
    bool setCurrentRow(int row);
    // Reads all rows again.
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // IDataSetObserver
    void dataSetChanged(TDataSet *dataSet) override;
    void recordChanged(TDataSet *dataSet, TField *field) override;
    void scrolled(TDataSet *dataSet) override;
    void stateChanged(TDataSet *dataSet) override;

signals:
    void currentRowChanged(int row);
    void columnVisibilityChanged(int column, bool visible);

private:
    // The texts of a cell of the row at position row, read without moving
    // the data set; empty when the row is gone.
    QString displayText(int row, int column) const;
    QString editText(int row, int column) const;
    QString displayOf(int column) const;
    QString editOf(int column) const;
    bool inPickList(int column, const QString &text) const;
    void sync();
    void rebuild();
    void lookupChanged();

    TDataSet &m_dataSet;
    QList<GridColumn> m_columns;
    QList<TField *> m_fields;
    int m_rowCount = 0;
    QList<TDataSet *> m_lookups;   // data sets the lookup columns read
    mutable bool m_readingLookup = false;
};
