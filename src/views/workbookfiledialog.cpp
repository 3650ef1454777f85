/*
 * Shows Qt's non-native save dialog for an .xlsx workbook, opened in the proposed path's folder
 * with its file name preselected, and builds that proposed path in the documents folder from a
 * plan name.
 */
#include "workbookfiledialog.h"

#include "programinfo.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

QString QtWorkbookFileDialog::saveWorkbookFileName(const QString &proposedPath)
{
    QFileDialog dialog(m_parent, QStringLiteral("Exportar tablas a Excel"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Libro de Excel (*.xlsx)"));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    const QFileInfo proposed(proposedPath);
    dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
    // Cancelling, or accepting with no file chosen, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString ProposedWorkbookPath(const QString &planName)
{
    static const QRegularExpression refused(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    // Slashes, backslashes, colons, wildcards, quotes, angle brackets, pipes and control
    // characters are removed, then whitespace runs collapse to one space and the ends are trimmed.
    QString name = QString(planName).remove(refused).simplified();
    // "Pan S.L." gives "Tablas Pan S.L.xlsx", not two dots before the extension.
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    const QString file = name.isEmpty() ? QStringLiteral("Tablas.xlsx") : QStringLiteral("Tablas ") + name + QStringLiteral(".xlsx");
    return QDir(DocumentsFolder()).filePath(file);
}
