// The settings store on real QSettings files in a temporary folder: typed
// values and their read order, where each scope keeps its values, defaults,
// lists of texts, window bounds and silent failure.

#include "money.h"
#include "tconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Names the three places a value can land: UserNative and UserIni are both per-user and differ
// only in the store-in-ini switch set by makeConfig, while Machine goes through the machine-wide
// WriteValue and ReadValue.
enum class Scope { UserNative, UserIni, Machine };

// Puts all four locations under root so a test touches only its own temporary folder; fileOf and
// the tests rely on these exact names, e.g. root "/t" gives the native file
// "/t/user/Orvalia.conf".
TConfig::Locations locationsIn(const QString &root)
{
    TConfig::Locations l;
    l.userNativeFile = root + QStringLiteral("/user/Orvalia.conf");
    l.userDataFolder = root + QStringLiteral("/data");
    l.machineFolder = root + QStringLiteral("/machine");
    l.programFolder = root + QStringLiteral("/program");
    return l;
}

// A store with every file under root, named like the program's own.
std::unique_ptr<TConfig> makeConfig(const QString &root, Scope scope = Scope::UserNative)
{
    auto config = std::make_unique<TConfig>(locationsIn(root));
    config->SetCompany(QStringLiteral("Tarvo"));
    config->SetProduct(QStringLiteral("Orvalia"));
    // Only UserIni turns the ini switch on; Machine and UserNative both keep it off.
    config->SetStoreInIni(scope == Scope::UserIni);
    return config;
}

void writeIn(TConfig &config, Scope scope, const QString &name, const QVariant &value)
{
    // Machine values use the machine-wide pair, and both user scopes use the local pair; which
    // per-user file receives them depends on the switch set in makeConfig.
    if (scope == Scope::Machine)
        config.WriteValue(name, value);
    else
        config.WriteLocalValue(name, value);
}

QVariant readIn(TConfig &config, Scope scope, const QString &name)
{
    // Must mirror writeIn, so that a round trip reads from the same store it wrote to.
    return scope == Scope::Machine ? config.ReadValue(name) : config.ReadLocalValue(name);
}

// The file a scope writes to and the group its values live in.
std::pair<QString, QString> fileOf(const QString &root, Scope scope)
{
    // The native file keeps its keys at top level with no group, while both ini files keep them
    // under "main"; callers build keys as group, "/", name and suffix. For example, UserIni under
    // root R gives R/data/Tarvo/Orvalia/MainData.ini and "main".
    switch (scope) {
    case Scope::UserNative:
        return {root + QStringLiteral("/user/Orvalia.conf"), QString()};
    case Scope::UserIni:
        return {root + QStringLiteral("/data/Tarvo/Orvalia/MainData.ini"), QStringLiteral("main")};
    case Scope::Machine:
        break;
    }
    // Reached only for Machine, which leaves the switch with break; returning after the switch
    // gives every path a value.
    return {root + QStringLiteral("/machine/Tarvo/Orvalia/MainData.ini"), QStringLiteral("main")};
}

QVariant rawValue(const QString &file, const QString &key)
{
    // Opens the file directly as an ini file, without going through TConfig, so a test sees what
    // is really on disk; the native .conf file is read this way too.
    QSettings settings(file, QSettings::IniFormat);
    return settings.value(key);
}

bool rawContains(const QString &file, const QString &key)
{
    QSettings settings(file, QSettings::IniFormat);
    return settings.contains(key);
}

// Used only to build readable data-row tags.
QString scopeName(Scope scope)
{
    switch (scope) {
    case Scope::UserNative: return QStringLiteral("per-user");
    case Scope::UserIni: return QStringLiteral("per-user ini");
    case Scope::Machine: break;
    }
    return QStringLiteral("machine-wide");
}

