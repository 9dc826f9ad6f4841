#include "bots/answer_model.h"

#include <algorithm>

namespace zanfolino::server {

double AnswerModel::rightChance(const AnswerRecord& record, int skillPerMille) {
    if (record.plays < kMinPlays) {
        return std::clamp(skillPerMille / 1000.0, 0.0, 1.0);
    }
    return std::clamp(static_cast<double>(record.right) / static_cast<double>(record.plays), 0.0,
                      1.0);
}

int AnswerModel::answer(double rightChance, int correct, std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    if (unit(random) < rightChance) {
        return correct;
    }
    if (unit(random) < kTimeoutShare) {
        return rules::kNoAnswer;
    }
    // One of the other answers, each as likely.
    std::uniform_int_distribution<int> other(1, rules::kAnswersPerQuestion - 1);
    const int pick = other(random);
    return pick >= correct ? pick + 1 : pick;
}

}  // namespace zanfolino::server
