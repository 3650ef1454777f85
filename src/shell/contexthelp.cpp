/*
 * Turns the main window's page, and what that page currently shows, into the help topic number F1
 * opens, following the numbering given in the header.
 */
#include "contexthelp.h"

namespace ContextHelp {

int pageContext(int page)
{
    return page >= Datos && page <= Redaccion ? 101 + page : 0;
}

int dataPageContext(int index)
{
    return 5101 + index;
}

int chapterTopic(int idCapitulo)
{
    switch (idCapitulo) {
    case 5:
    case 6:
        return 4;
    case 9:
    case 10:
    case 12:
    case 13:
        return 1;
    default:
        // Example: chapter 40 falls in 32..999 and gives 1, so topicFor on the writing page gives
        // 5401; chapter 7 keeps 7, giving 5407.
        return idCapitulo >= 32 && idCapitulo <= 999 ? 1 : idCapitulo;
    }
}

int topicFor(int page, int dataPage, int tablesGroup, int chartsGroup, int idCapitulo)
{
    switch (page) {
    case Datos:
        return dataPageContext(dataPage);
    case Tablas:
        return 5200 + tablesGroup;
    case Graficos:
        return 5300 + chartsGroup;
    case Redaccion:
        return 5400 + chapterTopic(idCapitulo);
    default:
        return 0;
    }
}

} // namespace ContextHelp
