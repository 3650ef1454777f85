/*
 * Wraps Hunspell with the Spanish dictionary and adds two per-user word lists, a custom dictionary
 * and an ignore list, kept both as in-memory sets and as files with one word per line in the user
 * folder, plus spelling options stored in QSettings. When the dictionary files cannot be read, the
 * constructor stores a message and leaves m_hunspell null, and then IsCorrect accepts every word
 * and Suggestions returns nothing. IsCorrect consults the user lists and the options before asking
 * Hunspell. AddWord and IgnoreWord update the set and append to the file at once, and custom words
 * are also fed to Hunspell so they can appear among suggestions.
 */
#include "speller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

#include <hunspell.hxx>

namespace {

// Used when the constructor is given an empty dictionary folder.
const char *const kSystemFolder = "/usr/share/hunspell";

// A missing or unreadable file gives an empty set; lines are trimmed, blank ones dropped and
// repeated words collapse into one.
QSet<QString> readWords(const QString &path)
{
    QSet<QString> words;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return words;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString word = in.readLine().trimmed();
        if (!word.isEmpty())
            words.insert(word);
    }
    return words;
}

// For example "Automatica" becomes the key "Ortografia/Automatica".
QString settingsKey(const char *name) { return QStringLiteral("Ortografia/") + QLatin1String(name); }

} // namespace

// A missing key falls back to the member's default value in TSpellOptions.
TSpellOptions TSpellOptions::Load()
{
    QSettings settings;
    TSpellOptions o;
    o.LiveSpelling = settings.value(settingsKey("Automatica"), o.LiveSpelling).toBool();
    o.IgnoreWithNumbers = settings.value(settingsKey("IgnorarNumeros"), o.IgnoreWithNumbers).toBool();
    o.IgnoreInternetAddresses =
        settings.value(settingsKey("IgnorarDirecciones"), o.IgnoreInternetAddresses).toBool();
    o.IgnoreAllCaps = settings.value(settingsKey("IgnorarMayusculas"), o.IgnoreAllCaps).toBool();
    return o;
}

void TSpellOptions::Save() const
{
    QSettings settings;
    settings.setValue(settingsKey("Automatica"), LiveSpelling);
    settings.setValue(settingsKey("IgnorarNumeros"), IgnoreWithNumbers);
    settings.setValue(settingsKey("IgnorarDirecciones"), IgnoreInternetAddresses);
    settings.setValue(settingsKey("IgnorarMayusculas"), IgnoreAllCaps);
}

// An empty user folder means the application's writable data location.
TSpeller::TSpeller(const QString &dictionaryFolder, const QString &userFolder)
    : m_userFolder(userFolder.isEmpty()
                       ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                       : userFolder)
{
    const QDir folder(dictionaryFolder.isEmpty() ? QString::fromLatin1(kSystemFolder)
                                                 : dictionaryFolder);
    const QString aff = folder.filePath(QStringLiteral("es_ES.aff"));
    const QString dic = folder.filePath(QStringLiteral("es_ES.dic"));
    // Both files must be readable; otherwise spelling is off, but the user lists are still loaded
    // below.
    if (QFileInfo(aff).isReadable() && QFileInfo(dic).isReadable()) {
        m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                QFile::encodeName(dic).constData());
    } else {
        m_message = QStringLiteral("No se encontró el diccionario de español (%1). La "
                                   "corrección ortográfica queda desactivada; instale el "
                                   "paquete hunspell-es para activarla.")
                        .arg(QDir::toNativeSeparators(dic));
    }
    m_custom = readWords(CustomDictionaryPath());
    m_ignored = readWords(IgnoreListPath());
    // The user's words also feed the suggestions.
    if (m_hunspell)
        for (const QString &word : std::as_const(m_custom))
            m_hunspell->add(word.toStdString());
}

TSpeller::~TSpeller() = default;

QString TSpeller::CustomDictionaryPath() const
{
    return QDir(m_userFolder).filePath(QStringLiteral("Addict.adu"));
}

QString TSpeller::IgnoreListPath() const
{
    return QDir(m_userFolder).filePath(QStringLiteral("Ignorar.txt"));
}

bool TSpeller::excused(const QString &word) const
{
    static const QRegularExpression address(
        QStringLiteral("^(https?://|ftp://|www\\.|[^@\\s]+@[^@\\s]+\\.)"),
        QRegularExpression::CaseInsensitiveOption);
    if (Options.IgnoreWithNumbers && std::any_of(word.cbegin(), word.cend(),
                                                 [](QChar c) { return c.isDigit(); }))
        return true;
    if (Options.IgnoreInternetAddresses && address.match(word).hasMatch())
        return true;
    if (Options.IgnoreAllCaps && word.size() > 1 && word == word.toUpper() && word != word.toLower())
        return true;
    return false;
}

// Cheap checks come first; Hunspell is asked only after the user lists, the options and the
// one-character and non-letter cases have all passed the word on.
bool TSpeller::IsCorrect(const QString &word) const
{
    if (!m_hunspell || word.isEmpty())
        return true;
    if (m_custom.contains(word) || m_ignored.contains(word) || excused(word))
        return true;
    // A custom word added in lower case also accepts its capitalised form, such as "Añadido" for
    // "añadido", but not the other way round.
    if (m_custom.contains(word.toLower()))
        return true;
    if (!word.at(0).isLetter() || word.size() == 1)
        return true; // a number, or an initial such as the S of "S.L."

    // Hunspell accepts the capitalised and all-capital forms of a known word.
    return m_hunspell->spell(word.toStdString());
}

// Returns nothing when the dictionary is missing or the word is empty.
QStringList TSpeller::Suggestions(const QString &word) const
{
    QStringList list;
    if (!m_hunspell || word.isEmpty())
        return list;
    // A suggestion that splits the word in two ("financias ion",
    // "financias-ion") is rarely the one meant: those come after the
    // single words.
    const auto splits = [&word](const QString &suggestion) {
        // A space or hyphen counts as a split only when the word itself has none.
        for (QChar c : {QChar(u' '), QChar(u'-')})
            if (suggestion.contains(c) && !word.contains(c))
                return true;
        return false;
    };
    QStringList split;
    // For "financiasion", suggestions "financias ion" and "financiación" come out as
    // "financiación" and then "financias ion".
    for (const std::string &s : m_hunspell->suggest(word.toStdString())) {
        const QString suggestion = QString::fromStdString(s);
        (splits(suggestion) ? split : list) << suggestion;
    }
    list << split;
    // The list is cut to MaxSuggestions after the reordering, so split suggestions are the first
    // to be dropped.
    if (list.size() > MaxSuggestions)
        list.resize(MaxSuggestions);
    return list;
}

// Creates the folder first; if the file cannot be opened, the word is kept only in memory for this
// session.
void TSpeller::appendTo(const QString &path, const QString &word) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write((word + u'\n').toUtf8());
}

// Empty and already known words are dropped, so the file holds no repeats from this process.
void TSpeller::AddWord(const QString &word)
{
    if (word.isEmpty() || m_custom.contains(word))
        return;
    m_custom.insert(word);
    if (m_hunspell)
        m_hunspell->add(word.toStdString());
    appendTo(CustomDictionaryPath(), word);
}

// Ignored words are not given to Hunspell, so unlike custom words they never appear among
// suggestions.
void TSpeller::IgnoreWord(const QString &word)
{
    if (word.isEmpty() || m_ignored.contains(word))
        return;
    m_ignored.insert(word);
    appendTo(IgnoreListPath(), word);
}
