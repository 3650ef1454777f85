#pragma once
// The "Gráficos" and "Redacción" pages of the main window.

class TFrameTab;
class QWidget;

// The chart page (one navigation group of charts at a time); until the
// chart frame arrives, a frame that keeps the group chosen and shows nothing.
TFrameTab *CreateChartsPage(QWidget *parent);
// The writing page.
QWidget *CreateWritingPage(QWidget *parent);
