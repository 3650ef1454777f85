/*
 * Implements TConfig on QSettings through three lazily opened Stores: the per-user native store,
 * the per-user ini file and the machine-wide ini file. Each Store prefixes keys with a group,
 * checks once on its first write whether its file can be written, and flushes every write. Typed
 * values go through encodeValue on write, which picks a suffix from the QVariant's type, and
 * through readTyped and decodeValue on read, which try the suffixes in a fixed order. Setters that
 * change where files live drop the cached Stores, so the next access rebuilds them from the
 * current names and locations. A read that finds nothing falls back to a passed default and then
 * to the OnDefault handlers.
 */
#include "tconfig.h"

#include "money.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <array>
#include <utility>

namespace {

// Both ini files (per-user and machine-wide) use this file name and keep plain values in the
// IniSection group.
const QString IniFileName = QStringLiteral("MainData.ini");
const QString IniSection = QStringLiteral("main");
const QString FormsGroup = QStringLiteral("Forms");
const QString StringListsGroup = QStringLiteral("StringLists");

// Appended to a value's name to record its type; readTyped tries them in a fixed order.
const QString SuffixInt = QStringLiteral("-int");
const QString SuffixCur = QStringLiteral("-cur");
const QString SuffixDat = QStringLiteral("-dat");
const QString SuffixBol = QStringLiteral("-bol");
const QString SuffixStr = QStringLiteral("-str");

// The suffix and the stored form of a value, or nothing for a type that is
// not kept.
std::optional<std::pair<QString, QVariant>> encodeValue(const QVariant &value)
{
    // A short is widened and stored under "-int", so it reads back as an int, not a short.
    const int type = value.typeId();
    if (type == QMetaType::Int)
        return std::pair(SuffixInt, QVariant(value.toInt()));
    if (type == QMetaType::Short)
        return std::pair(SuffixInt, QVariant(int(value.value<short>())));
    if (type == QMetaType::Bool)
        return std::pair(SuffixBol, QVariant(value.toBool()));
    if (type == QMetaType::QString)
        return std::pair(SuffixStr, QVariant(value.toString()));
    // Money is a registered custom type, so it is matched by its meta type rather than by a fixed
    // type id.
    if (value.metaType() == QMetaType::fromType<Money>()) {
        // Kept as a floating-point number; the shortest text that reads back
        // as the same double, which round4 brings back to the same amount.
        const double amount = value.value<Money>().toDouble();
        return std::pair(SuffixCur,
                         QVariant(QString::number(amount, 'g', QLocale::FloatingPointShortest)));
    }
    // A QDate becomes midnight of that day and therefore reads back as a QDateTime.
    QDateTime stamp;
    if (type == QMetaType::QDateTime)
        stamp = value.toDateTime();
    else if (type == QMetaType::QDate)
        stamp = value.toDate().startOfDay();
    else
        return std::nullopt;
    // An invalid stamp, such as a default-constructed QDateTime, is not written at all.
    if (!stamp.isValid())
        return std::nullopt;
    // Milliseconds are written only when present: 10:15:30.250 keeps ".250", while 10:15:30.000 is
    // written without a fraction.
    const Qt::DateFormat format = stamp.time().msec() == 0 ? Qt::ISODate : Qt::ISODateWithMs;
    return std::pair(SuffixDat, QVariant(stamp.toString(format)));
}

// The stored form read back as the type its suffix names; nothing when the
// stored text does not read as that type.
std::optional<QVariant> decodeValue(const QString &suffix, const QVariant &stored)
{
    // An ini text with an unquoted comma reads back as a list of texts.
    const QString text = stored.typeId() == QMetaType::QStringList
                             ? stored.toStringList().join(QLatin1Char(','))
                             : stored.toString();
    // Each branch takes the value as is when the backend already returns the wanted type;
    // otherwise it parses the trimmed text.
    bool ok = false;
    if (suffix == SuffixInt) {
        // For example, " 42 " reads as 42, while "4x" gives nothing, so readTyped moves on to the
        // next suffix.
        const int number = stored.typeId() == QMetaType::Int ? stored.toInt(&ok)
                                                              : text.trimmed().toInt(&ok);
        return ok ? std::optional<QVariant>(number) : std::nullopt;
    }
    // A text always reads, even when it is empty.
    if (suffix == SuffixStr)
        return QVariant(text);
    if (suffix == SuffixCur) {
        const double amount = stored.typeId() == QMetaType::Double ? stored.toDouble(&ok)
                                                                    : text.trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(QVariant::fromValue(Money::fromDouble(amount)))
                  : std::nullopt;
    }
    if (suffix == SuffixDat) {
        QDateTime stamp = stored.typeId() == QMetaType::QDateTime
                              ? stored.toDateTime()
                              : QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
        return stamp.isValid() ? std::optional<QVariant>(stamp) : std::nullopt;
    }
    // Accepts true/false or 1/0 in any case: "TRUE" gives true, while "yes" gives nothing.
    if (suffix == SuffixBol) {
        if (stored.typeId() == QMetaType::Bool)
            return stored;
        const QString word = text.trimmed().toLower();
        if (word == u"true" || word == u"1")
            return QVariant(true);
        if (word == u"false" || word == u"0")
            return QVariant(false);
        return std::nullopt;
    }
    return std::nullopt;
}

// Creates the folder of path and tells whether the file can be written there.
bool prepareFile(const QString &path)
{
    // Creates the folder before any check, so only a write (the only caller) creates folders. An
    // empty path fails at once.
    const QFileInfo info(path);
    if (path.isEmpty() || !QDir().mkpath(info.absolutePath()))
        return false;
    // An existing path must be a writable regular file; a new file needs a writable folder.
    if (info.exists())
        return info.isFile() && info.isWritable();
    return QFileInfo(info.absolutePath()).isWritable();
}

QString defaultMachineFolder()
{
    // The system-wide configuration folders follow the per-user one.
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // Skips the per-user folder and returns the first other location, falling back to /etc/xdg
    // when the list offers none.
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const QString &folder : folders) {
        if (folder != userFolder)
            return folder;
    }
    return QStringLiteral("/etc/xdg");
}

} // namespace

