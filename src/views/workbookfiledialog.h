#pragma once
// Where the first table export of a session goes: the save dialog behind a
// small interface, so that the table page runs without a display in tests.
//
// IWorkbookFileDialog asks for the workbook's path, proposing one; an empty
// answer means the user cancelled. QtWorkbookFileDialog is Qt's own save
// dialog (translated with the program's Spanish Qt translations), filter
// "Libro de Excel (*.xlsx)", default extension "xlsx", asking before it
// replaces a file.

#include <QString>

class QWidget;

class IWorkbookFileDialog {
public:
    virtual ~IWorkbookFileDialog() = default;
    virtual QString saveWorkbookFileName(const QString &proposedPath) = 0;
};

class QtWorkbookFileDialog : public IWorkbookFileDialog {
public:
    // parent: the window the dialog is modal to (may be null).
    explicit QtWorkbookFileDialog(QWidget *parent = nullptr) : m_parent(parent) {}
    QString saveWorkbookFileName(const QString &proposedPath) override;

private:
    QWidget *m_parent;
};

// The workbook proposed for a plan: "Tablas <name>.xlsx" in the user's
// documents folder, where name is the plan's (company) name with the
// characters a file name cannot hold left out; "Tablas.xlsx" without one.
QString ProposedWorkbookPath(const QString &planName);
