/*
 * A queue of jobs under one mutex, drained by a single worker. Push wakes the worker through
 * wake_, and the worker reports an empty queue through idle_. The lock is released while a job
 * runs.
 */
#include "engine/audio/SampleDecodeThread.h"

namespace vandor::engine::audio {

SampleDecodeThread::~SampleDecodeThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void SampleDecodeThread::Push(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!worker_.joinable()) {
            worker_ = std::thread([this] { Run(); });
        }
    }
    wake_.notify_one();
}

void SampleDecodeThread::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the last job leaves it before it runs, and busy_ covers that
    // gap.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void SampleDecodeThread::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) {
            return;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Unlocked, so Push does not wait for a whole decode.
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) {
            idle_.notify_all();
        }
    }
}

}  // namespace vandor::engine::audio
