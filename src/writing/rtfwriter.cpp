#include "rtfwriter.h"

#include <QTextDocument>

QByteArray WriteRtf(const QTextDocument &document)
{
    QByteArray out("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\n");
    const QString text = document.toPlainText();
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\n')
            out += "\\par\n";
        else if (u == '\\' || u == '{' || u == '}')
            out += '\\' + char(u);
        else if (u < 0x80)
            out += char(u);
        else
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
    out += "}\n";
    return out;
}