// Same type and same value; Money compared by amount.
void compareVariants(const QVariant &actual, const QVariant &expected)
{
    // Validity is compared first, so an unassigned expected value just requires an unassigned
    // result. A failing QCOMPARE returns only from this helper; the calling test keeps running but
    // is already marked failed.
    QCOMPARE(actual.isValid(), expected.isValid());
    if (!expected.isValid())
        return;
    // Makes the type part of the result: a stored short must come back as int, and a stored QDate
    // as a QDateTime.
    QCOMPARE(actual.metaType(), expected.metaType());
    if (expected.metaType() == QMetaType::fromType<Money>())
        QCOMPARE(actual.value<Money>().raw(), expected.value<Money>().raw());
    else
        QCOMPARE(actual, expected);
}

} // namespace

// Each slot with a _data companion is table-driven, so QtTest runs it once for each row that the
// companion adds.
class TestConfig : public QObject {
    Q_OBJECT
private slots:
    void typedRoundTrip_data();
    void typedRoundTrip();
    void otherTypesNotWritten_data();
    void otherTypesNotWritten();
    void readOrder_data();
    void readOrder();
    void localDefault_data();
    void localDefault();
    void iniLocation_data();
    void iniLocation();
    void mainLocalDefaults_data();
    void mainLocalDefaults();
    void machineDefault_data();
    void machineDefault();
    void stringLists_data();
    void stringLists();
    void formBounds_data();
    void formBounds();
    void incompleteFormBounds_data();
    void incompleteFormBounds();
    void silentFailure_data();
    void silentFailure();
};

// Each row gives a value, what it must read back as, and the typed suffix its key must carry on
// disk. Reading back can change the type: a short comes back as int, a QDate as the QDateTime at
// the start of that day, and a null QString as an empty string.
void TestConfig::typedRoundTrip_data()
{
    QTest::addColumn<Scope>("scope");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("suffix");

    const QDateTime stamp(QDate(2024, 3, 5), QTime(10, 20, 30));
    // The 250 ms stamp checks that milliseconds survive the round trip.
    const QDateTime stampMs(QDate(1999, 12, 31), QTime(23, 59, 59, 250));
    struct Case { const char *tag; QVariant value; QVariant expected; const char *suffix; };
    // Texts that look like numbers or booleans ("0123", "true") must stay text, because their
    // suffix is taken from the type written, not from the content.
    const QList<Case> cases = {
        {"int", QVariant(42), QVariant(42), "-int"},
        {"negative int", QVariant(-7), QVariant(-7), "-int"},
        {"short", QVariant::fromValue(short(-300)), QVariant(-300), "-int"},
        {"money", QVariant::fromValue(Money::fromRaw(10327972)),
         QVariant::fromValue(Money::fromRaw(10327972)), "-cur"},
        {"money smallest negative", QVariant::fromValue(Money::fromRaw(-1)),
         QVariant::fromValue(Money::fromRaw(-1)), "-cur"},
        {"money large", QVariant::fromValue(Money::fromRaw(123456789012345)),
         QVariant::fromValue(Money::fromRaw(123456789012345)), "-cur"},
        {"date and time", QVariant(stamp), QVariant(stamp), "-dat"},
        {"date and time with milliseconds", QVariant(stampMs), QVariant(stampMs), "-dat"},
        {"date", QVariant(QDate(2023, 1, 9)), QVariant(QDate(2023, 1, 9).startOfDay()), "-dat"},
        {"true", QVariant(true), QVariant(true), "-bol"},
        {"false", QVariant(false), QVariant(false), "-bol"},
        {"text", QVariant(QStringLiteral("Año, Capítulo; ñ")),
         QVariant(QStringLiteral("Año, Capítulo; ñ")), "-str"},
        {"text of digits", QVariant(QStringLiteral("0123")), QVariant(QStringLiteral("0123")), "-str"},
        {"text true", QVariant(QStringLiteral("true")), QVariant(QStringLiteral("true")), "-str"},
        {"empty text", QVariant(QString()), QVariant(QStringLiteral("")), "-str"},
    };
    // Rows are the product of scopes and cases: 3 scopes times 15 cases gives 45 rows.
    for (Scope scope : {Scope::UserNative, Scope::UserIni, Scope::Machine}) {
        for (const Case &c : cases) {
            // Produces tags such as "per-user ini, money".
            QTest::addRow("%s, %s", qPrintable(scopeName(scope)), c.tag)
                << scope << c.value << c.expected << QString::fromLatin1(c.suffix);
        }
    }
}

