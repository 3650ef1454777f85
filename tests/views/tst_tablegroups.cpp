// The navigation groups of the tables and charts pages: each tab and each
// first table is a catalogue position the page can show.

#include "tablecatalogue.h"
#include "tablegroups.h"

#include <QSet>
#include <QTest>

class TestTableGroups : public QObject {
    Q_OBJECT

private slots:
    void groupsShowTheirKind_data();
    void groupsShowTheirKind();
};

void TestTableGroups::groupsShowTheirKind_data()
{
    QTest::addColumn<bool>("charts");
    QTest::addColumn<int>("count");

    QTest::newRow("tables page") << false << 9;
    QTest::newRow("charts page") << true << 7;
}

void TestTableGroups::groupsShowTheirKind()
{
    QFETCH(bool, charts);
    QFETCH(int, count);

    const QList<TCatalogueEntry> catalogue = CatalogueEntries(1, 2024);
    const QList<TTableGroup> &groups = charts ? ChartGroups() : TableGroups();
    QCOMPARE(groups.size(), count);
    QSet<QString> captions;
    for (const TTableGroup &group : groups) {
        QVERIFY2(!group.Caption.isEmpty() && !captions.contains(group.Caption), qPrintable(group.Caption));
        captions.insert(group.Caption);
        // The table shown first is one of the group's tabs, when it has any.
        QList<int> positions{group.FirstTable};
        if (!group.Tabs.isEmpty()) {
            positions.clear();
            for (const auto &[caption, pos] : group.Tabs)
                positions << pos;
            QVERIFY2(positions.contains(group.FirstTable), qPrintable(group.Caption));
        }
        // Every position shown is in the catalogue and shown by this page:
        // a table on the tables page, a chart on the charts page.
        for (int pos : std::as_const(positions)) {
            QVERIFY2(pos >= 0 && pos < CatalogueSize, qPrintable(group.Caption));
            const TCatalogueEntry &entry = catalogue.at(pos);
            QVERIFY2(charts ? entry.IsChart : entry.IsTable, qPrintable(group.Caption + u' ' + entry.Title));
        }
    }
}

QTEST_GUILESS_MAIN(TestTableGroups)
#include "tst_tablegroups.moc"
