// The chapter outline: levels, inserting in front of a chapter and deleting a
// chapter with its sub-chapters, each keeping sibling numbers gap-free.

#include "chapteroutline.h"
#include "fixtureplan.h"
#include "tdataset.h"
#include "tdtm.h"

#include <QTest>

namespace {

// An outline given as "number title" lines, e.g. "2.1 Mercado".
void fill(FixturePlan &plan, const QStringList &outline)
{
    for (const QString &line : outline) {
        const QString number = line.section(u' ', 0, 0);
        const QStringList parts = number.split(u'.');
        // Each line is split at its first space into a number and a title, and the number at its
        // dots, so "2.1 Mercado" gives Capítulo 2, SubCapítulo 1 and Título "Mercado"; a number
        // part that is not an integer reads as 0.
        QVariantMap row{{QStringLiteral("Capítulo"), parts.value(0).toInt()},
                        {QStringLiteral("Título"), line.section(u' ', 1)}};
        // A level the number does not name is left out of the row rather than set to 0.
        if (parts.size() > 1)
            row.insert(QStringLiteral("SubCapítulo"), parts.at(1).toInt());
        if (parts.size() > 2)
            row.insert(QStringLiteral("SubSubCapítulo"), parts.at(2).toInt());
        plan.insert(QStringLiteral("Capítulo"), row);
    }
}

// Wraps a data set over the chapter table, sorted into outline order and opened as soon as it is
// built, so tests can move to a chapter and then hand the set to ChapterOutline.
struct Chapters {
    explicit Chapters(FixturePlan &plan)
        : set(QStringLiteral("tblCapitulo"), QStringLiteral("Capítulo"), &plan.db())
    {
        // With this order the set walks the rows the way the outline reads, e.g. 2, 2.1, 2.1.1, 3;
        // the order is set before Open so the opened rows already follow it.
        set.setRowOrder({QStringLiteral("Capítulo"), QStringLiteral("SubCapítulo"),
                         QStringLiteral("SubSubCapítulo")});
        set.Open();
    }
    int num(QStringView f) const { return int(set.FieldByName(f)->asInteger()); }
    // The outline as "number title" lines, read back from the database.
    QStringList outline()
    {
        QStringList lines;
        // A separate data set on the same connection shows what is stored, not what `set` still
        // holds, and leaves `set`'s current row where the test put it.
        TDataSet fresh(QStringLiteral("x"), QStringLiteral("Capítulo"), set.connection());
        fresh.setRowOrder(set.rowOrder());
        fresh.Open();
        // For 2, 0, 0 ChapterNumberText gives "2", which emptyNumbersCountAsZero relies on when
        // the sub-numbers are NULL.
        for (fresh.First(); !fresh.Eof(); fresh.Next())
            lines << Tdtm::ChapterNumberText(int(fresh.FieldByName(u"Capítulo")->asInteger()),
                                             int(fresh.FieldByName(u"SubCapítulo")->asInteger()),
                                             int(fresh.FieldByName(u"SubSubCapítulo")->asInteger()))
                         + u' ' + fresh.FieldByName(u"Título")->asString();
        return lines;
    }
    // Titles in every fixture here are unique, so the title picks one row; false means no row has
    // it.
    bool go(const QString &title) { return set.Locate(u"Título", title); }
    TDataSet set;
};

} // namespace

class TestChapterOutline : public QObject {
    Q_OBJECT
private slots:
    // Level is 1 when SubCapítulo is 0, 2 when only SubCapítulo is set, and 3 when SubSubCapítulo
    // is set too.
    void level_data()
    {
        QTest::addColumn<int>("sub");
        QTest::addColumn<int>("subSub");
        QTest::addColumn<int>("level");
        QTest::newRow("chapter") << 0 << 0 << 1;
        QTest::newRow("sub-chapter") << 3 << 0 << 2;
        QTest::newRow("sub-sub-chapter") << 3 << 1 << 3;
    }
    void level()
    {
        QFETCH(int, sub);
        QFETCH(int, subSub);
        QFETCH(int, level);
        QCOMPARE(ChapterOutline::Level(sub, subSub), level);
    }

    void emptyNumbersCountAsZero()
    {
        FixturePlan plan;
        fill(plan, {QStringLiteral("2 Empresa")}); // sub-numbers left NULL
        Chapters c(plan);
        // The set holds one row, so the current row is "2 Empresa", whose NULL numbers must read
        // as 0 to give level 1.
        QCOMPARE(ChapterOutline::Level(c.set), 1);
        QCOMPARE(c.outline(), QStringList{QStringLiteral("2 Empresa")});
    }

