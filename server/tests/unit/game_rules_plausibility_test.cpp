/*
 * Checks two signs of cheating: a single round answered right faster than it can be read, and a
 * share of right answers over many rounds far above what other players reach on the same
 * questions. The first looks at one side of one RoundState; the second collects answers in a
 * ShareCheck, one addAnswer at a time, and judges the total.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rules/plausibility.h"

namespace zanfolino::server::rules {

namespace {

constexpr Millis kT0 = 1'700'000'000'000;

// Fills side 0 only; side 1 stays unplayed. The first `correct` answers are right and the rest are
// 4, which is wrong for each of the three questions. Both times count from kT0.
RoundState playedRound(int correct, Millis servedAfter, Millis answeredAfter, bool late = false) {
    RoundState round;
    round.category = 7;
    round.questions = {RoundQuestion{701, 1}, RoundQuestion{702, 2}, RoundQuestion{703, 3}};
    RoundPlay& play = round.plays[0];
    play.servedMs = kT0 + servedAfter;
    play.played = true;
    play.playedMs = kT0 + answeredAfter;
    play.late = late;
    const Answers right{1, 2, 3};
    for (std::size_t q = 0; q < 3; ++q) {
        play.sent[q] = static_cast<int>(q) < correct ? right[q] : 4;
    }
    return round;
}

TEST(Plausibility, ThreeRightAnswersFasterThanAHumanReads) {
    struct Case {
        const char* what;
        int correct;
        Millis answeredAfter;  // from the first hand-out
        bool fast;
    };
    // Speed alone is no sign: all three answers must be right too. The limit itself is allowed, so
    // 1,499 ms is flagged and 1,500 ms is not.
    const std::vector<Case> cases = {
        {"all right at once", 3, 0, true},
        {"all right within 1.499 s", 3, kFastestRoundMs - 1, true},
        {"all right in 1.5 s", 3, kFastestRoundMs, false},
        {"all right in 12 s", 3, 12'000, false},
        {"two right at once (a quick guess)", 2, 200, false},
        {"none right at once", 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(implausiblyFast(playedRound(c.correct, 0, c.answeredAfter), 0), c.fast) << c.what;
    }
    EXPECT_FALSE(implausiblyFast(playedRound(3, 0, 100, true), 0)) << "late: counts as none";
    EXPECT_FALSE(implausiblyFast(playedRound(3, 0, 100), 1)) << "the other side has not played";
    RoundState unplayed = playedRound(3, 0, 100);
    unplayed.plays[0].played = false;
    EXPECT_FALSE(implausiblyFast(unplayed, 0));
}

// Players answering questions the others get right half the time (500 of 1,000): over 30
// rounds, a cheater's all-right answers are flagged, a strong player's 70 % or 80 % are not,
// and nothing is flagged before 90 counted answers.
TEST(Plausibility, AShareOfRightAnswersFarAboveThePlayersIsFlagged) {
    const QuestionRecord halfRight{1000, 500};
    struct Case {
        const char* what;
        int answers;
        int right;
        bool flagged;
    };
    // Someone right half the time would have 45 of 90, with a standard deviation of about 4.7. 86
    // right lies about 8.7 deviations above that and 72 about 5.7; 210 of 300 lies about 6.9 above
    // 150.
    const std::vector<Case> cases = {
        {"all right over 30 rounds", 90, 90, true},
        {"all right over 29 rounds", 87, 87, false},
        {"86 of 90", 90, 86, true},
        {"80 % over 30 rounds", 90, 72, false},
        {"70 % over 100 rounds", 300, 210, false},
        {"half, like the others", 300, 150, false},
    };
    for (const Case& c : cases) {
        ShareCheck check;
        for (int i = 0; i < c.answers; ++i) {
            addAnswer(check, halfRight, i < c.right);
        }
        EXPECT_EQ(check.answers, c.answers) << c.what;
        EXPECT_EQ(check.correct, c.right) << c.what;
        EXPECT_EQ(implausibleShare(check), c.flagged) << c.what << ": z = " << zScore(check);
    }

    ShareCheck unknown;
    for (int i = 0; i < 200; ++i) {
        // One answer short of the minimum: the question is skipped entirely and not even counted,
        // so the check stays empty and its z must be 0.
        addAnswer(unknown, QuestionRecord{kMinQuestionAnswers - 1, 0}, true);
    }
    EXPECT_EQ(unknown, ShareCheck{}) << "questions with too few answers tell nothing";
    EXPECT_EQ(zScore(unknown), 0);

    // On questions nearly everybody gets right, all right is no sign.
    ShareCheck easy;
    for (int i = 0; i < 300; ++i) {
        // At 950 of 1,000 about 285 of 300 are expected, so 300 right is only some 4 deviations
        // above.
        addAnswer(easy, QuestionRecord{1000, 950}, true);
    }
    EXPECT_FALSE(implausibleShare(easy)) << zScore(easy);
}

}  // namespace
}  // namespace zanfolino::server::rules
