// The chart page on the sample plan: the style row created on first display,
// the commands and what they store, the actions' states, the background
// picture, the 3-D view dialog, and export (the file name and file types
// offered), copy and print.

#include "chart/chartexport.h"
#include "chart/chartstyle.h"
#include "chart/tchart.h"
#include "chart/tchartview.h"
#include "messages.h"
#include "programinfo.h"
#include "tfrmconfigchart.h"
#include "tfrmgraficos.h"
#include "viewtesting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSlider>
#include <QTabBar>
#include <QTimer>

namespace {

// A field of the stored ChartType row of a table; invalid without a row.
QVariant storedChart(SamplePlan &plan, int id, const QString &field)
{
    // The field name is put into the SQL inside double quotes, so names such as 3D work; the table
    // id is bound as parameter ?1.
    TQuery q(&plan.dtm.adocMain);
    q.setSQL(QStringLiteral("SELECT \"%1\" AS v FROM ChartType WHERE IdChartType = ?1").arg(field));
    q.setParams({id});
    q.open();
    // A missing row gives an invalid QVariant and a NULL field a std::nullptr_t value, so callers
    // can tell the two apart.
    if (q.recordCount() == 0)
        return QVariant();
    // Column 0 is the single selected field, aliased v.
    return q.isNull(0) ? QVariant::fromValue(nullptr) : q.value(0);
}

// Number of ChartType rows; a row is written for each chart as it is first shown.
int storedRows(SamplePlan &plan)
{
    TQuery q(&plan.dtm.adocMain);
    q.setSQL(QStringLiteral("SELECT COUNT(*) AS n FROM ChartType"));
    q.open();
    // Column n holds the count selected above.
    return int(q.asInteger(u"n"));
}

QString writePicture(const QTemporaryDir &dir, const QString &name, QSize size)
{
    // A plain picture of one colour; QImage::save picks the file format from the extension of
    // name.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 220, 240));
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

} // namespace

class TestTfrmGraficos : public QObject {
    Q_OBJECT
private slots:
    void groupsAndTabs();
    void firstDisplayCreatesStyleRow();
    void singleSeriesHasNoLegend();
    void withoutDataEverythingDisabled();
    void linesDisableShapeAndArrangement();
    void legendGoesRound();
    void shapeArrangementViewAndGridAreStored();
    void backgroundPicture();
    void unreadablePictureIsRefused();
    void backgroundDisabledWhileTurned();
    void viewDialogUntouchedWritesNothing();
    void viewDialogChangeIsStored();
    void exportCopyAndPrint();
    void exportProposesCompanyAndChartTitle_data();
    void exportProposesCompanyAndChartTitle();
    void exportDialogOffersPlainFileTypes();
};

void TestTfrmGraficos::groupsAndTabs()
{
    SamplePlan plan;
    TfrmGraficos frame(plan.dtm, plan.mgr);
    QList<int> lines;
    frame.ShowQuickHelp = [&](int line) { lines.append(line); };
    frame.SelectGroup(3);
    QCOMPARE(frame.CurrentGroup(), 3);
    // Group 3 has 13 tabs and tab i shows catalogue position i, so tab 12 shows table 12.
    QCOMPARE(frame.HelpContext(), 5303);
    QCOMPARE(frame.TabControl()->count(), 13);
    QCOMPARE(frame.TabControl()->tabText(0), QStringLiteral("Unidades Año 1"));
    QCOMPARE(frame.TabControl()->tabText(9), QStringLiteral("Importes Año 5"));
    QCOMPARE(frame.TabControl()->tabText(12), QStringLiteral("Totales"));
    QCOMPARE(frame.CurrentTable(), 0);
    frame.TabControl()->setCurrentIndex(12);
    QCOMPARE(frame.CurrentTable(), 12);
    QCOMPARE(frame.Chart().Title, plan.mgr.Table(12)->Title);
    frame.SelectGroup(4);
    // Group 4 holds a single chart, so the tab bar is hidden and the current table is catalogue
    // position 20.
    QVERIFY(frame.TabControl()->isHidden());
    QCOMPARE(frame.CurrentTable(), 20);
    QCOMPARE(lines, (QList<int>{46, 47}));
}

void TestTfrmGraficos::firstDisplayCreatesStyleRow()
{
    SamplePlan plan;
    // No ChartType row exists before any chart is shown.
    QCOMPARE(storedRows(plan), 0);
    TfrmGraficos frame(plan.dtm, plan.mgr);
    frame.SelectGroup(2);
    // Group 2 first shows its tab 0, table 18; moving to tab 1 shows table 19, so rows exist for
    // both.
    frame.TabControl()->setCurrentIndex(1); // "Pasivo"
    const int id = plan.mgr.Table(19)->Id;
    QCOMPARE(frame.Chart().Title, QStringLiteral("Pasivo"));
    // These are the defaults written into a new row, later reflected in the checked actions.
    QCOMPARE(storedChart(plan, id, QStringLiteral("ChartType")).toInt(), 0);
    QCOMPARE(storedChart(plan, id, QStringLiteral("BarStyle")).toInt(), 2);
    QCOMPARE(storedChart(plan, id, QStringLiteral("BarType")).toInt(), 0);
    QCOMPARE(storedChart(plan, id, QStringLiteral("3D")).toInt(), 1);
    QCOMPARE(storedChart(plan, id, QStringLiteral("Orthogonal")).toInt(), 1);
    QCOMPARE(storedChart(plan, id, QStringLiteral("Legend")).toInt(), 3);
    QCOMPARE(storedChart(plan, id, QStringLiteral("Grid")).toInt(), 1);
    QCOMPARE(storedChart(plan, id, QStringLiteral("Perspective")).toInt(), 15);
    // Rows for the two charts shown; showing them is no change of the plan.
    QCOMPARE(storedRows(plan), 2);
    // Writing the default rows leaves the plan unmodified.
    QVERIFY(!plan.dtm.PlanModified());
    QVERIFY(frame.actBarras->isChecked());
    QVERIFY(frame.actStacked->isChecked());
    QVERIFY(frame.actView3D->isChecked());
    QVERIFY(frame.actLineasDiv->isChecked());
    QVERIFY(frame.actLeyenda->isEnabled());
    QVERIFY(!frame.actBitmap->isChecked());
}

void TestTfrmGraficos::singleSeriesHasNoLegend()
{
    SamplePlan plan;
    TfrmGraficos frame(plan.dtm, plan.mgr);
    // The chart of group 6 has one series: the legend is hidden and its action disabled, while the
    // bar actions stay enabled.
    frame.SelectGroup(6);
    QCOMPARE(frame.Chart().Series.size(), 1);
    QVERIFY(!frame.Chart().LegendVisible);
    QVERIFY(!frame.actLeyenda->isEnabled());
    QVERIFY(frame.actBarras->isEnabled());
}

void TestTfrmGraficos::withoutDataEverythingDisabled()
{
    // No plan open: the catalogue holds no table to chart.
    Tdtm dtm;
    TTablasMgr mgr;
    TfrmGraficos frame(dtm, mgr);
    frame.SelectGroup(2);
    QVERIFY(!frame.Chart().HasSeries());
    QCOMPARE(frame.Chart().Title, QStringLiteral("Sin datos"));
    // Every action must be disabled; separators pass the check whatever their state.
    for (QAction *a : frame.Actions())
        QVERIFY2(!a->isEnabled() || a->isSeparator(), qPrintable(a->objectName()));
    // A chart is drawn again once there is one.
    SamplePlan plan;
    TfrmGraficos shown(plan.dtm, plan.mgr);
    shown.SelectGroup(2);
    QCOMPARE(shown.Chart().Title, QStringLiteral("Activo"));
    QVERIFY(shown.actCopy->isEnabled());
}

void TestTfrmGraficos::linesDisableShapeAndArrangement()
{
    SamplePlan plan;
    TfrmGraficos frame(plan.dtm, plan.mgr);
    frame.SelectGroup(2);
    const int id = plan.mgr.Table(18)->Id;
    // Switching to lines stores ChartType 1 and marks the plan modified, while the stored bar
    // settings are left alone.
    frame.actLineas->trigger();
    QCOMPARE(storedChart(plan, id, QStringLiteral("ChartType")).toInt(), 1);
    // The bar settings stay as stored.
    QCOMPARE(storedChart(plan, id, QStringLiteral("BarStyle")).toInt(), 2);
    QVERIFY(plan.dtm.PlanModified());
    QVERIFY(frame.actLineas->isChecked() && !frame.actBarras->isChecked());
    // Shape and arrangement actions only apply to bars, so all of them are disabled while lines
    // are shown.
    for (QAction *a : {frame.actRectangulo, frame.actPiramide, frame.actCilindro, frame.actFlecha,
                       frame.actGradiente, frame.actNone, frame.actSide, frame.actStacked})
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    // Back to bars, shape and arrangement are enabled again, and the arrangement check comes from
    // the stored BarStyle.
    frame.actBarras->trigger();
    QCOMPARE(storedChart(plan, id, QStringLiteral("ChartType")).toInt(), 0);
    for (QAction *a : {frame.actRectangulo, frame.actStacked})
        QVERIFY(a->isEnabled());
    QVERIFY(frame.actStacked->isChecked());
    // Shown again from the stored row.
    frame.actBarrasHor->trigger();
    // Refresh rebuilds the chart from the stored row, so the series kind shows the horizontal bars
    // were stored, as ChartType 4.
    frame.Refresh();
    QCOMPARE(frame.Chart().Series.first().Kind, TSeriesKind::HorizontalBars);
    QCOMPARE(storedChart(plan, id, QStringLiteral("ChartType")).toInt(), 4);
}

void TestTfrmGraficos::legendGoesRound()
{
    SamplePlan plan;
    TfrmGraficos frame(plan.dtm, plan.mgr);
    frame.SelectGroup(2);
    const int id = plan.mgr.Table(18)->Id;
    QList<int> stored;
    // Starting from the default stored value 3, each trigger moves the legend on; after four it is
    // back to 3 and to Bottom.
    for (int i = 0; i < 4; ++i) {
        frame.actLeyenda->trigger();
        stored.append(storedChart(plan, id, QStringLiteral("Legend")).toInt());
    }
    // bottom -> left -> top -> right -> bottom
    QCOMPARE(stored, (QList<int>{0, 2, 1, 3}));
    QCOMPARE(frame.Chart().Legend, TLegendPosition::Bottom);
}

void TestTfrmGraficos::shapeArrangementViewAndGridAreStored()
{
    SamplePlan plan;
    TfrmGraficos frame(plan.dtm, plan.mgr);
    frame.SelectGroup(5);
    const int id = plan.mgr.Table(21)->Id;
    // Cylinder stores BarType 3 and Side stores BarStyle 1; turning the 3-D view off also disables
    // the 3-D options action.
    frame.actCilindro->trigger();
    frame.actSide->trigger();
    frame.actView3D->trigger(); // off
    frame.actLineasDiv->trigger(); // off
    QCOMPARE(storedChart(plan, id, QStringLiteral("BarType")).toInt(), 3);
    QCOMPARE(storedChart(plan, id, QStringLiteral("BarStyle")).toInt(), 1);
    QCOMPARE(storedChart(plan, id, QStringLiteral("3D")).toInt(), 0);
    QCOMPARE(storedChart(plan, id, QStringLiteral("Grid")).toInt(), 0);
    QVERIFY(!frame.act3DOptions->isEnabled());
    // After Refresh the chart is read back from the row: the first series has the shape and the
    // last the arrangement, so every series got them.
    frame.Refresh();
    const TChart &chart = frame.Chart();
    QCOMPARE(chart.Series.first().Shape, TBarShape::Cylinder);
    QCOMPARE(chart.Series.last().Arrangement, TBarArrangement::Side);
    QVERIFY(!chart.View3D && !chart.Grid);
    QVERIFY(frame.actCilindro->isChecked() && frame.actSide->isChecked());
}

void TestTfrmGraficos::backgroundPicture()
{
    SamplePlan plan;
    QTemporaryDir dir;
    RecordingMessageBoxes boxes;
    TfrmGraficos frame(plan.dtm, plan.mgr);
    frame.SelectGroup(4);
    const int id = plan.mgr.Table(20)->Id;
    // Cancelled: nothing stored, the action unchecked.
    frame.ChooseBackImage = [] { return QString(); };
    frame.actBitmap->trigger();
    QVERIFY(!frame.actBitmap->isChecked());
    QVERIFY(storedChart(plan, id, QStringLiteral("BackImage")).isNull());
    // A large picture is stored, with the warning.
    const QString path = writePicture(dir, QStringLiteral("fondo.png"), QSize(1200, 800));
    frame.ChooseBackImage = [&] { return path; };
    frame.actBitmap->trigger();
    QVERIFY(frame.actBitmap->isChecked());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file's bytes are stored as they are, with the extension, dot included, in a field of its
    // own.
    QCOMPARE(storedChart(plan, id, QStringLiteral("BackImage")).toByteArray(), file.readAll());
    QCOMPARE(storedChart(plan, id, QStringLiteral("BackImageExt")).toString(), QStringLiteral(".png"));
    QCOMPARE(frame.Chart().BackImage.size(), QSize(1200, 800));
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown.first().caption, QStringLiteral("Atención"));
    QVERIFY(boxes.shown.first().text.startsWith(QStringLiteral("La imagen es demasiado grande")));
    // Shown again from the row.
    frame.Refresh();
    QCOMPARE(frame.Chart().BackImage.size(), QSize(1200, 800));
    // Off: cleared in the chart and the row.
    frame.actBitmap->trigger();
    QVERIFY(frame.Chart().BackImage.isNull());
    QVERIFY(storedChart(plan, id, QStringLiteral("BackImage")).toByteArray().isEmpty());
    QVERIFY(!frame.actBitmap->isChecked());
    // A small picture gives no warning.
    const QString small = writePicture(dir, QStringLiteral("small.jpg"), QSize(300, 200));
    frame.ChooseBackImage = [&] { return small; };
    frame.actBitmap->trigger();
    // The count is still 1: the small picture added no box.
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(storedChart(plan, id, QStringLiteral("BackImageExt")).toString(), QStringLiteral(".jpg"));
}

