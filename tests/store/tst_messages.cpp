/*
 * Tests the message box layer: ShowMessageBox, ShowErrorBox, ShowWarning and the calls on
 * MessageBoxes() all reach whatever IMessageBoxes is installed. A RecordingMessageBoxes is
 * installed from its construction until it goes out of scope, then restores the previous boxes, so
 * recordings nest. While installed, it records each box in shown and answers from its answers
 * queue. With nothing installed, the standard boxes give the cautious answer. A Tdtm data module
 * keeps boxes of its own, apart from those installed for the widgets.
 */
#include "messages.h"
#include "tdtm.h"

#include <QTest>
#include <functional>

// The message box interface: what reaches the installed boxes, the answers
// given, and the boxes in use before, during and after a recording.
class TestMessages : public QObject {
    Q_OBJECT

private slots:
    void boxesAsShown_data();
    void boxesAsShown();
    void answersInOrder();
    void defaultAnswers_data();
    void defaultAnswers();
    void installationNests();
    void dataModuleAsksThroughItsOwnBoxes();
};

Q_DECLARE_METATYPE(MsgButtons)
Q_DECLARE_METATYPE(MsgIcon)
Q_DECLARE_METATYPE(MsgResult)

namespace {
using Call = std::function<MsgResult()>;
}
// Call wraps one message function so a data row can say which one to invoke, and
// Q_DECLARE_METATYPE lets QTest carry it.
Q_DECLARE_METATYPE(Call)

void TestMessages::boxesAsShown_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<MsgIcon>("icon");

    // With only text and caption, ShowMessageBox defaults to Ok and no icon.
    QTest::newRow("message, defaults") << Call([] { return ShowMessageBox("Texto", "Título"); })
                                       << "Título" << MsgButtons::Ok << MsgIcon::None;
    QTest::newRow("message, question") << Call([] {
        return ShowMessageBox("Texto", "¿Guardar?", MsgButtons::YesNoCancel, MsgIcon::Question);
    }) << "¿Guardar?" << MsgButtons::YesNoCancel << MsgIcon::Question;
    // The error helpers fix the caption Error and the Error icon, and ShowWarning fixes Atención
    // with the Warning icon; only the buttons can be chosen.
    QTest::newRow("error") << Call([] { return ShowErrorBox("Texto"); }) << "Error"
                           << MsgButtons::Ok << MsgIcon::Error;
    QTest::newRow("error with question")
        << Call([] { return ShowErrorBox("Texto", MsgButtons::YesNo); }) << "Error"
        << MsgButtons::YesNo << MsgIcon::Error;
    // ShowWarning returns nothing, so the lambda supplies Ok to fit Call.
    QTest::newRow("warning") << Call([] {
        ShowWarning("Texto");
        return MsgResult::Ok;
    }) << "Atención" << MsgButtons::Ok << MsgIcon::Warning;
    // Calling error on MessageBoxes() directly must yield the same box as ShowErrorBox.
    QTest::newRow("error of given boxes")
        << Call([] { return MessageBoxes()->error("Texto", MsgButtons::YesNo); }) << "Error"
        << MsgButtons::YesNo << MsgIcon::Error;
    QTest::newRow("warning of given boxes") << Call([] {
        MessageBoxes()->warning("Texto");
        return MsgResult::Ok;
    }) << "Atención" << MsgButtons::Ok << MsgIcon::Warning;
}

void TestMessages::boxesAsShown()
{
    QFETCH(Call, call);
    QFETCH(QString, caption);
    QFETCH(MsgButtons, buttons);
    QFETCH(MsgIcon, icon);

    RecordingMessageBoxes boxes;
    call();
    // Exactly one box must reach the recording for each call.
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text, QStringLiteral("Texto"));
    QCOMPARE(boxes.shown[0].caption, caption);
    QCOMPARE(boxes.shown[0].buttons, buttons);
    QCOMPARE(boxes.shown[0].icon, icon);
}