void TestConfig::typedRoundTrip()
{
    QFETCH(Scope, scope);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    QFETCH(QString, suffix);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    {
        // The inner block destroys this store before the second one is made, so the later read
        // must come from the file, not from anything the first object still holds.
        auto config = makeConfig(tmp.path(), scope);
        writeIn(*config, scope, QStringLiteral("Valor"), value);
        compareVariants(readIn(*config, scope, QStringLiteral("Valor")), expected);
    }
    // A later run reads what this one stored.
    auto again = makeConfig(tmp.path(), scope);
    compareVariants(readIn(*again, scope, QStringLiteral("Valor")), expected);

    const auto [file, group] = fileOf(tmp.path(), scope);
    // For example, UserIni with the suffix "-cur" gives the key "main/Valor-cur", while UserNative
    // gives "Valor-cur" at top level.
    const QString key = (group.isEmpty() ? QString() : group + QLatin1Char('/')) + QStringLiteral("Valor") + suffix;
    QVERIFY2(rawContains(file, key), qPrintable(file + QStringLiteral(" lacks ") + key));
    QSettings raw(file, QSettings::IniFormat);
    // Exactly one key means the value was written under one typed name only, and nothing else
    // landed in the file.
    QCOMPARE(raw.allKeys().size(), 1);
}

// Values whose types have none of the five suffixes, plus an invalid date-time and an unassigned
// value: each must write nothing and read back as unassigned.
void TestConfig::otherTypesNotWritten_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("double") << QVariant(1.5);
    QTest::newRow("64-bit integer") << QVariant(qint64(5));
    QTest::newRow("unsigned") << QVariant(5u);
    QTest::newRow("list of texts") << QVariant(QStringList{QStringLiteral("a")});
    QTest::newRow("bytes") << QVariant(QByteArray("abc"));
    QTest::newRow("invalid date and time") << QVariant(QDateTime());
    QTest::newRow("unassigned") << QVariant();
}

void TestConfig::otherTypesNotWritten()
{
    QFETCH(QVariant, value);
    QTemporaryDir tmp;
    // Both scopes share one temporary folder; their files (user/ and machine/) differ, so one pass
    // cannot see the other's keys.
    for (Scope scope : {Scope::UserNative, Scope::Machine}) {
        auto config = makeConfig(tmp.path(), scope);
        writeIn(*config, scope, QStringLiteral("Valor"), value);
        // makeConfig installs no default handler, so a name with nothing stored reads back as
        // unassigned.
        QVERIFY(!readIn(*config, scope, QStringLiteral("Valor")).isValid());
        const auto [file, group] = fileOf(tmp.path(), scope);
        QSettings raw(file, QSettings::IniFormat);
        // The stray keys are joined into the failure message, so an unexpected key shows up by
        // name.
        QVERIFY2(raw.allKeys().isEmpty(), qPrintable(raw.allKeys().join(QLatin1Char(' '))));
    }
}

// When one name holds two types, the rows show that the type decides which value is read, not the
// write order: integer beats text and money, money beats date, date beats boolean, and text beats
// boolean.
void TestConfig::readOrder_data()
{
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("second");
    QTest::addColumn<QVariant>("expected");

    const QVariant text(QStringLiteral("Sí"));
    const QVariant money = QVariant::fromValue(Money::fromRaw(25000));
    const QVariant stamp(QDateTime(QDate(2020, 2, 29), QTime(8, 0)));
    QTest::newRow("text then boolean reads the text") << text << QVariant(false) << text;
    QTest::newRow("boolean then text reads the text") << QVariant(true) << text << text;
    QTest::newRow("text then integer reads the integer") << text << QVariant(7) << QVariant(7);
    QTest::newRow("integer then money reads the integer") << QVariant(7) << money << QVariant(7);
    QTest::newRow("date then money reads the money") << stamp << money << money;
    QTest::newRow("boolean then date reads the date") << QVariant(true) << stamp << stamp;
    // Writing the same type twice overwrites its single key, so the later value wins.
    QTest::newRow("same type: the later value") << QVariant(1) << QVariant(2) << QVariant(2);
}

