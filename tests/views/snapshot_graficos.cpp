// Developer tool: renders the chart page of the sample plan offscreen in
// every group, in 3-D and in 2-D, with a few bar shapes, the "Vista 3D"
// dialog, a turned view and the "Exportar gráfico" dialog, and writes one
// PNG each. Usage:
// snapshot_graficos OUTDIR (run with QT_QPA_PLATFORM=offscreen).

#include "chart/tchart.h"
#include "programinfo.h"
#include "tfrmconfigchart.h"
#include "tfrmgraficos.h"
#include "viewtesting.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    UseProgramLocale();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    SamplePlan plan;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *bar = new QToolBar(&window);
    auto *frame = new TfrmGraficos(plan.dtm, plan.mgr, &window);
    bar->addActions(frame->Actions());
    layout->addWidget(bar);
    layout->addWidget(frame, 1);
    window.resize(1000, 640);
    window.show();
    // Processes pending events first, so the layout and repaint that follow the last change are
    // done; then grabs the whole window, toolbar included, as name.png in out.
    auto snap = [&](const QString &name) {
        QApplication::processEvents();
        window.grab().save(QDir(out).filePath(name + QStringLiteral(".png")));
    };
    for (const bool view3D : {true, false}) {
        const QString suffix = view3D ? QStringLiteral("-3d") : QStringLiteral("-2d");
        for (int group = 1; group <= 6; ++group) {
            frame->SelectGroup(group);
            // Visits every sixth tab, so a group with 13 tabs gives tabs 0, 6 and 12. std::max
            // makes one pass, with no tab selected, for a group that has no tabs.
            for (int tab = 0; tab < std::max(1, frame->TabControl()->count()); tab += 6) {
                if (frame->TabControl()->count() > 0)
                    frame->TabControl()->setCurrentIndex(tab);
                // actView3D is checkable and trigger toggles it, so it is triggered only when its
                // state differs from the view this pass draws.
                if (frame->actView3D->isChecked() != view3D)
                    frame->actView3D->trigger();
                snap(QStringLiteral("grupo%1-%2%3").arg(group).arg(tab).arg(suffix));
            }
        }
        frame->SelectGroup(5);
        for (QAction *shape : {frame->actPiramide, frame->actCilindro, frame->actFlecha, frame->actGradiente}) {
            shape->trigger();
            snap(QStringLiteral("forma-%1%2").arg(shape->objectName(), suffix));
        }
        // Back to plain bars, so the next pass and the turned view start from the rectangle shape.
        frame->actRectangulo->trigger();
    }
    frame->SelectGroup(2);
    // The last pass drew in 2-D, so this trigger turns 3-D back on for the turned view.
    frame->actView3D->trigger();
    frame->Chart().Orthogonal = false;
    frame->Chart().Rotation = 335;
    frame->Chart().Elevation = 345;
    frame->Chart().Perspective = 35;
    frame->UpdateChartActions();
    snap(QStringLiteral("girado"));
    TfrmConfigChart dialog(frame->Chart());
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(QDir(out).filePath(QStringLiteral("vista3d.png")));
    dialog.hide();
    // The export dialog as it opens.
    QTimer::singleShot(0, [&] {
        QWidget *save = QApplication::activeModalWidget();
        if (!save)
            return;
        save->resize(760, 460);
        QApplication::processEvents();
        save->grab().save(QDir(out).filePath(QStringLiteral("exportar.png")));
        qobject_cast<QDialog *>(save)->reject();
    });
    frame->actExport->trigger();
    return 0;
}
