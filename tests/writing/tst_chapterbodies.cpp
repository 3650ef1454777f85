// The chapter bodies without a window: loading and storing a chapter's body,
// the plan's modified flag for each reason of storing, the fresh-figures
// rule of the body being edited, and no embedded table or chart lost through
// a refresh or a store of fresh figures.

#include "chapterbodies.h"
#include "documentcodec.h"
#include "embeddedpicture.h"
#include "embeddedrefresh.h"
#include "richtextstyles.h"
#include "tablesnapshot.h"
#include "tablesnapshotbuild.h"
#include "writingplan.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The outline 1, 1.1, 2 in place of the plan's chapters; chapter 3 holds
// bytes that are no document.
void smallOutline(SqliteDatabase &db)
{
    db.exec(QStringLiteral("DELETE FROM \"Capítulo\""));
    db.exec(QStringLiteral(
        "INSERT INTO \"Capítulo\" (\"IdCapítulo\", \"Capítulo\", \"SubCapítulo\", "
        "\"SubSubCapítulo\", \"Título\", \"AyudaRápida\", \"TextoRVF\") VALUES "
        "(1, 1, 0, 0, 'Uno', 0, NULL), (2, 1, 1, 0, 'Uno.uno', 0, NULL), "
        "(3, 2, 0, 0, 'Dos', 0, X'4E4F20455320554E20444F43')"));
}

const QByteArray kSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                        "<rect width='40' height='20' fill='teal'/></svg>";

// Writes a body with a text, the snapshot of table 7, a chart picture named
// Grafico4 and another text as chapter id, through the store.
void writeBodyWithObjects(WritingPlan &plan, ChapterBodies &bodies, qint64 id)
{
    QTextDocument document;
    EmbeddedPicture::Register(&document);
    TTextStyleSheet sheet;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Antes de la tabla."));
    cursor.insertBlock();
    QVERIFY(InsertTableSnapshot(plan.mgr, plan.dtm.tblTableType, cursor, 7, sheet));
    cursor.insertBlock();
    EmbeddedPicture::InsertVector(cursor, kSvg, QStringLiteral("Grafico4"), QSizeF(200, 100));
    cursor.insertText(QStringLiteral(" Después."));
    QVERIFY(bodies.Store(id, document, ChapterBodies::Reason::UserEdit));
}

QByteArray storedBody(WritingPlan &plan, qint64 id)
{
    if (!plan.dtm.tblCapitulo.Locate(u"IdCapítulo", id))
        return "(no such chapter)";
    return plan.dtm.tblCapitulo.FieldByName(u"TextoRVF")->asBlob();
}

// Removes the first object of that name from the document (a table snapshot
// or a picture).
void removeObject(QTextDocument *document, const QString &name)
{
    int position = -1;
    for (const TableSnapshot::Item &item : TableSnapshot::Items(document))
        if (position < 0 && item.name == name)
            position = item.position;
    for (const EmbeddedPicture::Item &item : EmbeddedPicture::Items(document))
        if (position < 0 && item.name == name)
            position = item.position;
    QVERIFY2(position >= 0, qPrintable(name));
    QTextCursor cursor(document);
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// What the figures of the plan look like after a change of its expenses,
// generated again (the body's table 7 is then stale).
void changeFigures(WritingPlan &plan)
{
    plan.dtm.adocMain.exec(QStringLiteral("UPDATE \"Gasto\" SET \"Importe\" = \"Importe\" * 3"));
    plan.mgr.GenerateAll();
}

int realRefresh(WritingPlan &plan, TTextStyleSheet &sheet, QTextDocument *document)
{
    return RefreshEmbeddedObjects(document, plan.mgr, plan.dtm.tblTableType, plan.dtm.tblChartType,
                                  sheet, nullptr, nullptr, EmbeddedOutput::Snapshots);
}

} // namespace