void TestTfrmGraficos::unreadablePictureIsRefused()
{
    SamplePlan plan;
    QTemporaryDir dir;
    RecordingMessageBoxes boxes;
    TfrmGraficos frame(plan.dtm, plan.mgr);
    frame.SelectGroup(4);
    const int id = plan.mgr.Table(20)->Id;
    const QString path = dir.filePath(QStringLiteral("roto.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Content that is not an image under a picture extension.
    file.write("no es una imagen");
    file.close();
    const QVariant before = storedChart(plan, id, QStringLiteral("BackImageExt"));
    frame.ChooseBackImage = [&] { return path; };
    frame.actBitmap->trigger();
    // The unreadable file gives one Error box and leaves the row as it was: no picture, extension
    // unchanged, action unchecked.
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown.first().caption, QStringLiteral("Error"));
    QVERIFY(storedChart(plan, id, QStringLiteral("BackImage")).isNull());
    QCOMPARE(storedChart(plan, id, QStringLiteral("BackImageExt")), before);
    QVERIFY(!frame.actBitmap->isChecked());
    QVERIFY(frame.Chart().BackImage.isNull());
}

void TestTfrmGraficos::backgroundDisabledWhileTurned()
{
    SamplePlan plan;
    TfrmGraficos frame(plan.dtm, plan.mgr);
    frame.SelectGroup(4);
    QVERIFY(frame.actBitmap->isEnabled());
    // Orthogonal is changed directly on the chart, so UpdateChartActions must be called for the
    // actions to follow; the turned view disables the background picture but not the 3-D view.
    frame.Chart().Orthogonal = false;
    frame.UpdateChartActions();
    QVERIFY(!frame.actBitmap->isEnabled());
    QVERIFY(frame.actView3D->isEnabled());
}

void TestTfrmGraficos::viewDialogUntouchedWritesNothing()
{
    SamplePlan plan;
    TfrmGraficos frame(plan.dtm, plan.mgr);
    frame.SelectGroup(4);
    const int id = plan.mgr.Table(20)->Id;
    // Stored values that differ from the chart's would be overwritten by a save.
    QVERIFY(plan.dtm.tblChartType.Locate(u"IdChartType", id));
    plan.dtm.tblChartType.Edit();
    plan.dtm.tblChartType.FieldByName(u"Perspective")->setInteger(40);
    plan.dtm.tblChartType.Post();
    plan.dtm.SetPlanModified(false);
    // The dialog runs modally inside trigger, so singleShot(0) runs this lambda from the dialog's
    // event loop; a failing QVERIFY here only leaves the lambda.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TfrmConfigChart *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Vista 3D"));
        QVERIFY(dialog->chkOrtogonal->isChecked());
        // Rotation is disabled while the orthogonal box is checked.
        QVERIFY(!dialog->trcbRotation->isEnabled());
        dialog->reject();
    });
    frame.act3DOptions->trigger();
    QCOMPARE(storedChart(plan, id, QStringLiteral("Perspective")).toInt(), 40);
    QVERIFY(!plan.dtm.PlanModified());
}

