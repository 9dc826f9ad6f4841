#include "http/work_queue.h"

#include <algorithm>

namespace zanfolino::server {

namespace {

// A refused client is told to come back once the queue has had time to empty, never sooner
// than this: the moment it would be let in again is not worth a precise guess.
constexpr std::chrono::seconds kMinimumRetry{5};

}  // namespace

WorkQueue::WorkQueue(int threads, Limits limits, Now now)
    : limits_(limits),
      now_(std::move(now)),
      threadCount_(static_cast<std::size_t>(std::max(1, threads))) {
    for (int i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { work(); });
    }
}

WorkQueue::~WorkQueue() {
    stop();
}

std::chrono::microseconds WorkQueue::predictedWaitLocked(std::size_t jobsAhead) const {
    return jobTime_ * static_cast<std::int64_t>(jobsAhead) /
           static_cast<std::int64_t>(threadCount_);
}

std::optional<Refusal> WorkQueue::submit(Job job) {
    std::unique_lock lock(mutex_);
    if (stopping_ || refuseFrom_) {
        return Refusal{Refusal::Reason::Stopping};
    }
    const auto wait = predictedWaitLocked(queue_.size() + 1);
    if (queue_.size() >= limits_.maxQueued || wait > limits_.maxWait) {
        const auto retry = std::max<std::chrono::microseconds>(wait, kMinimumRetry);
        return Refusal{Refusal::Reason::Busy,
                       std::chrono::duration_cast<std::chrono::milliseconds>(retry)};
    }
    queue_.push_back({std::move(job), now_()});
    lock.unlock();
    wake_.notify_one();
    return std::nullopt;
}

void WorkQueue::expectJobTime(std::chrono::microseconds time) {
    const std::lock_guard lock(mutex_);
    jobTime_ = time;
}

void WorkQueue::refuseFrom(TimePoint deadline) {
    {
        const std::lock_guard lock(mutex_);
        refuseFrom_ = deadline;
    }
    wake_.notify_all();
}

bool WorkQueue::runNext() {
    std::unique_lock lock(mutex_);
    if (queue_.empty()) {
        return false;
    }
    Queued item = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    perform(item);
    return true;
}

void WorkQueue::perform(const Queued& item) {
    const TimePoint start = now_();
    std::optional<TimePoint> refuseFrom;
    {
        const std::lock_guard lock(mutex_);
        refuseFrom = refuseFrom_;
    }
    if (refuseFrom && start >= *refuseFrom) {
        item.job.refuse({Refusal::Reason::Stopping});
        return;
    }
    if (item.job.gone && item.job.gone()) {
        item.job.refuse({Refusal::Reason::Abandoned});
        return;
    }
    if (start - item.since > limits_.maxWait) {
        item.job.refuse({Refusal::Reason::Busy, kMinimumRetry});
        return;
    }
    item.job.run();
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(now_() - start);
    const std::lock_guard lock(mutex_);
    // A short memory: a quarter from the newest job, so the estimate follows a change of load.
    jobTime_ = jobTime_.count() == 0 ? took : (jobTime_ * 3 + took) / 4;
}

void WorkQueue::work() {
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return;  // stopping, and nothing left
        }
        Queued item = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        perform(item);
    }
}

void WorkQueue::stop() {
    std::deque<Queued> left;
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        stopping_ = true;
        left.swap(queue_);
    }
    wake_.notify_all();
    for (auto& item : left) {
        item.job.refuse({Refusal::Reason::Stopping});
    }
    for (auto& t : threads_) {
        t.join();
    }
}

std::size_t WorkQueue::waiting() const {
    const std::lock_guard lock(mutex_);
    return queue_.size();
}

std::chrono::microseconds WorkQueue::jobTime() const {
    const std::lock_guard lock(mutex_);
    return jobTime_;
}

}  // namespace zanfolino::server
