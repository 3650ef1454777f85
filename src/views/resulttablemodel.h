#pragma once
// TResultTableModel: a financial table as an item model, read cell by cell
// when a view asks for it.
//
// The model shows the table as RenderTable draws it: row 0 is the title
// (column 0; a view spans it across the table), then one row per visible
// row of the table; columns are RenderedColumnCount. Each cell is read with
// TResultTable::GetCell only when it is asked for, and formatted with
// CellDisplayText: nothing is laid out or kept per cell, so a table of any
// size costs the same to show.
//
// Colours, fonts and alignment follow the table's style as RenderTable
// applies them: the background by the cell's colour mark, the table's text
// style for the text, the paragraph styles "Centered"/"Derecha"/"Izquierda"
// for headings, numbers and texts, and text style 0 with paragraph style 0
// for a cell that cannot be formatted ("ERROR"). Columns of width 0 show
// nothing.
//
// The model reads the table only while the catalogue's revision stays the
// one it was made for: after a new generation (or once the catalogue is
// cleared and the table freed) its cells are empty; its size stays what it
// was, as item views expect of a model that announces no change.

#include "richtextstyles.h"
#include "tablestyle.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QLocale>
#include <QString>

class TResultTable;
class TTablasMgr;

class TResultTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // How one cell looks.
    struct CellLook {
        QString text;
        Qt::Alignment alignment = Qt::AlignLeft;
        QColor background; // invalid: none painted
        QFont font;
        QColor color;
        bool error = false; // the value could not be formatted
    };

    // Reads table (which belongs to mgr) with style; sheet gives the text
    // style "Tabla" + Id (FindOrAddTextStyle: added and given the style's
    // font and colour, as RenderTable does) and the paragraph alignments.
    // Nothing is kept of sheet itself.
    TResultTableModel(const TTablasMgr &mgr, const TResultTable &table, const TTableStyle &style,
                      TTextStyleSheet &sheet, const QLocale &locale = QLocale(),
                      QObject *parent = nullptr);

    // The table while the catalogue is the one the model was made for;
    // nullptr afterwards.
    const TResultTable *Table() const;
    const TTableStyle &Style() const { return m_style; }

    // The look of a cell; an empty look outside the table or once the
    // catalogue has changed.
    CellLook Look(int row, int column) const;
    // The width the widest text of a column needs (title row left out), in
    // pixels, for fonts whose digits share one width; 0 for a column of
    // width 0 and once the catalogue has changed. Formats only the largest
    // and smallest number of each mask.
    int TextWidth(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // DisplayRole, TextAlignmentRole, FontRole, ForegroundRole and
    // BackgroundRole from Look.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    bool current() const;

    const TTablasMgr &m_mgr;
    const TResultTable &m_table;
    quint64 m_revision;
    TTableStyle m_style;
    QLocale m_locale;
    int m_rows = 0;
    int m_columns = 0;
    QFont m_font;             // the table's text style
    QColor m_color;
    QFont m_errorFont;        // text style 0
    QColor m_errorColor;
    Qt::Alignment m_centred = Qt::AlignHCenter;
    Qt::Alignment m_right = Qt::AlignRight;
    Qt::Alignment m_left = Qt::AlignLeft;
    Qt::Alignment m_normal = Qt::AlignLeft;
};

// Gives the text style "Tabla" + Id of sheet the style's font and text
// colour (black when the colour is "Transparente"), adding the text style
// when the sheet has none so named; gives its index.
int SetTableTextStyle(TTextStyleSheet &sheet, int tableId, const TTableStyle &style);