void TestConfig::readOrder()
{
    QFETCH(QVariant, first);
    QFETCH(QVariant, second);
    QFETCH(QVariant, expected);

    QTemporaryDir tmp;
    for (Scope scope : {Scope::UserNative, Scope::UserIni, Scope::Machine}) {
        // All three scopes share one folder; each writes its own file, so one pass does not
        // disturb the next.
        auto config = makeConfig(tmp.path(), scope);
        writeIn(*config, scope, QStringLiteral("Nombre"), first);
        writeIn(*config, scope, QStringLiteral("Nombre"), second);
        compareVariants(readIn(*config, scope, QStringLiteral("Nombre")), expected);

        // Both values stay stored under their own suffixes.
        const auto [file, group] = fileOf(tmp.path(), scope);
        QSettings raw(file, QSettings::IniFormat);
        // The ini files keep values inside [main], so the child keys must be listed from inside
        // that group; the native file holds them at top level.
        if (!group.isEmpty())
            raw.beginGroup(group);
        // For example, 1 then 2 (both int) leaves one key, while text then false leaves two, one
        // with "-str" and one with "-bol".
        const int distinctTypes = first.metaType() == second.metaType() ? 1 : 2;
        QCOMPARE(raw.childKeys().size(), distinctTypes);
    }
}

// The rows fix the fallback order of a per-user read: a stored value, then the caller's default,
// then the handler, else unassigned. A stored empty text or false counts as stored, so neither the
// default nor the handler is used.
void TestConfig::localDefault_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<bool>("withHandler");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<bool>("handlerCalled");

    const QVariant none;
    const QVariant fromHandler(QStringLiteral("del evento"));
    QTest::newRow("nothing stored, no default, no handler: unassigned")
        << none << none << false << none << false;
    QTest::newRow("nothing stored, no default: the handler's value")
        << none << none << true << fromHandler << true;
    QTest::newRow("nothing stored: the default, handler not called")
        << none << QVariant(12) << true << QVariant(12) << false;
    QTest::newRow("stored empty text is not unassigned")
        << QVariant(QString()) << QVariant(12) << true << QVariant(QStringLiteral("")) << false;
    QTest::newRow("stored false wins over the default")
        << QVariant(false) << QVariant(true) << true << QVariant(false) << false;
}

void TestConfig::localDefault()
{
    QFETCH(QVariant, stored);
    QFETCH(QVariant, defaultValue);
    QFETCH(bool, withHandler);
    QFETCH(QVariant, expected);
    QFETCH(bool, handlerCalled);

    QTemporaryDir tmp;
    auto config = makeConfig(tmp.path());
    QStringList calls;
    if (withHandler) {
        // The handler checks that it is given the same store, records the name it was asked for,
        // and supplies its own value.
        config->SetOnDefaultLocal([&calls, &config](TConfig &sender, const QString &name, QVariant &value) {
            QCOMPARE(&sender, config.get());
            calls.append(name);
            value = QStringLiteral("del evento");
        });
    }
    // Rows with nothing stored write nothing, so the file has no such key at all.
    if (stored.isValid())
        config->WriteLocalValue(QStringLiteral("Opcion"), stored);
    compareVariants(config->ReadLocalValue(QStringLiteral("Opcion"), defaultValue), expected);
    // The handler must be called exactly once, with the name read, and only in the rows that
    // expect it.
    QCOMPARE(calls, handlerCalled ? QStringList{QStringLiteral("Opcion")} : QStringList());
}

