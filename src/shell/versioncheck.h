#pragma once
// The update check's own rules: the request path, the numeric form of a
// dotted version and the reading of the server's two-line answer. No
// network and no window here, so that the rules are tested on their own.

#include <QString>
#include <QUrl>

namespace VersionCheck {

// The setting that names the update server, and its default.
inline constexpr char ServerSetting[] = "UpdateServer";
inline constexpr char DefaultServer[] = "https://www.tarvo.es/orvalia";
// How long the whole request may take (the answer included, however slowly
// it comes), and how much of an answer is read.
inline constexpr int TimeoutMs = 15000;
inline constexpr qint64 MaxAnswerBytes = 4096;

// The numeric form of a dotted version: each part of one character gets a
// leading "0", the parts are joined and read as a 32-bit integer. 2.1.3.45
// gives 2010345 and 2.10 gives 210; an empty text, a part that is not
// digits or a number too long for the integer gives 0.
int NumericVersion(const QString &dotted);

// "/versiones/" + the program's file name without its first ".exe" (of any
// case) + ".txt".
QString RequestPath(const QString &programFileName);

// The address of the request: the server address with the path appended.
QUrl RequestUrl(const QString &server, const QString &programFileName);

// A server's answer read: exactly two lines, the latest version and the
// address of the update. A final line break ends the second line and makes
// no third one.
struct Answer {
    bool valid = false;
    QString latestVersion;
    QString updateAddress;
};
Answer ReadAnswer(const QString &text);

// True when the running version is older than the latest one.
bool NeedsUpdate(const QString &runningVersion, const QString &latestVersion);

// An update address the program may hand to the system's browser: a valid
// http or https address with a host.
bool IsWebAddress(const QString &address);

// An update address the program may offer: a web address (IsWebAddress)
// without a user name or password, on the host of the configured server
// itself. Another host (also one hidden behind "user@") is never opened.
bool IsUpdateAddress(const QString &address, const QString &server);

} // namespace VersionCheck
