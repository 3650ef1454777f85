#pragma once
// TfrmConfigChart: the dialog "Vista 3D" of the chart page.
//
// Opened on the chart shown. The check box "Posición y perspectiva
// automáticas" is the chart's orthogonal view; the sliders "Rotación"
// (270..360), "Elevación" (270..360) and "Perspectiva" (0..100) are enabled
// only while it is clear. Every change is applied to the chart at once
// (Changed is called to show it) and recorded. However the dialog is closed,
// it is accepted when something was changed and rejected otherwise; the
// changes stay on the chart in either case. "Ayuda" opens help topic 5502.

#include <QDialog>
#include <functional>

class QCheckBox;
class QSlider;
struct TChart;

class TfrmConfigChart : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 5502;

    TfrmConfigChart(TChart &chart, QWidget *parent = nullptr);

    // Called after each change of the chart (to repaint it).
    std::function<void()> Changed;
    // Opens a help topic by its context number.
    std::function<void(int context)> ShowHelp;

    QCheckBox *chkOrtogonal = nullptr;
    QSlider *trcbRotation = nullptr;
    QSlider *trcbElevation = nullptr;
    QSlider *trcbPerspective = nullptr;

    bool ChangeRecorded() const { return m_changed; }

    // Closing by any means: accepted when a change was recorded.
    void reject() override;

private:
    void change(const std::function<void()> &apply);
    void enableSliders();

    TChart &m_chart;
    bool m_changed = false;
    bool m_loading = false;
};
