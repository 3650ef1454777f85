#include "utils.h"

#include "numberformat.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <cmath>

QString LeftStr(const QString &text, int n) { return n <= 0 ? QString() : text.left(n); }

QString RightStr(const QString &text, int n) { return n <= 0 ? QString() : text.right(n); }

QString StripAccents(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        switch (c.unicode()) {
        case 0x00E1: c = u'a'; break; // á
        case 0x00E9: c = u'e'; break; // é
        case 0x00ED: c = u'i'; break; // í
        case 0x00F3: c = u'o'; break; // ó
        case 0x00FA: // ú
        case 0x00FB: c = u'u'; break; // û
        default: break;
        }
    }
    return out;
}

int YearOfDate(const QDate &date) { return date.year(); }

double AddPercent(double p, double x) { return x + x * p / 100; }

QString CommonAppDataFolder()
{
    // Shared data (dictionaries, the custom dictionary) belongs in /var/lib,
    // which only an administrator may write to; a user who cannot write
    // there keeps that data in their own data folder.
    const QFileInfo shared(QStringLiteral("/var/lib"));
    QString folder = shared.isDir() && shared.isWritable()
                         ? shared.absoluteFilePath()
                         : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share");
    QDir().mkpath(folder);
    return folder;
}

QString TempFolder()
{
    QString folder = QDir::tempPath();
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

QString DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString ProgramVersion()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(ORV_VERSION_MAJOR)
        .arg(ORV_VERSION_MINOR)
        .arg(ORV_VERSION_PATCH)
        .arg(ORV_VERSION_TWEAK);
}

namespace {

// A file to run rather than to hand to its default application: executable
// and, by its contents, a program or a script. A document that merely carries
// the executable bit (as on some mounted disks) is opened, never run.
bool isProgramFile(const QFileInfo &file)
{
    if (!file.isFile() || !file.isExecutable())
        return false;
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(file.absoluteFilePath(), QMimeDatabase::MatchContent);
    return type.inherits(QStringLiteral("application/x-executable"))
           || type.inherits(QStringLiteral("application/x-sharedlib"))
           || type.inherits(QStringLiteral("application/x-shellscript"));
}

bool startProgram(const QString &program, const QString &parameters)
{
    return QProcess::startDetached(program, QProcess::splitCommand(parameters));
}

} // namespace

bool ShellOpen(const QString &target, const QString &parameters)
{
    if (target.trimmed().isEmpty())
        return false;
    // An address has a scheme of two or more letters ("http:", "mailto:");
    // a path never does on this system.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    const QFileInfo file(target);
    if (!file.exists() && scheme.match(target).hasMatch()) {
        const QUrl url(target, QUrl::StrictMode);
        return url.isValid() && QDesktopServices::openUrl(url);
    }
    if (file.exists()) {
        if (isProgramFile(file))
            return startProgram(file.absoluteFilePath(), parameters);
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
    }
    // A program named without its folder is looked up on the search path.
    if (!target.contains(u'/')) {
        const QString program = QStandardPaths::findExecutable(target);
        if (!program.isEmpty())
            return startProgram(program, parameters);
    }
    return false;
}

QString FormatMoney(Money amount, const QLocale &locale)
{
    // The currency's decimals are those the locale shows for zero.
    const QString zero = locale.toCurrencyString(0.0);
    int decimals = 0;
    const qsizetype point = zero.indexOf(locale.decimalPoint());
    if (point >= 0)
        for (qsizetype i = point + locale.decimalPoint().size();
             i < zero.size() && zero.at(i) == u'0'; ++i)
            ++decimals;
    const QString mask = decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, u'0')
                                      : QStringLiteral("#,##0");
    const QString digits = FormatNumberMask(amount < Money() ? -amount : amount, mask, locale);
    const bool negative = amount < Money() && digits.contains(QRegularExpression(QStringLiteral("[1-9]")));

    // The digits take the place of the "1" in the locale's own pattern,
    // which carries the symbol, its place and the negative form.
    const QString pattern = locale.toCurrencyString(negative ? -1.0 : 1.0, QString(), 0);
    if (locale.zeroDigit() != QStringLiteral("0") || pattern.count(u'1') != 1)
        return locale.toCurrencyString(amount.toDouble());
    QString text = pattern;
    return text.replace(QStringLiteral("1"), digits);
}

int YearOfMonth(int month) { return (month - 1) / 12 + 1; }

int FirstMonthOfYear(int year) { return year * 12 - 11; }

QString YearLabel(int year, int startMonth, int startYear)
{
    return QString::number(startMonth == 1 ? year + startYear - 1 : year);
}

QString MonthLabelOf(int n, int startMonth, const QLocale &locale)
{
    if (n < 1 || n > 12 || startMonth < 1 || startMonth > 12)
        return QString();
    int m = n + startMonth - 1;
    if (m > 12)
        m -= 12;
    QString label = StripAccents(locale.monthName(m, QLocale::ShortFormat));
    // Spanish headings take three letters for every month ("SEP", not the
    // locale's "sept").
    if (locale.language() == QLocale::Spanish)
        label = label.left(3);
    // Only a to z: other letters keep their case, as in the plan's headings.
    for (QChar &c : label)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return label;
}

Money PeriodicAmount(int month, int dias, int meses, int anos, Money amount)
{
    if (month == 1 && dias + meses + anos == 0)
        return amount; // one-off
    if ((month == 1 || month == 13 || month == 25 || month == 37 || month == 49) && anos == 1)
        return amount; // yearly
    if (meses == 1)
        return amount;
    if (meses == 2 && month % 2 == 1)
        return amount;
    if (meses == 3 && (month + 2) % 3 == 0)
        return amount;
    if (meses == 6 && (month - 1) % 6 == 0)
        return amount;
    if (dias == 7)
        return round4(amount.toDouble() * 4.33); // weekly: 4.33 weeks a month
    if (dias == 15)
        return round4(amount.toDouble() * 2);
    return Money();
}

LoanPart LoanInstalment(int plazo, int n, double ratePercent, Money amount)
{
    if (plazo <= 0)
        return {};
    if (ratePercent <= 0)
        return {round4(amount.toDouble() / plazo), Money()};
    const double f = ratePercent / 100 / 12;
    const double a = amount.toDouble();
    const Money firstInterest = round4(a * f);
    const Money payment = round4(a * f / (1 - std::pow(1 + f, -plazo)));
    const Money firstPrincipal = payment - firstInterest;
    if (n <= 1)
        return {firstPrincipal, firstInterest};
    const Money principal = round4(std::pow(1 + f, n - 1) * firstPrincipal.toDouble());
    return {principal, payment - principal};
}

QString LocalizeNumberFormat(const QString &format, const QLocale &locale)
{
    const QString group = locale.groupSeparator();
    const QString point = locale.decimalPoint();
    QString out;
    out.reserve(format.size());
    for (QChar c : format) {
        if (c == u',')
            out += group;
        else if (c == u'.')
            out += point;
        else
            out += c;
    }
    return out;
}

void UseProgramLocale()
{
    if (QLocale::system().language() != QLocale::Spanish)
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}
