/*
 * Edits the chapter outline in the Capítulo table, where each row is numbered by chapter,
 * sub-chapter and sub-sub-chapter, and a zero or null sub-number places the row at a higher level.
 * Inserting and deleting renumber siblings with SQL statements run in one transaction through
 * changeOutline. The data set is then re-read and moved to the new or nearby row. Controls stay
 * disabled during the change and are re-enabled both on success and before an exception is
 * rethrown.
 */
#include "chapteroutline.h"

#include "sqlitedb.h"
#include "tdataset.h"

namespace {

int number(const TDataSet &chapters, QStringView field)
{
    const TField *f = chapters.FieldByName(field);
    // A null number counts as 0, the same as an absent level.
    return f->isNull() ? 0 : int(f->asInteger());
}

// Runs the statements of one outline change in one transaction; on failure
// the transaction rolls back and the data set is re-read, so it shows the
// outline as it was.
template <typename Change>
void changeOutline(TDataSet &chapters, Change change)
{
    SqliteDatabase &db = *chapters.connection();
    try {
        SqliteTransaction transaction(db);
        change(db);
        transaction.commit();
    } catch (...) {
        chapters.Refresh();
        throw;
    }
}

} // namespace

namespace ChapterOutline {

int Level(int sub, int subSub)
{
    // A sub-sub number decides alone: (2, 0) gives 2, (0, 3) gives 3.
    if (subSub != 0)
        return 3;
    return sub != 0 ? 2 : 1;
}

int Level(const TDataSet &chapters)
{
    if (!chapters.Active() || chapters.IsEmpty())
        return 0;
    return Level(number(chapters, u"SubCapítulo"), number(chapters, u"SubSubCapítulo"));
}

QString NewChapterTitle() { return QStringLiteral("(Nuevo capítulo)"); }

qint64 InsertChapter(TDataSet &chapters)
{
    const int level = Level(chapters);
    // Returns 0 without a change when there is no current row or its level is at or beyond
    // MaxLevel.
    if (level == 0 || level >= MaxLevel)
        return 0;
    // Posts a pending edit so that it is stored before the outline is renumbered and re-read.
    if (chapters.State() != TDataSetState::Browse)
        chapters.Post();
    const int c = number(chapters, u"Capítulo");
    const int s = number(chapters, u"SubCapítulo");
    qint64 newId = 0;
    chapters.DisableControls();
    try {
        changeOutline(chapters, [&](SqliteDatabase &db) {
            // The current chapter and its later siblings, with everything
            // below them, take the next number of the current level.
            if (level == 1)
                db.execParams(QStringLiteral("UPDATE \"Capítulo\" SET \"Capítulo\" = \"Capítulo\" + 1 "
                                             "WHERE \"Capítulo\" >= ?1"),
                              {c});
            else
                db.execParams(QStringLiteral("UPDATE \"Capítulo\" SET \"SubCapítulo\" = \"SubCapítulo\" + 1 "
                                             "WHERE \"Capítulo\" = ?1 AND \"SubCapítulo\" >= ?2"),
                              {c, s});
            // The new row takes the freed numbers (c, s) with no sub-sub number, so it sits where
            // the current row was. Inserting at chapter 3 moves chapters 3 and 4 to 4 and 5, and
            // the new row becomes chapter 3.
            db.execParams(QStringLiteral("INSERT INTO \"Capítulo\" (\"Capítulo\", \"SubCapítulo\", \"Título\") "
                                         "VALUES (?1, ?2, ?3)"),
                          {c, s, NewChapterTitle()});
            newId = db.lastInsertRowId();
        });
        chapters.Refresh();
        // The new row becomes the current one.
        chapters.Locate(u"IdCapítulo", newId);
    } catch (...) {
        chapters.EnableControls();
        throw;
    }
    chapters.EnableControls();
    return newId;
}

void DeleteChapter(TDataSet &chapters)
{
    const int level = Level(chapters);
    if (level == 0)
        return;
    // An unsaved edit of the row being deleted is discarded.
    if (chapters.State() != TDataSetState::Browse)
        chapters.Cancel();
    const int c = number(chapters, u"Capítulo");
    const int s = number(chapters, u"SubCapítulo");
    const int ss = number(chapters, u"SubSubCapítulo");
    const qint64 id = chapters.FieldByName(u"IdCapítulo")->asInteger();
    // After the data set is re-read, the cursor goes to the row now at this position.
    const int position = chapters.RecNo();
    chapters.DisableControls();
    try {
        changeOutline(chapters, [&](SqliteDatabase &db) {
            // The chapter, then its sub-chapters (the rows of its subtree),
            // then the gap among its later siblings closes.
            db.execParams(QStringLiteral("DELETE FROM \"Capítulo\" WHERE \"IdCapítulo\" = ?1"), {id});
            switch (level) {
            case 1:
                db.execParams(QStringLiteral("DELETE FROM \"Capítulo\" WHERE \"Capítulo\" = ?1"), {c});
                // Deleting chapter 2 of 4 renumbers chapters 3 and 4 as 2 and 3.
                db.execParams(QStringLiteral("UPDATE \"Capítulo\" SET \"Capítulo\" = \"Capítulo\" - 1 "
                                             "WHERE \"Capítulo\" > ?1"),
                              {c});
                break;
            case 2:
                db.execParams(QStringLiteral("DELETE FROM \"Capítulo\" WHERE \"Capítulo\" = ?1 "
                                             "AND \"SubCapítulo\" = ?2"),
                              {c, s});
                db.execParams(QStringLiteral("UPDATE \"Capítulo\" SET \"SubCapítulo\" = \"SubCapítulo\" - 1 "
                                             "WHERE \"Capítulo\" = ?1 AND \"SubCapítulo\" > ?2"),
                              {c, s});
                break;
            // A level-3 row has no subtree, so only the later sub-sub-chapters of the same
            // sub-chapter move down by one.
            default:
                db.execParams(QStringLiteral("UPDATE \"Capítulo\" SET \"SubSubCapítulo\" = "
                                             "\"SubSubCapítulo\" - 1 WHERE \"Capítulo\" = ?1 AND "
                                             "\"SubCapítulo\" = ?2 AND \"SubSubCapítulo\" > ?3"),
                              {c, s, ss});
                break;
            }
        });
        chapters.Refresh();
        // The position is clamped, because deleting the last row leaves fewer rows than the
        // remembered position.
        if (!chapters.IsEmpty())
            chapters.setRecNo(qMin(position, chapters.RecordCount()));
    } catch (...) {
        chapters.EnableControls();
        throw;
    }
    chapters.EnableControls();
}

} // namespace ChapterOutline
