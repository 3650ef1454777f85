#include "chapterbodies.h"

#include "documentcodec.h"
#include "dtmrules.h"
#include "embeddedpicture.h"
#include "embeddedrefresh.h"
#include "richtextstyles.h"
#include "tablesnapshot.h"
#include "tdtm.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

bool isEmbeddedName(const QString &name)
{
    return EmbeddedObjectId(name) >= 0;
}

void countTables(QTextFrame *frame, QMap<QString, int> &objects)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child)) {
            const QString name = RichText::ItemName(table->format());
            if (isEmbeddedName(name)) {
                ++objects[name];
                continue; // a rendered table holds no object of its own
            }
        }
        countTables(child, objects);
    }
}

} // namespace

ChapterBodies::ChapterBodies(Tdtm &dtm, TDtmRules &rules) : m_dtm(dtm), m_rules(rules) {}

bool ChapterBodies::locate(qint64 id)
{
    TDataSet &chapters = m_dtm.tblCapitulo;
    if (id == 0 || !chapters.Active())
        return false;
    if (!chapters.IsEmpty() && chapters.FieldByName(u"IdCapítulo")->asInteger() == id)
        return true;
    return chapters.Locate(u"IdCapítulo", id);
}

QMap<QString, int> ChapterBodies::EmbeddedObjects(const QTextDocument &document)
{
    QMap<QString, int> objects;
    countTables(document.rootFrame(), objects);
    // Snapshots and pictures, read from the fragments' formats: nothing is
    // decoded or drawn.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat() && format.objectType() != EmbeddedPicture::VectorObjectType
                && !TableSnapshot::IsSnapshot(format))
                continue;
            const QString name = RichText::ItemName(format);
            if (isEmbeddedName(name))
                objects[name] += fragment.length(); // one object per character
        }
    }
    return objects;
}

namespace {

// True when after lacks an object before holds (fewer of a name counts).
bool lostAny(const QMap<QString, int> &before, const QMap<QString, int> &after)
{
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key()) < it.value())
            return true;
    return false;
}

} // namespace

bool ChapterBodies::Load(qint64 id, QTextDocument *document, QString *error)
{
    if (!locate(id))
        return false;
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    try {
        DocumentCodec::Decode(m_dtm.tblCapitulo.FieldByName(u"TextoRVF")->asBlob(), document);
    } catch (const EOrvalia &e) {
        if (error)
            *error = e.message();
    }
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
    return true;
}

bool ChapterBodies::Store(qint64 id, const QTextDocument &document, Reason reason)
{
    if (!locate(id))
        return false;
    TDataSet &chapters = m_dtm.tblCapitulo;
    const QByteArray stored = chapters.FieldByName(u"TextoRVF")->asBlob();
    if (reason == Reason::FreshFigures) {
        // Fresh figures replace objects; they never remove one. A stored
        // body that cannot be read has nothing to compare: it is replaced.
        QTextDocument current;
        try {
            DocumentCodec::Decode(stored, &current);
        } catch (const EOrvalia &) {
        }
        if (lostAny(EmbeddedObjects(current), EmbeddedObjects(document)))
            return false;
    }
    const QByteArray body = DocumentCodec::Encode(document);
    const bool planModified = m_dtm.PlanModified();
    try {
        chapters.Edit();
        chapters.FieldByName(u"TextoRVF")->setBlob(body);
        chapters.Post();
    } catch (...) {
        chapters.Cancel();
        throw;
    }
    if (reason == Reason::UserEdit)
        m_rules.MarkPlanModified(chapters);
    else
        m_dtm.SetPlanModified(planModified); // writing the row is no change of the user's
    return true;
}

ChapterBodies::Pending ChapterBodies::FreshFiguresPending(Pending before, bool planModified)
{
    if (before == Pending::UserEdit || planModified)
        return Pending::UserEdit;
    return Pending::FreshFigures;
}

bool ChapterBodies::Bind(qint64 id, QTextDocument *document, QString *error)
{
    Unbind();
    if (!Load(id, document, error))
        return false;
    m_boundId = id;
    m_document = document;
    return true;
}

void ChapterBodies::Unbind()
{
    m_boundId = 0;
    m_document = nullptr;
    m_pending = Pending::None;
}

void ChapterBodies::UserEdited()
{
    if (!m_document || m_pending == Pending::UserEdit)
        return;
    m_pending = Pending::UserEdit;
    m_rules.MarkPlanModified(m_dtm.tblCapitulo);
}

int ChapterBodies::Refresh(bool tablesGenerated, const std::function<int(QTextDocument *)> &render)
{
    // Before the tables are generated (while the plan opens, or after a
    // change of its data) the catalogue holds no figures of this plan: a
    // refresh then would put empty or foreign tables in place of its own.
    if (!m_document || !tablesGenerated)
        return 0;
    QTextDocument *document = m_document;
    const bool wasModified = document->isModified();
    const QMap<QString, int> before = EmbeddedObjects(*document);
    const QByteArray kept = before.isEmpty() ? QByteArray() : DocumentCodec::Encode(*document);
    int replaced = render(document);
    if (!before.isEmpty() && lostAny(before, EmbeddedObjects(*document))) {
        // An object without its fresh rendering: the body stays as it was.
        const bool undo = document->isUndoRedoEnabled();
        document->setUndoRedoEnabled(false);
        DocumentCodec::Decode(kept, document);
        document->setUndoRedoEnabled(undo);
        replaced = 0;
    }
    if (!wasModified)
        document->clearUndoRedoStacks(); // the fresh figures cannot be undone
    document->setModified(wasModified);
    if (replaced > 0)
        m_pending = FreshFiguresPending(m_pending, m_dtm.PlanModified());
    return replaced;
}

void ChapterBodies::StorePending()
{
    if (!m_document || m_pending == Pending::None)
        return;
    const Reason reason = m_pending == Pending::UserEdit ? Reason::UserEdit : Reason::FreshFigures;
    Store(m_boundId, *m_document, reason);
    // Fresh figures refused (they lacked an object of the stored body) are
    // dropped: the chapter shows them again at its next refresh.
    m_pending = Pending::None;
    m_document->setModified(false);
}
