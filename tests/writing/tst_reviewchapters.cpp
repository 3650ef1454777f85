// The chapters as the plan check reads them: the plain text of a stored
// body, the financial tables it embeds (a table snapshot and a real table
// named "Tabla" + Id, with the texts they showed), other tables and pictures
// left out, and a damaged body read as an empty chapter.

#include "documentcodec.h"
#include "reviewchapters.h"
#include "richtextstyles.h"
#include "tablesnapshot.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

// A real table of the given rows named name at the cursor.
void insertTable(QTextCursor &cursor, const QString &name, const QList<QStringList> &rows)
{
    QTextTable *table = cursor.insertTable(int(rows.size()), int(rows.first().size()));
    QTextTableFormat format = table->format();
    RichText::SetItemName(format, name);
    table->setFormat(format);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            table->cellAt(r, c).firstCursorPosition().insertText(rows.at(r).at(c));
    cursor.movePosition(QTextCursor::End);
}

QByteArray snapshotOf(const QList<QStringList> &rows)
{
    TableSnapshot::Table table;
    table.Fonts << TableSnapshot::Font{};
    for (int c = 0; c < rows.first().size(); ++c)
        table.ColumnWidths << 60;
    for (const QStringList &texts : rows) {
        TableSnapshot::Row row;
        for (const QString &text : texts) {
            TableSnapshot::Cell cell;
            cell.Text = text;
            row.Cells << cell;
        }
        table.Rows << row;
    }
    table.MeasureRows();
    return TableSnapshot::Encode(table);
}

} // namespace

class TestReviewChapters : public QObject {
    Q_OBJECT
private slots:
    void embeddedTables();
    void damagedBody();
};

void TestReviewChapters::embeddedTables()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Venderemos 31.000 € en 2025.\n"));
    const QList<QStringList> income{{QStringLiteral("Cuenta de Resultados"), QString()},
                                    {QStringLiteral("Ventas"), QStringLiteral("31.000")}};
    QVERIFY(TableSnapshot::Insert(cursor, snapshotOf(income), RichText::TableItemName(7)));
    cursor.insertText(QStringLiteral("\n"));
    const QList<QStringList> balance{{QStringLiteral("Año"), QStringLiteral("2024")},
                                     {QStringLiteral("Fondos Propios"), QStringLiteral("8.000")}};
    insertTable(cursor, RichText::TableItemName(8), balance);
    insertTable(cursor, QStringLiteral("MiTabla"), {{QStringLiteral("x"), QStringLiteral("1.000")}});

    const PlanReview::Chapter chapter =
        ReviewChapters::FromBody(3, QStringLiteral("Mercado"), DocumentCodec::Encode(document));
    QCOMPARE(chapter.id, qint64(3));
    QCOMPARE(chapter.title, QStringLiteral("Mercado"));
    QVERIFY(chapter.text.startsWith(QStringLiteral("Venderemos 31.000 € en 2025.")));
    QCOMPARE(chapter.tables.size(), 2);
    QCOMPARE(chapter.tables.at(0).tableId, 7);
    QCOMPARE(chapter.tables.at(0).rows, income);
    QCOMPARE(chapter.tables.at(1).tableId, 8);
    QCOMPARE(chapter.tables.at(1).rows, balance);
}

void TestReviewChapters::damagedBody()
{
    const PlanReview::Chapter chapter =
        ReviewChapters::FromBody(5, QStringLiteral("Resumen"), QByteArray("no es un documento"));
    QCOMPARE(chapter.title, QStringLiteral("Resumen"));
    QVERIFY(chapter.text.isEmpty());
    QVERIFY(chapter.tables.isEmpty());
}

QTEST_MAIN(TestReviewChapters)
#include "tst_reviewchapters.moc"
