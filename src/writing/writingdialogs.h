#pragma once
// Small modal dialogs of the writing editor's commands: paragraph format,
// size of a new table, table properties and symbol choice (each one static
// call that gives false, or an empty text, when cancelled), and the figure
// dialog "Insertar cifra".

#include "figurefield.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QListWidget;
class QTextEdit;
class TTablasMgr;

class QTextBlockFormat;
class QTextTableFormat;
class QWidget;

namespace TParagraphDialog {
// "Párrafo": alignment, left, right and first-line indents, space before
// and after (points). Edits format in place on "Aceptar".
bool Edit(QWidget *parent, QTextBlockFormat &format);
}

namespace TTableSizeDialog {
// "Insertar tabla": number of rows and columns (1 to 100 and 1 to 30).
bool Ask(QWidget *parent, int &rows, int &columns);
}

namespace TTablePropertiesDialog {
// "Propiedades de la tabla": border width, cell padding and spacing, width
// in percent of the page and alignment.
bool Edit(QWidget *parent, QTextTableFormat &format);
}

namespace TSymbolDialog {
// "Insertar símbolo": a grid of symbols; the one chosen, empty when
// cancelled.
QString Choose(QWidget *parent);
}

// "Insertar cifra": a table of the catalogue (every table with rows and
// columns to offer, in catalogue order), one of its rows, a column (a year,
// a month or the total, by the table's header) and an optional " €" or " %";
// the preview shows the figure as the field will. "Aceptar" (or a double
// click on a row) inserts the field at the caret of target and closes;
// "Cancelar" closes without inserting. The catalogue and the target are not
// owned and must outlive the dialog.
class TfrmInsertFigure : public QDialog {
    Q_OBJECT
public:
    TfrmInsertFigure(const TTablasMgr &mgr, QTextEdit *target, QWidget *parent = nullptr);

    // The choice shown; TableId -1 when the catalogue offers nothing.
    FigureField::Reference Chosen() const;
    // The preview's text (the field's text, or BrokenText).
    QString PreviewText() const;
    // Selects by table identifier, row caption and column; false when the
    // dialog does not offer them.
    bool Choose(int tableId, const QString &row, int column, const QString &suffix = QString());
    // Inserts the choice at the target's caret and accepts the dialog.
    void InsertChosen();

    QComboBox *Tables() const { return m_tables; }
    QListWidget *Rows() const { return m_rows; }
    QComboBox *Columns() const { return m_columns; }
    QComboBox *SuffixBox() const { return m_suffix; }

private:
    void tableChosen(int index);
    void updatePreview();

    const TTablasMgr &m_mgr;
    QTextEdit *m_target;
    QList<int> m_tableIds; // of the entries of m_tables
    QList<FigureField::RowChoice> m_rowChoices;
    QComboBox *m_tables = nullptr;
    QListWidget *m_rows = nullptr;
    QComboBox *m_columns = nullptr;
    QComboBox *m_suffix = nullptr;
    QLabel *m_preview = nullptr;
};
