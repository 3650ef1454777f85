#pragma once
// The chapter outline of a plan (table Capítulo): levels, and the insertion
// and deletion of chapters that keep the numbering of siblings gap-free.
//
// The outline is read in the order (Capítulo, SubCapítulo, SubSubCapítulo),
// so a chapter's sub-chapters follow it directly. Level 3 when SubSubCapítulo
// is not 0, else 2 when SubCapítulo is not 0, else 1 (an empty number counts
// as 0).
//
// InsertChapter and DeleteChapter change several rows; each runs inside one
// SqliteTransaction, so a failure half-way leaves the outline as it was (the
// data set is then re-read and the error propagates).

#include <QString>

class TDataSet;

namespace ChapterOutline {

inline constexpr int MaxLevel = 3;
inline constexpr int TitleSize = 50;

int Level(int sub, int subSub);
// Level of the current row of a Capítulo data set; 0 when it is empty.
int Level(const TDataSet &chapters);

// Title of a chapter just inserted.
QString NewChapterTitle();

// Inserts "(Nuevo capítulo)" in front of the current chapter, at its level:
// the current chapter and its later siblings move one number up together
// with their sub-chapters. The new chapter becomes the current row; gives its
// IdCapítulo. Gives 0 and changes nothing when the data set is empty or the
// current chapter is of level 3. Throws EDatabaseError.
qint64 InsertChapter(TDataSet &chapters);

// Deletes the current chapter with all its sub-chapters and closes the gap
// among its later siblings. The row that followed the deleted ones becomes
// current (the last row when none followed). Nothing happens on an empty data
// set. Throws EDatabaseError.
void DeleteChapter(TDataSet &chapters);

} // namespace ChapterOutline