// The rows cover where SetLocalIniFile sends the per-user ini file: empty gives the default under
// the data folder, a plain name goes next to the program, a relative path goes below the program
// folder, and an absolute path is used as it stands. "$ROOT" stands for the temporary folder,
// which does not exist yet while rows are built.
void TestConfig::iniLocation_data()
{
    QTest::addColumn<QString>("localIniFile");
    QTest::addColumn<QString>("expectedFile");

    QTest::newRow("default file in the per-user data folder")
        << QString() << QStringLiteral("data/Tarvo/Orvalia/MainData.ini");
    QTest::newRow("plain name: next to the program") << QStringLiteral("Mio.ini")
                                                     << QStringLiteral("program/Mio.ini");
    QTest::newRow("relative path: below the program's folder")
        << QStringLiteral("conf/Mio.ini") << QStringLiteral("program/conf/Mio.ini");
    QTest::newRow("absolute path as it stands")
        << QStringLiteral("$ROOT/otro/sitio/Mio.ini") << QStringLiteral("otro/sitio/Mio.ini");
}

void TestConfig::iniLocation()
{
    QFETCH(QString, localIniFile);
    QFETCH(QString, expectedFile);

    QTemporaryDir tmp;
    auto config = makeConfig(tmp.path(), Scope::UserIni);
    // QString::replace changes the fetched copy in place, so the path passed on already holds the
    // real folder.
    config->SetLocalIniFile(localIniFile.replace(QStringLiteral("$ROOT"), tmp.path()));
    config->WriteLocalValue(QStringLiteral("LastFilename"), QStringLiteral("plan.orv"));
    config->WriteLocalValue(QStringLiteral("NavBar"), false);

    const QString file = tmp.filePath(expectedFile);
    // Both sides are made absolute, so different spellings of the same path still compare equal.
    QCOMPARE(QFileInfo(config->userIniFilePath()).absoluteFilePath(), QFileInfo(file).absoluteFilePath());
    QFile text(file);
    QVERIFY2(text.open(QIODevice::ReadOnly), qPrintable(file));
    // The file's raw text is checked, so the [main] header and the typed key names are proven
    // exactly; SkipEmptyParts drops blank lines.
    const QStringList lines = QString::fromUtf8(text.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines, (QStringList{QStringLiteral("[main]"), QStringLiteral("LastFilename-str=plan.orv"),
                                 QStringLiteral("NavBar-bol=false")}));

    // The values are in the ini file only: the native store does not have them.
    QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("user/Orvalia.conf"))));
    // With the switch off, reads go to the native store, which never received NavBar; no
    // SetupMainConfig default exists here, so the result is unassigned.
    config->SetStoreInIni(false);
    QVERIFY(!config->ReadLocalValue(QStringLiteral("NavBar")).isValid());
    config->SetStoreInIni(true);
    QCOMPARE(config->ReadLocalValue(QStringLiteral("NavBar")), QVariant(false));
}

// The defaults SetupMainConfig gives per-user names: ShowStartupForm and NavBar read true,
// LastFilename reads empty text, Version falls back to the caller's default, and any other name
// stays unassigned.
void TestConfig::mainLocalDefaults_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QVariant>("expected");

    const QVariant none;
    const QVariant empty(QStringLiteral(""));
    QTest::newRow("ShowStartupForm fresh") << "ShowStartupForm" << none << none << QVariant(true);
    QTest::newRow("ShowStartupForm stored off") << "ShowStartupForm" << QVariant(false) << none << QVariant(false);
    QTest::newRow("NavBar fresh") << "NavBar" << none << none << QVariant(true);
    QTest::newRow("LastFilename fresh") << "LastFilename" << none << none << empty;
    QTest::newRow("Version fresh, empty default") << "Version" << none << empty << empty;
    QTest::newRow("Version stored") << "Version" << QVariant(QStringLiteral("3.0.0.1")) << empty
                                    << QVariant(QStringLiteral("3.0.0.1"));
    QTest::newRow("any other name stays unassigned") << "Otro" << none << none << none;
}

