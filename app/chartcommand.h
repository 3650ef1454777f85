#pragma once
// The --export-chart mode of orvalia: the chart of one financial table of a
// plan written to a picture file, with the plan's stored chart style, and no
// window.

#include <QByteArray>
#include <QString>

class QIODevice;

namespace ChartCommand {

// Opens the plan file at planPath (DumpCommand::WorkingPlan), generates its
// tables and writes the chart of the table whose Id is id to outPath, in the
// format of its extension (.png, .svg, .pdf, .bmp), 500 × 300. Messages for
// the user go to err in Spanish, starting with "Error: ". Returns 0 when the
// file was written; 1 when id is no number or names no table of the
// catalogue, when that table has no chart, when the plan cannot be opened,
// or when the file cannot be written (unknown extension, unwritable path).
// The plan file is never written; the working database is gone when it
// returns.
int run(const QString &id, const QString &outPath, const QString &planPath, const QByteArray &password,
        QIODevice &err);

} // namespace ChartCommand