void TestMessages::answersInOrder()
{
    RecordingMessageBoxes boxes;
    // The queued answers are used in order; once the queue is empty, the third YesNo box gets the
    // recorded default, Yes.
    boxes.answers = {MsgResult::No, MsgResult::Cancel};
    QCOMPARE(ShowMessageBox("uno", "a", MsgButtons::YesNo), MsgResult::No);
    QCOMPARE(ShowErrorBox("dos", MsgButtons::YesNoCancel), MsgResult::Cancel);
    QCOMPARE(ShowMessageBox("tres", "a", MsgButtons::YesNo), MsgResult::Yes);
    QVERIFY(boxes.answers.isEmpty());
    QCOMPARE(boxes.shown.size(), 3);
    QCOMPARE(boxes.shown[2].text, QStringLiteral("tres"));
}

void TestMessages::defaultAnswers_data()
{
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<MsgResult>("recorded");
    QTest::addColumn<MsgResult>("withoutWindow");

    QTest::newRow("Ok") << MsgButtons::Ok << MsgResult::Ok << MsgResult::Ok;
    // For YesNo, the recording answers Yes while the standard boxes answer No; for YesNoCancel,
    // both give Cancel.
    QTest::newRow("YesNo") << MsgButtons::YesNo << MsgResult::Yes << MsgResult::No;
    QTest::newRow("YesNoCancel") << MsgButtons::YesNoCancel << MsgResult::Cancel
                                 << MsgResult::Cancel;
}

void TestMessages::defaultAnswers()
{
    QFETCH(MsgButtons, buttons);
    QFETCH(MsgResult, recorded);
    QFETCH(MsgResult, withoutWindow);
    {
        RecordingMessageBoxes boxes;
        QCOMPARE(ShowMessageBox("t", "c", buttons), recorded);
    }
    // Without installed boxes nobody answers: the cautious answer.
    QCOMPARE(ShowMessageBox("t", "c", buttons), withoutWindow);
}

void TestMessages::installationNests()
{
    IMessageBoxes *const standard = MessageBoxes();
    {
        RecordingMessageBoxes outer;
        QCOMPARE(MessageBoxes(), &outer);
        {
            RecordingMessageBoxes inner;
            QCOMPARE(MessageBoxes(), &inner);
            ShowWarning("dentro");
            QCOMPARE(inner.shown.size(), 1);
        }
        QCOMPARE(MessageBoxes(), &outer);
        ShowWarning("fuera");
        QCOMPARE(outer.shown.size(), 1);
        QCOMPARE(outer.shown[0].text, QStringLiteral("fuera"));
        // Setting nullptr puts back the standard boxes; outer is then installed again before its
        // scope ends.
        SetMessageBoxes(nullptr);
        QCOMPARE(MessageBoxes(), standard);
        SetMessageBoxes(&outer);
    }
    QCOMPARE(MessageBoxes(), standard);
}

// A data module asks through the boxes it was given, never through those
// installed for the widgets; recordings given to it nest and put back what
// it had.
void TestMessages::dataModuleAsksThroughItsOwnBoxes()
{
    Tdtm dtm;
    // A new data module uses the StandardErrorBoxes singleton.
    QCOMPARE(&dtm.messages(), static_cast<IMessageBoxes *>(&StandardErrorBoxes::instance()));
    RecordingMessageBoxes widgets;
    // Installing boxes for the widgets leaves the data module's boxes unchanged.
    QCOMPARE(&dtm.messages(), static_cast<IMessageBoxes *>(&StandardErrorBoxes::instance()));
    // The module's standard boxes answer No to a YesNo question, and nothing reaches the widget
    // recording.
    QCOMPARE(dtm.messages().show("t", "c", MsgButtons::YesNo, MsgIcon::Question), MsgResult::No);
    QVERIFY(widgets.shown.isEmpty());
    {
        // Constructed with the data module, a recording replaces that module's boxes rather than
        // the ones installed for the widgets.
        RecordingMessageBoxes outer(dtm);
        {
            RecordingMessageBoxes inner(dtm);
            dtm.messages().warning("dentro");
            QCOMPARE(inner.shown.size(), 1);
        }
        QCOMPARE(dtm.messageBoxesSet(), &outer);
        dtm.messages().error("fuera");
        QCOMPARE(outer.shown.size(), 1);
        QCOMPARE(outer.shown[0].caption, QStringLiteral("Error"));
    }
    // Once both recordings have ended, messageBoxesSet is null again and the module is back on its
    // standard boxes.
    QCOMPARE(dtm.messageBoxesSet(), nullptr);
    QVERIFY(widgets.shown.isEmpty());
}

QTEST_GUILESS_MAIN(TestMessages)
#include "tst_messages.moc"
