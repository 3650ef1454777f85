#pragma once
// Event<Sender>: an event of a data set or a field with any number of
// listeners, and Subscription, the handle that keeps one listener attached.
//
// subscribe() adds a listener and returns its Subscription; the listener
// stays attached as long as the handle lives (or until reset()), so whoever
// subscribes keeps the handle beside the state the listener uses. The handle
// may outlive the event: it then does nothing.
//
// Raising the event calls the listeners in the order they subscribed. A
// listener that throws stops the rest and the exception goes on to whoever
// raised the event: a "before" listener refuses an action by throwing EAbort.
// A listener subscribed while the event is being raised is first called the
// next time; one unsubscribed meanwhile is not called again, and may be the
// listener that is running.
//
// Single-threaded, like the data sets.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Subscription { // keeps one listener attached; move-only
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> detach) : m_detach(std::move(detach)) {}
    ~Subscription() { reset(); }
    Subscription(Subscription &&other) noexcept : m_detach(std::exchange(other.m_detach, {})) {}
    Subscription &operator=(Subscription &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_detach = std::exchange(other.m_detach, {});
        }
        return *this;
    }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;

    // Detaches the listener now; the handle is then empty.
    void reset()
    {
        if (auto detach = std::exchange(m_detach, {}))
            detach();
    }
    bool attached() const { return bool(m_detach); }

private:
    std::function<void()> m_detach;
};

template <typename Sender>
class Event {
public:
    using Listener = std::function<void(Sender &)>;

    Event() = default;
    Event(const Event &) = delete;
    Event &operator=(const Event &) = delete;

    // Attaches listener until the returned handle goes.
    [[nodiscard]] Subscription subscribe(Listener listener)
    {
        auto entry = std::make_shared<Entry>(Entry{std::move(listener), true});
        m_state->entries.push_back(entry);
        std::weak_ptr<State> state = m_state;
        std::weak_ptr<Entry> weakEntry = entry;
        return Subscription([state, weakEntry] {
            if (auto s = state.lock())
                s->remove(weakEntry.lock());
        });
    }

    // Calls every listener in order; see the header comment for exceptions.
    void operator()(Sender &sender) const
    {
        if (m_state->entries.empty())
            return;
        // Holds the state while listeners run: one of them may destroy the
        // sender, and with it this event.
        const std::shared_ptr<State> state = m_state;
        Raising raising(*state);
        const size_t count = state->entries.size();
        for (size_t i = 0; i < count; ++i) {
            const std::shared_ptr<Entry> entry = state->entries[i];
            if (entry->attached)
                entry->listener(sender);
        }
    }

    bool empty() const { return m_state->entries.empty(); }
    explicit operator bool() const { return !empty(); }

private:
    struct Entry {
        Listener listener;
        bool attached;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
        int raising = 0;       // nesting depth of operator()
        bool detached = false; // entries to drop once no raise runs

        void remove(const std::shared_ptr<Entry> &entry)
        {
            if (!entry)
                return;
            entry->attached = false;
            if (raising > 0)
                detached = true; // the running loop keeps its positions
            else
                std::erase(entries, entry);
        }
    };
    class Raising {
    public:
        explicit Raising(State &state) : m_state(state) { ++m_state.raising; }
        ~Raising()
        {
            if (--m_state.raising == 0 && m_state.detached) {
                std::erase_if(m_state.entries, [](const std::shared_ptr<Entry> &e) { return !e->attached; });
                m_state.detached = false;
            }
        }
        Raising(const Raising &) = delete;
        Raising &operator=(const Raising &) = delete;

    private:
        State &m_state;
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
};
