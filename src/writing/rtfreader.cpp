#include "rtfreader.h"

#include <QTextCursor>

void ReadRtf(const QByteArray &rtf, QTextCursor &cursor)
{
    Q_UNUSED(rtf);
    Q_UNUSED(cursor);
}
