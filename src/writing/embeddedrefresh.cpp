#include "embeddedrefresh.h"

#include "chart/drawchart.h"
#include "embeddedpicture.h"
#include "richtextstyles.h"
#include "tablerender.h"
#include "tablesnapshotbuild.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>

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
            if (kind == 'T' && id > 0) {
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
            if (id == 0 || (kind == 'T') != snapshot)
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

// Removes the object and puts a fresh table in its place; false when the
// object is kept as it is (a snapshot already showing the same cells).
bool refreshTable(QTextCursor &cursor, const Found &f, const TTablasMgr &mgr, const TDataSet &tableType,
                  TTextStyleSheet &sheet, EmbeddedOutput output)
{
    QByteArray bytes;
    if (output == EmbeddedOutput::Snapshots) {
        bytes = TableSnapshotBytes(mgr, tableType, f.id, sheet);
        if (f.snapshot && bytes == f.bytes)
            return false;
    }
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
    const auto idAfter = [&itemName](qsizetype prefix) {
        bool ok = false;
        const int id = itemName.mid(prefix, 2).toInt(&ok);
        return ok && id > 0 ? id : 0;
    };
    int id = 0;
    char k = 0;
    if (itemName.startsWith(QLatin1String("Tabla"))) {
        id = idAfter(5);
        k = 'T';
    } else if (itemName.startsWith(QLatin1String("Grafico"))) {
        id = idAfter(7);
        k = 'G';
    }
    if (kind)
        *kind = id > 0 ? k : 0;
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
    int replaced = 0;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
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
            if (!refreshTable(cursor, *it, mgr, tableType, sheet, output))
                continue;
        } else {
            cursor.setPosition(it->start);
            cursor.setPosition(it->end, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            InsertChart(mgr, chartType, cursor, it->id);
            EmbeddedPicture::SetSize(document, it->start, it->size);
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
