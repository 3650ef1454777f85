/*
 * Writes the plan check's findings into a report document as an annex. Wanted reads the plan's
 * setting, and Insert lays out a heading, a summary line and a two-column table at a cursor.
 * AppendIfWanted runs the check and calls Insert only when both the setting and generated tables
 * allow it. Insert leaves the cursor after what it wrote, so the caller can keep adding text.
 */
#include "reviewannex.h"

#include "plansettings.h"
#include "reviewchapters.h"
#include "ttablasmgr.h"

#include <QTextCursor>
#include <QTextTable>

namespace ReviewAnnex {

bool Wanted(SqliteDatabase &db)
{
    return PlanSettings::flag(db, QString::fromLatin1(PlanSettings::kReportReviewAnnex));
}

void Insert(QTextCursor &cursor, const QList<PlanReview::Finding> &findings, const QTextCharFormat &heading,
            const QTextCharFormat &text, const QTextBlockFormat &paragraph)
{
    QTextBlockFormat first = paragraph;
    // Only the heading block carries the page break; the blocks after it use the plain paragraph
    // format, so the break is not repeated.
    first.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertBlock(first, heading);
    cursor.insertText(QStringLiteral("Anexo: revisión del plan"), heading);
    // Two blocks in a row: the first closes the heading, the second leaves one empty paragraph
    // between the heading and the summary or the "no findings" line.
    cursor.insertBlock(paragraph, text);
    cursor.insertBlock(paragraph, text);
    if (findings.isEmpty()) {
        cursor.insertText(QStringLiteral("No hay observaciones."), text);
        return;
    }
    // Drops as many leading characters as "Revisión: " has, so the summary reads as a sentence of
    // its own, and ends it with a full stop.
    cursor.insertText(PlanReview::Summary(findings).mid(QStringLiteral("Revisión: ").size()) + u'.', text);
    cursor.insertBlock(paragraph, text);

    QTextTableFormat format;
    format.setHeaderRowCount(1);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setBorder(0.5);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 12),
                                      QTextLength(QTextLength::PercentageLength, 88)});
    // One header row plus one row per finding; the 12/88 percent widths give the message column
    // most of the page.
    QTextTable *table = cursor.insertTable(int(findings.size()) + 1, 2, format);
    QTextCharFormat bold = text;
    bold.setFontWeight(QFont::Bold);
    const auto put = [table](int row, int col, const QString &value, const QTextCharFormat &chars) {
        table->cellAt(row, col).firstCursorPosition().insertText(value, chars);
    };
    put(0, 0, QStringLiteral("Gravedad"), bold);
    put(0, 1, QStringLiteral("Observación"), bold);
    for (int i = 0; i < findings.size(); ++i) {
        put(i + 1, 0, PlanReview::SeverityName(findings.at(i).severity), text);
        put(i + 1, 1, findings.at(i).message, text);
    }
    // Moves the cursor out of the last cell to the block after the table, so text inserted next
    // lands below the table, not inside it.
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

bool AppendIfWanted(QTextCursor &cursor, const TTablasMgr &mgr, SqliteDatabase &db, const QTextCharFormat &heading,
                    const QTextCharFormat &text, const QTextBlockFormat &paragraph)
{
    // The setting is read first, so the check never runs when the annex is off or the tables are
    // not generated.
    if (!Wanted(db) || !mgr.Generated())
        return false;
    Insert(cursor, PlanReview::Review(mgr, db, ReviewChapters::Read(db)), heading, text, paragraph);
    return true;
}

} // namespace ReviewAnnex
