// The cells a figure field can quote: the rows and columns of a result table
// and the figure of one cell. Apart from the field's stored form and drawing
// (figurefield.cpp), so that the document codec needs none of the engine.

#include "figurefield.h"

#include "tablerender.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QHash>

namespace FigureField {

QList<RowChoice> Rows(const TResultTable &table)
{
    QList<RowChoice> rows;
    QHash<QString, int> seen;
    const int first = table.HeaderRowPos == posTop ? 1 : 0;
    for (int r = first; r < table.VisibleRowCount(); ++r) {
        const TCellType cell = table.GetCell(0, r);
        if (!cell.Value.isText())
            continue;
        const QString caption = cell.Value.text().trimmed();
        if (caption.isEmpty())
            continue;
        int &count = seen[caption];
        rows.append({r, caption, count});
        ++count;
    }
    return rows;
}

QList<ColumnChoice> Columns(const TResultTable &table)
{
    QList<ColumnChoice> columns;
    const int count = RenderedColumnCount(table);
    for (int c = 1; c < count; ++c) {
        QString caption;
        if (table.HeaderRowPos == posTop)
            CellDisplayText(table.GetCell(c, 0), caption);
        caption = caption.trimmed();
        if (caption.isEmpty())
            caption = QStringLiteral("Columna %1").arg(c);
        columns.append({c, caption});
    }
    return columns;
}

bool Evaluate(const TTablasMgr &mgr, const Reference &ref, QString &text, const QLocale &locale)
{
    text = BrokenText;
    const TResultTable *table = mgr.FindTable(ref.TableId);
    if (!table || ref.Column < 1 || ref.Column >= RenderedColumnCount(*table))
        return false;
    for (const RowChoice &row : Rows(*table)) {
        if (row.Caption != ref.Row || row.Occurrence != ref.Occurrence)
            continue;
        QString value;
        if (!CellDisplayText(table->GetCell(ref.Column, row.Row), value, locale))
            return false;
        value = value.trimmed();
        if (value.isEmpty())
            value = QStringLiteral("0");
        text = value + ref.Suffix;
        return true;
    }
    return false;
}

} // namespace FigureField
