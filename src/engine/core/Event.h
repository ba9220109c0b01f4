#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vandor::engine {

// Names one subscription to an Event; 0 names none.
enum class EventToken : std::uint64_t { None = 0 };

// A notification any number of listeners may follow. Listeners run in
// subscription order; one subscribed while the event is raised hears it from
// the next time on, one unsubscribed meanwhile is not called any more.
template <typename... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventToken Subscribe(Listener listener) {
        const auto token = static_cast<EventToken>(nextToken_++);
        listeners_.push_back({token, std::move(listener)});
        return token;
    }

    // Unknown or already removed tokens are ignored.
    void Unsubscribe(EventToken token) {
        for (auto& entry : listeners_) {
            if (entry.token == token) {
                entry.listener = nullptr;
            }
        }
        if (raising_ == 0) {
            Compact();
        }
    }

    void Raise(Args... args) {
        RaiseGuard guard(*this);
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (listeners_[i].listener) {
                // A copy: the listener may unsubscribe itself or add others while it runs.
                auto listener = listeners_[i].listener;
                listener(args...);
            }
        }
    }

    std::size_t ListenerCount() const {
        return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                                      [](const Entry& e) { return e.listener; }));
    }

  private:
    struct Entry {
        EventToken token;
        Listener listener;
    };

    // Removed entries are erased only once no raise is walking the list (a listener may throw).
    struct RaiseGuard {
        explicit RaiseGuard(Event& event) : owner(event) { ++owner.raising_; }
        ~RaiseGuard() {
            if (--owner.raising_ == 0) {
                owner.Compact();
            }
        }
        RaiseGuard(const RaiseGuard&) = delete;
        RaiseGuard& operator=(const RaiseGuard&) = delete;
        Event& owner;
    };

    void Compact() {
        listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                        [](const Entry& e) { return !e.listener; }),
                         listeners_.end());
    }

    std::vector<Entry> listeners_;
    std::uint64_t nextToken_ = 1;
    int raising_ = 0;
};

}  // namespace vandor::engine