void TestTfrmGraficos::viewDialogChangeIsStored()
{
    SamplePlan plan;
    TfrmGraficos frame(plan.dtm, plan.mgr);
    frame.SelectGroup(4);
    const int id = plan.mgr.Table(20)->Id;
    int repaints = 0;
    {
        // Built directly on the frame's chart, the dialog edits that chart in place and calls
        // Changed after each change.
        TfrmConfigChart dialog(frame.Chart());
        dialog.Changed = [&] { ++repaints; };
        dialog.chkOrtogonal->setChecked(false);
        QVERIFY(dialog.trcbRotation->isEnabled() && dialog.trcbPerspective->isEnabled());
        dialog.trcbRotation->setValue(300);
        dialog.trcbPerspective->setValue(60);
        // Even when closed with reject, a dialog that made a change ends Accepted, which is what
        // the frame uses to store the chart.
        dialog.reject();
        // Closed after a change: accepted, and the chart keeps the changes.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // Three changes, three calls of Changed.
    QCOMPARE(repaints, 3);
    QVERIFY(!frame.Chart().Orthogonal);
    QCOMPARE(frame.Chart().Rotation, 300);
    // Through the frame: the change is stored.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TfrmConfigChart *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->trcbRotation->value(), 300);
        dialog->trcbElevation->setValue(330);
        dialog->reject();
    });
    frame.act3DOptions->trigger();
    QCOMPARE(storedChart(plan, id, QStringLiteral("Orthogonal")).toInt(), 0);
    QCOMPARE(storedChart(plan, id, QStringLiteral("Rotation")).toInt(), 300);
    QCOMPARE(storedChart(plan, id, QStringLiteral("Elevation")).toInt(), 330);
    QCOMPARE(storedChart(plan, id, QStringLiteral("Perspective")).toInt(), 60);
    // Orthogonal is now off, so the background picture action is disabled as in
    // backgroundDisabledWhileTurned.
    QVERIFY(!frame.actBitmap->isEnabled());
}

