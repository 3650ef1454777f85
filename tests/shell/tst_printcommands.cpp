// The main window's printing commands: "Imprimir datos" only while the data
// area is shown, and "&Imprimir" building the report from the open plan and
// sending it to the printer.

#include "programwindow.h"

#include "contexthelp.h"
#include "printpreview.h"
#include "testsupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// Each case builds its own ProgramWindow and looks its actions up by object name.
class TestPrintCommands : public QObject {
    Q_OBJECT

private slots:
    void printDataOnlyOnTheDataArea();
    void printSendsTheReport();
};

void TestPrintCommands::printDataOnlyOnTheDataArea()
{
    ProgramWindow p;
    // Command states change only when UpdateCommandStates runs, as at idle time, so it is called
    // after every page change before an action is checked. With no plan open, Imprimir datos
    // starts disabled.
    p.window->UpdateCommandStates();
    QVERIFY(!p.act("actImprimirDatos")->isEnabled());
    p.window->OpenPlanCommand(p.samplePlan());
    p.window->SelectPage(ContextHelp::Datos, 1);
    p.window->UpdateCommandStates();
    QVERIFY(p.act("actImprimirDatos")->isEnabled());
    p.window->SelectPage(ContextHelp::Tablas, 0);
    p.window->UpdateCommandStates();
    QVERIFY(!p.act("actImprimirDatos")->isEnabled());
    p.window->SelectPage(ContextHelp::Datos, 0);
    p.window->UpdateCommandStates();
    QVERIFY(p.act("actImprimirDatos")->isEnabled());
}

void TestPrintCommands::printSendsTheReport()
{
    ORV_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
    ProgramWindow p;
    p.window->OpenPlanCommand(p.samplePlan());
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("informe.pdf"));
    int offered = 0;
    // Replaces the print dialog. It records the page count it is offered and points the printer at
    // a PDF in the temporary folder, so the whole report is written once with no real printer.
    TPrintPreview::PrintDialogHook = [&](QPrinter &printer, int pages) {
        offered = pages;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPrintRange(QPrinter::AllPages);
        printer.setCopyCount(1);
        return true;
    };
    p.act("actImprimir")->trigger();
    // Cleared at once, as the hook captures this test's locals by reference.
    TPrintPreview::PrintDialogHook = nullptr;
    QVERIFY(offered > 10);
    QCOMPARE(p.window->statusText(), QStringLiteral("Informe enviado a la impresora"));
    QCOMPARE(p.window->progress(), 0);
    QVERIFY(p.act("actImprimir")->isEnabled());
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished(60000);
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // Takes the count from the Pages: line that pdfinfo prints and requires it to match the offer,
    // e.g. an offer of 24 pages needs Pages: 24.
    QCOMPARE(text.section(QStringLiteral("Pages:"), 1).section(u'\n', 0, 0).trimmed().toInt(), offered);
}

QTEST_MAIN(TestPrintCommands)
#include "tst_printcommands.moc"
