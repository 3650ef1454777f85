/*
 * Creates the tables page as a GroupFrame with a fixed object name.
 */
#include "tablespage.h"

#include "groupframe.h"

IGroupFrame *CreateTablesPage(QWidget *parent)
{
    auto *frame = new GroupFrame(parent);
    frame->setObjectName(QStringLiteral("frmTablas1"));
    return frame;
}
