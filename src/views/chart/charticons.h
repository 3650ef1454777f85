#pragma once
// Icons of the chart page's commands, drawn rather than loaded: the icon
// theme has no chart kinds, bar shapes or arrangements.

#include <QIcon>
#include <QString>

// The icon of the chart command named actionName ("actBarras",
// "actPiramide"…) in 16, 22 and 32 pixels; a null icon for other names.
QIcon ChartActionIcon(const QString &actionName);
