#pragma once
// The seven data-entry pages of the "Datos" page, by index: 0 "Datos
// básicos", 1 "Precios", 2 "Ventas", 3 "Gastos", 4 "Personal", 5 "Inversión",
// 6 "Financiación". The main window asks for each one here, so that the
// pages can be exchanged without touching the window.

#include <QString>

class QWidget;

namespace DataPages {

constexpr int kCount = 7;
// The tab caption of page index.
QString caption(int index);
// The page widget of index (0..6), a child of parent.
QWidget *CreateDataPage(int index, QWidget *parent);

} // namespace DataPages
