// Refreshing the tables and charts embedded in a document: fresh figures,
// a chart's own size kept, other objects left alone, lists for the report.

#include "chart/chartstyle.h"
#include "chart/chartsnapshot.h"
#include "embeddedpicture.h"
#include "embeddedrefresh.h"
#include "richtextsamples.h"
#include "richtextstyles.h"
#include "tablerender.h"
#include "tablesnapshot.h"
#include "tablesnapshotbuild.h"
#include "tablestyle.h"
#include "writingplan.h"

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTest>

namespace {

// The text of every cell of the named table, row by row.
QStringList tableText(QTextDocument *document, const QString &name)
{
    QStringList cells;
    QTextTable *table = RichText::FindTable(document, name);
    if (!table)
        return cells;
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            QTextCursor a = cell.firstCursorPosition();
            a.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            cells << a.selectedText();
        }
    return cells;
}

QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The cell texts of the named snapshot object, row by row.
QList<QStringList> snapshotRows(const QTextDocument *document, const QString &name)
{
    QList<QStringList> rows;
    for (const TableSnapshot::Item &item : TableSnapshot::Items(document)) {
        TableSnapshot::Table table;
        if (item.name != name || !TableSnapshot::Decode(item.bytes, table))
            continue;
        for (int r = 0; r < table.Rows.size(); ++r)
            rows << table.RowTexts(r);
        break;
    }
    return rows;
}

// The same rows read from a QTextTable (a merged cell once).
QList<QStringList> tableRows(QTextDocument *document, const QString &name)
{
    QList<QStringList> rows;
    QTextTable *table = RichText::FindTable(document, name);
    for (int r = 0; table && r < table->rows(); ++r) {
        QStringList texts;
        for (int c = 0; c < table->columns(); c += table->cellAt(r, c).columnSpan()) {
            const QTextTableCell cell = table->cellAt(r, c);
            QTextCursor a = cell.firstCursorPosition();
            a.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            texts << a.selectedText();
        }
        rows << texts;
    }
    return rows;
}

EmbeddedPicture::Item pictureNamed(const QTextDocument *document, const QString &name)
{
    for (const EmbeddedPicture::Item &item : EmbeddedPicture::Items(document))
        if (item.name == name)
            return item;
    return {};
}

} // namespace

