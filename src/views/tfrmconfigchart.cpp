/*
 * Builds a dialog that edits a TChart's orthogonal flag, rotation, elevation and perspective in
 * place. Each widget signal goes through change(), which writes the value to the chart, records
 * that something changed and calls Changed so the owner can repaint. The sliders are enabled only
 * while the check box is clear. Closing by any route goes through reject(), which becomes accept()
 * once a change was recorded.
 */
#include "tfrmconfigchart.h"

#include "chart/tchart.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QSlider *makeSlider(QWidget *parent, const char *name, int min, int max, int value)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QLatin1String(name));
    slider->setRange(min, max);
    // The chart's value is clamped into the slider range. Ticks come every 10 for ranges wider
    // than 50 (270..360 and 0..100 both qualify), else every 5.
    slider->setValue(std::clamp(value, min, max));
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(max - min > 50 ? 10 : 5);
    slider->setMinimumWidth(220);
    return slider;
}

} // namespace

TfrmConfigChart::TfrmConfigChart(TChart &chart, QWidget *parent) : QDialog(parent), m_chart(chart)
{
    setObjectName(QStringLiteral("frmConfigChart"));
    setWindowTitle(QStringLiteral("Vista 3D"));
    // While m_loading is set, change() ignores calls, so loading the widgets from the chart
    // neither records a change nor calls Changed.
    m_loading = true;
    chkOrtogonal = new QCheckBox(QStringLiteral("Posición y perspectiva automáticas"), this);
    chkOrtogonal->setObjectName(QStringLiteral("chkOrtogonal"));
    chkOrtogonal->setChecked(chart.Orthogonal);
    trcbRotation = makeSlider(this, "trcbRotation", 270, 360, chart.Rotation);
    trcbElevation = makeSlider(this, "trcbElevation", 270, 360, chart.Elevation);
    trcbPerspective = makeSlider(this, "trcbPerspective", 0, 100, chart.Perspective);
    m_loading = false;

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Rotación"), trcbRotation);
    form->addRow(QStringLiteral("Elevación"), trcbElevation);
    form->addRow(QStringLiteral("Perspectiva"), trcbPerspective);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnCerrar"));
    QPushButton *help = buttons->addButton(QStringLiteral("Ayuda"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnAyuda"));
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmConfigChart::reject);
    // ShowHelp may be left empty by the owner; then the button does nothing.
    connect(help, &QPushButton::clicked, this, [this] {
        if (ShowHelp)
            ShowHelp(HelpContext);
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkOrtogonal);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(chkOrtogonal, &QCheckBox::toggled, this, [this](bool on) {
        change([&] { m_chart.Orthogonal = on; });
        enableSliders();
    });
    connect(trcbRotation, &QSlider::valueChanged, this, [this](int v) { change([&] { m_chart.Rotation = v; }); });
    connect(trcbElevation, &QSlider::valueChanged, this, [this](int v) { change([&] { m_chart.Elevation = v; }); });
    connect(trcbPerspective, &QSlider::valueChanged, this,
            [this](int v) { change([&] { m_chart.Perspective = v; }); });
    // Sets the initial enabled state, since the toggled handler runs only on later changes.
    enableSliders();
}

void TfrmConfigChart::change(const std::function<void()> &apply)
{
    if (m_loading)
        return;
    apply();
    m_changed = true;
    if (Changed)
        Changed();
}

void TfrmConfigChart::enableSliders()
{
    const bool manual = !chkOrtogonal->isChecked();
    trcbRotation->setEnabled(manual);
    trcbElevation->setEnabled(manual);
    trcbPerspective->setEnabled(manual);
}

void TfrmConfigChart::reject()
{
    // Escape, closing the window and Cerrar all reach here. A recorded change makes exec() return
    // Accepted, while the chart keeps its edited values either way.
    if (m_changed)
        QDialog::accept();
    else
        QDialog::reject();
}
