#pragma once
// TConfig: the program's settings store (the main window's cfgMain).
//
// Named values of five types are kept in two scopes on QSettings:
//   per-user values    StoreInIni false: the per-user native store of
//                      Company/Product (top level);
//                      StoreInIni true: the ini file LocalIniFile (a relative
//                      name is taken relative to the program's folder), or
//                      when empty "MainData.ini" in Company/Product under the
//                      per-user data folder; section "main".
//   machine-wide       "MainData.ini" in Company/Product under the machine-wide
//                      folder; section "main".
//   form bounds        group "Forms" of the per-user native store.
//   lists of texts     group "StringLists" of the per-user native store or of
//                      the machine-wide ini file.
//
// A value is stored under its name plus a suffix naming its type, chosen by
// the type of the value written: int or short "-int"; Money "-cur" (kept as a
// floating-point number); QDateTime or QDate "-dat" (ISO 8601 text; a QDate is
// midnight of that day); bool "-bol"; QString "-str". Values of any other type
// are not written. Reading tries "-int", "-str", "-cur", "-dat", "-bol" in
// that order and the first present and readable one gives the value (int,
// QString, Money, QDateTime or bool). None present gives an invalid QVariant
// ("unassigned"), which is distinct from an empty text. Writing a value never
// removes the values stored under the other suffixes.
//
// Each file is opened on first use and kept open; a change of Company,
// Product, LocalIniFile or the locations closes the files concerned so the
// next use opens the new ones. Every write is flushed to its file at once.
//
// Nothing here throws or shows a message. A folder that cannot be created, a
// file that cannot be written or a write that fails drops the write; such a
// store is read (when its file exists) but never written, and a dropped write
// is never visible to later reads.

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QSettings;

class TConfig {
public:
    // Called with the name and the value to fill when a read finds nothing.
    using DefaultEvent = std::function<void(TConfig &sender, const QString &name, QVariant &value)>;

    // Where the files live. An empty entry means the system's own place:
    //   userNativeFile  QSettings' per-user native store of Company/Product
    //   userDataFolder  QStandardPaths::GenericDataLocation (writable one)
    //   machineFolder   the first system-wide configuration folder (/etc/xdg)
    //   programFolder   QCoreApplication::applicationDirPath()
    // userNativeFile is a whole file path; the other three are folders under
    // which Company/Product/MainData.ini (or a relative LocalIniFile) is found.
    struct Locations {
        QString userNativeFile;
        QString userDataFolder;
        QString machineFolder;
        QString programFolder;
    };

    TConfig();
    explicit TConfig(const Locations &locations);
    ~TConfig();
    TConfig(const TConfig &) = delete;
    TConfig &operator=(const TConfig &) = delete;

    const QString &Company() const { return m_company; }
    void SetCompany(const QString &company);
    const QString &Product() const { return m_product; }
    void SetProduct(const QString &product);
    // Restore the owner window's bounds once loaded, store them on destruction.
    bool SaveFormPosition() const { return m_saveFormPosition; }
    void SetSaveFormPosition(bool save) { m_saveFormPosition = save; }
    // With no saved bounds, give the window the screen's work area.
    bool MaximizeForm() const { return m_maximizeForm; }
    void SetMaximizeForm(bool maximize) { m_maximizeForm = maximize; }
    bool StoreInIni() const { return m_storeInIni; }
    void SetStoreInIni(bool storeInIni) { m_storeInIni = storeInIni; }
    const QString &LocalIniFile() const { return m_localIniFile; }
    void SetLocalIniFile(const QString &fileName);

    const DefaultEvent &OnDefault() const { return m_onDefault; }
    void SetOnDefault(DefaultEvent handler) { m_onDefault = std::move(handler); }
    const DefaultEvent &OnDefaultLocal() const { return m_onDefaultLocal; }
    void SetOnDefaultLocal(DefaultEvent handler) { m_onDefaultLocal = std::move(handler); }

    const Locations &locations() const { return m_locations; }
    void setLocations(const Locations &locations);

    // Machine-wide value. ReadValue calls OnDefault when nothing is stored.
    void WriteValue(const QString &name, const QVariant &value);
    QVariant ReadValue(const QString &name);

    // Per-user value. When nothing is stored the result is defaultValue; when
    // that is invalid too (or not passed), OnDefaultLocal is called.
    void WriteLocalValue(const QString &name, const QVariant &value);
    QVariant ReadLocalValue(const QString &name);
    QVariant ReadLocalValue(const QString &name, const QVariant &defaultValue);

    // A list of texts: name+"Count" and name+"0", name+"1"… (no suffix).
    // ReadStringList clears and refills list when the count is stored and
    // leaves it untouched otherwise.
    void WriteStringList(const QString &name, const QStringList &list, bool perUser);
    void ReadStringList(const QString &name, QStringList &list, bool perUser);

    // A window's bounds as formName+"Top", +"Left", +"Width", +"Height"
    // (integers, no suffix). RestoreFormBounds gives them only when
    // formName+"Left" and the other three are stored.
    void StoreFormBounds(const QString &formName, const QRect &bounds);
    std::optional<QRect> RestoreFormBounds(const QString &formName);

    // The files in use (for tools and tests): the per-user native store, the
    // per-user ini file and the machine-wide ini file.
    QString userNativeFilePath() const;
    QString userIniFilePath() const;
    QString machineIniFilePath() const;

private:
    struct Store;

    Store &userValues();
    Store &userNative();
    Store &machine();
    void closeStores();

    QString m_company;
    QString m_product;
    bool m_saveFormPosition = true;
    bool m_maximizeForm = false;
    bool m_storeInIni = false;
    QString m_localIniFile;
    DefaultEvent m_onDefault;
    DefaultEvent m_onDefaultLocal;
    Locations m_locations;

    std::unique_ptr<Store> m_userNative;
    std::unique_ptr<Store> m_userIni;
    std::unique_ptr<Store> m_machine;
};

// The program's own settings (cfgMain): Company "Tarvo", Product "Orvalia",
// MaximizeForm on; per-user defaults "ShowStartupForm" and "NavBar" true,
// "LastFilename" the empty text, any other name unassigned; every machine-wide
// name read without a stored value gives the empty text.
void SetupMainConfig(TConfig &config);