    void insert_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("after");
        // Inserting in front of chapter 1 gives the new row number 1 and shifts every later
        // chapter and its children by one: 1.2 becomes 2.2, 2.1 becomes 3.1, and 3 becomes 4.
        QTest::newRow("in front of chapter 1")
            << QStringList{"1 A", "1.1 A1", "1.2 A2", "2 B", "2.1 B1", "3 C"} << "A"
            << QStringList{"1 (Nuevo capítulo)", "2 A", "2.1 A1", "2.2 A2", "3 B", "3.1 B1", "4 C"};
        // Only siblings from 2.3 on move: 2.3 becomes 2.4 together with its child 2.3.1, now
        // 2.4.1, and 2.4 becomes 2.5, while chapter 3 and 3.1 keep their numbers.
        QTest::newRow("in front of sub-chapter 2.3")
            << QStringList{"1 A", "2 B", "2.1 B1", "2.2 B2", "2.3 B3", "2.3.1 B31", "2.4 B4",
                           "3 C", "3.1 C1"}
            << "B3"
            << QStringList{"1 A", "2 B", "2.1 B1", "2.2 B2", "2.3 (Nuevo capítulo)", "2.4 B3",
                           "2.4.1 B31", "2.5 B4", "3 C", "3.1 C1"};
        QTest::newRow("in front of the last chapter")
            << QStringList{"1 A", "2 B"} << "B"
            << QStringList{"1 A", "2 (Nuevo capítulo)", "3 B"};
    }
    void insert()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, current);
        QFETCH(QStringList, after);
        FixturePlan plan;
        fill(plan, before);
        Chapters c(plan);
        QVERIFY(c.go(current));
        // The returned id is that of the new row: above 0 on success, and 0 when the insert is
        // refused.
        const qint64 id = ChapterOutline::InsertChapter(c.set);
        QVERIFY(id > 0);
        QCOMPARE(c.outline(), after);
        // the new chapter is current, with an empty body
        QCOMPARE(c.set.FieldByName(u"IdCapítulo")->asInteger(), id);
        QCOMPARE(c.set.FieldByName(u"Título")->asString(), ChapterOutline::NewChapterTitle());
        QVERIFY(c.set.FieldByName(u"TextoRVF")->isNull());
        // The new row takes the number of the row it is put in front of, at level 1 or 2, so it
        // never gets a third number.
        QVERIFY(c.set.FieldByName(u"SubSubCapítulo")->isNull());
    }

    void insertRefusedAtLevelThree()
    {
        FixturePlan plan;
        fill(plan, {"1 A", "1.1 A1", "1.1.1 A11"});
        Chapters c(plan);
        QVERIFY(c.go(QStringLiteral("A11")));
        // A level-three row may not get a sibling in front of it: InsertChapter returns 0 and the
        // outline stays as it was.
        QCOMPARE(ChapterOutline::InsertChapter(c.set), 0);
        QCOMPARE(c.outline(), (QStringList{"1 A", "1.1 A1", "1.1.1 A11"}));
    }

    void remove_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("currentAfter");
        // Deleting chapter 2 also removes 2.1 and 2.1.1; chapter 3 and 3.1 close the gap as 2 and
        // 2.1, and the row that took the deleted number becomes current.
        QTest::newRow("chapter 2 with 2.1 and 2.1.1")
            << QStringList{"1 A", "2 B", "2.1 B1", "2.1.1 B11", "3 C", "3.1 C1"} << "B"
            << QStringList{"1 A", "2 C", "2.1 C1"} << "C";
        // With no row after the deleted one, the row before it in outline order becomes current.
        QTest::newRow("the last chapter")
            << QStringList{"1 A", "1.1 A1", "2 B"} << "B"
            << QStringList{"1 A", "1.1 A1"} << "A1";
        // Deleting 4.2 moves 4.3 to 4.2 along with 4.3.1, which becomes 4.2.1, and moves 4.4 to
        // 4.3; chapter 5 keeps its numbers.
        QTest::newRow("sub-chapter 4.2 before 4.3 and 4.4")
            << QStringList{"4 D", "4.1 D1", "4.2 D2", "4.3 D3", "4.3.1 D31", "4.4 D4", "5 E",
                           "5.1 E1"}
            << "D2"
            << QStringList{"4 D", "4.1 D1", "4.2 D3", "4.2.1 D31", "4.3 D4", "5 E", "5.1 E1"}
            << "D3";
        // With no sibling after 1.2, the next row in outline order becomes current, here chapter
        // 2.
        QTest::newRow("last child of its parent")
            << QStringList{"1 A", "1.1 A1", "1.2 A2", "2 B", "2.1 B1"} << "A2"
            << QStringList{"1 A", "1.1 A1", "2 B", "2.1 B1"} << "B";
        QTest::newRow("sub-sub-chapter")
            << QStringList{"1 A", "1.1 A1", "1.1.1 X", "1.1.2 Y", "1.1.3 Z"} << "X"
            << QStringList{"1 A", "1.1 A1", "1.1.1 Y", "1.1.2 Z"} << "Y";
    }
    void remove()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, current);
        QFETCH(QStringList, after);
        QFETCH(QString, currentAfter);
        FixturePlan plan;
        fill(plan, before);
        Chapters c(plan);
        QVERIFY(c.go(current));
        ChapterOutline::DeleteChapter(c.set);
        QCOMPARE(c.outline(), after);
        QCOMPARE(c.set.FieldByName(u"Título")->asString(), currentAfter);
    }

    // A failure half-way through leaves the outline exactly as it was.
    void failureLeavesOutlineAsItWas()
    {
        FixturePlan plan;
        fill(plan, {"1 A", "2 B", "2.1 B1", "3 C"});
        // The trigger makes every insert into the chapter table fail, so InsertChapter throws
        // part-way through its work.
        plan.db().exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON \"Capítulo\" "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        Chapters c(plan);
        QVERIFY(c.go(QStringLiteral("B")));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ChapterOutline::InsertChapter(c.set));
        QCOMPARE(c.outline(), (QStringList{"1 A", "2 B", "2.1 B1", "3 C"}));
        // The data set holds the four stored rows again, with no row left over from the failed
        // insert.
        QCOMPARE(c.set.RecordCount(), 4);
        // B is current and still numbered 2, so the renumbering that makes room for the new row
        // did not stay behind.
        QCOMPARE(c.num(u"Capítulo"), 2); // the data set shows the stored rows again
    }
};

QTEST_GUILESS_MAIN(TestChapterOutline)
#include "tst_chapteroutline.moc"
