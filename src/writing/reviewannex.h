#pragma once
// The report's annex "Anexo: revisión del plan": the plan check's findings
// (planreview.h) at the end of the chapters, when the plan's properties ask
// for it (PlanSettings::kReportReviewAnnex, off by default).

#include "planreview.h"

class QTextBlockFormat;
class QTextCharFormat;
class QTextCursor;
class SqliteDatabase;
class TTablasMgr;

namespace ReviewAnnex {

// True when the plan asks for the annex.
bool Wanted(SqliteDatabase &db);

// Inserts at the cursor, on a new page, the heading "Anexo: revisión del
// plan" (heading), the summary line and a table with the severity and the
// message of each finding (text), in blocks of paragraph; "No hay
// observaciones." instead of the table when the check found nothing.
void Insert(QTextCursor &cursor, const QList<PlanReview::Finding> &findings, const QTextCharFormat &heading,
            const QTextCharFormat &text, const QTextBlockFormat &paragraph);

// The report's hook: when the plan asks for the annex and the tables are
// generated, runs the check on mgr and db and inserts the annex; nothing
// otherwise. Gives true when it inserted the annex. Throws what the check
// throws when the plan cannot be read.
bool AppendIfWanted(QTextCursor &cursor, const TTablasMgr &mgr, SqliteDatabase &db, const QTextCharFormat &heading,
                    const QTextCharFormat &text, const QTextBlockFormat &paragraph);

} // namespace ReviewAnnex
