#pragma once
// The "Gráficos" and "Redacción" pages of the main window.

class TFrameTab;
class QWidget;

// The chart page (one navigation group of charts at a time); until the
// chart frame arrives, a frame that keeps the group chosen and shows the
// note of a page not built yet (pendingpage.h).
TFrameTab *CreateChartsPage(QWidget *parent);
// The writing page; until it arrives, the note of a page not built yet.
QWidget *CreateWritingPage(QWidget *parent);
