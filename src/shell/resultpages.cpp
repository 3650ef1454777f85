#include "resultpages.h"

#include "groupframe.h"

IGroupFrame *CreateChartsPage(QWidget *parent)
{
    auto *frame = new GroupFrame(parent);
    frame->setObjectName(QStringLiteral("frmGraficos1"));
    return frame;
}

QWidget *CreateWritingPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("frmRedaccion"));
    return page;
}

QWidget *CreateWebPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("frmNavegador1"));
    return page;
}