// One settings file. Plain values live in valueGroup ("main" in an ini
// file, the top level of the native store); form bounds and lists of texts in
// their own top-level groups. Its folder is created on the first write (a
// read creates nothing); a store whose file cannot be written is read but
// never written.
struct TConfig::Store {
    // Owned settings object. writable stays unset until the first write and then caches the
    // answer; false blocks every later write to this store.
    std::unique_ptr<QSettings> settings;
    QString valueGroup;
    std::optional<bool> writable;
    // A file of one user (recent plans, the archive password): readable by
    // that user only.
    bool userOnly = false;

    Store(std::unique_ptr<QSettings> s, QString g, bool onlyUser = false)
        : settings(std::move(s)), valueGroup(std::move(g)), userOnly(onlyUser)
    {
    }

    // An empty group gives the bare name (the native store's top level); group "main" with name
    // "Size-int" gives "main/Size-int".
    static QString key(const QString &group, const QString &name)
    {
        return group.isEmpty() ? name : group + QLatin1Char('/') + name;
    }

    bool contains(const QString &group, const QString &name) const
    {
        return settings->contains(key(group, name));
    }

    QVariant value(const QString &group, const QString &name) const
    {
        return settings->value(key(group, name));
    }

    // All values are set before a single sync, so a form's four bounds reach the file together.
    void write(const QString &group, const QList<std::pair<QString, QVariant>> &values)
    {
        if (!writable)
            writable = prepareFile(settings->fileName());
        if (!*writable)
            return;
        for (const auto &[name, value] : values)
            settings->setValue(key(group, name), value);
        settings->sync();
        // A failed sync marks the store unwritable for the rest of its life. On success, a
        // user-only file is reset to owner read and write after each write.
        if (settings->status() != QSettings::NoError)
            writable = false;
        else if (userOnly)
            QFile::setPermissions(settings->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // The typed value stored under name: the first suffix present whose
    // stored text reads as its type.
    QVariant readTyped(const QString &name) const
    {
        // Order decides which value wins. After writing 5 and then "abc" under one name, both
        // "-int" and "-str" exist and 5 is read.
        for (const QString &suffix : {SuffixInt, SuffixStr, SuffixCur, SuffixDat, SuffixBol}) {
            if (!contains(valueGroup, name + suffix))
                continue;
            // A present but unreadable entry is skipped, so a later suffix can still supply the
            // value.
            if (auto decoded = decodeValue(suffix, value(valueGroup, name + suffix)))
                return *decoded;
        }
        return QVariant();
    }

    void writeTyped(const QString &name, const QVariant &value)
    {
        // A value whose type encodeValue does not keep is dropped without notice.
        if (const auto encoded = encodeValue(value))
            write(valueGroup, {{name + encoded->first, encoded->second}});
    }
};

TConfig::TConfig() = default;

TConfig::TConfig(const Locations &locations)
    : m_locations(locations)
{
}

TConfig::~TConfig() = default;

void TConfig::SetCompany(const QString &company)
{
    // All three file paths include the company and product, so a real change closes every store.
    if (company == m_company)
        return;
    m_company = company;
    closeStores();
}

void TConfig::SetProduct(const QString &product)
{
    if (product == m_product)
        return;
    m_product = product;
    closeStores();
}

void TConfig::SetLocalIniFile(const QString &fileName)
{
    // Only the per-user ini path depends on this name, so the other two stores stay open.
    if (fileName == m_localIniFile)
        return;
    m_localIniFile = fileName;
    m_userIni.reset();
}

// Closes every store even when the locations are unchanged.
void TConfig::setLocations(const Locations &locations)
{
    m_locations = locations;
    closeStores();
}

void TConfig::closeStores()
{
    m_userNative.reset();
    m_userIni.reset();
    m_machine.reset();
}

QString TConfig::userNativeFilePath() const
{
    if (!m_locations.userNativeFile.isEmpty())
        return m_locations.userNativeFile;
    // A temporary QSettings is built only to learn the native store's file name.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, m_company, m_product).fileName();
}

QString TConfig::userIniFilePath() const
{
    // An absolute name is used as is. A relative one, e.g. "conf/a.ini" with program folder
    // "/opt/p", gives "/opt/p/conf/a.ini".
    if (!m_localIniFile.isEmpty()) {
        if (QFileInfo(m_localIniFile).isAbsolute())
            return m_localIniFile;
        const QString programFolder = m_locations.programFolder.isEmpty()
                                          ? QCoreApplication::applicationDirPath()
                                          : m_locations.programFolder;
        return QDir(programFolder).filePath(m_localIniFile);
    }
    const QString dataFolder = m_locations.userDataFolder.isEmpty()
                                   ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                   : m_locations.userDataFolder;
    return QDir(dataFolder).filePath(m_company + QLatin1Char('/') + m_product + QLatin1Char('/') + IniFileName);
}

QString TConfig::machineIniFilePath() const
{
    const QString folder = m_locations.machineFolder.isEmpty() ? defaultMachineFolder()
                                                               : m_locations.machineFolder;
    return QDir(folder).filePath(m_company + QLatin1Char('/') + m_product + QLatin1Char('/') + IniFileName);
}

TConfig::Store &TConfig::userNative()
{
    if (!m_userNative) {
        // The third argument marks the store user-only, so its file is set to owner-only
        // permissions after each write.
        auto settings = m_locations.userNativeFile.isEmpty()
            ? std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, m_company, m_product)
            : std::make_unique<QSettings>(m_locations.userNativeFile, QSettings::NativeFormat);
        m_userNative = std::make_unique<Store>(std::move(settings), QString(), true);
    }
    return *m_userNative;
}

TConfig::Store &TConfig::userValues()
{
    // With StoreInIni off, per-user values live at the top level of the native store. Toggling the
    // flag closes nothing, since each store keeps its own pointer.
    if (!m_storeInIni)
        return userNative();
    if (!m_userIni) {
        m_userIni = std::make_unique<Store>(
            std::make_unique<QSettings>(userIniFilePath(), QSettings::IniFormat), IniSection, true);
    }
    return *m_userIni;
}

TConfig::Store &TConfig::machine()
{
    if (!m_machine) {
        // The machine-wide store is not user-only, so its file permissions are left alone.
        m_machine = std::make_unique<Store>(
            std::make_unique<QSettings>(machineIniFilePath(), QSettings::IniFormat), IniSection);
    }
    return *m_machine;
}

void TConfig::WriteValue(const QString &name, const QVariant &value)
{
    machine().writeTyped(name, value);
}

QVariant TConfig::ReadValue(const QString &name)
{
    // The handler may fill value; if it leaves it invalid, the caller gets an unassigned QVariant.
    QVariant value = machine().readTyped(name);
    if (!value.isValid() && m_onDefault)
        m_onDefault(*this, name, value);
    return value;
}

void TConfig::WriteLocalValue(const QString &name, const QVariant &value)
{
    userValues().writeTyped(name, value);
}

QVariant TConfig::ReadLocalValue(const QString &name)
{
    return ReadLocalValue(name, QVariant());
}

QVariant TConfig::ReadLocalValue(const QString &name, const QVariant &defaultValue)
{
    // A valid default wins over the handler: with the handlers from SetupMainConfig,
    // ReadLocalValue("NavBar") gives true, but ReadLocalValue("NavBar", false) gives false.
    QVariant value = userValues().readTyped(name);
    if (!value.isValid())
        value = defaultValue;
    if (!value.isValid() && m_onDefaultLocal)
        m_onDefaultLocal(*this, name, value);
    return value;
}

void TConfig::WriteStringList(const QString &name, const QStringList &list, bool perUser)
{
    QList<std::pair<QString, QVariant>> values;
    values.reserve(list.size() + 1);
    // The count goes first, then the entries. Entries of a longer earlier list stay in the file
    // but are not read, because reading stops at the count.
    values.append({name + QStringLiteral("Count"), QVariant(int(list.size()))});
    for (qsizetype i = 0; i < list.size(); ++i)
        values.append({name + QString::number(i), QVariant(list.at(i))});
    // perUser selects the native store, never the per-user ini file, whatever StoreInIni says.
    Store &store = perUser ? userNative() : machine();
    store.write(StringListsGroup, values);
}

void TConfig::ReadStringList(const QString &name, QStringList &list, bool perUser)
{
    const Store &store = perUser ? userNative() : machine();
    const QString countName = name + QStringLiteral("Count");
    if (!store.contains(StringListsGroup, countName))
        return;
    bool ok = false;
    // Reading the count as text parses both stored ints and stored strings. A negative count
    // clears the list and adds nothing.
    const int count = store.value(StringListsGroup, countName).toString().trimmed().toInt(&ok);
    if (!ok)
        return;
    list.clear();
    for (int i = 0; i < count; ++i) {
        // A missing entry appends an empty text, so the list always ends with exactly count items.
        const QVariant entry = store.value(StringListsGroup, name + QString::number(i));
        list.append(entry.typeId() == QMetaType::QStringList
                        ? entry.toStringList().join(QLatin1Char(','))
                        : entry.toString());
    }
}

void TConfig::StoreFormBounds(const QString &formName, const QRect &bounds)
{
    // An empty form name neither stores nor restores anything.
    if (formName.isEmpty())
        return;
    userNative().write(FormsGroup, {{formName + QStringLiteral("Top"), bounds.top()},
                                    {formName + QStringLiteral("Left"), bounds.left()},
                                    {formName + QStringLiteral("Width"), bounds.width()},
                                    {formName + QStringLiteral("Height"), bounds.height()}});
}

std::optional<QRect> TConfig::RestoreFormBounds(const QString &formName)
{
    if (formName.isEmpty())
        return std::nullopt;
    const Store &store = userNative();
    // Left stands for the whole set; each of the four must still parse, or nothing is restored.
    if (!store.contains(FormsGroup, formName + QStringLiteral("Left")))
        return std::nullopt;
    std::array<int, 4> numbers{};
    const std::array<QString, 4> parts{QStringLiteral("Left"), QStringLiteral("Top"),
                                       QStringLiteral("Width"), QStringLiteral("Height")};
    for (size_t i = 0; i < parts.size(); ++i) {
        bool ok = false;
        numbers[i] = store.value(FormsGroup, formName + parts[i]).toString().trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // The parts are read in QRect's argument order: Left 10, Top 20, Width 800 and Height 600 give
    // QRect(10, 20, 800, 600).
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

void SetupMainConfig(TConfig &config)
{
    config.SetCompany(QStringLiteral("Tarvo"));
    config.SetProduct(QStringLiteral("Orvalia"));
    config.SetMaximizeForm(true);
    // Any other name stays invalid, so ReadLocalValue returns it unassigned.
    config.SetOnDefaultLocal([](TConfig &, const QString &name, QVariant &value) {
        if (name == u"ShowStartupForm" || name == u"NavBar")
            value = true;
        else if (name == u"LastFilename")
            value = QStringLiteral("");
    });
    // Every machine-wide name without a stored value reads as the empty text.
    config.SetOnDefault([](TConfig &, const QString &, QVariant &value) {
        value = QStringLiteral("");
    });
}
