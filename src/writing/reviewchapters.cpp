/*
 * Turns stored chapter bodies into the chapters the plan check reads. Read queries every chapter
 * in outline order and passes each body to FromBody. FromBody decodes the body into a scratch
 * document and keeps its plain text. It then gathers tables whose embedded name has kind 'T',
 * first from the table snapshots and then from real tables found anywhere in the frame tree. A
 * body that fails to decode yields a chapter with only its id and title.
 */
#include "reviewchapters.h"

#include "documentcodec.h"
#include "embeddedrefresh.h"
#include "richtextstyles.h"
#include "tablesnapshot.h"
#include "tquery.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace ReviewChapters {

namespace {

// The texts of a real table's rows, first cell first.
QList<QStringList> tableRows(QTextTable *table)
{
    QList<QStringList> rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // Only a cell's own first column is kept, so a merged cell gives one entry and such a
            // row has fewer entries than the table has columns.
            if (cell.column() != c) // covered by a spanning cell
                continue;
            QTextCursor from = cell.firstCursorPosition();
            // Selecting from the first to the last position takes the whole cell, with paragraph
            // breaks as QChar::ParagraphSeparator.
            from.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            cells << from.selectedText();
        }
        rows << cells;
    }
    return rows;
}

void collectTables(QTextFrame *frame, QList<PlanReview::StoredTable> &tables)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child)) {
            char kind = 0;
            const int id = EmbeddedObjectId(RichText::ItemName(table->format()), &kind);
            if (id >= 0 && kind == 'T')
                tables.append({id, tableRows(table)});
        }
        // Recurses into every child frame, tables included, so tables nested in cells or in other
        // frames are collected too.
        collectTables(child, tables);
    }
}

} // namespace

PlanReview::Chapter FromBody(qint64 id, const QString &title, const QByteArray &body)
{
    PlanReview::Chapter chapter;
    chapter.id = id;
    chapter.title = title;
    QTextDocument document;
    try {
        DocumentCodec::Decode(body, &document);
    } catch (const EOrvalia &) {
        // Only the decoding error is caught: id and title stay set, and the text and tables stay
        // empty.
        return chapter;
    }
    chapter.text = document.toPlainText();
    for (const TableSnapshot::Item &item : TableSnapshot::Items(&document)) {
        char kind = 0;
        const int tableId = EmbeddedObjectId(item.name, &kind);
        TableSnapshot::Table table;
        if (tableId < 0 || kind != 'T' || !TableSnapshot::Decode(item.bytes, table))
            continue;
        PlanReview::StoredTable stored{tableId, {}};
        for (int r = 0; r < table.Rows.size(); ++r)
            stored.rows << table.RowTexts(r);
        chapter.tables << stored;
    }
    // Real tables are appended after the snapshot tables, so the list holds the snapshots first.
    collectTables(document.rootFrame(), chapter.tables);
    return chapter;
}

QList<PlanReview::Chapter> Read(SqliteDatabase &db)
{
    TQuery query(&db);
    query.setSQL(QStringLiteral("SELECT \"IdCapítulo\", \"Título\", \"TextoRVF\" FROM \"Capítulo\" "
                                "ORDER BY \"Capítulo\", \"SubCapítulo\", \"SubSubCapítulo\""));
    query.open();
    QList<PlanReview::Chapter> chapters;
    for (; !query.eof(); query.next())
        chapters << FromBody(query.asInteger(u"IdCapítulo"), query.asString(u"Título"),
                             query.value(u"TextoRVF").toByteArray());
    return chapters;
}

} // namespace ReviewChapters
