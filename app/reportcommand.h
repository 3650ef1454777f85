#pragma once
// The modes of orvalia that write the plan report without a window:
//   orvalia --export-pdf OUT PLAN   the report of PLAN as PDF
//   orvalia --export-rtf OUT PLAN   the same report as RTF
//   orvalia --export-docx OUT PLAN  the same report as a Word document
// The financial tables are generated first, so every embedded table and
// chart shows the plan's current figures.

#include <QByteArray>
#include <QString>

class QIODevice;

namespace ReportCommand {

enum class Format { Pdf, Rtf, Docx };

// Opens the plan file at planPath (as --dump-tables does), generates its
// tables, builds the report on A4 portrait paper and writes it to outPath.
// Returns 0 on success; 1 with "Error: <message>" in Spanish on err when the
// plan cannot be opened or read, or the output cannot be written. The
// working database is gone when it returns. Needs a QGuiApplication.
int run(Format format, const QString &outPath, const QString &planPath, const QByteArray &password,
        QIODevice &err);

} // namespace ReportCommand
