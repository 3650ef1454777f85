#pragma once
// TSpeller: the Spanish spell checker of the writing editor (Hunspell with
// the es_ES dictionary), with the user's own dictionary and ignore list.
//
// The main dictionary is looked for in the folder given to the constructor
// (by default Hunspell's system folder). When it is missing or unreadable the
// checker is not Available: every word is accepted and UnavailableMessage
// says why, so that the editor disables spelling instead of failing.
//
// The custom dictionary ("Addict.adu") and the ignore list ("Ignorar.txt")
// are UTF-8 text files, one word a line, in the user's folder given to the
// constructor; AddWord and IgnoreWord append to them at once. The options
// are kept in the settings under "Ortografia/".

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class Hunspell;

struct TSpellOptions {
    bool LiveSpelling = true;
    bool IgnoreWithNumbers = true;     // words that contain a digit
    bool IgnoreInternetAddresses = true;
    bool IgnoreAllCaps = true;         // words written all in capitals
    bool operator==(const TSpellOptions &) const = default;

    // Read from and written to the program's settings (QSettings).
    static TSpellOptions Load();
    void Save() const;
};

class TSpeller {
public:
    static constexpr int MaxSuggestions = 10;

    // dictionaryFolder holds es_ES.aff and es_ES.dic (empty: the system's
    // Hunspell folder); userFolder receives the custom dictionary and the
    // ignore list (empty: the program's data folder of the user).
    explicit TSpeller(const QString &dictionaryFolder = QString(),
                      const QString &userFolder = QString());
    ~TSpeller();
    TSpeller(const TSpeller &) = delete;
    TSpeller &operator=(const TSpeller &) = delete;

    bool Available() const { return bool(m_hunspell); }
    // Why spelling is off: "No se encontró el diccionario de español (…)".
    QString UnavailableMessage() const { return m_message; }

    TSpellOptions Options;

    // True when the word is acceptable: known to the dictionary (as written,
    // or with an initial capital or all capitals), in the custom dictionary
    // or the ignore list, or excused by the options. Always true when the
    // checker is not Available.
    bool IsCorrect(const QString &word) const;
    // At most MaxSuggestions replacements, best first.
    QStringList Suggestions(const QString &word) const;
    // Adds the word to the custom dictionary (file and memory).
    void AddWord(const QString &word);
    // Adds the word to the ignore list (file and memory).
    void IgnoreWord(const QString &word);

    QString CustomDictionaryPath() const;
    QString IgnoreListPath() const;

private:
    bool excused(const QString &word) const;
    void appendTo(const QString &path, const QString &word) const;

    std::unique_ptr<Hunspell> m_hunspell;
    QString m_message;
    QString m_userFolder;
    QSet<QString> m_custom;
    QSet<QString> m_ignored;
};