void TestConfig::mainLocalDefaults()
{
    QFETCH(QString, name);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, defaultValue);
    QFETCH(QVariant, expected);

    QTemporaryDir tmp;
    // Built directly instead of through makeConfig, so company, product and flags come only from
    // SetupMainConfig, which the next checks confirm.
    TConfig config(locationsIn(tmp.path()));
    SetupMainConfig(config);
    QCOMPARE(config.Company(), QStringLiteral("Tarvo"));
    QCOMPARE(config.Product(), QStringLiteral("Orvalia"));
    QVERIFY(config.MaximizeForm());
    QVERIFY(config.SaveFormPosition());
    // SetupMainConfig leaves the ini switch off, so these values go to the native file.
    QVERIFY(!config.StoreInIni());
    if (stored.isValid())
        config.WriteLocalValue(name, stored);
    compareVariants(config.ReadLocalValue(name, defaultValue), expected);
}

// A machine-wide name with nothing stored reads as empty text once SetupMainConfig has run, and as
// unassigned without it.
void TestConfig::machineDefault_data()
{
    QTest::addColumn<bool>("mainSetup");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("program settings: empty text when nothing stored")
        << true << QVariant() << QVariant(QStringLiteral(""));
    QTest::newRow("program settings: the stored value")
        << true << QVariant(5) << QVariant(5);
    QTest::newRow("no handler: unassigned") << false << QVariant() << QVariant();
}

void TestConfig::machineDefault()
{
    QFETCH(bool, mainSetup);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);

    QTemporaryDir tmp;
    auto config = makeConfig(tmp.path());
    if (mainSetup)
        SetupMainConfig(*config);
    if (stored.isValid())
        config->WriteValue(QStringLiteral("Servidor"), stored);
    // The per-user store does not answer for machine-wide names.
    config->WriteLocalValue(QStringLiteral("Servidor"), QStringLiteral("del usuario"));
    // The per-user value written just before must not leak into this machine-wide read.
    compareVariants(config->ReadValue(QStringLiteral("Servidor")), expected);
    // Reading creates no folder.
    QCOMPARE(QFileInfo::exists(tmp.filePath(QStringLiteral("machine"))), stored.isValid());
}

// Per-user lists go to the native file even with the ini switch on, and machine-wide lists go to
// the machine ini file.
void TestConfig::stringLists_data()
{
    QTest::addColumn<bool>("perUser");
    QTest::addColumn<bool>("storeInIni");
    QTest::addColumn<QString>("expectedFile");

    QTest::newRow("per-user") << true << false << QStringLiteral("user/Orvalia.conf");
    QTest::newRow("per-user, values in ini: lists stay in the native store")
        << true << true << QStringLiteral("user/Orvalia.conf");
    QTest::newRow("machine-wide") << false << false << QStringLiteral("machine/Tarvo/Orvalia/MainData.ini");
}

