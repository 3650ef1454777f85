#include "quickhelp.h"

#include <QFile>
#include <QStringDecoder>

QString QuickHelpLines::fallbackLine()
{
    return QStringLiteral("Help not available (") + QLatin1String(kFileName) + u')';
}

bool QuickHelpLines::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lines = {fallbackLine()};
        return false;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Any invalid UTF-8 sequence makes the whole file Latin-1, so a file is never decoded half one
    // way and half the other.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines = text.split(u'\n');
    // A final line break ends the last line; it does not start another one.
    if (m_lines.size() > 1 && m_lines.constLast().isEmpty())
        m_lines.removeLast();
    // An empty list cannot come from split, so this only guards against a later change.
    if (m_lines.isEmpty())
        m_lines = {QString()};
    return true;
}

QString QuickHelpLines::text(int n) const
{
    if (n <= 0 || m_lines.isEmpty())
        return QString();
    return n < m_lines.size() ? m_lines.at(n) : m_lines.at(0);
}
