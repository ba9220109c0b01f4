/*
 * Load turns a resource name into a handle, the index of a heap-held entry, and Get turns the
 * handle into a sample once its state is Ready. Decoding runs inside Load or as a job on the
 * decoding thread, which writes the sample and then publishes it through the entry's atomic state.
 * The name map and the entry list are touched by the loading side alone; the counters and states
 * are what both threads share.
 */
#include "engine/audio/SampleBank.h"

#include "engine/audio/SampleDecoder.h"
#include "engine/core/Log.h"

namespace vandor::engine::audio {

namespace {

// Reads and decodes into `sample`; false (logged) when that cannot be done.
bool ReadInto(const platform::Resources& resources, const std::string& name, Sample& sample) {
    auto bytes = resources.LoadBytes(name);
    if (!bytes) {
        Log::Warning("Sound: sample \"{}\" not found", name);
        return false;
    }
    std::string error;
    auto decoded = DecodeSample(*bytes, &error);
    if (!decoded) {
        Log::Warning("Sound: sample \"{}\" cannot be decoded: {}", name, error);
        return false;
    }
    sample = std::move(*decoded);
    return true;
}

}  // namespace

SampleBank::SampleBank() = default;

SampleBank::~SampleBank() {
    decoder_.reset();
}

int SampleBank::Add(std::unique_ptr<Entry> entry, const std::string& name) {
    samples_.push_back(std::move(entry));
    const int handle = Count() - 1;
    byName_.emplace(name, handle);
    return handle;
}

void SampleBank::Enqueue(const platform::Resources& resources, const std::string& name,
                         Entry& entry) {
    // A new entry starts out Ready, so this must come before the job is pushed, or Get could hand
    // out a sample that is being written.
    entry.state.store(State::Decoding);
    if (!decoder_) {
        decoder_ = std::make_unique<SampleDecodeThread>();
    }
    // The old count is returned: 0 means no decode is outstanding and this one opens a new batch.
    if (waiting_.fetch_add(1) == 0) {
        // Nothing of an earlier batch is in flight: the thread read its count before it
        // told the batch was done.
        decoded_.store(0);
        // The job takes its own copy of this time, because a new batch may overwrite the field
        // while the last job is still composing its log line.
        batchStart_ = std::chrono::steady_clock::now();
    }
    // The entry stays at its address until the bank, and so the thread, is gone.
    decoder_->Push([this, &resources, name, &entry, since = batchStart_] {
        const bool read = ReadInto(resources, name, entry.sample);
        // Release pairs with the acquire in Get: whoever sees Ready also sees the finished sample
        // data.
        entry.state.store(read ? State::Ready : State::Failed, std::memory_order_release);
        // fetch_add gives the count before this job, so the job's own result is added again. It is
        // read before waiting_ drops, after which the next batch may reset it.
        const int decoded = decoded_.fetch_add(read ? 1 : 0) + (read ? 1 : 0);
        if (waiting_.fetch_sub(1) == 1) {
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - since;
            Log::Info(
                "Sound: {} samples decoded beside the game, the last {:.0f} ms after the "
                "first was loaded",
                decoded, took.count());
        }
    });
}

int SampleBank::Load(const platform::Resources& resources, const std::string& name) {
    // A background decode that failed keeps its name and handle, so it is not tried again. A
    // failure inside Load stores nothing, and a later Load retries.
    if (auto found = byName_.find(name); found != byName_.end()) {
        return found->second;
    }
    if (!decoding_ || background_) {
        if (!resources.Exists(name)) {
            Log::Warning("Sound: sample \"{}\" not found", name);
            return -1;
        }
        // With decoding off the entry stays Ready, so Get returns an empty sample rather than
        // null.
        auto entry = std::make_unique<Entry>();
        if (decoding_) {
            Enqueue(resources, name, *entry);
        }
        return Add(std::move(entry), name);
    }
    auto entry = std::make_unique<Entry>();
    if (!ReadInto(resources, name, entry->sample)) {
        return -1;
    }
    return Add(std::move(entry), name);
}

const Sample* SampleBank::Get(int handle) const {
    if (handle < 0 || handle >= Count()) {
        return nullptr;
    }
    const Entry& entry = *samples_[static_cast<std::size_t>(handle)];
    return entry.state.load(std::memory_order_acquire) == State::Ready ? &entry.sample : nullptr;
}

bool SampleBank::Decoding(int handle) const {
    return handle >= 0 && handle < Count() &&
           samples_[static_cast<std::size_t>(handle)]->state.load(std::memory_order_acquire) ==
               State::Decoding;
}

void SampleBank::WaitUntilDecoded() {
    if (decoder_) {
        decoder_->WaitUntilIdle();
    }
}

}  // namespace vandor::engine::audio