void TestConfig::stringLists()
{
    QFETCH(bool, perUser);
    QFETCH(bool, storeInIni);
    QFETCH(QString, expectedFile);

    QTemporaryDir tmp;
    // The scope only sets the ini switch; the perUser argument is what picks per-user or
    // machine-wide.
    auto config = makeConfig(tmp.path(), storeInIni ? Scope::UserIni : Scope::UserNative);
    // Entries with a slash, a space, a comma and ñ check that each comes back whole and unsplit.
    const QStringList recent{QStringLiteral("/planes/Tarvo Moda.orv"), QStringLiteral("a, b"),
                             QStringLiteral("Diseño.orv")};
    config->WriteStringList(QStringLiteral("RecentFiles"), recent, perUser);

    // Pre-filled with five entries, more than the three stored, so the check proves the read
    // replaces the list rather than overlaying it.
    QStringList list{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                     QStringLiteral("4"), QStringLiteral("5")};
    // A fresh store, so the list has to come from the file.
    auto again = makeConfig(tmp.path(), storeInIni ? Scope::UserIni : Scope::UserNative);
    again->ReadStringList(QStringLiteral("RecentFiles"), list, perUser);
    QCOMPARE(list, recent);

    // A shorter list written later is read back alone.
    again->WriteStringList(QStringLiteral("RecentFiles"), {QStringLiteral("solo")}, perUser);
    // Three entries were stored before; only "solo" comes back, because the read goes by the
    // stored count.
    again->ReadStringList(QStringLiteral("RecentFiles"), list, perUser);
    QCOMPARE(list, QStringList{QStringLiteral("solo")});

    // No count stored: the list is left as it was.
    again->ReadStringList(QStringLiteral("Otros"), list, perUser);
    QCOMPARE(list, QStringList{QStringLiteral("solo")});
    // The other scope does not have it.
    QStringList other{QStringLiteral("x")};
    again->ReadStringList(QStringLiteral("RecentFiles"), other, !perUser);
    QCOMPARE(other, QStringList{QStringLiteral("x")});

    const QString file = tmp.filePath(expectedFile);
    // On disk, a list is a count key (name plus "Count") and one key per entry (name plus an index
    // from 0) in the StringLists group.
    QCOMPARE(rawValue(file, QStringLiteral("StringLists/RecentFilesCount")).toInt(), 1);
    QCOMPARE(rawValue(file, QStringLiteral("StringLists/RecentFiles0")).toString(), QStringLiteral("solo"));
    // A user's recent plans are nobody else's business.
    if (perUser) {
        // 0x0077 covers every read, write and execute bit for group and others in QFileDevice's
        // permission flags.
        const QFileDevice::Permissions permissions = QFile::permissions(file);
        QVERIFY(permissions & QFileDevice::WriteOwner);
        QCOMPARE(int(permissions & 0x0077), 0);   // group and others: nothing
    }
}

// The negative rect checks that a window placed left of or above the primary screen keeps its
// negative coordinates.
void TestConfig::formBounds_data()
{
    QTest::addColumn<bool>("storeInIni");
    QTest::addColumn<QRect>("bounds");

    QTest::newRow("on the screen") << false << QRect(10, 20, 800, 600);
    QTest::newRow("left of the primary screen") << false << QRect(-1600, -5, 1024, 700);
    QTest::newRow("values in ini: bounds stay in the native store") << true << QRect(3, 4, 500, 400);
}

void TestConfig::formBounds()
{
    QFETCH(bool, storeInIni);
    QFETCH(QRect, bounds);

    QTemporaryDir tmp;
    auto config = makeConfig(tmp.path(), storeInIni ? Scope::UserIni : Scope::UserNative);
    // With nothing stored, restoring gives an empty optional, not a zero rect.
    QVERIFY(!config->RestoreFormBounds(QStringLiteral("frmMain")).has_value());
    config->StoreFormBounds(QStringLiteral("frmMain"), bounds);

    // Bounds always land in the native file under Forms, as form name plus Top, Left, Width and
    // Height, even when the ini switch is on.
    const QString file = tmp.filePath(QStringLiteral("user/Orvalia.conf"));
    QCOMPARE(rawValue(file, QStringLiteral("Forms/frmMainTop")).toInt(), bounds.top());
    QCOMPARE(rawValue(file, QStringLiteral("Forms/frmMainLeft")).toInt(), bounds.left());
    QCOMPARE(rawValue(file, QStringLiteral("Forms/frmMainWidth")).toInt(), bounds.width());
    QCOMPARE(rawValue(file, QStringLiteral("Forms/frmMainHeight")).toInt(), bounds.height());

    auto again = makeConfig(tmp.path(), storeInIni ? Scope::UserIni : Scope::UserNative);
    // A fresh store reads the same rect back from the file.
    QCOMPARE(again->RestoreFormBounds(QStringLiteral("frmMain")), std::optional<QRect>(bounds));
    QVERIFY(!again->RestoreFormBounds(QStringLiteral("frmOtro")).has_value());
    // Bounds are not named values.
    QVERIFY(!again->ReadLocalValue(QStringLiteral("frmMainTop")).isValid());
}

