#include "embeddedrefresh.h"

#include "chart/drawchart.h"
#include "embeddedpicture.h"
#include "richtextstyles.h"
#include "tablerender.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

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
};

void collectTables(QTextFrame *frame, QList<Found> &found)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child)) {
            char kind = 0;
            const int id = EmbeddedObjectId(RichText::ItemName(table->format()), &kind);
            if (kind == 'T' && id > 0) {
                found.append({'T', id, table->firstPosition() - 1, table->lastPosition() + 1, {}});
                continue; // a rendered table holds no embedded object of its own
            }
        }
        collectTables(child, found);
    }
}

QList<Found> collect(QTextDocument *document)
{
    QList<Found> found;
    collectTables(document->rootFrame(), found);
    for (const EmbeddedPicture::Item &item : EmbeddedPicture::Items(document)) {
        char kind = 0;
        const int id = EmbeddedObjectId(item.name, &kind);
        if (kind == 'G' && id > 0)
            found.append({'G', id, item.position, item.position + 1, item.size});
    }
    std::sort(found.begin(), found.end(),
              [](const Found &a, const Found &b) { return a.start < b.start; });
    return found;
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
                           QList<EmbeddedObject> *charts)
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
        if (!mgr.FindTable(it->id))
            continue; // not in the catalogue: kept as it is
        cursor.setPosition(it->start);
        cursor.setPosition(it->end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        if (it->kind == 'T') {
            InsertTable(mgr, tableType, cursor, it->id, sheet);
        } else {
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
                list->append({titleOf(mgr, f.id), f.kind == 'T' ? f.start + 1 : f.start, f.id});
        }
    }
    return replaced;
}
