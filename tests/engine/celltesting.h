#pragma once
// Readable cell values in QCOMPARE failures, and cells for test tables.

#include "cellvalue.h"
#include "tmytable.h"
#include "tresulttable.h"

#include <QMetaType>
#include <QtTest>

inline char *toString(const TCellValue &value)
{
    static const char *const kinds[] = {"empty", "text", "integer", "money", "double"};
    const QString text = QStringLiteral("%1(%2)").arg(QLatin1String(kinds[int(value.kind())]), value.toString());
    return QTest::toString(text);
}

inline Money money(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

inline TCellType cell(const TCellValue &value, const QString &format = QString(),
                      quint8 align = alNumber, qint32 color = clWhite)
{
    TCellType c;
    c.Value = value;
    c.Format = format;
    c.Align = align;
    c.Color = color;
    return c;
}

Q_DECLARE_METATYPE(TCellValue)

// The captions of every visible row of a table, top to bottom.
inline QStringList captionsOf(const TResultTable &table)
{
    QStringList captions;
    for (int r = 0; r < table.VisibleRowCount(); ++r)
        captions << table.GetCell(0, r).Value.toString();
    return captions;
}

// Money cells from amounts given as decimal texts ("121", "-12.5").
inline QList<TCellValue> monies(const QStringList &amounts)
{
    QList<TCellValue> values;
    for (const QString &a : amounts)
        values << TCellValue(*Money::parse(a));
    return values;
}
