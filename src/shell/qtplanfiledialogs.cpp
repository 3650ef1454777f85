/*
 * Runs the plan open and save dialogs. buildDialog sets up Qt's file dialog with the shared filter
 * and default extension, and qtNameFilters converts that filter text. savePlanFileName first picks
 * a start path through saveStartPath and SafeFileName. Both dialog functions return an empty
 * string when the dialog is cancelled or no file is selected.
 */
#include "qtplanfiledialogs.h"

#include "programinfo.h"
#include "workingfolder.h"

#include <QDir>
#include <QFileInfo>

std::unique_ptr<QFileDialog> QtPlanFileDialogs::buildDialog(Mode mode, const QString &path,
                                                            QWidget *parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Qt's own dialog: the platform's one may ignore the default extension
    // and the overwrite question.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setNameFilters(qtNameFilters(QString::fromLatin1(IPlanFileDialogs::kFilter)));
    dialog->setDefaultSuffix(QString::fromLatin1(IPlanFileDialogs::kDefaultExtension));
    if (mode == Mode::Open) {
        dialog->setWindowTitle(QStringLiteral("Abrir plan de negocio"));
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        // An empty path leaves the dialog's start folder as Qt chooses it.
        if (!path.isEmpty())
            dialog->setDirectory(path);
    } else {
        dialog->setWindowTitle(QStringLiteral("Guardar plan de negocio como"));
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
        // When saving, a folder path only sets the folder. A file path sets its folder and
        // proposes its file name.
        if (!path.isEmpty() && QFileInfo(path).isDir()) {
            dialog->setDirectory(path);
        } else if (!path.isEmpty()) {
            const QFileInfo info(path);
            dialog->setDirectory(info.absolutePath());
            dialog->selectFile(info.fileName());
        }
    }
    return dialog;
}

QStringList QtPlanFileDialogs::qtNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are read as description and pattern pairs, and an unpaired last part is ignored. For
    // example, "A|*.a; *.b|B|*.c" gives "A (*.a *.b)" and "B (*.c)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns)
            pattern = pattern.trimmed();
        filters.append(parts.at(i).trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                       + QLatin1Char(')'));
    }
    return filters;
}

QString QtPlanFileDialogs::openPlanFileName(const QString &startFolder)
{
    const auto dialog = buildDialog(Mode::Open, startFolder, m_parent);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

QString QtPlanFileDialogs::SafeFileName(const QString &name)
{
    QString safe;
    for (QChar c : name)
        safe += c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c) ? QChar(u' ') : c;
    safe = safe.simplified();
    // For example, "Pan S.L. " loses its last blank and then its last dot, giving "Pan S.L".
    while (!safe.isEmpty() && (safe.back() == u'.' || safe.back() == u' '))
        safe.chop(1);
    return safe;
}

QString QtPlanFileDialogs::saveStartPath(const QString &suggestedPath, const QString &proposedName)
{
    // With no path, the start path is the safe company name plus ".orv" in the documents folder,
    // or the documents folder alone when no name is left.
    if (suggestedPath.isEmpty()) {
        const QString name = SafeFileName(proposedName);
        return name.isEmpty() ? DocumentsFolder()
                              : QDir(DocumentsFolder()).filePath(name + QStringLiteral(".orv"));
    }
    const QFileInfo suggested(suggestedPath);
    const QString name = suggestedPath.isEmpty() ? QString() : suggested.fileName();
    const QString folder = suggested.absolutePath();
    // A plan that was never saved lives in the program's private working
    // folder; a plan opened from a folder the user cannot write to (the
    // sample) cannot be saved there either.
    const QString working = QFileInfo(WorkingFolder::path()).absolutePath();
    // Comparing with working + '/' keeps a sibling folder whose name merely begins with the
    // working folder's name from counting as inside it.
    const bool inWorking = folder == working || folder.startsWith(working + u'/');
    if (suggestedPath.isEmpty() || inWorking || !QFileInfo(folder).isWritable())
        return name.isEmpty() ? DocumentsFolder() : QDir(DocumentsFolder()).filePath(name);
    return suggestedPath;
}

QString QtPlanFileDialogs::savePlanFileName(const QString &suggestedPath)
{
    // When CompanyName is not set, no name is proposed.
    const auto dialog = buildDialog(
        Mode::Save, saveStartPath(suggestedPath, CompanyName ? CompanyName() : QString()), m_parent);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}