void TestTfrmGraficos::exportCopyAndPrint()
{
    // pdfinfo and pdftotext are run below to read the printed PDF.
    ORV_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
    ORV_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
    SamplePlan plan;
    QTemporaryDir dir;
    RecordingMessageBoxes boxes;
    TfrmGraficos frame(plan.dtm, plan.mgr);
    frame.SelectGroup(1);
    // A bitmap export comes out 500 by 300; a path inside a missing folder makes ExportChart
    // return false and show one box.
    QVERIFY(frame.ExportChart(dir.filePath(QStringLiteral("g.bmp"))));
    QCOMPARE(QImage(dir.filePath(QStringLiteral("g.bmp"))).size(), QSize(500, 300));
    QVERIFY(!frame.ExportChart(dir.filePath(QStringLiteral("falta/g.png"))));
    QCOMPARE(boxes.shown.size(), 1);

    // The clipboard gets both a bitmap and an SVG copy of the chart.
    frame.CopyChart();
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QVERIFY(mime->hasImage());
    QVERIFY(mime->data(QStringLiteral("image/svg+xml")).contains("<svg"));

    const QString pdf = dir.filePath(QStringLiteral("g.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The chart printed to a PDF: pdfinfo must report exactly one page, the regular expression's
    // newline keeping 10 from matching, and the text must hold the title of table 13.
    frame.PrintTo(printer);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished());
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(infoText));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(plan.mgr.Table(13)->Title));
}

