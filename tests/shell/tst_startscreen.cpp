// The start screen from the keyboard alone: the first choice has the focus,
// Tab moves from choice to choice (over the one that is not available),
// Enter or Space take the focused choice, Escape closes; every choice is
// read out by its title.

#include "startscreen.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QToolButton>

class TestStartScreen : public QObject {
    Q_OBJECT

private slots:
    void keyboardTakesTheFocusedChoice_data();
    void keyboardTakesTheFocusedChoice();
    void escapeCloses();
    void choicesHaveAccessibleNames();
};

void TestStartScreen::keyboardTakesTheFocusedChoice_data()
{
    // tabs is the number of Tab presses from the first choice. lastAvailable says whether the
    // last-plan choice can take focus. key is the key pressed, and expected is the Choice it
    // should give.
    QTest::addColumn<int>("tabs");
    QTest::addColumn<bool>("lastAvailable");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    using C = StartScreen::Choice;
    QTest::newRow("first choice, Enter") << 0 << false << int(Qt::Key_Return) << int(C::New);
    QTest::newRow("second choice, Enter") << 1 << false << int(Qt::Key_Return) << int(C::Open);
    // With the last plan unavailable, two Tabs pass over it and land on Sample. With it available,
    // two Tabs reach Last and three reach Sample.
    QTest::newRow("unavailable choice passed over") << 2 << false << int(Qt::Key_Return) << int(C::Sample);
    QTest::newRow("last plan, keypad Enter") << 2 << true << int(Qt::Key_Enter) << int(C::Last);
    QTest::newRow("sample plan, Space") << 3 << true << int(Qt::Key_Space) << int(C::Sample);
}

void TestStartScreen::keyboardTakesTheFocusedChoice()
{
    QFETCH(int, tabs);
    QFETCH(bool, lastAvailable);
    QFETCH(int, key);
    QFETCH(int, expected);
    StartScreen screen;
    screen.setLastPlanAvailable(lastAvailable);
    screen.show();
    // The screen must be active before keys are sent, so focusWidget is its first choice.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The focus must rest on one of the choice buttons before the key is pressed.
    QVERIFY(qobject_cast<QToolButton *>(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(int(screen.choice()), expected);
    // Taking a choice with the keyboard accepts the dialog.
    QCOMPARE(screen.result(), int(QDialog::Accepted));
}

void TestStartScreen::escapeCloses()
{
    StartScreen screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Escape hides the screen and leaves no choice taken.
    QVERIFY(!screen.isVisible());
    QCOMPARE(screen.choice(), StartScreen::Choice::None);
}

void TestStartScreen::choicesHaveAccessibleNames()
{
    StartScreen screen;
    QStringList names;
    // The comparison keeps order, so the buttons must be found as New, Open, Last, Sample. The
    // last-plan button is named even though no availability was set.
    for (QToolButton *button : screen.findChildren<QToolButton *>())
        names << QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
    QCOMPARE(names, (QStringList{QStringLiteral("Crear un Plan nuevo"), QStringLiteral("Abrir Plan guardado"),
                                 QStringLiteral("Abrir último Plan guardado"), QStringLiteral("Abrir Plan de ejemplo")}));
}

QTEST_MAIN(TestStartScreen)
#include "tst_startscreen.moc"
