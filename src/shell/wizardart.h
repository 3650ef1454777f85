#pragma once
// The side pictures of the new-plan wizard, drawn by the program: a calm
// blue band with a simple drawing of what each step is about.

#include <QPixmap>
#include <QString>

namespace WizardArt {

enum class Motif { Welcome, Company, Plan, Salaries, Taxes, Segments, Products, Channels, Zones,
                   Prices, Sales, Capital, Finish };

// The picture of a motif, size logical pixels at the given device ratio.
QPixmap Picture(Motif motif, QSize size, qreal devicePixelRatio = 1.0);

} // namespace WizardArt
