#pragma once
// Helpers of the report and printout tests: reading a PDF back with
// poppler's tools, and changing the sample plan under an open data module.

#include "../views/viewtesting.h"

#include <QProcess>
#include <QStandardPaths>

// The text of page (from 1) of a PDF, by pdftotext; every page when 0.
inline QString pdfText(const QString &path, int page = 0)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << path << QStringLiteral("-");
    QProcess process;
    process.start(QStringLiteral("pdftotext"), args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One field of pdfinfo ("Pages", "Title", "Author"…).
inline QString pdfInfo(const QString &path, const QString &field)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    process.waitForFinished(60000);
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(field + u':'))
            return line.mid(field.size() + 1).trimmed();
    return QString();
}

// Ends a test that reads PDF files back when poppler's tools are missing
// (a failure under CI, a skip elsewhere).
#define ORV_REQUIRE_POPPLER()                                                                      \
    do {                                                                                           \
        ORV_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");                                           \
        ORV_REQUIRE_PROGRAM("pdftotext", "poppler-utils");                                         \
        ORV_REQUIRE_PROGRAM("pdffonts", "poppler-utils");                                          \
    } while (false)

// Runs SQL on the plan of a data module and re-reads its data sets.
inline void changePlan(Tdtm &dtm, const QString &sql, const QVariantList &params = {})
{
    if (params.isEmpty())
        dtm.adocMain.exec(sql);
    else
        dtm.adocMain.execParams(sql, params);
    for (TDataSet *dataSet : dtm.dataSets())
        if (dataSet->Active())
            dataSet->Refresh();
}

// Sets fields of the plan's Empresa row through its data set (a snapshot
// that SQL under it would not change).
inline void setEmpresa(Tdtm &dtm, const QVariantMap &values)
{
    TDataSet &empresa = dtm.tblEmpresa;
    empresa.Edit();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        empresa.FieldByName(it.key())->setValue(it.value());
    empresa.Post();
}