// A rect is restored only when all four keys are present and each is a number; one missing or
// non-numeric key gives no rect.
void TestConfig::incompleteFormBounds_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("restored");

    QTest::newRow("all four") << QStringList{"Top=1", "Left=2", "Width=3", "Height=4"} << true;
    QTest::newRow("no Left") << QStringList{"Top=1", "Width=3", "Height=4"} << false;
    QTest::newRow("no Height") << QStringList{"Top=1", "Left=2", "Width=3"} << false;
    QTest::newRow("Width not a number") << QStringList{"Top=1", "Left=2", "Width=ancho", "Height=4"} << false;
}

void TestConfig::incompleteFormBounds()
{
    QFETCH(QStringList, stored);
    QFETCH(bool, restored);

    QTemporaryDir tmp;
    {
        // Written straight through QSettings before any store exists; closing the block destroys
        // this object, which writes the values to disk.
        QSettings raw(tmp.filePath(QStringLiteral("user/Orvalia.conf")), QSettings::IniFormat);
        for (const QString &entry : stored) {
            const QStringList parts = entry.split(QLatin1Char('='));
            // For example, "Width=ancho" stores the text "ancho" under Forms/frmMainWidth.
            raw.setValue(QStringLiteral("Forms/frmMain") + parts[0], parts[1]);
        }
    }
    auto config = makeConfig(tmp.path());
    const auto bounds = config->RestoreFormBounds(QStringLiteral("frmMain"));
    QCOMPARE(bounds.has_value(), restored);
    if (restored)
        QCOMPARE(*bounds, QRect(2, 1, 3, 4));
}

void TestConfig::silentFailure_data()
{
    QTest::addColumn<Scope>("scope");
    QTest::newRow("machine-wide folder") << Scope::Machine;
    QTest::newRow("per-user ini folder") << Scope::UserIni;
    QTest::newRow("per-user native folder") << Scope::UserNative;
}

void TestConfig::silentFailure()
{
    QFETCH(Scope, scope);

    // Folders below a regular file can never be created, not even by root.
    QTemporaryDir tmp;
    // Every location is placed below this regular file, so no folder or file can be created under
    // it.
    const QString blocker = tmp.filePath(QStringLiteral("bloqueo"));
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no es una carpeta");
    }
    TConfig config(locationsIn(blocker));
    // Installs the defaults the reads below fall back to: empty text for machine-wide names and
    // true for NavBar.
    SetupMainConfig(config);
    config.SetStoreInIni(scope == Scope::UserIni);

    // None of these writes may throw: an exception would fail the test before the checks run.
    writeIn(config, scope, QStringLiteral("Valor"), 5);
    config.WriteStringList(QStringLiteral("Lista"), {QStringLiteral("a")}, scope != Scope::Machine);
    config.StoreFormBounds(QStringLiteral("frmMain"), QRect(1, 2, 3, 4));

    if (scope == Scope::Machine) {
        // The value was never stored, so the read gives the empty-text default from
        // SetupMainConfig.
        QCOMPARE(config.ReadValue(QStringLiteral("Valor")), QVariant(QStringLiteral("")));
    } else {
        QVERIFY(!config.ReadLocalValue(QStringLiteral("Valor")).isValid());
        // Valor has no default and reads unassigned, while NavBar still gets its default, so
        // failed writes do not disturb the fallbacks.
        QCOMPARE(config.ReadLocalValue(QStringLiteral("NavBar")), QVariant(true));
    }
    QStringList list{QStringLiteral("sin tocar")};
    config.ReadStringList(QStringLiteral("Lista"), list, scope != Scope::Machine);
    QCOMPARE(list, QStringList{QStringLiteral("sin tocar")});
    if (scope == Scope::UserNative)
        QVERIFY(!config.RestoreFormBounds(QStringLiteral("frmMain")).has_value());
    // The blocker must still be a regular file: the failed writes neither replaced nor removed it.
    QVERIFY(QFileInfo(blocker).isFile());
}

// Builds a main() on QCoreApplication, with no GUI, that runs every slot of TestConfig.
QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
