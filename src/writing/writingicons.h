#pragma once
// Icons of the writing page's commands, drawn with QPainter at 16 and 22
// pixels (the program's icon set has no drawings for text formatting).
// Names follow the icon theme ("format-text-bold"); an unknown name gives a
// null icon.

#include <QIcon>
#include <QString>

QIcon WritingIcon(const QString &name);
