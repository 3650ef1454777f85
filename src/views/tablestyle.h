#pragma once
// TTableStyle: the look of one financial table, kept as a row of the plan
// table TableType keyed by the table's identifier (IdTableType).
//
// Colours are stored as Windows colour values: red in the low byte, then
// green, then blue (16777215 is white, 15780518 light sky blue). The value
// clNoColor means "Transparente": no background is painted.

#include <QColor>
#include <QFont>
#include <QString>

class TDataSet;

// A colour value meaning no colour at all ("Transparente").
inline constexpr qint32 clNoColor = 0x1FFFFFFF;

// The colour of a table style a colour picker or toolbar item changes.
enum class TColorKind {
    Total = 1,    // ColorTotal: cells whose colour mark is 1
    Subtotal = 2, // ColorSubtotal: cells whose colour mark is 2
    Base = 3,     // Color: every other cell
    Text = 4,     // ColorText
    Borders = 5,  // ColorBorders
};

// Windows colour value <-> QColor. clNoColor gives an invalid QColor and an
// invalid QColor gives clNoColor.
QColor WinColorToQColor(qint32 value);
qint32 QColorToWinColor(const QColor &color);

struct TTableStyle {
    // The defaults of a new style row (and of a table that has none).
    qint32 Color = 16777215;         // white
    qint32 ColorTotal = 15780518;    // light sky blue
    qint32 ColorSubtotal = 12639424; // light money green
    qint32 ColorText = 0;            // black
    bool Borders = false;
    qint32 ColorBorders = 0;
    QString Font = QStringLiteral("Arial");
    int Size = 8;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool AutoWidth = false; // a new row leaves it unset, which reads as false

    // The background of a cell with the given colour mark: ColorTotal for 1,
    // ColorSubtotal for 2, Color for any other mark.
    qint32 ColorOfMark(qint32 mark) const;
    // Font, Size, Bold, Italic and Underline as a font (StrikeOut is never
    // applied); the size in points.
    QFont QtFont() const;

    // The style in the current row of a TableType data set; null fields read
    // as the defaults. The data set must be active and not empty.
    static TTableStyle FromRow(const TDataSet &tableType);
    // The style of the table with that identifier: its row when there is one
    // (found without moving the data set), else the defaults.
    static TTableStyle OfTable(const TDataSet &tableType, int id);
    // Writes every style field above into the row being edited or inserted
    // (IdTableType and StrikeOut are left alone). Throws what the fields throw.
    void WriteRow(TDataSet &tableType) const;

    bool operator==(const TTableStyle &other) const = default;
};

// Positions the TableType data set on the row of the table id; when there is
// none, appends one with the defaults (StrikeOut and AutoWidth left unset)
// and posts it. Gives true when a row was created.
bool LocateOrAppendStyleRow(TDataSet &tableType, int id);
