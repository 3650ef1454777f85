/*
 * Creates two main-window pages as bare widgets with fixed object names. The charts frame only
 * records the chosen group and draws nothing. The writing page is a plain widget.
 */
#include "resultpages.h"

#include "tframetab.h"

namespace {

class TEmptyChartsFrame : public TFrameTab {
public:
    using TFrameTab::TFrameTab;
    void ShowGroup(int group) override { m_currentGroup = group; }
    void Refresh() override {}
};

} // namespace

TFrameTab *CreateChartsPage(QWidget *parent)
{
    auto *frame = new TEmptyChartsFrame(parent);
    frame->setObjectName(QStringLiteral("frmGraficos1"));
    return frame;
}

QWidget *CreateWritingPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("frmRedaccion"));
    return page;
}
