#pragma once
// The ZIP container of a Word document (Office Open XML), built in memory
// with libzip: the parts are added by name, the package is given back as
// bytes, so that a file is only ever written whole (QSaveFile) and a package
// that could not be made leaves nothing behind.
//
// Every part is deflated; "[Content_Types].xml" should be added first, as
// word processors expect. Entry times are fixed, so that one document gives
// the same bytes each time. Throws EReportError when libzip fails.

#include <QByteArray>
#include <QList>
#include <QString>

class DocxPackage {
public:
    void Add(const QString &name, const QByteArray &bytes) { m_parts.append({name, bytes}); }
    bool Contains(const QString &name) const;
    // The ZIP file of every part added, in the order added.
    QByteArray Bytes() const;

private:
    struct Part {
        QString name;
        QByteArray bytes;
    };
    QList<Part> m_parts;
};
