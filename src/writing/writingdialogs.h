#pragma once
// Small modal dialogs of the writing editor's commands: paragraph format,
// size of a new table, table properties and symbol choice. Each is one
// static call that gives false (or an empty text) when cancelled.

#include <QString>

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
