#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vandor::engine::audio {

// One worker thread that runs the sample decodes handed to it, in order, so loading the
// piano does not hold up the game's frames. Started by the first job.
class SampleDecodeThread {
  public:
    using Job = std::function<void()>;

    SampleDecodeThread() = default;
    // Finishes the job in hand and drops those still waiting.
    ~SampleDecodeThread();
    SampleDecodeThread(const SampleDecodeThread&) = delete;
    SampleDecodeThread& operator=(const SampleDecodeThread&) = delete;

    void Push(Job job);
    // Returns once every job pushed so far has run.
    void WaitUntilIdle();

  private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace vandor::engine::audio
