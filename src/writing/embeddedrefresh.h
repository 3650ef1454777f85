#pragma once
// Regeneration of the financial tables and charts embedded in a rich-text
// document (a chapter body in the writing editor, or the plan report).
//
// An embedded table is a QTextTable or a table snapshot object
// (tablesnapshot.h) named "Tabla" + Id, an embedded chart a picture named
// "Grafico" + Id (RichText::ItemName). Refreshing replaces each of them with
// a fresh rendering of the catalogue table with that Id, so that the
// document shows the current figures:
// - tables become snapshot objects for the writing editor, real QTextTables
//   for the report (print, PDF, RTF and page breaks inside long tables);
//   a snapshot that already shows the current cells is left as it is;
// - the identifier is read from at most the two characters after the prefix;
//   a name without a number there, a name with neither prefix (a user's
//   picture or table) and an identifier the catalogue lacks leave the object
//   exactly as it was (for the report, a snapshot so kept becomes a real
//   table with the same cells);
// - a chart keeps the displayed size it had (a size the user gave it), or
//   its natural size when it had none; a chart snapshot carries the digest
//   of what it was drawn from (ChartDigestProperty) and is kept while that
//   does not change;
// - every embedded object is visited once, in document order;
// - figure fields (figurefield.h) show their figure anew, or "¿cifra?" when
//   their cell is gone (the report then makes them plain text with
//   FlattenFigureFields, so that print, PDF and RTF need nothing of their
//   own).
// The document is changed in one undo step. Throws nothing of its own.

#include "figurefield.h"

#include <QList>
#include <QString>
#include <QTextFormat>

class QTextDocument;
class TDataSet;
class TTablasMgr;
class TTextStyleSheet;

// The digest of the chart model a chart snapshot was drawn from.
inline constexpr int ChartDigestProperty = QTextFormat::UserProperty + 13;

// An embedded object found by a refresh: the title of its table and the
// document position of the object after the refresh (for a table, the
// position of its first cell; for a chart, of its picture).
struct EmbeddedObject {
    QString Title;
    int Position = 0;
    int Id = 0;
};

// The identifier an item name refers to: "Tabla7" gives table 7, "Tabla0"
// table 0 and "Grafico12" chart 12 (kind set to 'T' or 'G'); -1 for any
// other name (kind set to 0).
int EmbeddedObjectId(const QString &itemName, char *kind = nullptr);

// What embedded tables become: real QTextTables (the report) or table
// snapshot objects (the writing editor).
enum class EmbeddedOutput { Tables, Snapshots };

// Replaces every embedded table and chart of document with a fresh rendering
// from mgr (table styles from tableType, chart styles from chartType, text
// styles into sheet), tables in the form output asks for, and refreshes the
// figure fields (RefreshFigureFields). When tables or
// charts are given, they receive one entry per refreshed table or chart, in
// document order (for a snapshot, the position of its object). Gives the
// number of objects replaced and fields whose text changed.
int RefreshEmbeddedObjects(QTextDocument *document, const TTablasMgr &mgr,
                           const TDataSet &tableType, const TDataSet &chartType,
                           TTextStyleSheet &sheet, QList<EmbeddedObject> *tables = nullptr,
                           QList<EmbeddedObject> *charts = nullptr,
                           EmbeddedOutput output = EmbeddedOutput::Tables);

// Gives every figure field of document the text of its reference with the
// current figures of mgr (FigureField::Evaluate). Gives the number of fields
// whose text changed; the others are left untouched.
int RefreshFigureFields(QTextDocument *document, const TTablasMgr &mgr);

// Replaces every figure field with its text as plain text in the field's
// character format (without the field's properties; red when broken). Gives
// the number of fields replaced.
int FlattenFigureFields(QTextDocument *document);

// The fields of document whose reference finds no cell among the current
// tables of mgr, in document order (for the plan check).
QList<FigureField::Item> BrokenFigureFields(const QTextDocument *document, const TTablasMgr &mgr);
