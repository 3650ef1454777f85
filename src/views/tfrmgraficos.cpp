/*
 * Shows the chart of the table picked in the TFrameTab tabs and lets the user change it through
 * actions in the view's context menu. Refresh fills the chart from the result table and its row in
 * tblChartType. Each chart action edits the chart, then afterChange saves the row through
 * SaveChartStyle and re-derives the actions' enabled and checked states from the chart and the
 * stored row. Background images are written to that row directly. Export, copy and print render
 * the chart at chartSize(). The callback members may be left empty, and the built-in dialogs are
 * used then.
 */
#include "tfrmgraficos.h"

#include "chart/charticons.h"
#include "chart/chartexport.h"
#include "chart/chartfromtable.h"
#include "chart/chartstyle.h"
#include "chart/tchart.h"
#include "chart/tchartview.h"
#include "errors.h"
#include "messages.h"
#include "programinfo.h"
#include "tdtm.h"
#include "tfield.h"
#include "tfrmconfigchart.h"
#include "ttablasmgr.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>

TfrmGraficos::TfrmGraficos(Tdtm &dtm, TTablasMgr &mgr, QWidget *parent)
    : TFrameTab(parent), m_dtm(dtm), m_mgr(mgr), m_view(new TChartView(this))
{
    setObjectName(QStringLiteral("frmGraficos"));
    m_view->setObjectName(QStringLiteral("Chart"));
    // With ActionsContextMenu, the view's right-click menu lists m_actions, separators included,
    // in creation order.
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    SetContent(m_view);
    createActions();
    m_view->addActions(m_actions);
    // Must follow createActions, since it reads every act* pointer.
    UpdateChartActions();
}

TfrmGraficos::~TfrmGraficos() = default;

TChart &TfrmGraficos::Chart() const
{
    return m_view->Chart();
}

