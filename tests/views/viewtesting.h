#pragma once
// Fixtures of the view tests: small hand-made result tables, and the sample
// plan opened in a data module with its generated table catalogue.

#include "archivepassword.h"
#include "planarchive.h"
#include "statusreport.h"
#include "tdtm.h"
#include "testsupport.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

inline TCellType viewCell(const TCellValue &value, const QString &format = QString(),
                          quint8 align = alNumber, qint32 color = clWhite)
{
    TCellType c;
    c.Value = value;
    c.Format = format;
    c.Align = align;
    c.Color = color;
    return c;
}

// A result table of one block with a caption column, value columns, a total
// column, a header row and a total row, filled from the given value rows.
// widths: caption, values…, total (a 0 hides the column).
inline std::unique_ptr<TResultTable> makeTable(int id, const QString &title,
                                               const QList<QList<TCellType>> &rows,
                                               const QList<int> &widths)
{
    auto table = std::make_unique<TResultTable>(nullptr);
    table->Id = quint8(id);
    table->Title = title;
    auto block = std::make_unique<TMyTable>(nullptr);
    const int cols = rows.isEmpty() ? 0 : int(rows.first().size());
    block->SetSize(cols, int(rows.size()));
    block->HeaderRowPos = posTop;
    block->TotalRowPos = posBottom;
    block->TitleColPos = posLeft;
    block->TotalColPos = posRight;
    for (int i = 0; i < widths.size() && i < block->ColWidths.size(); ++i)
        block->ColWidths[i] = widths.at(i);
    block->ColTitles[0] = viewCell(QStringLiteral("Concepto"), QString(), alHeading, clSilver);
    for (int c = 0; c < cols; ++c)
        block->ColTitles[c + 1] = viewCell(QStringLiteral("C%1").arg(c + 1), QString(), alHeading, clSilver);
    block->ColTitles[cols + 1] = viewCell(QStringLiteral("Total"), QString(), alHeading, clSilver);
    for (int r = 0; r < rows.size(); ++r) {
        block->RowTitles[r] = viewCell(QStringLiteral("Fila %1").arg(r + 1), QString(), alText);
        for (int c = 0; c < cols; ++c)
            block->Cells[c][r] = rows.at(r).at(c);
    }
    block->Finish();
    block->ColTotals[0] = viewCell(QStringLiteral("Total"), QString(), alText, clTotal);
    table->AddBlock(std::move(block));
    return table;
}

// The sample plan "Tarvo Moda" extracted into a private folder, connected to
// a data module, with its catalogue built and generated.
class SamplePlan {
public:
    SamplePlan()
    {
        QVERIFY2(m_dir.isValid(), "no temporary folder");
        const QString archive = QDir(TestSupport::dataBuildDir()).filePath(QStringLiteral("Tarvo Moda.orv"));
        const QString db = m_dir.filePath(QStringLiteral("plan.db"));
        PlanArchive::extractDatabase(archive, QByteArray(DefaultArchivePassword), db);
        dtm.Connect(db);
        mgr.BuildCatalogue(dtm.adocMain);
        mgr.GenerateAll();
        dtm.SetPlanModified(false);
    }
    // Rows of TableType in the plan database itself.
    int storedStyleRows()
    {
        TQuery q(&dtm.adocMain);
        q.setSQL(QStringLiteral("SELECT COUNT(*) AS n FROM TableType"));
        q.open();
        return int(q.asInteger(u"n"));
    }
    // A field of the stored style row of a table; invalid when there is no
    // row, null when the field is.
    QVariant storedStyle(int id, const QString &field)
    {
        TQuery q(&dtm.adocMain);
        q.setSQL(QStringLiteral("SELECT \"%1\" AS v FROM TableType WHERE IdTableType = ?1").arg(field));
        q.setParams({id});
        q.open();
        if (q.recordCount() == 0)
            return QVariant();
        return q.isNull(0) ? QVariant::fromValue(nullptr) : q.value(0);
    }

    QTemporaryDir m_dir;
    Tdtm dtm;
    TTablasMgr mgr;
};

// Remembers what long operations reported.
class RecordingStatus : public IStatusReport {
public:
    void SetStatusText(const QString &text) override { texts.append(text); }
    void SetProgress(int progress) override { progress_.append(progress); }
    void SetBusy(bool busy) override { this->busy = busy; }
    QStringList texts;
    QList<int> progress_;
    bool busy = false;
};
