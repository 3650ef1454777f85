#pragma once
// The predefined table designs of the style dialog, read from the XML file
// "DiseñoTabla.xml" beside the program.
//
// The file holds one <Design> element per design under a <TableDesigns>
// root; each design's child elements are its fields in order: IdTableDesign,
// Title, then the style fields in the order of the TableType table from Color
// on (Color, ColorTotal, ColorSubtotal, ColorText, Borders, ColorBorders,
// Font, Size, Bold, Italic, Underline, StrikeOut, AutoWidth). A design may
// stop early: only the fields it gives are applied. Colours are written
// "#RRGGBB", as a Windows colour value in decimal, or "Transparente";
// yes/no fields "true"/"false" (or 1/0).

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class TDataSet;
struct TTableStyle;

struct TTableDesign {
    int IdTableDesign = 0;
    QString Title;
    // The style fields the design gives, in TableType order: name and value
    // (colours and sizes as qint64, yes/no as bool, the font as QString).
    QList<std::pair<QString, QVariant>> Fields;

    // The style with the design's fields written over it.
    TTableStyle AppliedTo(const TTableStyle &style) const;
};

// The style fields of TableType in store order, from Color on.
const QStringList &TableStyleFieldOrder();

// Reads every design of the file. Throws EOrvalia "No se puede leer el
// archivo de diseños:\n<path>\n<reason>" when the file is missing, is not
// well-formed XML, or a design's fields are out of order or hold a value of
// the wrong kind.
QList<TTableDesign> ReadTableDesigns(const QString &path);

// Edits the current row of the TableType data set, writes the design's
// fields into it and posts it. Throws what the data set throws (the edit is
// cancelled then).
void ApplyTableDesign(const TTableDesign &design, TDataSet &tableType);
