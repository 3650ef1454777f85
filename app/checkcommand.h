#pragma once
// The --check mode of orvalia: the plan check ("Revisión del plan",
// planreview.h) of a plan file without a window, as text or as JSON.

#include <QByteArray>
#include <QString>

class QIODevice;

namespace CheckCommand {

enum class Format { Text, Json };

// Opens the plan file at planPath as --dump-tables does (a working copy; the
// file itself is never written), generates its tables, reads its chapters
// and writes the findings to out: one line per finding (severity, code and
// message separated by tabs) or one JSON document (PlanReview::ToJson).
// Returns 0 when the plan was read, whatever was found; tables that could
// not be generated are named on err, and their findings are missing.
// Returns 1, with "Error: <message>" on err and nothing on out, when the
// plan cannot be read or the output cannot be written. Needs a
// QGuiApplication.
int run(const QString &planPath, const QByteArray &password, Format format, QIODevice &out, QIODevice &err);

} // namespace CheckCommand
