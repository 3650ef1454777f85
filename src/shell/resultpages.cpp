#include "resultpages.h"

#include "pendingpage.h"
#include "tframetab.h"

#include <QVBoxLayout>

namespace {

class TEmptyChartsFrame : public TFrameTab {
public:
    explicit TEmptyChartsFrame(QWidget *parent) : TFrameTab(parent) { SetContent(new PendingPageNote(this)); }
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
    (new QVBoxLayout(page))->addWidget(new PendingPageNote(page));
    return page;
}
