// Spelling: the Spanish dictionary, the user's dictionary and ignore list,
// the options, the words the live marking sees, and a missing dictionary.

#include "spellhighlighter.h"
#include "speller.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

class TestSpelling : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TSpeller speller;
        ORV_REQUIRE_SPANISH_DICTIONARY(speller.Available());
    }

    void words_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("correct");
        QTest::newRow("known") << "tesorería" << true;
        QTest::newRow("capitalised") << "Empresa" << true;
        QTest::newRow("all capitals excused") << "IVAX" << true;
        QTest::newRow("with digits excused") << "abc123" << true;
        QTest::newRow("web address excused") << "www.tarvomoda.es" << true;
        QTest::newRow("mail address excused") << "hola@tarvomoda.es" << true;
        QTest::newRow("misspelled") << "tesoreria" << false;
        QTest::newRow("nonsense") << "xqzwv" << false;
    }
    void words()
    {
        QFETCH(QString, word);
        QFETCH(bool, correct);
        QTemporaryDir user;
        TSpeller speller(QString(), user.path());
        QCOMPARE(speller.IsCorrect(word), correct);
    }

    void optionsTurnExcusesOff()
    {
        QTemporaryDir user;
        TSpeller speller(QString(), user.path());
        speller.Options.IgnoreAllCaps = false;
        speller.Options.IgnoreWithNumbers = false;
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
        QVERIFY(speller.Suggestions(QStringLiteral("xqzwv")).isEmpty());
    }

    // Added and ignored words persist for the user.
    void userWordsPersist()
    {
        QTemporaryDir user;
        {
            TSpeller speller(QString(), user.path());
            speller.AddWord(QStringLiteral("Ruzafa"));
            speller.IgnoreWord(QStringLiteral("Tarvo"));
        }
        TSpeller again(QString(), user.path());
        QVERIFY(again.IsCorrect(QStringLiteral("Ruzafa")));
        QVERIFY(again.IsCorrect(QStringLiteral("Tarvo")));
        QVERIFY(!again.IsCorrect(QStringLiteral("Tarvos")));
    }

    void missingDictionaryDisablesSpelling()
    {
        QTemporaryDir empty, user;
        TSpeller speller(empty.path(), user.path());
        QVERIFY(!speller.Available());
        QVERIFY(speller.UnavailableMessage().contains(QStringLiteral("hunspell-es")));
        QVERIFY(speller.IsCorrect(QStringLiteral("xqzwv")));
        QVERIFY(speller.Suggestions(QStringLiteral("xqzwv")).isEmpty());
        QTextDocument document(QStringLiteral("xqzwv"));
        TSpellHighlighter highlighter(speller, &document);
        QVERIFY(!highlighter.Enabled());
    }

    void wordsOfText()
    {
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
        const Spelling::Word w = Spelling::WordAt(&document, 16);
        QCOMPARE(w.Text, QStringLiteral("segunda"));
        QCOMPARE(w.Position, 14);
        QVERIFY(Spelling::WordAt(&document, 7).Text == QStringLiteral("Primera"));
        QVERIFY(Spelling::WordAt(&document, 200).isNull());
    }
};

QTEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
