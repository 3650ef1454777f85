#pragma once
// IGroupFrame: what the main window asks of the table and chart pages. Each
// shows one navigation group at a time (CurrentGroup, 0 for none) as a strip
// of tabs, one per table or chart.
//
// GroupFrame is the page used until a real frame is installed: it keeps the
// group number and shows nothing.

#include <QWidget>

class IGroupFrame {
public:
    virtual ~IGroupFrame() = default;
    virtual QWidget *widget() = 0;
    virtual int CurrentGroup() const = 0;
    // CurrentGroup := 0.
    virtual void ResetGroup() = 0;
    // n = -1 means CurrentGroup, or 1 when that is 0; then shows group n.
    virtual void SelectGroup(int n) = 0;
    // Shows the current table or chart again (after a regeneration).
    virtual void Refresh() = 0;
};

class GroupFrame : public QWidget, public IGroupFrame {
    Q_OBJECT
public:
    explicit GroupFrame(QWidget *parent = nullptr) : QWidget(parent) {}
    QWidget *widget() override { return this; }
    int CurrentGroup() const override { return m_group; }
    void ResetGroup() override { m_group = 0; }
    void SelectGroup(int n) override { m_group = n == -1 ? (m_group == 0 ? 1 : m_group) : n; }
    void Refresh() override {}

private:
    int m_group = 0;
};
