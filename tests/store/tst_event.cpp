// Events with many listeners: the order of the calls, the handle that keeps a
// listener attached, listeners that come and go while the event is raised,
// and a listener that throws.

#include "errors.h"
#include "event.h"

#include <QtTest>

namespace {

struct Sender {
    QStringList calls;
};

using Listener = Event<Sender>::Listener;

Listener logAs(const QString &name)
{
    return [name](Sender &s) { s.calls << name; };
}

} // namespace

class TestEvent : public QObject {
    Q_OBJECT

private slots:
    void listenersCalledInTheOrderTheySubscribed()
    {
        Event<Sender> event;
        Sender sender;
        QVERIFY(!event);
        event(sender); // nobody listens: nothing happens
        const Subscription first = event.subscribe(logAs(QStringLiteral("first")));
        const Subscription second = event.subscribe(logAs(QStringLiteral("second")));
        const Subscription third = event.subscribe(logAs(QStringLiteral("third")));
        QVERIFY(event);

        event(sender);
        event(sender);

        QCOMPARE(sender.calls, (QStringList{"first", "second", "third", "first", "second", "third"}));
    }

    // How a listener stops: its handle destroyed, reset, or replaced by
    // another subscription through assignment; a moved handle keeps it.
    void listenerDetachedWhenItsHandleGoes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("handle destroyed") << "destroy" << QStringList{"kept"};
        QTest::newRow("handle reset") << "reset" << QStringList{"kept"};
        QTest::newRow("handle assigned another") << "assign" << QStringList{"kept", "replacement"};
        QTest::newRow("handle moved") << "move" << QStringList{"kept", "moved"};
    }

    void listenerDetachedWhenItsHandleGoes()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, expected);
        Event<Sender> event;
        Sender sender;
        const Subscription kept = event.subscribe(logAs(QStringLiteral("kept")));
        Subscription moved;
        {
            Subscription handle = event.subscribe(logAs(QStringLiteral("moved")));
            if (how == u"reset") {
                handle.reset();
                QVERIFY(!handle.attached());
            } else if (how == u"assign") {
                handle = event.subscribe(logAs(QStringLiteral("replacement")));
                moved = std::move(handle);
            } else if (how == u"move") {
                moved = std::move(handle);
                QVERIFY(!handle.attached());
            }
        }

        event(sender);

        QCOMPARE(sender.calls, expected);
    }

    void handleMayOutliveTheEvent()
    {
        Subscription handle;
        {
            Event<Sender> event;
            handle = event.subscribe(logAs(QStringLiteral("gone")));
        }
        handle.reset(); // detaching from an event that is gone does nothing
        QVERIFY(!handle.attached());
    }

    // Listeners that unsubscribe themselves or another one, or subscribe a
    // new one, while the event is being raised.
    void listenersChangeDuringTheRaise()
    {
        Event<Sender> event;
        Sender sender;
        Subscription self, later, added;
        const Subscription first = event.subscribe([&](Sender &s) {
            s.calls << QStringLiteral("first");
            if (!added.attached())
                added = event.subscribe(logAs(QStringLiteral("added")));
        });
        self = event.subscribe([&](Sender &s) {
            s.calls << QStringLiteral("self");
            self.reset(); // the running listener unsubscribes itself
            later.reset();
        });
        later = event.subscribe(logAs(QStringLiteral("later")));

        event(sender);
        QCOMPARE(sender.calls, (QStringList{"first", "self"}));
        sender.calls.clear();
        event(sender);
        QCOMPARE(sender.calls, (QStringList{"first", "added"}));
    }

    // A refusal stops the listeners after it and reaches whoever raised the
    // event; the listeners stay attached for the next raise.
    void throwingListenerStopsTheRest()
    {
        Event<Sender> event;
        Sender sender;
        bool refuse = true;
        const Subscription first = event.subscribe(logAs(QStringLiteral("first")));
        const Subscription refusing = event.subscribe([&refuse](Sender &s) {
            s.calls << QStringLiteral("refusing");
            if (refuse)
                throw EAbort();
        });
        const Subscription last = event.subscribe(logAs(QStringLiteral("last")));

        QVERIFY_THROWS_EXCEPTION(EAbort, event(sender));
        QCOMPARE(sender.calls, (QStringList{"first", "refusing"}));

        refuse = false;
        sender.calls.clear();
        event(sender);
        QCOMPARE(sender.calls, (QStringList{"first", "refusing", "last"}));
    }
};

QTEST_GUILESS_MAIN(TestEvent)
#include "tst_event.moc"
