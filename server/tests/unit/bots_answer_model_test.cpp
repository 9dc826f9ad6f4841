// How a computer player answers: as often right as the stored plays of each question say, its
// own skill where they say too little; wrong answers spread over the other three or none.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "bots/answer_model.h"

namespace zanfolino::server {
namespace {

TEST(BotAnswerModel, TheChanceIsTheStoredShareOrTheSkillWhereTooFewPlayed) {
    struct Case {
        AnswerRecord record;
        int skill;
        double chance;
    };
    for (const Case& c : {
             Case{{0, 0}, 650, 0.65},
             Case{{AnswerModel::kMinPlays - 1, 0}, 650, 0.65},  // nine wrong say too little
             Case{{AnswerModel::kMinPlays, 0}, 650, 0.0},
             Case{{40, 30}, 500, 0.75},
             Case{{200, 200}, 100, 1.0},
         }) {
        EXPECT_DOUBLE_EQ(AnswerModel::rightChance(c.record, c.skill), c.chance)
            << c.record.plays << " plays, " << c.record.right << " right, skill " << c.skill;
    }
}

// Over 600 questions whose stored shares of right answers run from 5 % to 95 %, the bot's right
// answers stay within 4 standard deviations of what the shares add up to (the sum of
// independent trials: variance sum p(1-p), about 10 here); its wrong ones are the other three
// answers or none, never the right one.
TEST(BotAnswerModel, ItsRightAnswersFollowTheStoredShares) {
    std::mt19937_64 random(20270104);
    double expected = 0;
    double variance = 0;
    int right = 0;
    int none = 0;
    int wrong = 0;
    for (int q = 0; q < 600; ++q) {
        const AnswerRecord record{40, 2 + (q % 35)};  // 5 % … 90 % right
        const double p = AnswerModel::rightChance(record, 500);
        const int correct = 1 + q % 4;
        const int answer = AnswerModel::answer(p, correct, random);
        expected += p;
        variance += p * (1 - p);
        if (answer == correct) {
            ++right;
        } else if (answer == rules::kNoAnswer) {
            ++none;
        } else {
            ASSERT_GE(answer, 1);
            ASSERT_LE(answer, 4);
            ++wrong;
        }
    }
    EXPECT_LE(std::abs(right - expected), 4 * std::sqrt(variance))
        << right << " right, " << expected << " expected";
    // Among the wrong ones, about kTimeoutShare let the clock run out.
    const double missed = none + wrong;
    EXPECT_NEAR(none / missed, AnswerModel::kTimeoutShare, 0.06) << none << " of " << missed;
}

// The same for a bot on questions nobody has played yet: its skill decides.
TEST(BotAnswerModel, OnUnplayedQuestionsItsSkillDecides) {
    std::mt19937_64 random(7);
    int right = 0;
    constexpr int kQuestions = 400;
    for (int q = 0; q < kQuestions; ++q) {
        right += AnswerModel::answer(AnswerModel::rightChance({}, 300), 2, random) == 2 ? 1 : 0;
    }
    // 400 trials at 30 %: 120 expected, standard deviation about 9.2.
    EXPECT_NEAR(right, 120, 4 * 9.2);
}

}  // namespace
}  // namespace zanfolino::server