void TfrmGraficos::createActions()
{
    auto make = [this](const char *name, const QString &caption, const QString &hint, bool checkable,
                       QActionGroup *group = nullptr) {
        // Every action, separators included, is appended to m_actions, which both the context menu
        // and the empty-chart disabling walk.
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        action->setStatusTip(hint);
        action->setCheckable(checkable);
        // The icon is looked up by the object name set just above, so setObjectName must come
        // first.
        action->setIcon(ChartActionIcon(action->objectName()));
        if (group)
            group->addAction(action);
        m_actions.append(action);
        return action;
    };
    auto separator = [this] {
        auto *s = new QAction(this);
        s->setSeparator(true);
        m_actions.append(s);
    };
    // A QActionGroup is exclusive by default, so only one action at a time is checked within each
    // of kinds, shapes and arrangements.
    auto *kinds = new QActionGroup(this);
    auto *shapes = new QActionGroup(this);
    auto *arrangements = new QActionGroup(this);
    actBarras = make("actBarras", QStringLiteral("Barras"), QStringLiteral("Barras"), true, kinds);
    actBarrasHor = make("actBarrasHor", QStringLiteral("Barras horizontales"),
                        QStringLiteral("Barras horizontales"), true, kinds);
    actLineas = make("actLineas", QStringLiteral("Líneas"), QStringLiteral("Líneas"), true, kinds);
    actArea = make("actArea", QStringLiteral("Área"), QStringLiteral("Área"), true, kinds);
    separator();
    actRectangulo = make("actRectangulo", QStringLiteral("Rectangulos"), QStringLiteral("Rectangulos"), true, shapes);
    actPiramide = make("actPiramide", QStringLiteral("Pirámides"), QStringLiteral("Pirámides"), true, shapes);
    actCilindro = make("actCilindro", QStringLiteral("Cilindros"), QStringLiteral("Cilindros"), true, shapes);
    actFlecha = make("actFlecha", QStringLiteral("Flechas"), QStringLiteral("Flechas"), true, shapes);
    actGradiente = make("actGradiente", QStringLiteral("Degradado"), QStringLiteral("Degradado"), true, shapes);
    separator();
    actNone = make("actNone", QStringLiteral("Normal"), QStringLiteral("Normal"), true, arrangements);
    actSide = make("actSide", QStringLiteral("De lado"), QStringLiteral("De lado"), true, arrangements);
    actStacked = make("actStacked", QStringLiteral("Apiladas"), QStringLiteral("Apiladas"), true, arrangements);
    separator();
    actView3D = make("actView3D", QStringLiteral("Ver en 3D"), QStringLiteral("Ver en 3D"), true);
    act3DOptions = make("act3DOptions", QStringLiteral("Opciones 3D"), QStringLiteral("Opciones 3D"), false);
    actLeyenda = make("actLeyenda", QStringLiteral("Leyenda"), QStringLiteral("Cambia la posición de la leyenda"),
                      false);
    actBitmap = make("actBitmap", QStringLiteral("Fondo"), QStringLiteral("Incluye un bitmap como fondo del gráfico"),
                     true);
    actLineasDiv = make("actLineasDiv", QStringLiteral("Líneas de división"),
                        QStringLiteral("Ver u ocultar las líneas de división"), true);
    separator();
    actPrint = make("actPrint", QStringLiteral("Imprimir"), QStringLiteral("Imprimir gráfico"), false);
    actExport = make("actExport", QStringLiteral("Exportar gráfico"), QStringLiteral("Exporta el gráfico a archivo"),
                     false);
    actCopy = make("actCopy", QStringLiteral("Copiar"), QStringLiteral("Copia el gráfico al portapapeles"), false);

    // Each table pairs an action with the value its lambda captures by value, so one connection
    // loop serves a whole group.
    const std::pair<QAction *, TSeriesKind> kindOf[] = {{actBarras, TSeriesKind::Bars},
                                                        {actBarrasHor, TSeriesKind::HorizontalBars},
                                                        {actLineas, TSeriesKind::Lines},
                                                        {actArea, TSeriesKind::Areas}};
    for (const auto &[action, kind] : kindOf)
        connect(action, &QAction::triggered, this, [this, kind] { SetKind(kind); });
    const std::pair<QAction *, TBarShape> shapeOf[] = {{actRectangulo, TBarShape::Rectangle},
                                                       {actPiramide, TBarShape::Pyramid},
                                                       {actCilindro, TBarShape::Cylinder},
                                                       {actFlecha, TBarShape::Arrow},
                                                       {actGradiente, TBarShape::Gradient}};
    for (const auto &[action, shape] : shapeOf)
        connect(action, &QAction::triggered, this, [this, shape] { SetShape(shape); });
    const std::pair<QAction *, TBarArrangement> arrangementOf[] = {{actNone, TBarArrangement::None},
                                                                   {actSide, TBarArrangement::Side},
                                                                   {actStacked, TBarArrangement::Stacked}};
    for (const auto &[action, arrangement] : arrangementOf)
        connect(action, &QAction::triggered, this, [this, arrangement] { SetArrangement(arrangement); });
    connect(actView3D, &QAction::triggered, this, &TfrmGraficos::SetView3D);
    connect(act3DOptions, &QAction::triggered, this, &TfrmGraficos::Show3DOptions);
    connect(actLeyenda, &QAction::triggered, this, &TfrmGraficos::MoveLegend);
    connect(actBitmap, &QAction::triggered, this, &TfrmGraficos::SetBackground);
    connect(actLineasDiv, &QAction::triggered, this, &TfrmGraficos::SetGrid);
    connect(actPrint, &QAction::triggered, this, &TfrmGraficos::printWithDialog);
    connect(actExport, &QAction::triggered, this, &TfrmGraficos::exportWithDialog);
    connect(actCopy, &QAction::triggered, this, &TfrmGraficos::CopyChart);
}

TResultTable *TfrmGraficos::CurrentResultTable() const
{
    // Callers treat a null result as no table.
    return m_mgr.Table(CurrentTable());
}

void TfrmGraficos::ShowGroup(int group)
{
    const TTableGroup *shown = ShowGroupOf(Groups(), group);
    // The quick-help line is shown only for a group that exists.
    if (shown && ShowQuickHelp)
        ShowQuickHelp(shown->HelpLine);
}

void TfrmGraficos::Refresh()
{
    // Results are prepared on demand when tables exist but have not been generated yet.
    if (!m_mgr.Generated() && m_mgr.TableCount() > 0 && PrepareResults)
        PrepareResults();
    TChart &chart = Chart();
    const TResultTable *table = CurrentResultTable();
    if (table) {
        TDataSet &styles = m_dtm.tblChartType;
        if (styles.Active()) {
            // The defaults stored for a chart shown the first time are not a
            // change of the user's: the plan stays unmodified.
            const bool modified = m_dtm.PlanModified();
            if (LocateOrAppendChartRow(styles, *table))
                m_dtm.SetPlanModified(modified);
        }
        FillChartFromTable(*table, styles, chart);
    } else {
        // Without a table the chart is emptied and left untitled; UpdateChartActions then titles
        // it Sin datos.
        chart.Clear();
        chart.Title.clear();
    }
    UpdateChartActions();
    m_view->update();
}

