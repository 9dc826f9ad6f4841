#include "rules/checks.h"

#include <algorithm>

namespace zanfolino::server::rules::detail {

bool validAnswers(const Answers& answers) {
    return std::all_of(answers.begin(), answers.end(), [](int answer) {
        return answer == kNoAnswer || (answer >= 1 && answer <= kAnswersPerQuestion);
    });
}

bool wellFormedRound(CategoryId category, const RoundQuestions& questions) {
    if (category <= 0) {
        return false;
    }
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const RoundQuestion& q = questions[i];
        if (q.id <= 0 || q.correctAnswer < 1 || q.correctAnswer > kAnswersPerQuestion) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (questions[j].id == q.id) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace zanfolino::server::rules::detail
