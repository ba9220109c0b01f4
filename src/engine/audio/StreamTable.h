#pragma once

#include <vector>

namespace vandor::engine::audio {

// The game thread's view of a fixed set of playback slots: what each started
// and when, so "is it playing" and "how far is it" are answered without asking
// the audio thread. Times are seconds on whatever clock the owner passes in.
class StreamTable {
  public:
    struct Slot {
        int stream = 0;
        int clip = -1;
        double start = 0.0;
        double length = 0.0;  // seconds the play lasts; infinite for endless loops
        int priority = 0;
        bool started = false;
    };

    explicit StreamTable(int count = 0) { Reset(count); }

    void Reset(int count);
    int Count() const { return static_cast<int>(slots_.size()); }
    const Slot& At(int slot) const { return slots_[static_cast<std::size_t>(slot)]; }
    bool IsValid(int slot) const { return slot >= 0 && slot < Count(); }

    bool IsPlaying(int slot, double now) const;
    // Seconds into the current play; 0 for an idle slot.
    double Position(int slot, double now) const;

    // A free slot, else the lowest-priority one, the oldest among equals (lower
    // index on ties). -1 when every slot outranks `priority`.
    int ChooseForPool(int priority, double now) const;
    int FindStream(int stream) const;

    void Start(int slot, int stream, int clip, double lengthSeconds, int priority, double now);
    void Stop(int slot);

  private:
    std::vector<Slot> slots_;
};

}  // namespace vandor::engine::audio