void TestTfrmGraficos::exportProposesCompanyAndChartTitle_data()
{
    // A tab of -1 means the group's first view is kept; position is the catalogue position of the
    // chart expected.
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("position");
    QTest::newRow("monthly sales") << 3 << 3 << 3;
    QTest::newRow("yearly cash flow") << 1 << 1 << 14;
    QTest::newRow("assets") << 2 << 0 << 18;
    QTest::newRow("profit, no tabs") << 4 << -1 << 20;
}

void TestTfrmGraficos::exportProposesCompanyAndChartTitle()
{
    QFETCH(int, group);
    QFETCH(int, tab);
    QFETCH(int, position);
    SamplePlan plan;
    QTemporaryDir dir;
    TfrmGraficos frame(plan.dtm, plan.mgr);
    frame.SelectGroup(group);
    if (tab >= 0)
        frame.TabControl()->setCurrentIndex(tab);
    QCOMPARE(frame.CurrentTable(), position);
    const QString title = plan.mgr.Table(position)->Title;
    QVERIFY(!title.isEmpty());
    // The company of the sample plan is "Tarvo Moda S.L.".
    const QString expected =
        QDir(DocumentsFolder()).filePath(QStringLiteral("Tarvo Moda S.L. - %1.png").arg(title));
    QStringList proposed;
    const QString chosen = dir.filePath(QStringLiteral("elegido.svg"));
    // The hook gets the proposed path and returns the path to write: the SVG path on the first
    // export, an empty string, meaning cancelled, on the second.
    frame.ChooseExportFile = [&](const QString &path) {
        proposed.append(path);
        return proposed.size() == 1 ? chosen : QString();
    };
    frame.actExport->trigger();
    // The proposal is the documents folder with the plan's company name, a dash and the chart
    // title, ending in .png.
    QCOMPARE(proposed, QStringList{expected});
    QFile file(chosen);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The format follows the chosen path's .svg extension, not the proposed .png, so the file
    // starts with an XML declaration.
    QVERIFY(file.read(5).startsWith("<?xml"));
    file.close();
    // Removing the file lets the cancelled export below be checked by an empty folder.
    QVERIFY(QFile::remove(chosen));
    // Cancelled: nothing is written.
    frame.actExport->trigger();
    QCOMPARE(proposed.size(), 2);
    QVERIFY(QDir(dir.path()).isEmpty());
}

