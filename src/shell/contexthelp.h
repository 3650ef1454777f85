#pragma once
// Context help: which help topic F1 opens, and the help topics of the pages.
//
// Topic numbers are fixed: data pages 5101..5107, table groups 5200 + group,
// chart groups 5300 + group, writing 5400 + the chapter's topic, the new-plan
// wizard's pages 5501..5503. The help window maps a number to a page.

namespace ContextHelp {

// The main window's pages.
enum Page { Datos = 0, Tablas = 1, Graficos = 2, Redaccion = 3, Web = 4 };

// The help context of the main pages ("Datos" 101 … "Redacción" 104; 0 for
// the web page, which has none).
int pageContext(int page);
// The help context of data page index (0..6): 5101..5107.
int dataPageContext(int index);
// The chapter part of a writing topic: chapters 5 and 6 share the topic of
// chapter 4; chapters 9, 10, 12, 13 and 32..999 share the general topic 1;
// any other identifier is its own topic.
int chapterTopic(int idCapitulo);

// The topic F1 opens: on the data page the context of the data page shown
// (dataPage 0..6); on the tables and charts pages 5200 or 5300 plus the
// frame's current group; on the writing page 5400 + chapterTopic of the
// current chapter. 0 on any other page: the help index opens instead.
int topicFor(int page, int dataPage, int tablesGroup, int chartsGroup, int idCapitulo);

} // namespace ContextHelp
