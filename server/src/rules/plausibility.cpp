/*
 * Judges one round by its speed and a player's wider record by his share of right answers:
 * addAnswer feeds a ShareCheck one answer at a time, and zScore and implausibleShare only read the
 * sums built up there.
 */
#include "rules/plausibility.h"

#include <algorithm>
#include <cmath>

#include "rules/points.h"

namespace zanfolino::server::rules {

bool implausiblyFast(const RoundState& round, std::size_t side) {
    if (side >= round.plays.size()) {
        return false;
    }
    const RoundPlay& play = round.plays[side];
    if (!play.played || play.late || !play.servedMs) {
        return false;
    }
    return roundPoints(round, side) == kQuestionsPerRound &&
           play.playedMs - *play.servedMs < kFastestRoundMs;
}

void addAnswer(ShareCheck& check, const QuestionRecord& record, bool right) {
    if (record.answered < kMinQuestionAnswers) {
        return;
    }
    // The added 1 and 2 keep the share below 1: 10 right of 10 gives 11/12, so q is 23/24 and the
    // variance still grows.
    const double share =
        static_cast<double>(record.correct + 1) / static_cast<double>(record.answered + 2);
    const double q = share + (1 - share) / 2;
    ++check.answers;
    check.correct += right ? 1 : 0;
    check.expected += q;
    check.variance += q * (1 - q);
}

double zScore(const ShareCheck& check) {
    if (check.variance <= 0) {
        return 0;
    }
    return (static_cast<double>(check.correct) - check.expected) / std::sqrt(check.variance);
}

bool implausibleShare(const ShareCheck& check) {
    return check.answers >= kMinCheckedAnswers && zScore(check) >= kFlagZ;
}

}  // namespace zanfolino::server::rules
