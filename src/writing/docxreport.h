#pragma once
// The plan report as a Word document: the assembled report document (the
// one the preview, the PDF and the RTF show) written by WriteDocx on the
// report's paper and margins, with its contents as a table-of-contents
// field, the report's page header and footer (none on the cover) and the
// plan's title, author and subject as document properties.

#include <QString>

class TReport;

// Writes the report of the last build to path. Throws EReportError "No se
// puede escribir el archivo <path>" when the file cannot be written; the
// file is then left as it was.
void WriteReportDocx(TReport &report, const QString &path);
