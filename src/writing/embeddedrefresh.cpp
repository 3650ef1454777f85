#include "embeddedrefresh.h"

#include "chart/chartexport.h"
#include "chart/chartfromtable.h"
#include "chart/chartpainter.h"
#include "chart/tchart.h"
#include "embeddedpicture.h"
#include "parallelwork.h"
#include "richtextstyles.h"
#include "tablerender.h"
#include "tablesnapshotbuild.h"
#include "tablestyle.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <vector>

namespace {

// One embedded object met in the document.
struct Found {
    char kind = 0; // 'T' table, 'G' chart
    int id = 0;
    int start = 0; // first document position the object occupies
    int end = 0;   // one past the last
    QSizeF size;   // displayed size of a chart
    bool snapshot = false;  // a table snapshot object, not a QTextTable
    QByteArray bytes;       // the snapshot's encoding
};

void collectTables(QTextFrame *frame, QList<Found> &found)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child)) {
            char kind = 0;
            const int id = EmbeddedObjectId(RichText::ItemName(table->format()), &kind);
            if (kind == 'T' && id >= 0) {
                found.append({'T', id, table->firstPosition() - 1, table->lastPosition() + 1, {}, false, {}});
                continue; // a rendered table holds no embedded object of its own
            }
        }
        collectTables(child, found);
    }
}

// Snapshot objects and chart pictures, read from the fragments' formats
// (nothing is decoded or parsed).
void collectObjects(const QTextDocument *document, QList<Found> &found)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat() && format.objectType() != EmbeddedPicture::VectorObjectType
                && !TableSnapshot::IsSnapshot(format))
                continue;
            char kind = 0;
            const int id = EmbeddedObjectId(RichText::ItemName(format), &kind);
            const bool snapshot = TableSnapshot::IsSnapshot(format);
            if (id < 0 || (kind == 'T') != snapshot)
                continue;
            const QSizeF size(format.doubleProperty(QTextFormat::ImageWidth),
                              format.doubleProperty(QTextFormat::ImageHeight));
            const QByteArray bytes = snapshot ? format.property(TableSnapshot::DataProperty).toByteArray()
                                              : QByteArray();
            for (int i = 0; i < fragment.length(); ++i) {
                const int position = fragment.position() + i;
                found.append({kind, id, position, position + 1, size, snapshot, bytes});
            }
        }
    }
}

QList<Found> collect(QTextDocument *document)
{
    QList<Found> found;
    collectTables(document->rootFrame(), found);
    collectObjects(document, found);
    std::sort(found.begin(), found.end(),
              [](const Found &a, const Found &b) { return a.start < b.start; });
    return found;
}