void TfrmGraficos::SaveChartStyle()
{
    const TResultTable *table = CurrentResultTable();
    TDataSet &styles = m_dtm.tblChartType;
    const TChart &chart = Chart();
    // Nothing is saved when there is no table, the data set is closed or no row exists for the
    // table; this method never creates one.
    if (!table || !styles.Active() || !styles.Locate(u"IdChartType", int(table->Id)))
        return;
    int kind = 0;
    if (chart.HasSeries()) {
        switch (chart.Series.first().Kind) {
        case TSeriesKind::HorizontalBars:
            kind = 4;
            break;
        case TSeriesKind::Lines:
            kind = 1;
            break;
        case TSeriesKind::Areas:
            kind = 2;
            break;
        default:
            kind = 0;
            break;
        }
    }
    styles.Edit();
    try {
        styles.FieldByName(u"IdChartType")->setInteger(table->Id);
        styles.FieldByName(u"ChartType")->setInteger(kind);
        styles.FieldByName(u"3D")->setBoolean(chart.View3D);
        // Bar shape and arrangement only from bar series; other kinds keep
        // the stored values.
        if (chart.HasSeries() && chart.Series.first().IsBar()) {
            styles.FieldByName(u"BarType")->setInteger(int(chart.Series.first().Shape));
            styles.FieldByName(u"BarStyle")->setInteger(int(chart.Series.first().Arrangement));
        }
        styles.FieldByName(u"Orthogonal")->setBoolean(chart.Orthogonal);
        styles.FieldByName(u"Rotation")->setInteger(chart.Rotation);
        styles.FieldByName(u"Elevation")->setInteger(chart.Elevation);
        styles.FieldByName(u"Perspective")->setInteger(chart.Perspective);
        styles.FieldByName(u"Legend")->setInteger(int(chart.Legend));
        styles.FieldByName(u"Grid")->setBoolean(chart.Grid);
        styles.Post();
    } catch (...) {
        // A failed write cancels the edit and rethrows, leaving the modified mark as it was;
        // afterChange reports EOrvalia errors.
        styles.Cancel();
        throw;
    }
    m_dtm.SetPlanModified(true);
}

void TfrmGraficos::UpdateChartActions()
{
    TChart &chart = Chart();
    // An empty chart gets a placeholder title, and every action, separators included, is disabled.
    if (!chart.HasSeries()) {
        chart.Title = QStringLiteral("Sin datos");
        for (QAction *a : m_actions)
            a->setEnabled(false);
        return;
    }
    const TChartSeries &first = chart.Series.first();
    // actBitmap is enabled here and narrowed below to orthogonal charts, so the order matters.
    for (QAction *a : {actBarras, actBarrasHor, actLineas, actArea, actView3D, actLineasDiv, actBitmap})
        a->setEnabled(true);
    actBarras->setChecked(first.Kind == TSeriesKind::Bars);
    actBarrasHor->setChecked(first.Kind == TSeriesKind::HorizontalBars);
    actLineas->setChecked(first.Kind == TSeriesKind::Lines);
    actArea->setChecked(first.Kind == TSeriesKind::Areas);
    // For non-bar series the shape and arrangement checks keep their last state, but they are
    // disabled further down.
    if (first.IsBar()) {
        actRectangulo->setChecked(first.Shape == TBarShape::Rectangle);
        actPiramide->setChecked(first.Shape == TBarShape::Pyramid);
        actCilindro->setChecked(first.Shape == TBarShape::Cylinder);
        actFlecha->setChecked(first.Shape == TBarShape::Arrow);
        actGradiente->setChecked(first.Shape == TBarShape::Gradient);
        actNone->setChecked(first.Arrangement == TBarArrangement::None);
        actSide->setChecked(first.Arrangement == TBarArrangement::Side);
        actStacked->setChecked(first.Arrangement == TBarArrangement::Stacked);
    }
    actView3D->setChecked(chart.View3D);
    act3DOptions->setEnabled(actView3D->isChecked());
    actLineasDiv->setChecked(chart.Grid);
    actLeyenda->setEnabled(chart.LegendVisible);
    const TResultTable *table = CurrentResultTable();
    // The background check mirrors the stored BackImage blob, so after a cancelled or failed load
    // it again shows whether an image is stored.
    const QVariant picture = table && m_dtm.tblChartType.Active()
        ? m_dtm.tblChartType.Lookup(u"IdChartType", int(table->Id), u"BackImage")
        : QVariant();
    actBitmap->setChecked(!picture.toByteArray().isEmpty());
    actBitmap->setEnabled(chart.Orthogonal);
    for (QAction *a : {actRectangulo, actPiramide, actCilindro, actFlecha, actGradiente, actNone, actSide,
                       actStacked})
        a->setEnabled(first.IsBar());
    for (QAction *a : {actPrint, actExport, actCopy})
        a->setEnabled(true);
}

