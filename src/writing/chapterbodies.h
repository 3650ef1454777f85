#pragma once
// ChapterBodies: the chapter bodies of the open plan (TextoRVF of the
// Capítulo rows, in the stored document format) and the body being edited.
//
// The writing page shows one chapter at a time; this class is what reads and
// writes its body, so that the page only shows it:
// - Load decodes a stored body into a document;
// - Store writes a document as a chapter's body for a reason: the user's
//   edit counts as a change of the plan; fresh figures alone (the embedded
//   tables, charts and figure fields shown anew after the tables were
//   generated) are kept without marking the plan modified;
// - Bind, UserEdited, Refresh and StorePending follow the body being edited:
//   the first change the user makes marks the plan modified; a refresh marks
//   what it changed as pending by the fresh-figures rule (FreshFiguresPending);
//   StorePending stores what is pending with the matching reason.
//
// No embedded object is lost through a refresh (an object is a table or
// chart named "Tabla" + Id or "Grafico" + Id):
// - Refresh never runs before the tables are generated (the catalogue then
//   holds no figures of the plan), and when the refreshed document lacks an
//   object it had, the document is put back exactly as it was before;
// - Store for fresh figures refuses a document that lacks an object the
//   stored body holds: the stored body is kept.
// Only the user's own edit may remove an object.
//
// Uses no widget. The data module and its rules are not owned and must
// outlive this object; so must a bound document until Unbind.

#include <QMap>
#include <QString>
#include <functional>

class QTextDocument;
class TDtmRules;
class Tdtm;

class ChapterBodies {
public:
    // Why a body is stored.
    enum class Reason {
        UserEdit,     // the user's change: the plan is marked modified
        FreshFigures, // refreshed figures only: the plan's modified flag stays as it was
    };
    // What the body being edited holds that its stored body does not.
    enum class Pending { None, FreshFigures, UserEdit };

    ChapterBodies(Tdtm &dtm, TDtmRules &rules);

    // --- stored bodies ---

    // Decodes the body of chapter id into document. False when the plan has
    // no such chapter (document untouched). A body that cannot be read
    // leaves the document empty and its reason (Spanish) in error.
    bool Load(qint64 id, QTextDocument *document, QString *error = nullptr);
    // Writes document as the body of chapter id for reason. False when
    // nothing was written: no such chapter, or fresh figures that lack an
    // embedded object of the stored body. Throws EDatabaseError when the
    // row cannot be written (the data set is left as it was).
    bool Store(qint64 id, const QTextDocument &document, Reason reason);

    // The fresh-figures rule: what is pending after a refresh changed the
    // body. Figures refreshed while the plan is modified belong to that
    // change and are stored with it as a user edit; otherwise they are kept
    // with the chapter without counting as a change. A user edit stays one.
    static Pending FreshFiguresPending(Pending before, bool planModified);

    // The names of the embedded tables and charts of document ("Tabla7",
    // "Grafico4"), each with the number of times it occurs.
    static QMap<QString, int> EmbeddedObjects(const QTextDocument &document);

    // --- the body being edited ---

    // Loads the body of chapter id into document and follows it from then
    // on (see Load). False, binding nothing, when there is no such chapter.
    bool Bind(qint64 id, QTextDocument *document, QString *error = nullptr);
    // Forgets the bound body without storing it.
    void Unbind();
    qint64 BoundId() const { return m_boundId; }
    Pending pending() const { return m_pending; }

    // The user changed the bound body: the first change marks the plan
    // modified.
    void UserEdited();
    // Refreshes the bound document's embedded objects with render (which
    // gives the number of objects and fields it replaced) when tables are
    // generated; what changed becomes pending by the fresh-figures rule, and
    // cannot be undone unless the document was modified before. A render
    // that loses an object is undone whole. Gives the number replaced (0 when
    // nothing ran or the render was undone).
    int Refresh(bool tablesGenerated, const std::function<int(QTextDocument *)> &render);
    // Stores what is pending of the bound body with its reason; nothing when
    // nothing is. Afterwards nothing is pending and the document is
    // unmodified. Throws what Store throws (then the body stays pending).
    void StorePending();

private:
    bool locate(qint64 id);

    Tdtm &m_dtm;
    TDtmRules &m_rules;
    qint64 m_boundId = 0;
    QTextDocument *m_document = nullptr;
    Pending m_pending = Pending::None;
};
