#pragma once
// The chapters of a plan as the plan check reads them (planreview.h): the
// title, the plain text of the stored body, and the financial tables the body
// embeds with the cells they showed when the chapter was stored (table
// snapshots and real tables named "Tabla" + Id; charts are left out).
//
// Reads the plan only. A body that cannot be decoded counts as a chapter
// without text and without tables. Throws EDatabaseError when the chapters
// cannot be read. Decoding needs a QGuiApplication (fonts of the pictures).

#include "planreview.h"

class SqliteDatabase;

namespace ReviewChapters {

// Every chapter in outline order.
QList<PlanReview::Chapter> Read(SqliteDatabase &db);

// The chapter of one stored body.
PlanReview::Chapter FromBody(qint64 id, const QString &title, const QByteArray &body);

} // namespace ReviewChapters
