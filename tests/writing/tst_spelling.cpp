// Spelling: the Spanish dictionary, the user's dictionary and ignore list,
// the options, the words the live marking sees, and a missing dictionary.

#include "spellhighlighter.h"
#include "speller.h"
#include "testsupport.h"
#include "writingcommands.h"
#include "writingedit.h"

#include <QAction>
#include <QTextBlock>

#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

// Tests that build a TSpeller give it a fresh temporary user folder, so words added or ignored by
// one test never reach another.
class TestSpelling : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Runs once, before every other test; the macro is given whether the Spanish dictionary
        // could be loaded.
        TSpeller speller;
        ORV_REQUIRE_SPANISH_DICTIONARY(speller.Available());
    }

    void words_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("correct");
        QTest::newRow("known") << "tesorería" << true;
        QTest::newRow("capitalised") << "Empresa" << true;
        // The excused rows are correct only because of the default options; optionsTurnExcusesOff
        // turns two of them off.
        QTest::newRow("all capitals excused") << "IVAX" << true;
        QTest::newRow("with digits excused") << "abc123" << true;
        QTest::newRow("web address excused") << "www.tarvomoda.es" << true;
        QTest::newRow("mail address excused") << "hola@tarvomoda.es" << true;
        // Without its accent the word must be flagged.
        QTest::newRow("misspelled") << "tesoreria" << false;
        QTest::newRow("nonsense") << "xqzwv" << false;
    }
    void words()
    {
        QFETCH(QString, word);
        QFETCH(bool, correct);
        QTemporaryDir user;
        // An empty first argument still gives a working dictionary, since these rows expect
        // misspellings to be caught.
        TSpeller speller(QString(), user.path());
        QCOMPARE(speller.IsCorrect(word), correct);
    }

    // Bold and italic switched on with their keys stay on for everything
    // typed after, misspelled words included, while the live marking
    // checks each word as it is completed; the marking changes no
    // character's format in the document.
    void formatsStayWhileMarking_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("pause");
        QTest::newRow("Ctrl+I") << int(Qt::Key_I) << false << 0;
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << true << 0;
        QTest::newRow("Ctrl+B, slow") << int(Qt::Key_B) << true << 30;
    }
    void formatsStayWhileMarking()
    {
        QFETCH(int, key);
        QFETCH(bool, bold);
        QFETCH(int, pause);
        QTemporaryDir user;
        TSpeller speller(QString(), user.path());
        TWritingEdit editor(speller);
        TWritingCommands commands(&editor);
        editor.SetOwnShortcuts(commands.ShortcutCommands());
        commands.UpdateStates(true);
        editor.resize(500, 300);
        editor.show();
        editor.activateWindow();
        // Key clicks go to the focused window, so the test waits until the editor is active before
        // typing.
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        editor.setFocus();
        QTest::keyClicks(&editor, QStringLiteral("Antes "));
        // Position 6, just after "Antes ", where the typed text begins.
        const int start = editor.textCursor().position();
        // No text is selected, so the format switched on here has to carry over to every key typed
        // next.
        QTest::keyClick(&editor, Qt::Key(key), Qt::ControlModifier);
        const QString typed = QStringLiteral("prueba de cursiva larga con financiasion y "
                                             "xqzwv entre palabras bien escritas, larga");
        for (QChar c : typed) {
            // Events are processed after each key, so the marking can act between keystrokes,
            // which is when a format could be lost.
            QTest::keyClicks(&editor, QString(c));
            if (pause)
                QTest::qWait(pause);
            else
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        // The command must still show the format as on after all the marking.
        QVERIFY(commands.Command(bold ? QStringLiteral("actBold") : QStringLiteral("actItalic"))->isChecked());
        QCOMPARE(editor.document()->toPlainText(), QStringLiteral("Antes ") + typed);
        // the marking ran: a misspelled word is underlined on screen
        bool marked = false;
        // The underline lives in the block layout's formats, which are for display only; it must
        // be present here and absent from the characters' own formats checked below.
        for (const QTextLayout::FormatRange &r : editor.document()->firstBlock().layout()->formats())
            marked = marked || r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline;
        QVERIFY(marked);
        // Position start + i + 1 reads typed character i, because a cursor reports the character
        // before it; for i = 0 that is the 'p' at offset 6.
        for (int i = 0; i < typed.size(); ++i) {
            QTextCursor at(editor.document());
            at.setPosition(start + i + 1);
            const QTextCharFormat f = at.charFormat();
            QVERIFY2(bold ? f.fontWeight() >= QFont::Bold : f.fontItalic(),
                     qPrintable(QStringLiteral("%1 at %2").arg(typed.mid(i, 1)).arg(i)));
            QVERIFY(f.underlineStyle() != QTextCharFormat::SpellCheckUnderline);
        }
    }

    void optionsTurnExcusesOff()
    {
        QTemporaryDir user;
        TSpeller speller(QString(), user.path());
        speller.Options.IgnoreAllCaps = false;
        speller.Options.IgnoreWithNumbers = false;
        // With both excuses turned off, words that words_data accepts become errors.
        QVERIFY(!speller.IsCorrect(QStringLiteral("IVAX")));
        QVERIFY(!speller.IsCorrect(QStringLiteral("abc123")));
    }

    void suggestions()
    {
        QTemporaryDir user;
        TSpeller speller(QString(), user.path());
        const QStringList list = speller.Suggestions(QStringLiteral("tesoreria"));
        QVERIFY(list.contains(QStringLiteral("tesorería")));
        QVERIFY(list.size() <= TSpeller::MaxSuggestions);
        // A word with no close match gives an empty list rather than unrelated words.
        QVERIFY(speller.Suggestions(QStringLiteral("xqzwv")).isEmpty());
    }

    // Added and ignored words persist for the user.
    // Suggestions that split the word into two (with a blank or a hyphen)
    // come after the single words.
    void splitSuggestionsLast_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("first");
        QTest::newRow("financiasion") << "financiasion" << "financiación";
        QTest::newRow("tesoreria") << "tesoreria" << "tesorería";
    }
    void splitSuggestionsLast()
    {
        QFETCH(QString, word);
        QFETCH(QString, first);
        QTemporaryDir user;
        TSpeller speller(QString(), user.path());
        const QStringList list = speller.Suggestions(word);
        QVERIFY(!list.isEmpty());
        QCOMPARE(list.first(), first);
        bool spaced = false;
        for (const QString &s : list) {
            const bool split = s.contains(u' ') || s.contains(u'-');
            // Once a split suggestion has been seen, every later one must be split too: the order
            // "a|b c|d" fails at d.
            QVERIFY2(!spaced || split, qPrintable(list.join(u'|')));
            spaced = spaced || split;
        }
    }

    void userWordsPersist()
    {
        QTemporaryDir user;
        {
            // The inner scope destroys this speller before the next one opens the same user
            // folder, so what the second sees must have been stored by the first.
            TSpeller speller(QString(), user.path());
            speller.AddWord(QStringLiteral("Ruzafa"));
            speller.IgnoreWord(QStringLiteral("Tarvo"));
        }
        TSpeller again(QString(), user.path());
        QVERIFY(again.IsCorrect(QStringLiteral("Ruzafa")));
        QVERIFY(again.IsCorrect(QStringLiteral("Tarvo")));
        // Ignoring covers the exact word only; its plural is still an error.
        QVERIFY(!again.IsCorrect(QStringLiteral("Tarvos")));
    }

    void missingDictionaryDisablesSpelling()
    {
        QTemporaryDir empty, user;
        TSpeller speller(empty.path(), user.path());
        QVERIFY(!speller.Available());
        QVERIFY(speller.UnavailableMessage().contains(QStringLiteral("hunspell-es")));
        // Without a dictionary every word is accepted and nothing is suggested, so no text gets
        // marked.
        QVERIFY(speller.IsCorrect(QStringLiteral("xqzwv")));
        QVERIFY(speller.Suggestions(QStringLiteral("xqzwv")).isEmpty());
        QTextDocument document(QStringLiteral("xqzwv"));
        TSpellHighlighter highlighter(speller, &document);
        QVERIFY(!highlighter.Enabled());
    }

    void wordsOfText()
    {
        // The comma after the address, the colon and the closing "€." belong to no word; the
        // apostrophe stays inside d'Ruzafa, and the comma splits 58,00 into 58 and 00.
        const QList<Spelling::Word> words = Spelling::WordsOf(
            QStringLiteral("Visite www.tarvo.es, la tienda d'Ruzafa: 58,00 €."));
        QStringList texts;
        for (const Spelling::Word &w : words)
            texts << w.Text;
        QCOMPARE(texts, (QStringList{"Visite", "www.tarvo.es", "la", "tienda", "d'Ruzafa", "58", "00"}));
        QCOMPARE(words.at(2).Position, 21);
    }

    void wordAtPosition()
    {
        QTextDocument document(QStringLiteral("Primera línea\nsegunda palabra"));
        // "Primera línea" is 13 characters and the line break one more, so "segunda" starts at 14
        // and offset 16 lies inside it.
        const Spelling::Word w = Spelling::WordAt(&document, 16);
        QCOMPARE(w.Text, QStringLiteral("segunda"));
        QCOMPARE(w.Position, 14);
        // Offset 7 is the space right after "Primera" and still gives that word; an offset past
        // the end gives a null word.
        QVERIFY(Spelling::WordAt(&document, 7).Text == QStringLiteral("Primera"));
        QVERIFY(Spelling::WordAt(&document, 200).isNull());
    }
};

QTEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