class TestEmbeddedRefresh : public QObject {
    Q_OBJECT
private slots:
    void objectId_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("id");
        QTest::addColumn<char>("kind");
        QTest::newRow("table") << "Tabla7" << 7 << 'T';
        QTest::newRow("chart") << "Grafico12" << 12 << 'G';
        QTest::newRow("table 0") << "Tabla0" << 0 << 'T';
        QTest::newRow("chart 0, leading zero") << "Grafico01" << 1 << 'G';
        QTest::newRow("two characters at most") << "Tabla123" << 12 << 'T';
        QTest::newRow("no number") << "Tabla" << -1 << '\0';
        QTest::newRow("sign") << "Tabla-1" << -1 << '\0';
        QTest::newRow("letters after the prefix") << "Graficos" << -1 << '\0';
        QTest::newRow("user picture") << "foto.png" << -1 << '\0';
    }
    void objectId()
    {
        QFETCH(QString, name);
        QFETCH(int, id);
        QFETCH(char, kind);
        char found = 'x';
        QCOMPARE(EmbeddedObjectId(name, &found), id);
        QCOMPARE(found, kind);
    }

    // Tabla7 shows the figures of the last generation; a chart the user
    // enlarged keeps its size; user objects and unknown ids stay as they
    // were; the report's lists name every refreshed object in order.
    void refreshReplacesNamedObjects()
    {
        WritingPlan plan;
        TTextStyleSheet sheet;
        QTextDocument document;
        EmbeddedPicture::Register(&document);
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("Antes de la cuenta de resultados."));
        cursor.insertBlock();
        QVERIFY(InsertTable(plan.mgr, plan.dtm.tblTableType, cursor, 7, sheet));
        cursor.insertText(QStringLiteral("Entre tabla y gráfico."));
        cursor.insertBlock();
        QVERIFY(InsertChart(plan.mgr, plan.dtm.tblChartType, cursor, 12));
        cursor.insertBlock();
        QVERIFY(EmbeddedPicture::InsertBitmap(cursor, pngBytes(), QStringLiteral("foto.png"),
                                              QSizeF(40, 30)));
        cursor.insertBlock();
        QTextTableFormat userFormat;
        RichText::SetItemName(userFormat, QStringLiteral("Tabla99")); // not in the catalogue
        QTextTable *user = cursor.insertTable(1, 1, userFormat);
        user->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("mía"));

        const int chartPos = pictureNamed(&document, QStringLiteral("Grafico12")).position;
        EmbeddedPicture::SetSize(&document, chartPos, QSizeF(800, 480));
        const QStringList before = tableText(&document, QStringLiteral("Tabla7"));
        const QByteArray chartBefore =
            EmbeddedPicture::PictureFormat(&document, chartPos).property(EmbeddedPicture::SvgDataProperty).toByteArray();

        // New figures: every expense doubles.
        plan.dtm.adocMain.exec(QStringLiteral("UPDATE \"Gasto\" SET \"Importe\" = \"Importe\" * 2"));
        plan.mgr.GenerateAll();
        const int blocks = document.blockCount();

        QList<EmbeddedObject> tables, charts;
        QCOMPARE(RefreshEmbeddedObjects(&document, plan.mgr, plan.dtm.tblTableType,
                                        plan.dtm.tblChartType, sheet, &tables, &charts),
                 2);

        // the table: the figures of a fresh rendering, not the old ones
        QTextDocument fresh;
        QTextCursor freshCursor(&fresh);
        InsertTable(plan.mgr, plan.dtm.tblTableType, freshCursor, 7, sheet);
        const QStringList after = tableText(&document, QStringLiteral("Tabla7"));
        QCOMPARE(after, tableText(&fresh, QStringLiteral("Tabla7")));
        QVERIFY(after != before);
        // the chart: a new snapshot at the size the user gave it
        const EmbeddedPicture::Item chart = pictureNamed(&document, QStringLiteral("Grafico12"));
        QVERIFY(chart.vector);
        QCOMPARE(chart.size, QSizeF(800, 480));
        QVERIFY(EmbeddedPicture::PictureFormat(&document, chart.position)
                    .property(EmbeddedPicture::SvgDataProperty).toByteArray() != chartBefore);
        // user objects and an unknown id untouched
        const EmbeddedPicture::Item photo = pictureNamed(&document, QStringLiteral("foto.png"));
        QCOMPARE(photo.size, QSizeF(40, 30));
        QCOMPARE(tableText(&document, QStringLiteral("Tabla99")), QStringList{QStringLiteral("mía")});
        // the text around is kept and no paragraph is added
        QVERIFY(document.toPlainText().startsWith(QStringLiteral("Antes de la cuenta de resultados.")));
        QVERIFY(document.toPlainText().contains(QStringLiteral("Entre tabla y gráfico.")));
        QCOMPARE(document.blockCount(), blocks);
        // the lists
        QCOMPARE(tables.size(), 1);
        QCOMPARE(tables.first().Title, plan.mgr.FindTable(7)->Title);
        QCOMPARE(tables.first().Id, 7);
        QCOMPARE(charts.size(), 1);
        QCOMPARE(charts.first().Id, 12);
        QCOMPARE(charts.first().Position, chart.position);
        QVERIFY(tables.first().Position < charts.first().Position);
    }

    // Table 0, the first year's monthly sales in units, is refreshed like
    // any other table.
    void tableZeroRefreshed()
    {
        WritingPlan plan;
        TTextStyleSheet sheet;
        QTextDocument document;
        QTextCursor cursor(&document);
        QVERIFY(InsertTable(plan.mgr, plan.dtm.tblTableType, cursor, 0, sheet));
        const QStringList before = tableText(&document, QStringLiteral("Tabla0"));
        QVERIFY(!before.isEmpty());

        plan.dtm.adocMain.exec(QStringLiteral("UPDATE \"Venta\" SET \"Mes1\" = \"Mes1\" + 5"));
        plan.mgr.GenerateAll();
        QCOMPARE(RefreshEmbeddedObjects(&document, plan.mgr, plan.dtm.tblTableType,
                                        plan.dtm.tblChartType, sheet, nullptr, nullptr),
                 1);
        QTextDocument fresh;
        QTextCursor freshCursor(&fresh);
        InsertTable(plan.mgr, plan.dtm.tblTableType, freshCursor, 0, sheet);
        const QStringList after = tableText(&document, QStringLiteral("Tabla0"));
        QCOMPARE(after, tableText(&fresh, QStringLiteral("Tabla0")));
        QVERIFY(after != before);
    }

    // A chart at the size it was inserted with, and a chart shown at its
    // natural size (no size of its own), keep that after a refresh; a chart
    // drawn from the same figures is kept.
    void sizesOfUntouchedCharts()
    {
        WritingPlan plan;
        TTextStyleSheet sheet;
        QTextDocument document;
        QTextCursor cursor(&document);
        QVERIFY(InsertChart(plan.mgr, plan.dtm.tblChartType, cursor, 4));
        cursor.insertBlock();
        QVERIFY(InsertChart(plan.mgr, plan.dtm.tblChartType, cursor, 6));
        const QSizeF inserted = pictureNamed(&document, QStringLiteral("Grafico4")).size;
        EmbeddedPicture::SetSize(&document, pictureNamed(&document, QStringLiteral("Grafico6")).position,
                                 QSizeF(0, 0));
        QCOMPARE(RefreshEmbeddedObjects(&document, plan.mgr, plan.dtm.tblTableType,
                                        plan.dtm.tblChartType, sheet),
                 2);
        QCOMPARE(pictureNamed(&document, QStringLiteral("Grafico4")).size, inserted);
        const EmbeddedPicture::Item natural = pictureNamed(&document, QStringLiteral("Grafico6"));
        QVERIFY(natural.vector);
        QVERIFY(natural.size.isEmpty());
        // the same figures again: both charts are kept as they are
        document.setModified(false);
        QCOMPARE(RefreshEmbeddedObjects(&document, plan.mgr, plan.dtm.tblTableType,
                                        plan.dtm.tblChartType, sheet),
                 0);
        QVERIFY(!document.isModified());
        QCOMPARE(pictureNamed(&document, QStringLiteral("Grafico4")).size, inserted);
        // a snapshot drawn from something else is drawn again
        QTextCharFormat other;
        other.setProperty(ChartDigestProperty, QByteArray("otro"));
        QTextCursor chart4(&document);
        chart4.setPosition(pictureNamed(&document, QStringLiteral("Grafico4")).position);
        chart4.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        chart4.mergeCharFormat(other);
        QCOMPARE(RefreshEmbeddedObjects(&document, plan.mgr, plan.dtm.tblTableType,
                                        plan.dtm.tblChartType, sheet),
                 1);
        QCOMPARE(pictureNamed(&document, QStringLiteral("Grafico4")).size, inserted);
    }

    // A stored chart picture is drawn again when the program runs under
    // another locale or the chart's style changes, and kept otherwise.
    void chartRedrawnForLocaleAndStyle()
    {
        WritingPlan plan;
        TTextStyleSheet sheet;
        QTextDocument document;
        QTextCursor cursor(&document);
        QVERIFY(InsertChart(plan.mgr, plan.dtm.tblChartType, cursor, 4));
        auto refresh = [&] {
            return RefreshEmbeddedObjects(&document, plan.mgr, plan.dtm.tblTableType, plan.dtm.tblChartType,
                                          sheet);
        };
        QCOMPARE(refresh(), 1);
        QCOMPARE(refresh(), 0);
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const int underEnglish = refresh();
        QLocale::setDefault(before);
        QCOMPARE(underEnglish, 1);
        QCOMPARE(refresh(), 1);
        QCOMPARE(refresh(), 0);
        // The 3-D view turned off in the chart's style row.
        const TResultTable *table = plan.mgr.FindTable(4);
        QVERIFY(table);
        LocateOrAppendChartRow(plan.dtm.tblChartType, *table);
        TChartStyle style = TChartStyle::OfTable(plan.dtm.tblChartType, *table);
        style.View3D = !style.View3D;
        plan.dtm.tblChartType.Edit();
        style.WriteRow(plan.dtm.tblChartType);
        plan.dtm.tblChartType.Post();
        QCOMPARE(refresh(), 1);
        QCOMPARE(refresh(), 0);
    }

    // For the editor, a rendered Tabla7 becomes a snapshot object showing the
    // same cells, in a paragraph of its own, with the text around kept; a
    // stale snapshot shows the current cells; an unknown id stays a table. A
    // snapshot already showing the current cells is left as it is. For the
    // report, snapshots become real tables again.
    void snapshotsForTheEditor()
    {
        WritingPlan plan;
        TTextStyleSheet sheet;
        QTextDocument document;
        EmbeddedPicture::Register(&document);
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("Antes."));
        cursor.insertBlock();
        QVERIFY(InsertTable(plan.mgr, plan.dtm.tblTableType, cursor, 7, sheet));
        cursor.insertText(QStringLiteral("Después."));
        cursor.insertBlock();
        // a snapshot of Tabla3 with a stale cell
        TableSnapshot::Table stale =
            SnapshotOfTable(*plan.mgr.FindTable(3), TTableStyle::OfTable(plan.dtm.tblTableType, 3), sheet);
        stale.Rows.last().Cells.last().Text = QStringLiteral("VIEJO");
        InsertTableSnapshot(cursor, TableSnapshot::Encode(stale), 3);
        cursor.insertBlock();
        QTextTableFormat userFormat;
        RichText::SetItemName(userFormat, QStringLiteral("Tabla99"));
        cursor.insertTable(1, 1, userFormat)->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("mía"));
        const QList<QStringList> rendered7 = tableRows(&document, QStringLiteral("Tabla7"));
        const auto refresh = [&](EmbeddedOutput output, QList<EmbeddedObject> *tables = nullptr) {
            return RefreshEmbeddedObjects(&document, plan.mgr, plan.dtm.tblTableType, plan.dtm.tblChartType,
                                          sheet, tables, nullptr, output);
        };

        QTextDocument current;
        QTextCursor currentCursor(&current);
        InsertTable(plan.mgr, plan.dtm.tblTableType, currentCursor, 3, sheet);
        QCOMPARE(refresh(EmbeddedOutput::Snapshots), 2);
        QVERIFY(!RichText::FindTable(&document, QStringLiteral("Tabla7")));
        QCOMPARE(snapshotRows(&document, QStringLiteral("Tabla7")), rendered7);
        QCOMPARE(snapshotRows(&document, QStringLiteral("Tabla3")), tableRows(&current, QStringLiteral("Tabla3")));
        QCOMPARE(tableRows(&document, QStringLiteral("Tabla99")), QList<QStringList>{{QStringLiteral("mía")}});
        QCOMPARE(TableSnapshot::Items(&document).size(), 2);
        QCOMPARE(document.toPlainText().section(u'\n', 0, 2),
                 QStringLiteral("Antes.\n") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("\nDespués."));

        // nothing changed: nothing replaced, the document untouched
        document.setModified(false);
        QCOMPARE(refresh(EmbeddedOutput::Snapshots), 0);
        QVERIFY(!document.isModified());

        // new expenses: Tabla7 shows them; Tabla3 (the sales) did not change
        // and is kept
        plan.dtm.adocMain.exec(QStringLiteral("UPDATE \"Gasto\" SET \"Importe\" = \"Importe\" * 2"));
        plan.mgr.GenerateAll();
        QCOMPARE(refresh(EmbeddedOutput::Snapshots), 1);
        QTextDocument fresh;
        QTextCursor freshCursor(&fresh);
        InsertTable(plan.mgr, plan.dtm.tblTableType, freshCursor, 7, sheet);
        InsertTable(plan.mgr, plan.dtm.tblTableType, freshCursor, 3, sheet);
        QCOMPARE(snapshotRows(&document, QStringLiteral("Tabla7")), tableRows(&fresh, QStringLiteral("Tabla7")));
        QVERIFY(snapshotRows(&document, QStringLiteral("Tabla7")) != rendered7);
        QCOMPARE(snapshotRows(&document, QStringLiteral("Tabla3")), tableRows(&fresh, QStringLiteral("Tabla3")));

        // the report: real tables, listed in order
        QList<EmbeddedObject> tables;
        QCOMPARE(refresh(EmbeddedOutput::Tables, &tables), 2);
        QVERIFY(TableSnapshot::Items(&document).isEmpty());
        QCOMPARE(tableRows(&document, QStringLiteral("Tabla7")), tableRows(&fresh, QStringLiteral("Tabla7")));
        QCOMPARE(tableRows(&document, QStringLiteral("Tabla3")), tableRows(&fresh, QStringLiteral("Tabla3")));
        QCOMPARE(tables.size(), 2);
        QCOMPARE(tables.at(0).Id, 7);
        QCOMPARE(tables.at(1).Id, 3);
        QVERIFY(document.toPlainText().startsWith(QStringLiteral("Antes.\n")));
    }

    // A snapshot whose table the catalogue lacks is kept in the editor and
    // printed by the report as a table with its own cells.
    void unknownSnapshotKept()
    {
        WritingPlan plan;
        TTextStyleSheet sheet;
        QTextDocument document;
        QTextCursor cursor(&document);
        const QByteArray bytes = TableSnapshot::Encode(Samples::smallSnapshot());
        QVERIFY(TableSnapshot::Insert(cursor, bytes, QStringLiteral("Tabla98")));
        QCOMPARE(RefreshEmbeddedObjects(&document, plan.mgr, plan.dtm.tblTableType, plan.dtm.tblChartType,
                                        sheet, nullptr, nullptr, EmbeddedOutput::Snapshots),
                 0);
        QCOMPARE(TableSnapshot::Items(&document).value(0).bytes, bytes);
        RefreshEmbeddedObjects(&document, plan.mgr, plan.dtm.tblTableType, plan.dtm.tblChartType, sheet);
        QVERIFY(TableSnapshot::Items(&document).isEmpty());
        QCOMPARE(tableRows(&document, QStringLiteral("Tabla98")).value(2),
                 Samples::smallSnapshot().RowTexts(2));
    }

    // A document without embedded objects is not changed at all.
    void plainDocumentUntouched()
    {
        WritingPlan plan;
        TTextStyleSheet sheet;
        QTextDocument document;
        document.setPlainText(QStringLiteral("Solo texto."));
        document.setModified(false);
        QCOMPARE(RefreshEmbeddedObjects(&document, plan.mgr, plan.dtm.tblTableType,
                                        plan.dtm.tblChartType, sheet),
                 0);
        QVERIFY(!document.isModified());
        QCOMPARE(document.toPlainText(), QStringLiteral("Solo texto."));
    }
};

QTEST_MAIN(TestEmbeddedRefresh)
#include "tst_embeddedrefresh.moc"
