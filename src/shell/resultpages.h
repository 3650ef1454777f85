#pragma once
// The "Gráficos", "Redacción" and web pages of the main window.

class IGroupFrame;
class QWidget;

// The chart page (one navigation group of charts at a time).
IGroupFrame *CreateChartsPage(QWidget *parent);
// The writing page.
QWidget *CreateWritingPage(QWidget *parent);
// The web page.
QWidget *CreateWebPage(QWidget *parent);
