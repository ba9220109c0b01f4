#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/Sample.h"
#include "engine/audio/SampleDecodeThread.h"
#include "platform/Resources.h"

namespace vandor::engine::audio {

// Decoded samples by resource name. A name is decoded once; its sample stays
// at one address for the bank's whole life, so the audio thread may read it
// while the game thread reloads or forgets ids.
class SampleBank {
  public:
    SampleBank();
    // Stops the decoding thread first: it writes into the samples.
    ~SampleBank();
    SampleBank(const SampleBank&) = delete;
    SampleBank& operator=(const SampleBank&) = delete;

    // A handle >= 0, or -1 (logged) when the resource is missing, or unreadable when it is
    // decoded at once.
    int Load(const platform::Resources& resources, const std::string& name);
    // Nothing for an unknown handle, and for one still decoding or whose decode failed.
    const Sample* Get(int handle) const;
    // True while the handle's sample waits for the decoding thread.
    bool Decoding(int handle) const;
    // Off: a found resource gets a handle to an empty sample, decoded never (a game
    // without a sound card has nothing to hear and no time to lose on it).
    void SetDecoding(bool decoding) { decoding_ = decoding; }
    // On: a found resource gets its handle at once and is read and decoded on a thread of
    // its own (a failure is logged there). Off, the default, it is decoded inside Load, so
    // headless runs and tests see every sample at once. `resources` must outlive the bank.
    void SetDecodeInBackground(bool background) { background_ = background; }
    // Returns once every sample loaded so far is decoded or has failed.
    void WaitUntilDecoded();
    // Samples handed to the decoding thread and not yet decoded (or failed).
    int Waiting() const { return waiting_.load(std::memory_order_acquire); }
    int Count() const { return static_cast<int>(samples_.size()); }

  private:
    enum class State { Decoding, Ready, Failed };
    struct Entry {
        Sample sample;
        std::atomic<State> state{State::Ready};
    };

    int Add(std::unique_ptr<Entry> entry, const std::string& name);
    void Enqueue(const platform::Resources& resources, const std::string& name, Entry& entry);

    std::vector<std::unique_ptr<Entry>> samples_;
    std::unordered_map<std::string, int> byName_;
    bool decoding_ = true;
    bool background_ = false;
    // Decodes handed to the thread and not yet done; when a batch drains the thread logs it.
    std::atomic<int> waiting_{0};
    std::atomic<int> decoded_{0};
    std::chrono::steady_clock::time_point batchStart_;
    // Last: it goes first, while the entries it writes still exist.
    std::unique_ptr<SampleDecodeThread> decoder_;
};

}  // namespace vandor::engine::audio
