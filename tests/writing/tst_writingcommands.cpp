// The format keys of the writing editor (Ctrl+B, Ctrl+I) as the user types:
// they go to the selection, to the word the caret stands inside, or only to
// what is typed next. Switching italic or bold off right after a word keeps
// that word as it was typed.

#include "speller.h"
#include "writingcommands.h"
#include "writingedit.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

class TestWritingCommands : public QObject {
    Q_OBJECT
private slots:
    // steps: "^I" and "^B" press Ctrl+I and Ctrl+B, anything else is typed.
    // formats: one letter per character of the final text: '.' plain,
    // 'i' italic, 'b' bold, 'x' both.
    void formatKeysWhileTyping_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("formats");
        QTest::newRow("italic off after the last word")
            << QString() << 0 << QStringList{"^I", "prueba de cursiva larga", "^I", " normal"}
            << QStringLiteral("iiiiiiiiiiiiiiiiiiiiiii.......");
        QTest::newRow("bold off after the last word")
            << QString() << 0 << QStringList{"^B", "negrita", "^B", " sigue"}
            << QStringLiteral("bbbbbbb......");
        QTest::newRow("italic on after a word")
            << QStringLiteral("Antes") << 5 << QStringList{"^I", " cursiva"}
            << QStringLiteral(".....iiiiiiii");
        QTest::newRow("bold on before a word")
            << QStringLiteral("Antes") << 0 << QStringList{"^B", "Ya "}
            << QStringLiteral("bbb.....");
        QTest::newRow("italic inside a word: the whole word")
            << QStringLiteral("Antes de") << 2 << QStringList{"^I", "X"}
            << QStringLiteral("iiiiii...");
        QTest::newRow("bold between words")
            << QStringLiteral("a  b") << 2 << QStringList{"^B", "c"}
            << QStringLiteral("..b..");
        QTest::newRow("italic then bold, then both off")
            << QString() << 0 << QStringList{"^I", "uno ", "^B", "dos", "^I", "^B", " tres"}
            << QStringLiteral("iiiixxx.....");
    }
    void formatKeysWhileTyping()
    {
        QFETCH(QString, initial);
        QFETCH(int, caret);
        QFETCH(QStringList, steps);
        QFETCH(QString, formats);
        QTemporaryDir user;
        TSpeller speller(QString(), user.path());
        TWritingEdit editor(speller);
        TWritingCommands commands(&editor);
        editor.SetOwnShortcuts(commands.ShortcutCommands());
        commands.UpdateStates(true);
        editor.resize(500, 300);
        editor.show();
        editor.setFocus();
        QTextCursor(editor.document()).insertText(initial);
        QTextCursor at(editor.document());
        at.setPosition(caret);
        editor.setTextCursor(at);
        for (const QString &step : steps) {
            if (step == QLatin1String("^I"))
                QTest::keyClick(&editor, Qt::Key_I, Qt::ControlModifier);
            else if (step == QLatin1String("^B"))
                QTest::keyClick(&editor, Qt::Key_B, Qt::ControlModifier);
            else
                QTest::keyClicks(&editor, step);
        }
        const QString text = editor.document()->toPlainText();
        QCOMPARE(text.size(), formats.size());
        QString shown;
        for (int i = 0; i < text.size(); ++i) {
            QTextCursor c(editor.document());
            c.setPosition(i + 1); // the format of the character before
            const QTextCharFormat f = c.charFormat();
            const bool bold = f.fontWeight() >= QFont::Bold;
            shown += bold && f.fontItalic() ? u'x' : bold ? u'b' : f.fontItalic() ? u'i' : u'.';
        }
        QCOMPARE(shown, formats);
    }
};

QTEST_MAIN(TestWritingCommands)
#include "tst_writingcommands.moc"
