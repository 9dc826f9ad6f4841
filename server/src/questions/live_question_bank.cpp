#include "questions/live_question_bank.h"

#include <stdexcept>
#include <string>

namespace zanfolino::server {

LiveQuestionBank::LiveQuestionBank(QuestionBank first) {
    banks_.push_back(std::move(first));
    current_.store(&banks_.back(), std::memory_order_release);
}

void LiveQuestionBank::replace(QuestionBank next) {
    const std::lock_guard lock(replacing_);
    const QuestionBank& now = current();
    for (const std::int64_t category : now.categoryIds()) {
        for (const Question& question : now.questions(category)) {
            if (next.byNumber(question.number) == nullptr) {
                throw std::runtime_error("the new question bank lacks question " + question.id +
                                         ", which duels and learn games may still ask");
            }
        }
    }
    banks_.push_back(std::move(next));
    current_.store(&banks_.back(), std::memory_order_release);
}

}  // namespace zanfolino::server
