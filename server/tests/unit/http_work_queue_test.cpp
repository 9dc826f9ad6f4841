#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "http/work_queue.h"

namespace zanfolino::server {
namespace {

using namespace std::chrono_literals;

// A steady clock that moves only when the test says so.
struct ManualTime {
    WorkQueue::TimePoint now{};
    WorkQueue::Now source() {
        return [this] { return now; };
    }
};

// What became of one submitted job.
struct Outcome {
    bool ran = false;
    std::optional<Refusal> refusal;
};

WorkQueue::Job jobFor(Outcome& outcome, std::function<void()> work = {},
                      std::function<bool()> gone = {}) {
    return {[&outcome, work] {
                outcome.ran = true;
                if (work) {
                    work();
                }
            },
            [&outcome](const Refusal& r) { outcome.refusal = r; }, std::move(gone)};
}

TEST(WorkQueue, TakesOnlyWhatItCanFinishWithinTheWaitBound) {
    ManualTime time;
    std::vector<Outcome> outcomes(16);  // outlives the queue, which answers what is left
    WorkQueue queue(0, {1000, 15s}, time.source());
    queue.expectJobTime(1s);
    for (int i = 0; i < 15; ++i) {
        EXPECT_FALSE(queue.submit(jobFor(outcomes[i]))) << i;
    }
    const auto refusal = queue.submit(jobFor(outcomes[15]));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->reason, Refusal::Reason::Busy);
    EXPECT_EQ(refusal->retryAfter, 16s);
    EXPECT_EQ(queue.waiting(), 15u);
}

TEST(WorkQueue, TakesNoMoreThanItsLength) {
    ManualTime time;
    std::vector<Outcome> outcomes(4);
    WorkQueue queue(0, {3, 15s}, time.source());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(queue.submit(jobFor(outcomes[i])));
    }
    const auto refusal = queue.submit(jobFor(outcomes[3]));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->retryAfter, 5s);
}

TEST(WorkQueue, AnswersWithoutWorkingWhatWaitedTooLongOrWhoseClientHasGone) {
    ManualTime time;
    bool clientGone = false;
    Outcome late, gone, fine;
    WorkQueue queue(0, {1000, 15s}, time.source());
    queue.submit(jobFor(late));
    time.now += 10s;
    queue.submit(jobFor(gone, {}, [&] { return clientGone; }));
    queue.submit(jobFor(fine));
    time.now += 5s + 1ms;  // the first has waited longer than 15 s, the others 5 s
    clientGone = true;
    while (queue.runNext()) {
    }
    EXPECT_FALSE(late.ran);
    ASSERT_TRUE(late.refusal);
    EXPECT_EQ(late.refusal->reason, Refusal::Reason::Busy);
    EXPECT_FALSE(gone.ran);
    ASSERT_TRUE(gone.refusal);
    EXPECT_EQ(gone.refusal->reason, Refusal::Reason::Abandoned);
    EXPECT_TRUE(fine.ran);
    EXPECT_FALSE(fine.refusal);
}

TEST(WorkQueue, JudgesByWhatRecentJobsTook) {
    ManualTime time;
    std::vector<Outcome> outcomes(16);
    WorkQueue queue(0, {1000, 15s}, time.source());
    for (int i = 8; i < 16; ++i) {
        queue.submit(jobFor(outcomes[i], [&] { time.now += 2s; }));
        queue.runNext();
    }
    EXPECT_EQ(queue.jobTime(), 2s);
    for (int i = 0; i < 7; ++i) {
        EXPECT_FALSE(queue.submit(jobFor(outcomes[i])));  // 7 × 2 s fits into 15 s
    }
    EXPECT_TRUE(queue.submit(jobFor(outcomes[7])));
}

TEST(WorkQueue, ADrainRunsWhatWaitsUntilItsDeadlineAndThenAnswersTheRest) {
    ManualTime time;
    Outcome first, second, after;
    WorkQueue queue(0, {1000, 15s}, time.source());
    queue.submit(jobFor(first));
    queue.submit(jobFor(second));
    queue.refuseFrom(time.now + 5s);
    const auto refusal = queue.submit(jobFor(after));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->reason, Refusal::Reason::Stopping);
    queue.runNext();
    EXPECT_TRUE(first.ran);
    time.now += 5s;
    queue.runNext();
    EXPECT_FALSE(second.ran);
    ASSERT_TRUE(second.refusal);
    EXPECT_EQ(second.refusal->reason, Refusal::Reason::Stopping);
}

TEST(WorkQueue, ThreadsRunTheJobsAndStopAnswersWhatIsLeft) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    Outcome blocking, waiting1, waiting2, waiting3;
    WorkQueue queue(2, {});
    queue.submit(jobFor(blocking, [&] {
        started.set_value();
        released.wait();
    }));
    started.get_future().wait();
    std::promise<void> secondStarted;
    queue.submit(jobFor(waiting1, [&] {
        secondStarted.set_value();
        released.wait();
    }));
    secondStarted.get_future().wait();
    // Both threads are busy: these two wait until stop() answers them.
    std::atomic<int> answered{0};
    for (Outcome* waiting : {&waiting2, &waiting3}) {
        WorkQueue::Job job = jobFor(*waiting);
        job.refuse = [waiting, &answered](const Refusal& r) {
            waiting->refusal = r;
            ++answered;
        };
        queue.submit(std::move(job));
    }
    std::thread stopper([&] { queue.stop(); });
    while (answered < 2) {
        std::this_thread::yield();
    }
    release.set_value();
    stopper.join();
    EXPECT_TRUE(blocking.ran);
    EXPECT_TRUE(waiting1.ran);
    EXPECT_FALSE(waiting2.ran);
    EXPECT_FALSE(waiting3.ran);
}

}  // namespace
}  // namespace zanfolino::server
