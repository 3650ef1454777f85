/*
 * Holds the update check's rules. It builds the request path and address from the program file
 * name and the server, and turns dotted versions into integers that can be compared. It splits the
 * server's answer into version and update address, and judges whether that address is a web
 * address on the configured server's own host.
 */
#include "versioncheck.h"

#include <QRegularExpression>
#include <QStringList>

namespace VersionCheck {

int NumericVersion(const QString &dotted)
{
    QString digits;
    // Only one-character parts are padded and an empty part adds nothing. "1.12" gives "0112",
    // which is 112; "1..2" gives "0102", which is 102.
    for (const QString &part : dotted.split(u'.'))
        digits += part.size() == 1 ? QStringLiteral("0") + part : part;
    // Only plain digits make a number; a sign or a space does not.
    static const QRegularExpression plain(QStringLiteral("^[0-9]+$"));
    if (!plain.match(digits).hasMatch())
        return 0;
    bool ok = false;
    // toInt fails beyond the int range, as with ten two-digit parts, and the result is then 0.
    const int value = digits.toInt(&ok);
    return ok ? value : 0;
}

QString RequestPath(const QString &programFileName)
{
    QString name = programFileName;
    // Only the first ".exe" is removed, wherever it stands. "plan.EXE" gives
    // "/versiones/plan.txt".
    const int exe = name.indexOf(QStringLiteral(".exe"), 0, Qt::CaseInsensitive);
    if (exe >= 0)
        name.remove(exe, 4);
    return QStringLiteral("/versiones/") + name + QStringLiteral(".txt");
}

QUrl RequestUrl(const QString &server, const QString &programFileName)
{
    QString base = server.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    return QUrl(base + RequestPath(programFileName));
}

Answer ReadAnswer(const QString &text)
{
    // Any of the three line-ending styles splits the text.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // One trailing empty line is dropped, so "1.2\naddress\n" has two lines. With two final line
    // breaks three lines remain, and the answer is invalid.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    Answer answer;
    if (lines.size() != 2)
        return answer;
    answer.valid = true;
    answer.latestVersion = lines.at(0).trimmed();
    answer.updateAddress = lines.at(1).trimmed();
    return answer;
}

bool NeedsUpdate(const QString &runningVersion, const QString &latestVersion)
{
    return NumericVersion(runningVersion) < NumericVersion(latestVersion);
}

bool IsWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool IsUpdateAddress(const QString &address, const QString &server)
{
    if (!IsWebAddress(address))
        return false;
    const QUrl url(address, QUrl::StrictMode);
    // With no host in the server setting, every address is refused.
    const QString serverHost = QUrl(server.trimmed()).host();
    return url.userInfo().isEmpty() && !serverHost.isEmpty()
        && url.host().compare(serverHost, Qt::CaseInsensitive) == 0;
}

} // namespace VersionCheck
