/*
 * Runs posted jobs on a worker thread that the first post starts, one at a time under one mutex.
 * Post wakes the worker through wake_, and the worker signals idle_ after each job. The drain
 * calls wait on idle_ until few enough jobs are queued or running. The first failure stays in
 * failure_ until a drain raises it, or until discard or drainQuietly clears it. Under SkipRest,
 * later jobs are popped but not run while that failure stands.
 */
#include "logimport/work_queue.h"

#include <chrono>
#include <utility>

namespace logimport {

WorkQueue::~WorkQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void WorkQueue::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkQueue::waitUntilAtMost(std::unique_lock<std::mutex>& lock, size_t jobs,
                                const std::function<void()>& meanwhile) {
    // A running job counts too: with one job queued and one busy, drainTo(1) still waits.
    const auto done = [&] { return jobs_.size() + (busy_ ? 1 : 0) <= jobs; };
    if (!meanwhile) return idle_.wait(lock, done);
    // Waking every 100 ms lets meanwhile run with the lock released, so it can call back into this
    // queue without deadlocking.
    while (!idle_.wait_for(lock, std::chrono::milliseconds(100), done)) {
        lock.unlock();
        meanwhile();
        lock.lock();
    }
}

void WorkQueue::discard() {
    std::deque<std::function<void()>> dropped;  // let go of outside the lock
    std::unique_lock lock(mutex_);
    dropped.swap(jobs_);
    waitUntilAtMost(lock, 0);
    failure_ = nullptr;
}

void WorkQueue::drain() { drainTo(0); }

void WorkQueue::drainTo(size_t jobs, const std::function<void()>& meanwhile) {
    std::unique_lock lock(mutex_);
    waitUntilAtMost(lock, jobs, meanwhile);
    if (std::exception_ptr failed = std::exchange(failure_, nullptr)) {
        lock.unlock();
        std::rethrow_exception(failed);
    }
}

void WorkQueue::drainQuietly() {
    std::unique_lock lock(mutex_);
    waitUntilAtMost(lock, 0);
    failure_ = nullptr;
}

void WorkQueue::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Reached only when stopping with no job left, so the destructor lets every queued job run
        // first.
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        const bool skip = failure_ && afterFailure_ == AfterFailure::SkipRest;
        busy_ = true;
        lock.unlock();
        std::exception_ptr failed;
        if (!skip) {
            try {
                job();
            } catch (...) {
                failed = std::current_exception();
            }
        }
        job = nullptr;  // what it holds goes on this thread, outside the lock
        lock.lock();
        busy_ = false;
        if (failed && !failure_) failure_ = failed;
        idle_.notify_all();
    }
}

}  // namespace logimport
