/*
 * Exports financial tables as worksheets of an xlsx file through the libxlsxwriter C API.
 * AddTables turns each table into a Sheet with snapshot, which copies out its values, number
 * masks, backgrounds and column widths so that the table is not needed again. It names the sheet
 * with SheetNameFor against the sheets already held, then calls write, which rebuilds the whole
 * file from every stored sheet. write builds into path plus ".tmp" under the C numeric locale and
 * renames that file over the target only after the library has closed the workbook. On any
 * failure, AddTables drops the sheets it had just added.
 */
#include "tableworkbook.h"

#include "errors.h"
#include "scopedclocale.h"
#include "tablerender.h"
#include "tresulttable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

namespace {

// The spreadsheet's limit on sheet-name length. The fitted lambda cuts the base so that base plus
// suffix never exceed it.
constexpr int MaxSheetName = 31;
// The sheet's rows: title, unit, an empty row, then the table.
constexpr int TitleRow = 0;
constexpr int UnitRow = 1;
// Zero-based, so the table's row 0 lands on the sheet's fourth row, and index 2 stays empty as a
// gap.
constexpr int TableFirstRow = 3;

// A spreadsheet colour value (0xRRGGBB) of a Windows colour value.
lxw_color_t rgbOf(qint32 winColor)
{
    const QColor c = WinColorToQColor(winColor);
    // Windows keeps red in the low byte, while the writer wants it in the high one. For example,
    // Windows value 0x563412 (red 0x12, blue 0x56) becomes 0x123456.
    return lxw_color_t((c.red() << 16) | (c.green() << 8) | c.blue());
}

QString writeError(const QString &path, const QString &reason)
{
    return QStringLiteral("No se puede escribir el archivo:\n%1\n%2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

TTableWorkbook::TTableWorkbook(const QString &path) : m_path(path) {}

QStringList TTableWorkbook::SheetNames() const
{
    QStringList names;
    for (const Sheet &s : m_sheets)
        names.append(s.Name);
    return names;
}

QString TableUnitLine(int id, const QString &title)
{
    if (id == 15)
        return QString();
    // The test is on the title text, so a table is treated as being in units only when its title
    // contains that exact phrase.
    if (title.contains(QStringLiteral("(en unidades)")))
        return QStringLiteral("Unidades");
    return QStringLiteral("Importes en euros");
}

QString TTableWorkbook::SheetNameFor(const QString &title, const QStringList &taken)
{
    static const QRegularExpression refused(QStringLiteral("[\\[\\]:*?/\\\\]"));
    // Removes the refused characters and collapses runs of whitespace. For example, "Balance:
    // activo / pasivo" becomes "Balance activo pasivo".
    QString base = QString(title).remove(refused).simplified();
    // Strips one apostrophe at a time from either end, trimming after each, so "' Ventas '" ends
    // as "Ventas".
    while (base.startsWith(u'\'') || base.endsWith(u'\''))
        base = base.startsWith(u'\'') ? base.mid(1).trimmed() : base.chopped(1).trimmed();
    if (base.isEmpty())
        base = QStringLiteral("Tabla");
    const auto fitted = [&](const QString &suffix) -> QString {
        // The room for the suffix is taken from the base: with " (2)", a 40-character title is cut
        // to 27 characters.
        QString name = base.left(MaxSheetName - int(suffix.size()));
        // A cut may leave a space or an apostrophe at the end.
        while (name.endsWith(u' ') || name.endsWith(u'\''))
            name.chop(1);
        return name + suffix;
    };
    QString name = fitted(QString());
    // Counts up from 2 until the name is free, comparing without regard to case. With "Ventas"
    // taken this gives "Ventas (2)"; with both taken, "Ventas (3)".
    for (int n = 2; taken.contains(name, Qt::CaseInsensitive); ++n)
        name = fitted(QStringLiteral(" (%1)").arg(n));
    return name;
}

bool TTableWorkbook::CanWrite(const QString &path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    // The folder must be writable as well as the file, because write creates a temporary file
    // beside the target and then renames it.
    if (!folder.isDir() || !folder.isWritable())
        return false;
    return !file.exists() || file.isWritable();
}

TTableWorkbook::Sheet TTableWorkbook::snapshot(const TResultTable &table, const TTableStyle &style)
{
    Sheet sheet;
    sheet.Title = table.Title;
    sheet.Unit = TableUnitLine(table.Id, table.Title);
    sheet.Borders = style.Borders;
    sheet.ColorBorders = style.ColorBorders;
    // A table without blocks still gets a sheet carrying its title and unit, but no cells and no
    // column widths.
    if (table.BlockCount() == 0)
        return sheet;
    const int cols = table.VisibleColCount();
    const int rows = table.VisibleRowCount();
    sheet.ColWidths = QList<double>(cols, 0.0);
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < cols; ++k) {
            // Hidden columns write no cell but keep their index, so later columns stay in place.
            // The hidden column's width stays 0, and write then leaves that column at the
            // spreadsheet's default width.
            if (table.ColWidth(k) <= 0)
                continue;
            const TCellType x = table.GetCell(k, r);
            Cell cell;
            cell.Row = r;
            cell.Col = k;
            cell.Background = style.ColorOfMark(x.Color);
            double number = 0;
            if (CellNumber(x, number)) {
                cell.IsNumber = true;
                // A mask ending in '%' makes the spreadsheet multiply by 100. So 12.5 with mask
                // "0.0%" is stored as 0.125 and shown as 12.5%.
                cell.Number = x.Format.text().endsWith(QLatin1Char('%')) ? number / 100.0 : number;
                cell.NumFormat = x.Format;
            } else {
                cell.Text = x.Value.toString();
            }
            QString shown;
            CellDisplayText(x, shown);
            // The width in characters is the longest displayed text plus 2. For example, the
            // 8-character text "1.234,56" makes the column at least 10 wide.
            sheet.ColWidths[k] = qMax(sheet.ColWidths[k], double(shown.size()) + 2.0);
            sheet.Cells.append(cell);
        }
    }
    return sheet;
}

QString TTableWorkbook::AddTable(const TResultTable &table, const TTableStyle &style)
{
    return AddTables({{&table, style}}).constFirst();
}

QStringList TTableWorkbook::AddTables(const QList<std::pair<const TResultTable *, TTableStyle>> &tables)
{
    // Remembered so that a failed write drops exactly the sheets this call added, leaving earlier
    // exports intact.
    const qsizetype before = m_sheets.size();
    QStringList names;
    for (const auto &[table, style] : tables) {
        Sheet sheet = snapshot(*table, style);
        // SheetNames is read again for each table, so two tables with the same title in one call
        // still get distinct names.
        sheet.Name = SheetNameFor(table->Title, SheetNames());
        names.append(sheet.Name);
        m_sheets.append(sheet);
    }
    try {
        write();
    } catch (...) {
        m_sheets.resize(before);
        throw;
    }
    return names;
}

void TTableWorkbook::write() const
{
    const QString temp = m_path + QStringLiteral(".tmp");
    // Any file already at the temporary path is removed first, so the library starts from nothing.
    QFile::remove(temp);
    const QByteArray tempName = QFile::encodeName(temp);
    // The writer formats numbers and sizes with the C library, which follows
    // the numeric locale: a Spanish one would write "0,7" into the XML.
    const ScopedCLocale cLocale;
    lxw_workbook *wb = workbook_new(tempName.constData());
    if (!wb)
        throw EOrvalia(writeError(m_path, QStringLiteral("No se puede crear el libro.")));

    // One format per distinct look, shared by the cells of every sheet.
    QHash<QString, lxw_format *> formats;
    auto formatOf = [&](const Sheet &sheet, const Cell &cell) {
        // The key holds every property the format sets, so cells of any sheet that look alike
        // share one format object.
        const QString key = cell.NumFormat + QLatin1Char('|') + QString::number(cell.Background)
                            + QLatin1Char('|') + QString::number(sheet.Borders)
                            + QLatin1Char('|') + QString::number(sheet.ColorBorders);
        if (lxw_format *f = formats.value(key))
            return f;
        lxw_format *f = workbook_add_format(wb);
        if (!cell.NumFormat.isEmpty())
            format_set_num_format(f, cell.NumFormat.toUtf8().constData());
        if (cell.Background != clNoColor) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, rgbOf(cell.Background));
        }
        if (sheet.Borders) {
            format_set_border(f, LXW_BORDER_THIN);
            format_set_border_color(f, rgbOf(sheet.ColorBorders));
        }
        formats.insert(key, f);
        return f;
    };

    lxw_format *titleFormat = workbook_add_format(wb);
    format_set_bold(titleFormat);
    format_set_font_size(titleFormat, 12);
    lxw_format *unitFormat = workbook_add_format(wb);
    format_set_italic(unitFormat);

    for (const Sheet &sheet : m_sheets) {
        // The library refuses some sheet names. The workbook is then closed and its temporary file
        // deleted before the error is thrown.
        lxw_worksheet *ws = workbook_add_worksheet(wb, sheet.Name.toUtf8().constData());
        if (!ws) {
            workbook_close(wb);
            QFile::remove(temp);
            throw EOrvalia(writeError(m_path, QStringLiteral("Nombre de hoja no válido: ") + sheet.Name));
        }
        if (!sheet.Title.isEmpty())
            worksheet_write_string(ws, TitleRow, 0, sheet.Title.toUtf8().constData(), titleFormat);
        if (!sheet.Unit.isEmpty())
            worksheet_write_string(ws, UnitRow, 0, sheet.Unit.toUtf8().constData(), unitFormat);
        for (const Cell &cell : sheet.Cells) {
            lxw_format *f = formatOf(sheet, cell);
            const auto row = lxw_row_t(TableFirstRow + cell.Row);
            if (cell.IsNumber)
                worksheet_write_number(ws, row, lxw_col_t(cell.Col), cell.Number, f);
            else if (cell.Text.isEmpty())
                worksheet_write_blank(ws, row, lxw_col_t(cell.Col), f);
            else
                worksheet_write_string(ws, row, lxw_col_t(cell.Col), cell.Text.toUtf8().constData(), f);
        }
        for (int k = 0; k < sheet.ColWidths.size(); ++k) {
            if (sheet.ColWidths.at(k) > 0)
                worksheet_set_column(ws, lxw_col_t(k), lxw_col_t(k), sheet.ColWidths.at(k), nullptr);
        }
    }
    // The library writes the file out when the workbook is closed, so write errors and disk errors
    // surface here.
    const lxw_error error = workbook_close(wb);
    if (error != LXW_NO_ERROR) {
        QFile::remove(temp);
        throw EOrvalia(writeError(m_path, QString::fromUtf8(lxw_strerror(error))));
    }
    // Replace the previous workbook only once the new one is complete.
    if (std::rename(tempName.constData(), QFile::encodeName(m_path).constData()) != 0) {
        // errno is read at once, before QFile::remove can overwrite it.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        throw EOrvalia(writeError(m_path, reason));
    }
}
