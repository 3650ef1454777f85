#pragma once
// The plan file dialogs on screen: Qt's own file dialog (translated with the
// program's Spanish Qt translations), filter "Orvalia (*.orv)", default
// extension "orv"; the save dialog asks before overwriting a file.

#include "tfrmfile.h"

#include <QFileDialog>
#include <functional>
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
    // user cannot write to, or is empty (then proposedName there, or the
    // folder alone when proposedName is empty).
    static QString saveStartPath(const QString &suggestedPath,
                                 const QString &proposedName = QString());
    // A name usable as a file name, from a company's or a table's: the
    // characters no file name may hold become blanks, blanks are joined, and
    // no dot or blank is left at the end (so that "Pan S.L." + ".orv" does
    // not give two dots). Empty when nothing is left.
    static QString SafeFileName(const QString &name);

    // The name of the company of the open plan, proposed (as
    // "<empresa>.orv") when a plan that has none is saved.
    std::function<QString()> CompanyName;

private:
    QWidget *m_parent;
};
