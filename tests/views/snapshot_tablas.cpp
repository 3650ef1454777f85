// Developer tool: renders the table page of the sample plan offscreen and
// writes one PNG per shown table, so that the page can be looked at without
// the main window. Usage: snapshot_tablas OUTDIR (run with
// QT_QPA_PLATFORM=offscreen).

#include "programinfo.h"
#include "tfrmconfigtable.h"
#include "tfrmtablas.h"
#include "viewtesting.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QTabBar>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    UseProgramLocale();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    SamplePlan plan;
    TfrmTablas frame(plan.dtm, plan.mgr);
    frame.SetDesignsFile(QDir(TestSupport::dataBuildDir()).filePath(QStringLiteral("DiseñoTabla.xml")));
    frame.resize(1100, 650);
    frame.show();
    auto snap = [&](const QString &name) {
        QApplication::processEvents();
        frame.grab().save(QDir(out).filePath(name + QStringLiteral(".png")));
    };
    frame.ShowGroup(1);
    snap(QStringLiteral("ventas-unidades-1"));
    frame.TabControl()->setCurrentIndex(1);
    snap(QStringLiteral("ventas-importes-1"));
    frame.TabControl()->setCurrentIndex(11);
    snap(QStringLiteral("ventas-importes-anual"));
    frame.SetBorders(true);
    frame.SetAutoWidth(true);
    snap(QStringLiteral("ventas-importes-anual-bordes-auto"));
    {
        TfrmConfigTable dialog(frame);
        dialog.show();
        dialog.ChooseDesign(2);
        QApplication::processEvents();
        dialog.grab().save(QDir(out).filePath(QStringLiteral("dialogo.png")));
        snap(QStringLiteral("ventas-importes-anual-diseno"));
        dialog.reject();
    }
    snap(QStringLiteral("ventas-importes-anual-cancelado"));
    frame.TabControl()->setCurrentIndex(0);
    // The lender's analysis group, every tab, each also added to a workbook.
    frame.SetExportFile(QDir(out).filePath(QStringLiteral("analisis.xlsx")));
    frame.OpenDocument = [](const QString &) { return true; };
    frame.ShowGroup(9);
    const QStringList analysis{QStringLiteral("analisis-umbral"), QStringLiteral("analisis-prestamos"),
                               QStringLiteral("analisis-capacidad"), QStringLiteral("analisis-rentabilidad")};
    for (int i = 0; i < analysis.size(); ++i) {
        frame.TabControl()->setCurrentIndex(i);
        snap(analysis[i]);
        frame.ExportTable();
    }
    frame.ShowGroup(1);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(out).filePath(QStringLiteral("impresion.pdf")));
    frame.PrintTo(printer);
    return 0;
}
