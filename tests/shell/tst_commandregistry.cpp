// CommandRegistry: which commands each state enables, commands found by id,
// and the commands their owners enable left alone.

#include "commandregistry.h"
#include "contexthelp.h"

#include <QAction>
#include <QTest>

// Registers CommandContext as a meta-type so it can be a test data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(CommandContext)

class TestCommandRegistry : public QObject {
    Q_OBJECT
private slots:
    void enabledStates_data();
    void enabledStates();
    void ownedCommandsAreLeftAlone();
    void commandsById();
};

// Each row gives a context, the plan-open, modified and printer flags, the page shown, the data
// page tag, and whether the command should be enabled.
void TestCommandRegistry::enabledStates_data()
{
    QTest::addColumn<CommandContext>("context");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("printer");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("enabled");

    using C = CommandContext;
    const int datos = ContextHelp::Datos, tablas = ContextHelp::Tablas;
    // Always is the only context shown enabled with no plan open.
    QTest::newRow("always, no plan") << C::Always << false << false << false << datos << 0 << true;
    QTest::newRow("plan, none open") << C::Plan << false << false << false << datos << 0 << false;
    QTest::newRow("plan, open") << C::Plan << true << false << false << tablas << 0 << true;
    // ModifiedPlan needs both an open plan and the modified flag.
    QTest::newRow("save, unchanged") << C::ModifiedPlan << true << false << false << datos << 1 << false;
    QTest::newRow("save, changed") << C::ModifiedPlan << true << true << false << datos << 1 << true;
    // The flag of a plan no longer open enables nothing.
    QTest::newRow("save, flag without plan") << C::ModifiedPlan << false << true << false << datos << 0 << false;
    // PrintablePlan needs an open plan and canPrintReport, on either page.
    QTest::newRow("print, no printer wired") << C::PrintablePlan << true << false << false << datos << 1 << false;
    QTest::newRow("print, wired") << C::PrintablePlan << true << false << true << tablas << 0 << true;
    QTest::newRow("print, no plan") << C::PrintablePlan << false << false << true << datos << 0 << false;
    // DataPage needs an open plan, the Datos page and a nonzero tag: tag 3 enables it, while tag 0
    // or the Tablas page do not.
    QTest::newRow("data page shown") << C::DataPage << true << false << false << datos << 3 << true;
    QTest::newRow("data page without tag") << C::DataPage << true << false << false << datos << 0 << false;
    QTest::newRow("tables page") << C::DataPage << true << false << false << tablas << 3 << false;
    QTest::newRow("data page, no plan") << C::DataPage << false << false << false << datos << 3 << false;
}

// Checks the static answer first, then the same answer applied by a registry to a real action.
void TestCommandRegistry::enabledStates()
{
    QFETCH(CommandContext, context);
    QFETCH(bool, open);
    QFETCH(bool, modified);
    QFETCH(bool, printer);
    QFETCH(int, page);
    QFETCH(int, tag);
    QFETCH(bool, enabled);

    CommandState state;
    state.planOpen = open;
    state.planModified = modified;
    state.canPrintReport = printer;
    state.page = page;
    state.dataPageTag = tag;
    QCOMPARE(CommandRegistry::enabledIn(context, state), enabled);

    // Update applies the same answer to the action, whatever it showed before.
    CommandRegistry registry;
    QAction action;
    registry.add(QStringLiteral("actPrueba"), &action, context);
    // The action starts in the opposite state, so the comparison proves that Update set it.
    action.setEnabled(!enabled);
    registry.Update(state);
    QCOMPARE(action.isEnabled(), enabled);
}

// An Owned action keeps whatever state its owner gave it, while a Plan action in the same registry
// is still updated.
void TestCommandRegistry::ownedCommandsAreLeftAlone()
{
    CommandRegistry registry;
    QAction owned, plan;
    registry.add(QStringLiteral("actCortar"), &owned, CommandContext::Owned);
    registry.add(QStringLiteral("actCerrar"), &plan, CommandContext::Plan);
    for (const bool ownerSays : {true, false}) {
        owned.setEnabled(ownerSays);
        // A default CommandState has no plan open, so the Plan action is disabled on every pass.
        registry.Update(CommandState{});
        QCOMPARE(owned.isEnabled(), ownerSays);
        QVERIFY(!plan.isEnabled());
    }
    // enabledIn itself answers false for Owned, here even with a state built from true flags, page
    // 0 and tag 1.
    QVERIFY(!CommandRegistry::enabledIn(CommandContext::Owned, CommandState{true, true, true, 0, 1}));
}

void TestCommandRegistry::commandsById()
{
    CommandRegistry registry;
    QAction first, second, replacement;
    registry.add(QStringLiteral("actUno"), &first, CommandContext::Always);
    registry.add(QStringLiteral("actDos"), &second, CommandContext::Plan);
    // add also gives the action the id as its object name.
    QCOMPARE(first.objectName(), QStringLiteral("actUno"));
    QCOMPARE(registry.action(QStringLiteral("actDos")), &second);
    QCOMPARE(registry.context(QStringLiteral("actDos")), CommandContext::Plan);
    // An unknown id yields a null action and the Owned context.
    QCOMPARE(registry.action(QStringLiteral("actTres")), nullptr);
    QCOMPARE(registry.context(QStringLiteral("actTres")), CommandContext::Owned);

    // An id registered again names the new action, in its first place.
    registry.add(QStringLiteral("actUno"), &replacement, CommandContext::Plan);
    QCOMPARE(registry.action(QStringLiteral("actUno")), &replacement);
    // ids keeps registration order, and re-adding actUno leaves a single entry for it.
    QCOMPARE(registry.ids(), QList<QString>({QStringLiteral("actUno"), QStringLiteral("actDos")}));
    first.setEnabled(true);
    // With a default state the replacement, as a Plan command, is disabled.
    registry.Update(CommandState{});
    QVERIFY(first.isEnabled()); // no longer registered: left as it was
    QVERIFY(!replacement.isEnabled());
}

QTEST_MAIN(TestCommandRegistry)
#include "tst_commandregistry.moc"
