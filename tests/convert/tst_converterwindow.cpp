// The converter window: when "Convertir" is enabled, the status label and
// progress bar during and after a conversion, and the buttons enabled again
// whatever the end.

#include "convertfixture.h"

#include "converterwindow.h"
#include "messages.h"
#include "planconverter.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

using namespace ConvertFixture;

class TestConverterWindow : public QObject {
    Q_OBJECT

private:
    // Holds the fixture plan for the whole test class; it and every output written into it are
    // removed when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_plan20;

    // Finds a widget by object name and type, so the names used here must match the window's own;
    // the assert stops a debug run at the first name that does not.
    template <typename T>
    static T *child(ConverterWindow &window, const char *name)
    {
        T *widget = window.findChild<T *>(QLatin1String(name));
        Q_ASSERT(widget);
        return widget;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_plan20 = m_dir.filePath(QStringLiteral("plan20.orv"));
        // Built once and only read by the tests below, which write their outputs under other
        // names.
        buildPlan(QStringLiteral("2.0"), m_plan20);
    }

    void startsEmpty()
    {
        ConverterWindow window(DefaultArchivePassword);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Conversor de planes"));
        QVERIFY(child<QLabel>(window, "lblProposito")->text().contains(QStringLiteral("versiones 1 y 2")));
        // A picture to look at: ORV_SCREENSHOTS=folder.
        if (const QString folder = qEnvironmentVariable("ORV_SCREENSHOTS"); !folder.isEmpty())
            window.grab().save(folder + QStringLiteral("/orvconv.png"));
        // The window is shown, so isVisible reports the label's own state: hidden until a
        // conversion has run.
        QVERIFY(!child<QLabel>(window, "lblStatus")->isVisible());
        QVERIFY(!child<QPushButton>(window, "btnConvertir")->isEnabled());
        QVERIFY(child<QPushButton>(window, "btnConvertir")->isDefault());
        QVERIFY(child<QPushButton>(window, "btnCerrar")->isEnabled());
        QCOMPARE(window.findChild<QProgressBar *>()->maximum(), 100);
    }

    void convertEnabledOnlyForExistingInputAndLongOutput_data()
    {
        QTest::addColumn<bool>("inputExists");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("enabled");
        // The limit sits between 4 and 5 characters: "a.or" keeps the button off, "a.orv" turns it
        // on.
        QTest::newRow("output of 4 characters") << true << "a.or" << false;
        QTest::newRow("output of 5 characters") << true << "a.orv" << true;
        QTest::newRow("empty output") << true << "" << false;
        QTest::newRow("missing input") << false << "salida.orv" << false;
    }
    void convertEnabledOnlyForExistingInputAndLongOutput()
    {
        QFETCH(bool, inputExists);
        QFETCH(QString, output);
        QFETCH(bool, enabled);
        ConverterWindow window(DefaultArchivePassword);
        child<QLineEdit>(window, "edtSalida")->setText(output);
        // The input is set last, so the compared state comes from a check that saw both edits.
        child<QLineEdit>(window, "edtEntrada")->setText(inputExists ? m_plan20 : m_dir.filePath("no-existe.orv"));
        QCOMPARE(child<QPushButton>(window, "btnConvertir")->isEnabled(), enabled);
        // The check follows every change of either edit.
        child<QLineEdit>(window, "edtSalida")->setText(QStringLiteral("abc"));
        QVERIFY(!child<QPushButton>(window, "btnConvertir")->isEnabled());
    }

    void convertShowsStatusAndEnablesButtonsAgain_data()
    {
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("status");
        QTest::newRow("converted") << true << "Listo";
        // A text file named like a plan gives the save error in the label.
        QTest::newRow("not a plan") << false << "ERROR: No se ha podido guardar el archivo";
    }
    void convertShowsStatusAndEnablesButtonsAgain()
    {
        QFETCH(bool, valid);
        QFETCH(QString, status);
        QString input = m_plan20;
        if (!valid) {
            input = m_dir.filePath(QStringLiteral("texto.orv"));
            QFile file(input);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("no es un plan");
        }
        const QString output = m_dir.filePath(QStringLiteral("ventana.orv"));
        // Removes the previous row's output so the final existence check reflects only this
        // conversion.
        QFile::remove(output);
        RecordingMessageBoxes boxes;
        ConverterWindow window(DefaultArchivePassword);
        window.show();
        child<QLineEdit>(window, "edtEntrada")->setText(input);
        child<QLineEdit>(window, "edtSalida")->setText(output);
        // No wait follows the click: the label, bar and buttons are read as they are when click
        // returns, so the conversion must have ended by then.
        child<QPushButton>(window, "btnConvertir")->click();
        QLabel *label = child<QLabel>(window, "lblStatus");
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), status);
        QCOMPARE(window.findChild<QProgressBar *>()->value(), 100);
        // Both buttons come back enabled on success and on failure alike.
        QVERIFY(child<QPushButton>(window, "btnConvertir")->isEnabled());
        QVERIFY(child<QPushButton>(window, "btnCerrar")->isEnabled());
        QCOMPARE(QFile::exists(output), valid);
    }
};

QTEST_MAIN(TestConverterWindow)
#include "tst_converterwindow.moc"
