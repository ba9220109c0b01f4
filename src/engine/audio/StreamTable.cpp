/*
 * Answers playback questions from start times and lengths, with no signal from the mixer when a
 * play ends. Start fills a slot, Stop clears its flag, and a slot whose length has passed counts
 * as free without being touched. Callers must pass times from one clock throughout.
 */
#include "engine/audio/StreamTable.h"

namespace vandor::engine::audio {

void StreamTable::Reset(int count) {
    slots_.assign(static_cast<std::size_t>(count < 0 ? 0 : count), Slot{});
}

bool StreamTable::IsPlaying(int slot, double now) const {
    if (!IsValid(slot)) {
        return false;
    }
    const Slot& s = At(slot);
    // An infinite length keeps this true until Stop.
    return s.started && now - s.start < s.length;
}

double StreamTable::Position(int slot, double now) const {
    if (!IsPlaying(slot, now)) {
        return 0.0;
    }
    const double elapsed = now - At(slot).start;
    return elapsed > 0.0 ? elapsed : 0.0;
}

int StreamTable::ChooseForPool(int priority, double now) const {
    int chosen = -1;
    for (int i = 0; i < Count(); ++i) {
        if (!IsPlaying(i, now)) {
            return i;
        }
        // With priorities 2, 1, 1 started at 0, 5 and 3 seconds, slot 2 is chosen.
        if (chosen < 0 || At(i).priority < At(chosen).priority ||
            (At(i).priority == At(chosen).priority && At(i).start < At(chosen).start)) {
            chosen = i;
        }
    }
    // Equal priority may still replace the chosen slot.
    if (chosen >= 0 && At(chosen).priority > priority) {
        return -1;
    }
    return chosen;
}

// Also finds a stream that has run out, as long as its slot was neither stopped nor reused.
int StreamTable::FindStream(int stream) const {
    for (int i = 0; i < Count(); ++i) {
        if (At(i).started && At(i).stream == stream) {
            return i;
        }
    }
    return -1;
}

void StreamTable::Start(int slot, int stream, int clip, double lengthSeconds, int priority,
                        double now) {
    if (IsValid(slot)) {
        slots_[static_cast<std::size_t>(slot)] =
            Slot{stream, clip, now, lengthSeconds, priority, true};
    }
}

void StreamTable::Stop(int slot) {
    if (IsValid(slot)) {
        slots_[static_cast<std::size_t>(slot)].started = false;
    }
}

}  // namespace vandor::engine::audio
