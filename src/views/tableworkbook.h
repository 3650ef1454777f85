#pragma once
// TTableWorkbook: the spreadsheet file the table page exports tables into.
//
// Each export adds one worksheet per table and writes the whole workbook
// again, so that the exports of one session end up as sheets of the same
// .xlsx file. The file format cannot be appended to in place, so the
// workbook keeps a copy of every exported sheet and rewrites the file with
// all of them each time.
//
// A sheet: the table's title in bold in A1, its unit in A2 ("Importes en
// euros", "Unidades"; none for the ratios, see TableUnitLine), an empty row,
// then from row 4 the table's visible cells (values, number formats,
// background colours and borders of the table style).
//
// Sheet names (SheetNameFor): the table's title without the characters a
// spreadsheet refuses in sheet names ([ ] : * ? / \, and apostrophes at
// either end), cut to the 31 characters a sheet name may have; a name the
// workbook has already (compared without regard to case) gets " (2)",
// " (3)"… with the title cut shorter to make room.
//
// Values: numbers as numbers (a cell whose mask ends in '%' holds a percent
// number and is divided by 100, since the spreadsheet's '%' multiplies by
// 100), texts as texts. Number formats are the cell's mask as it stands: the
// file stores masks with ',' for grouping and '.' for decimals and the
// spreadsheet shows them with the reader's own separators. The file is the
// same whatever the locale the program runs under.

#include "tablestyle.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class TResultTable;

// The unit line of the catalogue table id of the given title: "Importes en
// euros", "Unidades" for the tables in units, or empty for the ratios
// (table 15), which mix units.
QString TableUnitLine(int id, const QString &title);

class TTableWorkbook {
public:
    // The workbook is written at path by the first AddTable.
    explicit TTableWorkbook(const QString &path);

    QString Path() const { return m_path; }
    QStringList SheetNames() const;
    int SheetCount() const { return int(m_sheets.size()); }

    // Adds the table as a new sheet and writes the workbook with all its
    // sheets to Path (through a temporary file renamed over it). Gives the
    // sheet's name. Throws EOrvalia "No se puede escribir el archivo:\n<path>
    // \n<reason>" when the file cannot be written; the sheet is then not kept.
    QString AddTable(const TResultTable &table, const TTableStyle &style);
    // Adds the tables as new sheets, in their order, and writes the workbook
    // once; gives the sheets' names. On failure throws as AddTable and
    // keeps none of them.
    QStringList AddTables(const QList<std::pair<const TResultTable *, TTableStyle>> &tables);

    // The name of a new sheet for a table with that title among the names
    // taken (compared without regard to case).
    static QString SheetNameFor(const QString &title, const QStringList &taken);
    // True when a file can be written at path (its folder exists and is
    // writable, and an existing file is writable).
    static bool CanWrite(const QString &path);

private:
    struct Cell {
        int Row = 0;
        int Col = 0;
        bool IsNumber = false;
        double Number = 0;
        QString Text;
        QString NumFormat;
        qint32 Background = clNoColor;
    };
    struct Sheet {
        QString Name;
        QString Title;
        QString Unit;
        QList<Cell> Cells;
        QList<double> ColWidths; // in characters, by column
        bool Borders = false;
        qint32 ColorBorders = 0;
    };

    static Sheet snapshot(const TResultTable &table, const TTableStyle &style);
    void write() const;

    QString m_path;
    QList<Sheet> m_sheets;
};
