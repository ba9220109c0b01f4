#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FramePhase.h"
#include "engine/core/PlatformServices.h"
#include "engine/core/Scheduler.h"
#include "platform/AppLifecycle.h"

namespace vandor::engine {

using UpdateId = std::uint64_t;

// Owns everything that lives for one game: the frame scheduler, the per-frame
// updates and every manager singleton. Tests build a fresh context, so no state
// leaks between them.
class GameContext {
  public:
    explicit GameContext(PlatformServices services);
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    const PlatformServices& Platform() const { return services_; }
    platform::Clock& Clock() const { return services_.clock; }
    Scheduler& Routines() { return scheduler_; }

    // Per-frame work, run in registration order by Tick.
    UpdateId AddUpdate(std::function<void()> update);
    void RemoveUpdate(UpdateId id);

    // One frame, phase by phase (FramePhase): the updates, then the update
    // routines; the slow routines when their beat is due; the late updates
    // (tweens and effects that follow what the frame changed), then the late
    // routines; last the routines waiting for the end of the frame. In each
    // phase the shared scheduler runs first, then the attached ones in the order
    // they were attached.
    void Tick();
    UpdateId AddLateUpdate(std::function<void()> update);

    // Schedulers of the managers' own (see SchedulerInstance), run by Tick.
    void AttachScheduler(Scheduler& scheduler);
    void DetachScheduler(Scheduler& scheduler);

    // Pause, resume and focus changes of the application, raised by the host.
    Event<platform::AppLifecycleEvent>& AppLifecycle() { return appLifecycle_; }

    // The manager of type T, created with T(GameContext&) on first access.
    template <typename T>
    T& Get() {
        if (T* found = Find<T>()) {
            return *found;
        }
        auto created = std::make_unique<Holder<T>>(*this);
        T& instance = created->value;
        managers_.emplace(std::type_index(typeid(T)), managerOrder_.size());
        managerOrder_.push_back(std::move(created));
        return instance;
    }

    template <typename T>
    T* Find() {
        auto it = managers_.find(std::type_index(typeid(T)));
        if (it == managers_.end() || !managerOrder_[it->second]) {
            return nullptr;
        }
        return &static_cast<Holder<T>&>(*managerOrder_[it->second]).value;
    }

    // Destroying an instance clears its accessor; the next access creates anew.
    template <typename T>
    void Destroy() {
        auto it = managers_.find(std::type_index(typeid(T)));
        if (it != managers_.end()) {
            auto doomed = std::move(managerOrder_[it->second]);
            managers_.erase(it);
        }
    }

    // The context the singletons' Instance() accessors resolve through.
    static GameContext& Current();
    static bool HasCurrent();

    // Makes a context current for its lifetime, restoring the previous one.
    class Scope {
      public:
        explicit Scope(GameContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        GameContext* previous_;
    };

  private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <typename T>
    struct Holder : HolderBase {
        explicit Holder(GameContext& context) : value(context) {}
        T value;
    };
    struct Update {
        UpdateId id;
        std::function<void()> run;
    };
    static void RunUpdates(std::vector<Update>& updates);
    void RunPhase(FramePhase phase);

    PlatformServices services_;
    Scheduler scheduler_;
    std::vector<Scheduler*> attachedSchedulers_;
    bool ticking_ = false;
    Event<platform::AppLifecycleEvent> appLifecycle_;
    std::vector<Update> updates_;
    std::vector<Update> lateUpdates_;
    UpdateId nextUpdateId_ = 1;
    std::unordered_map<std::type_index, std::size_t> managers_;
    std::vector<std::unique_ptr<HolderBase>> managerOrder_;
};

// The class-level Instance accessor of a manager, resolved through the current
// game context.
template <typename T>
class Singleton {
  public:
    static T& Instance() { return GameContext::Current().Get<T>(); }
    static bool HasInstance() {
        return GameContext::HasCurrent() && GameContext::Current().Find<T>() != nullptr;
    }
};

}  // namespace vandor::engine
