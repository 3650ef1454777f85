#pragma once
// IStatusReport: where long operations report their progress.
//
// The main window implements it with its status bar (a text panel and a
// progress bar) and the busy cursor; the table manager and the plan file
// manager report through it, so that they run without a window. Progress is a
// percentage (0 to 100). NullStatusReport is used when nobody listens.

#include <QString>

class IStatusReport {
public:
    virtual ~IStatusReport() = default;

    // Shows the text, then the progress.
    virtual void SetStatus(int progress, const QString &text)
    {
        SetStatusText(text);
        SetProgress(progress);
    }
    virtual void SetStatusText(const QString &text) = 0;
    virtual void SetProgress(int progress) = 0;
    // True shows the busy (hourglass) cursor, false restores the normal one.
    // True may come again while busy (it re-asserts the cursor); one false
    // ends the busy state, so implementations must not count the calls.
    virtual void SetBusy(bool busy) = 0;

    // A shared report that discards everything.
    static IStatusReport &none();
};

class NullStatusReport final : public IStatusReport {
public:
    void SetStatus(int, const QString &) override {}
    void SetStatusText(const QString &) override {}
    void SetProgress(int) override {}
    void SetBusy(bool) override {}
};

inline IStatusReport &IStatusReport::none()
{
    static NullStatusReport report;
    return report;
}

// Shows the busy cursor for the life of the scope, also when it is left by an
// exception.
class BusyScope {
public:
    explicit BusyScope(IStatusReport &report) : m_report(report) { m_report.SetBusy(true); }
    ~BusyScope() { m_report.SetBusy(false); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    IStatusReport &m_report;
};