// No ChooseExportFile hook is set here, so the frame opens its own QFileDialog.
void TestTfrmGraficos::exportDialogOffersPlainFileTypes()
{
    SamplePlan plan;
    QTemporaryDir dir;
    RecordingMessageBoxes boxes;
    TfrmGraficos frame(plan.dtm, plan.mgr);
    frame.SelectGroup(2);
    QCOMPARE(frame.Chart().Title, QStringLiteral("Activo"));
    QString written;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Exportar gráfico"));
        QCOMPARE(dialog->nameFilters(),
                 (QStringList{QStringLiteral("Imagen PNG (*.png)"), QStringLiteral("Imagen SVG (*.svg)"),
                              QStringLiteral("Documento PDF (*.pdf)"), QStringLiteral("Mapa de bits (*.bmp)")}));
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Imagen PNG (*.png)"));
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(DocumentsFolder()).canonicalPath());
        // The name field and type list are looked up by the object names Qt gives them inside its
        // own file dialog.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(name && types);
        QCOMPARE(name->text(), QStringLiteral("Tarvo Moda S.L. - Activo.png"));
        // The user picks the next type: the name follows it.
        types->setFocus();
        // The Down key selects the next filter, and the file name's extension changes with it.
        QTest::keyClick(types, Qt::Key_Down);
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Imagen SVG (*.svg)"));
        QCOMPARE(name->text(), QStringLiteral("Tarvo Moda S.L. - Activo.svg"));
        written = dir.filePath(name->text());
        dialog->selectFile(written);
        static_cast<QDialog *>(dialog)->accept();
    });
    frame.actExport->trigger();
    QVERIFY(!written.isEmpty());
    QFile file(written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5).startsWith("<?xml"));
    // A successful export shows no message box.
    QVERIFY(boxes.shown.isEmpty());
}

QTEST_MAIN(TestTfrmGraficos)
#include "tst_tfrmgraficos.moc"
