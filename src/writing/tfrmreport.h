#pragma once
// TfrmReport: the plan report's preview window, and the report's commands
// (show, print, export to RTF, export to a Word document, create a PDF).
//
// Lives for one command of the main window: created, built (TReport), shown
// or printed, then freed. Its caption is the program's title + " - Vista
// preliminar"; it takes the main window's place and size, kept inside the
// screen's free area (TPrintPreview::PlaceOver).

#include "printpreview.h"
#include "reportdocument.h"

#include <functional>
#include <memory>

class IStatusReport;
class QFileDialog;
class TTablasMgr;
class Tdtm;

class TfrmReport : public TPrintPreview {
    Q_OBJECT
public:
    // mainStatus: the main window's status bar (status text, progress, busy
    // cursor); not owned. applicationTitle: the program's title.
    TfrmReport(Tdtm &dtm, TTablasMgr &tables, IStatusReport *mainStatus, const QString &applicationTitle,
               QWidget *mainWindow = nullptr);
    ~TfrmReport() override;

    // Replaces the step that refreshes embedded objects (see TReport).
    void SetRefreshObjects(TRefreshObjects refresh) { m_report.SetRefreshObjects(std::move(refresh)); }

    // Builds the report for the printer's paper and orientation.
    void Build();
    // Builds, then shows the window modally (unless already visible).
    void ShowPreview();
    // Builds, then runs the print dialog without showing the window.
    void PrintWithoutPreview();
    // "Imprimir": the print dialog; a confirmed print closes the window.
    void PrintCommand();
    // "Exportar": asks for an RTF file, writes the report, opens the file.
    void ExportCommand();
    // "Exportar a Word (.docx)": asks for a .docx file, writes the report
    // as a Word document (docxreport.h), opens the file.
    void ExportDocxCommand();
    // "Crear PDF": asks for a PDF file and writes the report to it.
    void CreatePdfCommand();

    TReport &Report() { return m_report; }

    // Extra commands of this window.
    QAction *ExportAction() const { return m_export; }
    QAction *DocxAction() const { return m_docx; }
    QAction *PdfAction() const { return m_pdf; }

    // The file an export proposes: "<empresa>.<suffix>" in the user's
    // documents folder, the company's name made safe as a file name
    // ("Informe.<suffix>" when nothing is left of it).
    static QString ProposedPath(const QString &company, const QString &suffix);
    // The save dialog of an export (filter, default suffix), proposing
    // ProposedPath for the plan's company.
    std::unique_ptr<QFileDialog> SaveDialog(const QString &filter, const QString &suffix);

    // Replace the save dialog and the opening of the exported file (tests):
    // the dialog gets the filter and default suffix, gives the chosen path
    // or empty for cancel.
    static std::function<QString(const QString &filter, const QString &suffix)> SaveDialogHook;
    static std::function<bool(const QString &path)> OpenFileHook;

protected:
    void ShowState(const QString &text) override;
    void ShowPrintProgress(int page, int count) override;
    void PrinterChanged() override;
    void showEvent(QShowEvent *event) override;

private:
    QString askSaveFile(const QString &filter, const QString &suffix);

    TReport m_report;
    IStatusReport *m_mainStatus;
    QString m_applicationTitle;
    QAction *m_export = nullptr;
    QAction *m_docx = nullptr;
    QAction *m_pdf = nullptr;
};