class TestChapterBodies : public QObject {
    Q_OBJECT
private slots:
    void loadGivesTheBodyOrTheReason_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("error");
        QTest::newRow("never written") << qint64(2) << true << false;
        QTest::newRow("no document") << qint64(3) << true << true;
        QTest::newRow("no such chapter") << qint64(99) << false << false;
    }
    void loadGivesTheBodyOrTheReason()
    {
        QFETCH(qint64, id);
        QFETCH(bool, found);
        QFETCH(bool, error);
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), smallOutline);
        ChapterBodies bodies(plan.dtm, plan.rules);
        QTextDocument document;
        document.setPlainText(QStringLiteral("lo que había"));
        QString reason;
        QCOMPARE(bodies.Load(id, &document, &reason), found);
        QCOMPARE(!reason.isEmpty(), error);
        // a body read, readable or not, replaces what the document held
        QCOMPARE(document.isEmpty(), found);
        QVERIFY(!document.isModified() || !found);
        QCOMPARE(bodies.Bind(id, &document), found);
        QCOMPARE(bodies.BoundId(), found ? id : qint64(0));
    }

    // A body stored and loaded again is the same document; only the user's
    // edit marks the plan modified.
    void storeReasonsAndTheModifiedFlag_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("modifiedBefore");
        QTest::addColumn<bool>("modifiedAfter");
        const int user = int(ChapterBodies::Reason::UserEdit);
        const int fresh = int(ChapterBodies::Reason::FreshFigures);
        QTest::newRow("user edit, plan unchanged") << user << false << true;
        QTest::newRow("user edit, plan changed") << user << true << true;
        QTest::newRow("fresh figures, plan unchanged") << fresh << false << false;
        QTest::newRow("fresh figures, plan changed") << fresh << true << true;
    }
    void storeReasonsAndTheModifiedFlag()
    {
        QFETCH(int, reason);
        QFETCH(bool, modifiedBefore);
        QFETCH(bool, modifiedAfter);
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), smallOutline);
        ChapterBodies bodies(plan.dtm, plan.rules);
        QTextDocument document;
        QVERIFY(bodies.Load(2, &document));
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("La tienda abre en enero."));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral(" Con venta online."), bold);
        plan.dtm.SetPlanModified(modifiedBefore);
        QVERIFY(bodies.Store(2, document, ChapterBodies::Reason(reason)));
        QCOMPARE(plan.dtm.PlanModified(), modifiedAfter);
        QCOMPARE(storedBody(plan, 2), DocumentCodec::Encode(document));
        plan.reopen();
        ChapterBodies again(plan.dtm, plan.rules);
        QTextDocument read;
        QVERIFY(again.Load(2, &read));
        QCOMPARE(DocumentCodec::Encode(read), DocumentCodec::Encode(document));
        QCOMPARE(read.toPlainText(), QStringLiteral("La tienda abre en enero. Con venta online."));
    }

    // The body being edited: a refresh of stale figures is kept with the
    // chapter without counting as a change, unless the plan is modified
    // (they belong to that change) or the user edited the body.
    void freshFiguresRule_data()
    {
        QTest::addColumn<bool>("planModified");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("pending");
        QTest::addColumn<bool>("modifiedAfterStore");
        const int fresh = int(ChapterBodies::Pending::FreshFigures);
        const int user = int(ChapterBodies::Pending::UserEdit);
        QTest::newRow("plan unchanged") << false << false << fresh << false;
        QTest::newRow("plan changed") << true << false << user << true;
        QTest::newRow("typed, then refreshed") << false << true << user << true;
    }
    void freshFiguresRule()
    {
        QFETCH(bool, planModified);
        QFETCH(bool, typed);
        QFETCH(int, pending);
        QFETCH(bool, modifiedAfterStore);
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), smallOutline);
        ChapterBodies bodies(plan.dtm, plan.rules);
        writeBodyWithObjects(plan, bodies, 1);
        changeFigures(plan);
        plan.dtm.SetPlanModified(planModified);

        QTextDocument document;
        QVERIFY(bodies.Bind(1, &document));
        QCOMPARE(bodies.pending(), ChapterBodies::Pending::None);
        const TableSnapshot::Table old = [&document] {
            TableSnapshot::Table t;
            TableSnapshot::Decode(TableSnapshot::Items(&document).value(0).bytes, t);
            return t;
        }();
        if (typed) {
            QTextCursor(&document).insertText(QStringLiteral("Nuevo comienzo. "));
            bodies.UserEdited();
            QVERIFY(plan.dtm.PlanModified()); // the first change marks the plan
        }
        TTextStyleSheet sheet;
        QVERIFY(bodies.Refresh(true, [&](QTextDocument *d) { return realRefresh(plan, sheet, d); }) > 0);
        QCOMPARE(int(bodies.pending()), pending);
        QCOMPARE(ChapterBodies::EmbeddedObjects(document),
                 (QMap<QString, int>{{QStringLiteral("Grafico4"), 1}, {QStringLiteral("Tabla7"), 1}}));
        const QByteArray shown = DocumentCodec::Encode(document);
        QVERIFY(shown != storedBody(plan, 1));

        bodies.StorePending();
        QCOMPARE(bodies.pending(), ChapterBodies::Pending::None);
        QVERIFY(!document.isModified());
        QCOMPARE(plan.dtm.PlanModified(), modifiedAfterStore);
        QCOMPARE(storedBody(plan, 1), shown);
        // the stored table shows the new figures
        TableSnapshot::Table fresh;
        QTextDocument stored;
        DocumentCodec::Decode(storedBody(plan, 1), &stored);
        QVERIFY(TableSnapshot::Decode(TableSnapshot::Items(&stored).value(0).bytes, fresh));
        QCOMPARE(fresh.Rows.size(), old.Rows.size());
        QVERIFY(fresh.RowTexts(old.Rows.size() - 1) != old.RowTexts(old.Rows.size() - 1));
    }

    // A refresh that would lose an embedded object leaves the document as
    // it was; so does one asked for before the tables are generated (the
    // render does not even run), whose rendering of every table is missing.
    void refreshNeverLosesAnObject_data()
    {
        QTest::addColumn<QString>("lost");
        QTest::addColumn<bool>("generated");
        QTest::newRow("table lost") << QStringLiteral("Tabla7") << true;
        QTest::newRow("chart lost") << QStringLiteral("Grafico4") << true;
        QTest::newRow("tables not generated") << QString() << false;
    }
    void refreshNeverLosesAnObject()
    {
        QFETCH(QString, lost);
        QFETCH(bool, generated);
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), smallOutline);
        ChapterBodies bodies(plan.dtm, plan.rules);
        writeBodyWithObjects(plan, bodies, 1);
        changeFigures(plan);
        plan.dtm.SetPlanModified(false);
        QTextDocument document;
        QVERIFY(bodies.Bind(1, &document));
        const QByteArray before = DocumentCodec::Encode(document);
        TTextStyleSheet sheet;
        bool rendered = false;
        // the fresh figures are drawn, then one object goes missing
        const int replaced = bodies.Refresh(generated, [&](QTextDocument *d) {
            rendered = true;
            const int n = realRefresh(plan, sheet, d);
            removeObject(d, lost);
            return n;
        });
        QCOMPARE(rendered, generated);
        QCOMPARE(replaced, 0);
        QCOMPARE(DocumentCodec::Encode(document), before);
        QVERIFY(!document.isModified());
        QCOMPARE(bodies.pending(), ChapterBodies::Pending::None);
        bodies.StorePending();
        QCOMPARE(storedBody(plan, 1), before);
        QVERIFY(!plan.dtm.PlanModified());
    }

    // The catalogue of a plan not generated yet has its tables without
    // rows: the real refresh keeps each object whose rendering is missing.
    void objectsWithoutFreshRenderingAreKept()
    {
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), smallOutline);
        ChapterBodies bodies(plan.dtm, plan.rules);
        writeBodyWithObjects(plan, bodies, 1);
        plan.mgr.ClearCatalogue();
        plan.mgr.BuildCatalogue(plan.dtm.adocMain);
        QTextDocument document;
        QVERIFY(bodies.Bind(1, &document));
        const QByteArray before = DocumentCodec::Encode(document);
        TTextStyleSheet sheet;
        bodies.Refresh(true, [&](QTextDocument *d) { return realRefresh(plan, sheet, d); });
        QCOMPARE(ChapterBodies::EmbeddedObjects(document).value(QStringLiteral("Tabla7")), 1);
        QCOMPARE(ChapterBodies::EmbeddedObjects(document).value(QStringLiteral("Grafico4")), 1);
        QTextDocument original;
        DocumentCodec::Decode(before, &original);
        QCOMPARE(TableSnapshot::Items(&document).value(0).bytes, TableSnapshot::Items(&original).value(0).bytes);
    }

    // Fresh figures never replace a body by one with fewer embedded
    // objects; the user's own edit may remove one.
    void freshFiguresKeepTheStoredObjects_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<bool>("stored");
        const int user = int(ChapterBodies::Reason::UserEdit);
        const int fresh = int(ChapterBodies::Reason::FreshFigures);
        QTest::newRow("fresh figures without the table") << fresh << QStringLiteral("Tabla7") << false;
        QTest::newRow("fresh figures without the chart") << fresh << QStringLiteral("Grafico4") << false;
        QTest::newRow("fresh figures with every object") << fresh << QString() << true;
        QTest::newRow("the user removed the table") << user << QStringLiteral("Tabla7") << true;
    }
    void freshFiguresKeepTheStoredObjects()
    {
        QFETCH(int, reason);
        QFETCH(QString, removed);
        QFETCH(bool, stored);
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), smallOutline);
        ChapterBodies bodies(plan.dtm, plan.rules);
        writeBodyWithObjects(plan, bodies, 1);
        plan.dtm.SetPlanModified(false);
        const QByteArray before = storedBody(plan, 1);
        QTextDocument document;
        QVERIFY(bodies.Load(1, &document));
        QTextCursor(&document).insertText(QStringLiteral("Cifras nuevas. "));
        if (!removed.isEmpty())
            removeObject(&document, removed);
        QCOMPARE(bodies.Store(1, document, ChapterBodies::Reason(reason)), stored);
        QCOMPARE(storedBody(plan, 1), stored ? DocumentCodec::Encode(document) : before);
        QCOMPARE(plan.dtm.PlanModified(), reason == int(ChapterBodies::Reason::UserEdit));
    }
};

QTEST_MAIN(TestChapterBodies)
#include "tst_chapterbodies.moc"
