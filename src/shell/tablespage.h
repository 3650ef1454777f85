#pragma once
// The "Tablas" page of the main window: the frame that shows the financial
// tables of one navigation group.

class IGroupFrame;
class QWidget;

// The page, a child of parent. Ownership goes with the widget.
IGroupFrame *CreateTablesPage(QWidget *parent);
