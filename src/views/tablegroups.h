#pragma once
// The navigation groups of the "Tablas" and "Gráficos" pages, listed once:
// each group's caption (navigation bar and menu), its tabs with the catalogue
// position of the table each one shows, the table shown first and the line
// of the main window's quick help. The pages show them (TfrmTablas,
// TfrmGraficos) and the main window builds its navigation entries and menu
// commands from them. Group n (1…) is the list's element n − 1.

#include <QList>
#include <QString>
#include <utility>

struct TTableGroup {
    QString Caption;
    QList<std::pair<QString, int>> Tabs; // caption, catalogue position
    int FirstTable = 0;
    int HelpLine = 0;
    // The caption of the group's menu command where it differs from Caption.
    QString MenuCaption;

    QString CommandCaption() const { return MenuCaption.isEmpty() ? Caption : MenuCaption; }
};

// The nine groups of the tables page, from "Informes de ventas" to
// "Análisis financiero".
const QList<TTableGroup> &TableGroups();
// The seven groups of the charts page, from "Cashflow" to "Umbral de
// rentabilidad".
const QList<TTableGroup> &ChartGroups();
