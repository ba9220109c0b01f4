#pragma once

#include <cstddef>
#include <vector>

#include "platform/Input.h"

namespace vandor::keyfall::simulation {

// The touches of a run with the frame each was given in, so a run can be
// played again exactly.
class TouchRecording {
  public:
    struct Entry {
        int frame = 0;
        platform::Touch touch;
    };

    void Add(int frame, const std::vector<platform::Touch>& touches) {
        for (const auto& touch : touches) {
            entries_.push_back({frame, touch});
        }
    }
    const std::vector<Entry>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

    // Walks a recording frame by frame; frames must be asked for in increasing order.
    class Cursor {
      public:
        explicit Cursor(const TouchRecording& recording) : recording_(recording) {}
        std::vector<platform::Touch> TouchesAt(int frame) {
            std::vector<platform::Touch> touches;
            const auto& entries = recording_.entries_;
            while (next_ < entries.size() && entries[next_].frame < frame) {
                ++next_;
            }
            while (next_ < entries.size() && entries[next_].frame == frame) {
                touches.push_back(entries[next_++].touch);
            }
            return touches;
        }

      private:
        const TouchRecording& recording_;
        std::size_t next_ = 0;
    };

  private:
    std::vector<Entry> entries_;
};

}  // namespace vandor::keyfall::simulation
