#include "cellformat.h"

#include <QHash>
#include <QMutex>

#include <memory>

namespace {

// Every distinct mask met so far. The strings live in nodes of their own,
// so that a handle stays valid while the table grows.
struct FormatRegistry {
    QMutex lock;
    QHash<QString, std::shared_ptr<const QString>> masks;
};

FormatRegistry &registry()
{
    // Never destroyed: handles in static tables may be read at exit.
    static FormatRegistry *instance = new FormatRegistry;
    return *instance;
}

const QString &emptyMask()
{
    static const QString empty;
    return empty;
}

} // namespace

TCellFormat::TCellFormat(const QString &mask)
{
    if (mask.isEmpty())
        return;
    FormatRegistry &r = registry();
    const QMutexLocker locker(&r.lock);
    auto it = r.masks.find(mask);
    if (it == r.masks.end())
        it = r.masks.insert(mask, std::make_shared<const QString>(mask));
    m_mask = it.value().get();
}

const QString &TCellFormat::text() const
{
    return m_mask ? *m_mask : emptyMask();
}

char *toString(const TCellFormat &format)
{
    return qstrdup(('"' + format.text() + '"').toUtf8().constData());
}
