#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vandor::keyfall {

// A parameterless notification with any number of listeners, called in the
// order they subscribed. Listeners may subscribe or leave while it is raised.
class RunEvent {
  public:
    using HandlerId = std::uint64_t;

    HandlerId Subscribe(std::function<void()> handler) {
        handlers_.push_back({nextId_, std::move(handler)});
        return nextId_++;
    }
    void Unsubscribe(HandlerId id) {
        for (auto& entry : handlers_) {
            if (entry.id == id) {
                entry.run = nullptr;
            }
        }
    }
    void Raise() {
        // Handlers added while raising wait for the next raise; handlers removed
        // while raising are not called any more.
        ++raising_;
        const std::size_t count = handlers_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (handlers_[i].run) {
                auto run = handlers_[i].run;
                run();
            }
        }
        if (--raising_ == 0) {
            std::erase_if(handlers_, [](const Entry& e) { return !e.run; });
        }
    }
    std::size_t ListenerCount() const {
        std::size_t count = 0;
        for (const auto& entry : handlers_) {
            count += entry.run ? 1u : 0u;
        }
        return count;
    }

  private:
    struct Entry {
        HandlerId id;
        std::function<void()> run;
    };
    std::vector<Entry> handlers_;
    HandlerId nextId_ = 1;
    int raising_ = 0;
};

}  // namespace vandor::keyfall
