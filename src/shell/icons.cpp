/*
 * Both functions register the built-in resources before reading from them; OrvIcon adds whichever
 * of the three sizes exist, so an unknown name yields an icon with no files.
 */
#include "icons.h"

#include <QFile>

static void initResources()
{
    // The resources live in a static library: register them once.
    static const bool done = [] {
        Q_INIT_RESOURCE(orvalia);
        return true;
    }();
    Q_UNUSED(done);
}

QIcon OrvIcon(const QString &name)
{
    initResources();
    QIcon icon;
    for (const char *size : {"16x16", "22x22", "32x32"}) {
        const QString path = QStringLiteral(":/icons/") + QLatin1String(size) + u'/' + name
                             + QStringLiteral(".png");
        if (QFile::exists(path))
            icon.addFile(path);
    }
    return icon;
}

QIcon OrvProgramIcon()
{
    initResources();
    return QIcon(QStringLiteral(":/icons/orvalia.svg"));
}