void TfrmGraficos::afterChange(bool save)
{
    // Only EOrvalia errors from saving are shown and swallowed; the actions and the view are
    // updated even after one.
    try {
        if (save)
            SaveChartStyle();
    } catch (const EOrvalia &e) {
        ShowErrorBox(e.message());
    }
    UpdateChartActions();
    m_view->update();
}

void TfrmGraficos::SetKind(TSeriesKind kind)
{
    // Every series gets the new kind, so these actions never leave the chart with mixed kinds.
    for (TChartSeries &s : Chart().Series)
        s.Kind = kind;
    afterChange(true);
}

void TfrmGraficos::SetShape(TBarShape shape)
{
    for (TChartSeries &s : Chart().Series)
        s.Shape = shape;
    afterChange(true);
}

void TfrmGraficos::SetArrangement(TBarArrangement arrangement)
{
    for (TChartSeries &s : Chart().Series)
        s.Arrangement = arrangement;
    afterChange(true);
}

void TfrmGraficos::SetView3D(bool on)
{
    Chart().View3D = on;
    afterChange(true);
}

void TfrmGraficos::SetGrid(bool on)
{
    Chart().Grid = on;
    afterChange(true);
}

void TfrmGraficos::MoveLegend()
{
    TChart &chart = Chart();
    // Cycles Left, Top, Right, Bottom, Left: a legend on the left moves to the top, then right,
    // then bottom.
    switch (chart.Legend) {
    case TLegendPosition::Left:
        chart.Legend = TLegendPosition::Top;
        break;
    case TLegendPosition::Right:
        chart.Legend = TLegendPosition::Bottom;
        break;
    case TLegendPosition::Top:
        chart.Legend = TLegendPosition::Right;
        break;
    case TLegendPosition::Bottom:
        chart.Legend = TLegendPosition::Left;
        break;
    }
    afterChange(true);
}

void TfrmGraficos::SetBackground(bool on)
{
    const TResultTable *table = CurrentResultTable();
    TDataSet &styles = m_dtm.tblChartType;
    // Without a stored row there is nowhere to keep the picture; afterChange(false) only resets
    // the check from the data.
    if (!table || !styles.Active() || !styles.Locate(u"IdChartType", int(table->Id))) {
        afterChange(false);
        return;
    }
    // Unchecking drops the picture from the chart and nulls the stored blob.
    if (!on) {
        Chart().BackImage = QImage();
        styles.Edit();
        try {
            styles.FieldByName(u"BackImage")->setNull();
            styles.Post();
        } catch (const EOrvalia &e) {
            styles.Cancel();
            // A failed write is reported and the edit cancelled, while the chart has already lost
            // its picture.
            ShowErrorBox(e.message());
        }
        m_dtm.SetPlanModified(true);
        // false: the picture lives in BackImage, which SaveChartStyle does not write.
        afterChange(false);
        return;
    }
    // ChooseBackImage, when set, replaces the file dialog.
    const QString path = ChooseBackImage ? ChooseBackImage()
                                         : QFileDialog::getOpenFileName(
                                               this, QStringLiteral("Abrir imagen"), QString(),
                                               QStringLiteral("Imágenes (*.bmp *.jpg *.jpeg *.png *.gif)"));
    // An empty path means the choice was cancelled.
    if (path.isEmpty()) {
        actBitmap->setChecked(false);
        afterChange(false);
        return;
    }
    // The result is not needed: afterChange recomputes the check from whether a BackImage is now
    // stored.
    LoadBackground(path);
    afterChange(false);
}