// A digest of everything a chart snapshot is drawn from (every field of the
// chart model, which holds the figures and the chart style), the locale the
// program runs in and the revision of the drawing: a chart whose digest did
// not change since its snapshot was made is kept, saving the drawing of its
// SVG, by far the slowest step. A snapshot drawn by an older drawing or
// under another locale is drawn again.
QByteArray chartDigest(const TChart &chart)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(ChartDrawingRevision) << QLocale().name() << qint32(chart.ValueUnit);
    out << chart.Title << chart.TitleColor << chart.ValueMask << chart.Categories
        << qint32(chart.Series.size());
    for (const TChartSeries &series : chart.Series)
        out << series.Title << qint32(series.Kind) << qint32(series.Shape) << qint32(series.Arrangement)
            << series.Values;
    out << chart.LegendVisible << qint32(chart.Legend) << chart.Grid << chart.View3D << chart.Orthogonal
        << qint32(chart.Rotation) << qint32(chart.Elevation) << qint32(chart.Perspective);
    const QImage &image = chart.BackImage;
    out << image.size() << qint32(image.format());
    if (!image.isNull())
        out.writeRawData(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// A chart whose snapshot is out of date: its model, the digest of the model
// and the SVG drawn from it.
struct ChartWork {
    int start = 0;
    TChart chart;
    QByteArray digest;
    QByteArray svg;
};

// The charts of found whose digest changed, modelled on the calling thread
// (the model reads the plan's data sets).
std::vector<ChartWork> chartsToRedraw(const QTextDocument *document, const QList<Found> &found,
                                      const TTablasMgr &mgr, const TDataSet &chartType)
{
    std::vector<ChartWork> work;
    for (const Found &f : found) {
        const TResultTable *table = f.kind == 'G' ? mgr.FindTable(f.id) : nullptr;
        if (!table)
            continue;
        ChartWork w;
        w.start = f.start;
        FillChartFromTable(*table, chartType, w.chart);
        w.digest = chartDigest(w.chart);
        if (EmbeddedPicture::PictureFormat(document, f.start).property(ChartDigestProperty).toByteArray()
            != w.digest)
            work.push_back(std::move(w));
    }
    return work;
}

// A table whose snapshot is built afresh: what it is drawn from, taken on
// the calling thread (the style reads the TableType data set, the fonts the
// style sheet), and the encoded snapshot.
struct TableWork {
    int id = 0;
    const TResultTable *table = nullptr;
    TTableStyle style;
    SnapshotFonts fonts;
    QByteArray bytes;
};

std::vector<TableWork> tablesToBuild(const QList<Found> &found, const TTablasMgr &mgr,
                                     const TDataSet &tableType, TTextStyleSheet &sheet)
{
    std::vector<TableWork> work;
    for (const Found &f : found) {
        const TResultTable *table = f.kind == 'T' ? mgr.FindTable(f.id) : nullptr;
        if (!table || std::any_of(work.cbegin(), work.cend(), [&f](const TableWork &w) { return w.id == f.id; }))
            continue;
        TableWork w;
        w.id = f.id;
        w.table = table;
        w.style = TTableStyle::OfTable(tableType, f.id);
        w.fonts = TakeSnapshotFonts(*table, w.style, sheet);
        work.push_back(std::move(w));
    }
    return work;
}

// Draws the charts and builds the table snapshots side by side on the
// machine's cores: each piece reads only its own chart model or its own
// result table (a different one for each identifier).
void drawAndBuild(std::vector<ChartWork> &charts, std::vector<TableWork> &tables)
{
    const QLocale locale;
    const int chartCount = int(charts.size());
    ParallelWork::ForEach(chartCount + int(tables.size()), [&](int i) {
        if (i < chartCount) {
            charts[size_t(i)].svg = ChartSvg(charts[size_t(i)].chart);
        } else {
            TableWork &w = tables[size_t(i - chartCount)];
            w.bytes = SnapshotBytes(SnapshotOfTable(*w.table, w.style, w.fonts, locale));
        }
    });
}

// Replaces the chart object with its fresh snapshot at the size it had.
void refreshChart(QTextCursor &cursor, const Found &f, const TResultTable &table, const ChartWork &work)
{
    cursor.setPosition(f.start);
    cursor.setPosition(f.end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    EmbeddedPicture::InsertVector(cursor, work.svg, RichText::ChartItemName(table.Id), ChartSnapshotSize);
    QTextCharFormat withDigest;
    withDigest.setProperty(ChartDigestProperty, work.digest);
    QTextCursor object(cursor.document());
    object.setPosition(f.start);
    object.setPosition(f.start + 1, QTextCursor::KeepAnchor);
    object.mergeCharFormat(withDigest);
    EmbeddedPicture::SetSize(cursor.document(), f.start, f.size);
}

// Removes the object and puts a fresh table in its place; false when the
// object is kept as it is (a snapshot already showing the same cells).
// For snapshots, bytes is the fresh encoding.
bool refreshTable(QTextCursor &cursor, const Found &f, const TTablasMgr &mgr, const TDataSet &tableType,
                  TTextStyleSheet &sheet, EmbeddedOutput output, const QByteArray &bytes)
{
    if (output == EmbeddedOutput::Snapshots && (bytes.isEmpty() || (f.snapshot && bytes == f.bytes)))
        return false; // the same cells, or no rendering to put in the object's place
    cursor.setPosition(f.start);
    cursor.setPosition(f.end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    if (output == EmbeddedOutput::Tables) {
        InsertTable(mgr, tableType, cursor, f.id, sheet);
        return true;
    }
    InsertTableSnapshot(cursor, bytes, f.id);
    // A table stood in a paragraph of its own: text after it stays apart.
    if (!f.snapshot && !cursor.atBlockEnd())
        cursor.insertBlock();
    return true;
}

QString titleOf(const TTablasMgr &mgr, int id)
{
    const TResultTable *table = mgr.FindTable(id);
    return table ? table->Title : QString();
}

} // namespace

int EmbeddedObjectId(const QString &itemName, char *kind)
{
    // Table 0 (the first year's monthly sales in units) is an object too.
    const auto idAfter = [&itemName](qsizetype prefix) {
        const QString digits = itemName.mid(prefix, 2);
        bool ok = false;
        const int id = digits.toInt(&ok);
        return ok && !digits.isEmpty() && digits.front().isDigit() ? id : -1;
    };
    int id = -1;
    char k = 0;
    if (itemName.startsWith(QLatin1String("Tabla"))) {
        id = idAfter(5);
        k = 'T';
    } else if (itemName.startsWith(QLatin1String("Grafico"))) {
        id = idAfter(7);
        k = 'G';
    }
    if (kind)
        *kind = id >= 0 ? k : 0;
    return id;
}

int RefreshEmbeddedObjects(QTextDocument *document, const TTablasMgr &mgr,
                           const TDataSet &tableType, const TDataSet &chartType,
                           TTextStyleSheet &sheet, QList<EmbeddedObject> *tables,
                           QList<EmbeddedObject> *charts, EmbeddedOutput output)
{
    if (!document)
        return 0;
    EmbeddedPicture::Register(document);
    const QList<Found> found = collect(document);
    std::vector<ChartWork> redrawn = chartsToRedraw(document, found, mgr, chartType);
    // Tables shown as snapshots are built afresh to be compared with the
    // ones shown; the report's tables are rendered in place below.
    std::vector<TableWork> built;
    if (output == EmbeddedOutput::Snapshots)
        built = tablesToBuild(found, mgr, tableType, sheet);
    drawAndBuild(redrawn, built);
    const auto snapshotOf = [&built](int id) {
        const auto w = std::find_if(built.cbegin(), built.cend(), [id](const TableWork &t) { return t.id == id; });
        return w == built.cend() ? QByteArray() : w->bytes;
    };
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    // Fields keep their place (one character each): refreshed first.
    int replaced = RefreshFigureFields(document, mgr);
    // From the last object to the first: replacing one object moves only the
    // positions after it, which have been dealt with already.
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        if (!mgr.FindTable(it->id)) {
            // Not in the catalogue: kept as it is; a snapshot the report
            // needs as a table becomes one with the same cells.
            if (it->snapshot && output == EmbeddedOutput::Tables) {
                cursor.setPosition(it->start);
                cursor.setPosition(it->end, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                TableSnapshot::InsertAsTable(cursor, it->bytes, RichText::TableItemName(it->id));
            }
            continue;
        }
        if (it->kind == 'T') {
            if (!refreshTable(cursor, *it, mgr, tableType, sheet, output, snapshotOf(it->id)))
                continue;
        } else {
            const auto work = std::find_if(redrawn.cbegin(), redrawn.cend(),
                                           [&it](const ChartWork &w) { return w.start == it->start; });
            if (work == redrawn.cend())
                continue; // drawn from the same figures: kept
            refreshChart(cursor, *it, *mgr.FindTable(it->id), *work);
        }
        ++replaced;
    }
    cursor.endEditBlock();

    if (tables || charts) {
        for (const Found &f : collect(document)) {
            QList<EmbeddedObject> *list = f.kind == 'T' ? tables : charts;
            if (list && mgr.FindTable(f.id))
                list->append({titleOf(mgr, f.id), f.kind == 'T' && !f.snapshot ? f.start + 1 : f.start, f.id});
        }
    }
    return replaced;
}

int RefreshFigureFields(QTextDocument *document, const TTablasMgr &mgr)
{
    if (!document)
        return 0;
    const QList<FigureField::Item> items = FigureField::Items(document);
    if (items.isEmpty())
        return 0;
    FigureField::Register(document);
    int changed = 0;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (const FigureField::Item &item : items) {
        QString text;
        FigureField::Evaluate(mgr, item.Ref, text);
        if (text == item.Text)
            continue;
        cursor.setPosition(item.Position);
        cursor.setPosition(item.Position + 1, QTextCursor::KeepAnchor);
        QTextCharFormat format = item.Format;
        format.setProperty(FigureField::TextProperty, text);
        cursor.setCharFormat(format);
        ++changed;
    }
    cursor.endEditBlock();
    return changed;
}

int FlattenFigureFields(QTextDocument *document)
{
    if (!document)
        return 0;
    const QList<FigureField::Item> items = FigureField::Items(document);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    // From the last to the first: a text longer than its object moves only
    // the positions after it.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        cursor.setPosition(it->Position);
        cursor.setPosition(it->Position + 1, QTextCursor::KeepAnchor);
        QTextCharFormat format = it->Format;
        format.clearProperty(QTextFormat::ObjectType);
        format.clearProperty(QTextFormat::ObjectIndex);
        for (int p : {FigureField::TableProperty, FigureField::RowProperty, FigureField::OccurrenceProperty,
                      FigureField::ColumnProperty, FigureField::SuffixProperty, FigureField::TextProperty})
            format.clearProperty(p);
        if (it->Text == FigureField::BrokenText)
            format.setForeground(Qt::red);
        cursor.insertText(it->Text, format);
    }
    cursor.endEditBlock();
    return int(items.size());
}

QList<FigureField::Item> BrokenFigureFields(const QTextDocument *document, const TTablasMgr &mgr)
{
    QList<FigureField::Item> broken;
    if (!document)
        return broken;
    for (const FigureField::Item &item : FigureField::Items(document)) {
        QString text;
        if (!FigureField::Evaluate(mgr, item.Ref, text))
            broken.append(item);
    }
    return broken;
}
