#pragma once
// The plan file dialogs on screen: Qt's own file dialog (translated with the
// program's Spanish Qt translations), filter "Orvalia (*.orv)", default
// extension "orv"; the save dialog asks before overwriting a file.

#include "tfrmfile.h"

#include <QFileDialog>
#include <memory>

class QWidget;

class QtPlanFileDialogs : public IPlanFileDialogs {
public:
    // parent: the window the dialogs are modal to (may be null).
    explicit QtPlanFileDialogs(QWidget *parent = nullptr) : m_parent(parent) {}

    QString openPlanFileName(const QString &startFolder) override;
    QString savePlanFileName(const QString &suggestedPath) override;

    enum class Mode { Open, Save };
    // The dialog the two functions run, ready to exec(). Open: an existing
    // file, starting in path (a folder). Save: any file name, proposing path
    // (a file), confirming before overwriting.
    static std::unique_ptr<QFileDialog> buildDialog(Mode mode, const QString &path,
                                                    QWidget *parent = nullptr);
    // A filter "description|pattern|description|pattern…" as Qt's name
    // filters: "Orvalia|*.orv" gives "Orvalia (*.orv)". Several patterns of
    // one entry are separated by ";" and become blank-separated.
    static QStringList qtNameFilters(const QString &filter);
    // Where the save dialog starts for a proposed path: the path itself, or
    // the same file name in the user's documents folder when the path lies
    // in the program's working folder (a plan never saved), in a folder the
    // user cannot write to, or is empty (then the folder alone).
    static QString saveStartPath(const QString &suggestedPath);

private:
    QWidget *m_parent;
};