bool TfrmGraficos::LoadBackground(const QString &path)
{
    const TResultTable *table = CurrentResultTable();
    TDataSet &styles = m_dtm.tblChartType;
    if (!table || !styles.Active() || !styles.Locate(u"IdChartType", int(table->Id)))
        return false;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // The extension is lower-cased with a leading dot, e.g. photo.JPG gives .jpg; a name without a
    // suffix gives an empty string.
    const QString ext = QFileInfo(path).suffix().isEmpty() ? QString()
                                                           : QStringLiteral(".") + QFileInfo(path).suffix().toLower();
    const QImage picture = TChartStyle::DecodePicture(bytes, ext);
    if (picture.isNull()) {
        ShowErrorBox(QStringLiteral("No se puede cargar la imagen:\n%1").arg(path));
        return false;
    }
    styles.Edit();
    try {
        // The file's own bytes are stored, not a re-encoded image, with the extension cut to 5
        // characters (.jpeg fits exactly).
        styles.FieldByName(u"BackImage")->setBlob(bytes);
        styles.FieldByName(u"BackImageExt")->setString(ext.left(5));
        styles.Post();
    } catch (const EOrvalia &e) {
        styles.Cancel();
        ShowErrorBox(e.message());
        return false;
    }
    m_dtm.SetPlanModified(true);
    // The chart takes the picture only after a successful Post.
    Chart().BackImage = picture;
    m_view->update();
    // Large pictures are kept, and the warning comes after they are stored; e.g. 1200x800 warns
    // because the width exceeds 1000.
    if (picture.width() > 1000 || picture.height() > 1000)
        ShowMessageBox(QStringLiteral("La imagen es demasiado grande y ralentizará el programa.\r"
                                      "Aunque ha sido incluida se recomienda redimensionarla a un tamaño "
                                      "máximo de 1000x1000"),
                       QStringLiteral("Atención"), MsgButtons::Ok, MsgIcon::Warning);
    return true;
}

void TfrmGraficos::Show3DOptions()
{
    // The dialog edits the chart in place and repaints through Changed. exec returns Accepted when
    // it recorded a change, which decides whether the style row is saved.
    TfrmConfigChart dialog(Chart(), this);
    dialog.Changed = [this] { m_view->update(); };
    dialog.ShowHelp = ShowHelp;
    const bool changed = dialog.exec() == QDialog::Accepted;
    afterChange(changed);
}

QSize TfrmGraficos::chartSize() const
{
    const QSize shown = m_view->ChartRect().size().toSize();
    // The on-screen chart size is used only when the view is visible and at least 100x60; a hidden
    // view, or one 80 pixels wide, falls back to ChartSnapshotSize.
    return m_view->isVisible() && shown.width() >= 100 && shown.height() >= 60 ? shown
                                                                              : ChartSnapshotSize.toSize();
}

bool TfrmGraficos::ExportChart(const QString &path)
{
    QString error;
    // On failure WriteChartFile fills error, which is then shown.
    if (WriteChartFile(Chart(), path, chartSize(), &error))
        return true;
    ShowErrorBox(error);
    return false;
}

QString TfrmGraficos::ProposedExportPath() const
{
    const TDataSet &company = m_dtm.tblEmpresa;
    // The company name is used only when tblEmpresa is open and has a row; otherwise it is empty.
    const QString name = company.Active() && !company.IsEmpty() ? company.FieldByName(u"Nombre")->asString()
                                                                 : QString();
    // An empty chart carries the placeholder title from UpdateChartActions, which is kept out of
    // the file name.
    const QString title = Chart().HasSeries() ? Chart().Title : QString();
    return QDir(DocumentsFolder()).filePath(ProposedChartFileName(name, title));
}

QString TfrmGraficos::chooseExportFile(const QString &proposedPath)
{
    const QList<TChartFileType> &types = ChartFileTypes();
    const QStringList filters = ChartFileFilters();
    QFileDialog dialog(this, QStringLiteral("Exportar gráfico"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
    // The filter's extension is added to a name without one, before the
    // dialog asks whether to overwrite; choosing another filter changes the
    // extension of the name shown.
    dialog.setDefaultSuffix(types.first().Extension);
    // The chosen filter's position in filters picks the file type at the same position, and an
    // unknown filter falls back to the first. The lambda captures locals by reference, which stay
    // alive because exec runs inside this function.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString &filter) {
        const qsizetype i = filters.indexOf(filter);
        dialog.setDefaultSuffix(types.at(i < 0 ? 0 : i).Extension);
    });
    const QFileInfo proposed(proposedPath);
    dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
    // Cancelling, or accepting without a file, returns an empty path, which exportWithDialog
    // ignores.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void TfrmGraficos::exportWithDialog()
{
    const QString proposed = ProposedExportPath();
    // ChooseExportFile, when set, replaces the file dialog.
    const QString path = ChooseExportFile ? ChooseExportFile(proposed) : chooseExportFile(proposed);
    if (!path.isEmpty())
        ExportChart(path);
}

void TfrmGraficos::CopyChart()
{
    // Uses the same chartSize() as export and print.
    QGuiApplication::clipboard()->setMimeData(ChartMimeData(Chart(), chartSize()));
}

void TfrmGraficos::PrintTo(QPrinter &printer)
{
    PrintChart(Chart(), printer, QSizeF(chartSize()));
}

void TfrmGraficos::printWithDialog()
{
    // Printing happens only when the print dialog is accepted.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(printer);
}
