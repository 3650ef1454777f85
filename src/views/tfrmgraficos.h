#pragma once
// TfrmGraficos: the "Gráficos" page of the main window.
//
// Shows the chart of one financial table at a time below the tabs of the
// navigation group chosen in the main window (seven groups, from "Cashflow"
// to "Umbral de rentabilidad"). The chart's look is the table's row of the
// plan table ChartType (TChartStyle), created with the defaults the first
// time a chart is shown. The frame's commands (Actions()) change the chart
// shown and store its settings back into that row (SaveChartStyle): kind,
// bar shape and arrangement (radio groups), "Ver en 3D", "Opciones 3D",
// "Leyenda", "Fondo", "Líneas de división", and "Imprimir", "Exportar
// gráfico" and "Copiar". The main window places them on its "Gráficos"
// toolbar and menu; they are also the chart's context menu.
//
// Changes of the style row mark the plan modified; they never make the
// tables stale.

#include "tablegroups.h"
#include "tframetab.h"

#include <QList>
#include <QString>
#include <functional>
#include <utility>

class QAction;
class QActionGroup;
class QPrinter;
class TChartView;
class TResultTable;
class TTablasMgr;
class Tdtm;
struct TChart;
enum class TSeriesKind;
enum class TBarShape;
enum class TBarArrangement;

class TfrmGraficos : public TFrameTab {
    Q_OBJECT
public:
    // The seven navigation groups of the page (tablegroups.h); group n is
    // Groups()[n - 1].
    using TGroup = TTableGroup;
    static const QList<TGroup> &Groups() { return ChartGroups(); }

    TfrmGraficos(Tdtm &dtm, TTablasMgr &mgr, QWidget *parent = nullptr);
    ~TfrmGraficos() override;

    // --- what the main window gives ---
    std::function<void(int line)> ShowQuickHelp;
    std::function<void(int context)> ShowHelp;
    // Brings the financial tables up to date; Refresh calls it first when
    // the catalogue is not generated.
    std::function<void()> PrepareResults;
    // The picture-open dialog of "Fondo": the chosen file, empty when
    // cancelled. A file dialog until set.
    std::function<QString()> ChooseBackImage;
    // The picture-save dialog of "Exportar gráfico", given the proposed
    // path (ProposedExportPath): the chosen file with the extension of the
    // chosen filter, empty when cancelled. Until set, a file dialog offering
    // the ChartFileTypes (chartexport.h), PNG first, with the proposed file
    // in its folder.
    std::function<QString(const QString &proposedPath)> ChooseExportFile;

    Tdtm &Dtm() const { return m_dtm; }
    TChartView *ChartView() const { return m_view; }
    TChart &Chart() const;
    // The table whose chart is shown; nullptr when the catalogue has none at
    // CurrentTable.
    TResultTable *CurrentResultTable() const;
    // The help topic of the page: 5300 + CurrentGroup.
    int HelpContext() const { return 5300 + CurrentGroup(); }

    // --- TFrameTab ---
    void ShowGroup(int group) override;
    // Shows the chart of CurrentTable: positions the ChartType data set on
    // its row (appending one with the defaults the first time, which does
    // not count as a change of the plan), draws the chart and updates the
    // actions.
    void Refresh() override;

    // Stores the chart's settings into the style row of the table shown
    // (nothing without a row); BackImage and BackImageExt are left alone.
    // Marks the plan modified.
    void SaveChartStyle();
    // Enabled and checked states of the actions from the chart; a chart
    // without series gets the title "Sin datos" and every action disabled.
    void UpdateChartActions();

    // --- commands ---
    QAction *actBarras = nullptr;
    QAction *actBarrasHor = nullptr;
    QAction *actLineas = nullptr;
    QAction *actArea = nullptr;
    QAction *actRectangulo = nullptr;
    QAction *actPiramide = nullptr;
    QAction *actCilindro = nullptr;
    QAction *actFlecha = nullptr;
    QAction *actGradiente = nullptr;
    QAction *actNone = nullptr;
    QAction *actSide = nullptr;
    QAction *actStacked = nullptr;
    QAction *actView3D = nullptr;
    QAction *act3DOptions = nullptr;
    QAction *actLeyenda = nullptr;
    QAction *actBitmap = nullptr;
    QAction *actLineasDiv = nullptr;
    QAction *actPrint = nullptr;
    QAction *actExport = nullptr;
    QAction *actCopy = nullptr;
    // Every command, in toolbar order, with separator actions between the
    // groups.
    QList<QAction *> Actions() const { return m_actions; }

    void SetKind(TSeriesKind kind);
    void SetShape(TBarShape shape);
    void SetArrangement(TBarArrangement arrangement);
    void SetView3D(bool on);
    void SetGrid(bool on);
    // left -> top, right -> bottom, top -> right, bottom -> left.
    void MoveLegend();
    // "Fondo": on asks for a picture and stores it; off clears it.
    void SetBackground(bool on);
    // Stores the picture file at path as the background. False (and an error
    // box; the style row unchanged) when it cannot be read as a picture.
    bool LoadBackground(const QString &path);
    // Opens "Vista 3D"; stores the style when the dialog reports a change.
    void Show3DOptions();
    // Writes the chart at the size shown to path (format by extension).
    // Errors go to the error box; false then.
    bool ExportChart(const QString &path);
    // Where "Exportar gráfico" proposes to write the chart shown: in the
    // user's documents folder, "<company> - <chart title>.png"
    // (ProposedChartFileName of the plan's company name and the title).
    QString ProposedExportPath() const;
    void CopyChart();
    void PrintTo(QPrinter &printer);

private:
    void createActions();
    QSize chartSize() const;
    void afterChange(bool save);
    void exportWithDialog();
    QString chooseExportFile(const QString &proposedPath);
    void printWithDialog();

    Tdtm &m_dtm;
    TTablasMgr &m_mgr;
    TChartView *m_view;
    QList<QAction *> m_actions;
};
