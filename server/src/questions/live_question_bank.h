#pragma once

#include <atomic>
#include <deque>
#include <mutex>

#include "questions/question_bank.h"

namespace zanfolino::server {

// The question bank the service serves, replaced whole when the service reloads. Every bank it
// served stays until it goes: a request that took one keeps using it, with the references it
// handed out, while the next request takes the new one. A reload is rare and a bank small (some
// hundred kilobytes), so nothing is freed early.
class LiveQuestionBank {
public:
    explicit LiveQuestionBank(QuestionBank first);
    LiveQuestionBank(const LiveQuestionBank&) = delete;
    LiveQuestionBank& operator=(const LiveQuestionBank&) = delete;

    // Take it once per request, so that what the request draws and checks comes from one bank.
    const QuestionBank& current() const { return *current_.load(std::memory_order_acquire); }

    // Serves `next` from now on. Throws std::runtime_error, serving the current bank still, when
    // `next` lacks a question of it: running duels and learn games refer to their questions by
    // number, and a shipped question is never removed.
    void replace(QuestionBank next);

private:
    std::mutex replacing_;
    std::deque<QuestionBank> banks_;  // a deque keeps every bank where it is
    std::atomic<const QuestionBank*> current_;
};

}  // namespace zanfolino::server
