#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "http/refusal.h"

namespace zanfolino::server {

// Threads working through a bounded queue of requests' work. The queue takes no more than its
// threads can finish within the wait bound (judged by how long recent jobs took) and never more
// than its length bound; beyond that, and for work that waited longer than the bound or whose
// client has gone, it answers instead of working, before anything is changed. The app gives up
// after its time-out, so work done later than that is work for nobody.
class WorkQueue {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Now = std::function<TimePoint()>;

    struct Limits {
        std::size_t maxQueued = 1000;
        std::chrono::milliseconds maxWait{15'000};
    };

    struct Job {
        std::function<void()> run;                   // does the work and answers
        std::function<void(const Refusal&)> refuse;  // answers with the refusal instead
        std::function<bool()> gone;                  // the client has closed its connection
    };

    // threads 0: nothing runs by itself; tests call runNext().
    WorkQueue(int threads, Limits limits, Now now = &std::chrono::steady_clock::now);
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Queues the job, or returns the refusal (Busy, with the time until the queue has worked
    // off what waits; Stopping) for the caller to answer at once.
    std::optional<Refusal> submit(Job job);

    // What one job is expected to take until jobs have been measured (the hashing pool: one
    // password hash), so that a burst is judged right from its first request.
    void expectJobTime(std::chrono::microseconds time);

    // From `deadline` on, jobs that have not started are refused as Stopping.
    void refuseFrom(TimePoint deadline);
    // Lets the running jobs finish, refuses the waiting ones as Stopping and joins
    // the threads. Idempotent.
    void stop();

    // Takes the first waiting job and runs or refuses it; false when none waits.
    bool runNext();

    std::size_t waiting() const;
    std::chrono::microseconds jobTime() const;

private:
    struct Queued {
        Job job;
        TimePoint since;
    };

    void work();
    std::chrono::microseconds predictedWaitLocked(std::size_t jobsAhead) const;
    void perform(const Queued& item);

    const Limits limits_;
    const Now now_;
    const std::size_t threadCount_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Queued> queue_;
    std::chrono::microseconds jobTime_{0};  // moving average of the jobs' run time
    std::optional<TimePoint> refuseFrom_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace zanfolino::server
