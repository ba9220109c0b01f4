#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vandor::keyfall {

// A notification with values and any number of listeners, called in the order they
// subscribed. Listeners may subscribe or leave while it is raised.
template <typename... Args>
class LoaderEvent {
  public:
    using HandlerId = std::uint64_t;

    HandlerId Subscribe(std::function<void(Args...)> handler) {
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
    bool HasListeners() const {
        for (const auto& entry : handlers_) {
            if (entry.run) {
                return true;
            }
        }
        return false;
    }
    void Raise(Args... args) {
        // Listeners added while raising wait for the next raise.
        ++raising_;
        const std::size_t count = handlers_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (handlers_[i].run) {
                auto run = handlers_[i].run;
                run(args...);
            }
        }
        if (--raising_ == 0) {
            std::erase_if(handlers_, [](const Entry& e) { return !e.run; });
        }
    }

  private:
    struct Entry {
        HandlerId id;
        std::function<void(Args...)> run;
    };
    std::vector<Entry> handlers_;
    HandlerId nextId_ = 1;
    int raising_ = 0;
};

}  // namespace vandor::keyfall
