/*
 * Tests the Qt message box factory in two data-driven cases. The first builds a QMessageBox from a
 * text, a title, a MsgButtons set and a MsgIcon, then checks the text, the title, the mapped Qt
 * icon, the button captions and the escape and default buttons. The second runs a built box
 * modally and clicks a button by its caption from a zero-delay timer, or closes the box when no
 * caption matches. It then checks the MsgResult that resultOf reads back from the finished box.
 */
#include "qtmessageboxes.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The on-screen boxes: what the built QMessageBox carries and which answer a
// click gives.
class TestQtMessageBoxes : public QObject {
    Q_OBJECT

private slots:
    void builtBox_data();
    void builtBox();
    void clickedAnswer_data();
    void clickedAnswer();
};

// These declarations let QTest::addColumn and QFETCH carry the three enums as column values.
Q_DECLARE_METATYPE(MsgButtons)
Q_DECLARE_METATYPE(MsgIcon)
Q_DECLARE_METATYPE(MsgResult)

void TestQtMessageBoxes::builtBox_data()
{
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<QMessageBox::Icon>("qtIcon");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("escape");

    // Captions are the Spanish ones the factory puts on the buttons. The escape column is the
    // button Escape should press: Cancelar when present, No for yes/no, and Aceptar for a lone OK.
    QTest::newRow("ok, no icon") << MsgButtons::Ok << MsgIcon::None << QMessageBox::NoIcon
                                 << QStringList{"Aceptar"} << "Aceptar";
    QTest::newRow("ok, information") << MsgButtons::Ok << MsgIcon::Information
                                     << QMessageBox::Information << QStringList{"Aceptar"}
                                     << "Aceptar";
    QTest::newRow("yes/no, question") << MsgButtons::YesNo << MsgIcon::Question
                                      << QMessageBox::Question << QStringList{"Sí", "No"} << "No";
    QTest::newRow("yes/no/cancel, warning")
        << MsgButtons::YesNoCancel << MsgIcon::Warning << QMessageBox::Warning
        << QStringList{"Sí", "No", "Cancelar"} << "Cancelar";
    // Error is the one icon whose Qt name differs: it maps to QMessageBox::Critical.
    QTest::newRow("ok, error") << MsgButtons::Ok << MsgIcon::Error << QMessageBox::Critical
                               << QStringList{"Aceptar"} << "Aceptar";
}

void TestQtMessageBoxes::builtBox()
{
    QFETCH(MsgButtons, buttons);
    QFETCH(MsgIcon, icon);
    QFETCH(QMessageBox::Icon, qtIcon);
    QFETCH(QStringList, texts);
    QFETCH(QString, escape);

    // The text carries a "\r" inside it, and the next check expects it back unchanged.
    const auto box = QtMessageBoxes::buildMessageBox("Ha ocurrido el siguiente error:\rX",
                                                     "Atención", buttons, icon);
    QCOMPARE(box->text(), QStringLiteral("Ha ocurrido el siguiente error:\rX"));
    QCOMPARE(box->windowTitle(), QStringLiteral("Atención"));
    QCOMPARE(box->icon(), qtIcon);
    QStringList shown;
    for (QAbstractButton *button : box->buttons())
        shown.append(button->text());
    // Both lists are sorted so only the set of captions is compared, not the order the box lays
    // its buttons out in.
    shown.sort();
    texts.sort();
    QCOMPARE(shown, texts);
    QVERIFY(box->escapeButton());
    QCOMPARE(box->escapeButton()->text(), escape);
    QVERIFY(box->defaultButton());
    // The default button is Aceptar for a lone OK, and Sí for both the yes/no and the
    // yes/no/cancel sets.
    QCOMPARE(box->defaultButton()->text(), buttons == MsgButtons::Ok ? "Aceptar" : "Sí");
}

void TestQtMessageBoxes::clickedAnswer_data()
{
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<QString>("click");
    QTest::addColumn<MsgResult>("answer");

    QTest::newRow("Aceptar") << MsgButtons::Ok << "Aceptar" << MsgResult::Ok;
    QTest::newRow("Sí") << MsgButtons::YesNo << "Sí" << MsgResult::Yes;
    QTest::newRow("No") << MsgButtons::YesNoCancel << "No" << MsgResult::No;
    QTest::newRow("Cancelar") << MsgButtons::YesNoCancel << "Cancelar" << MsgResult::Cancel;
    // An empty caption matches no button, so the timer ends the box with done(0), as a plain close
    // does. With Sí/No that reads back as No; with a lone Aceptar it reads back as Ok.
    QTest::newRow("closed, yes/no") << MsgButtons::YesNo << "" << MsgResult::No;
    QTest::newRow("closed, ok") << MsgButtons::Ok << "" << MsgResult::Ok;
}

// The box runs modally; a click (or a plain close) ends it.
void TestQtMessageBoxes::clickedAnswer()
{
    QFETCH(MsgButtons, buttons);
    QFETCH(QString, click);
    QFETCH(MsgResult, answer);

    const auto box = QtMessageBoxes::buildMessageBox("Texto", "Título", buttons, MsgIcon::None);
    // A zero-delay shot fires only once exec() below runs its event loop, so it acts on the shown
    // modal box. Capturing box by reference is fine because box outlives exec().
    QTimer::singleShot(0, box.get(), [&box, click] {
        for (QAbstractButton *button : box->buttons())
            if (button->text() == click) {
                button->click();
                return;
            }
        // Reached only when no button caption equals click.
        box->done(0);
    });
    box->exec();
    // resultOf turns whatever ended the box, a click or done(0), into a MsgResult.
    QCOMPARE(QtMessageBoxes::resultOf(*box), answer);
}

QTEST_MAIN(TestQtMessageBoxes)
#include "tst_qtmessageboxes.moc"
