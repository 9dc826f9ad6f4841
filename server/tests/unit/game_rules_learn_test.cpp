#include <gtest/gtest.h>

#include <vector>

#include "rules/learn.h"

namespace zanfolino::server::rules {
namespace {

constexpr PlayerId kHans = 11;
constexpr Millis kT0 = 1'700'000'000'000;

RoundQuestions questionsFrom(QuestionId first) {
    return {RoundQuestion{first, 1}, RoundQuestion{first + 1, 2}, RoundQuestion{first + 2, 3}};
}

TEST(GameRulesLearn, OneRunningGamePerPlayer) {
    EXPECT_EQ(startLearnGame(kHans, true, kT0).error(), Error::LearnGameRunning);
    const auto game = startLearnGame(kHans, false, kT0);
    ASSERT_TRUE(game.ok());
    EXPECT_TRUE(game.value().running);
    EXPECT_EQ(game.value().player, kHans);
    EXPECT_EQ(openLearnRound(game.value()), std::nullopt);
}

TEST(GameRulesLearn, RoundsOneAtATime) {
    LearnGame game = startLearnGame(kHans, false, kT0).value();
    ASSERT_EQ(addLearnRound(game, kHans, 4, questionsFrom(10)).value(), 0u);
    EXPECT_EQ(openLearnRound(game), 0u) << "handed out again until answered";
    EXPECT_EQ(addLearnRound(game, kHans, 5, questionsFrom(20)).error(), Error::LearnRoundOpen);

    struct Case {
        const char* what;
        PlayerId player;
        std::size_t round;
        Answers answers;
        Error error;
    };
    const std::vector<Case> refused = {
        {"another player", 12, 0, {1, 2, 3}, Error::NotAPlayer},
        {"no such round", kHans, 1, {1, 2, 3}, Error::NoSuchRound},
        {"answer 7", kHans, 0, {1, 7, 3}, Error::InvalidAnswer},
    };
    for (const Case& c : refused) {
        const LearnGame before = game;
        EXPECT_EQ(answerLearnRound(game, c.player, c.round, c.answers).error(), c.error) << c.what;
        EXPECT_EQ(game, before) << c.what;
    }

    EXPECT_EQ(answerLearnRound(game, kHans, 0, {1, kNoAnswer, 3}).value(), Change::Applied);
    EXPECT_EQ(learnRoundPoints(game.rounds[0]), 2);
    EXPECT_EQ(answerLearnRound(game, kHans, 0, {1, kNoAnswer, 3}).value(), Change::AlreadyApplied);
    EXPECT_EQ(answerLearnRound(game, kHans, 0, {1, 2, 3}).error(), Error::AnswersDiffer);
    EXPECT_EQ(learnRoundPoints(game.rounds[0]), 2);

    EXPECT_EQ(addLearnRound(game, kHans, 0, questionsFrom(20)).error(), Error::InvalidQuestions);
    EXPECT_EQ(addLearnRound(game, kHans, 5, questionsFrom(20)).value(), 1u);
    EXPECT_EQ(questionsOf(game), (std::unordered_set<QuestionId>{10, 11, 12, 20, 21, 22}));
}

TEST(GameRulesLearn, Ending) {
    LearnGame game = startLearnGame(kHans, false, kT0).value();
    ASSERT_TRUE(addLearnRound(game, kHans, 4, questionsFrom(10)).ok());
    ASSERT_TRUE(answerLearnRound(game, kHans, 0, {1, 2, 3}).ok());
    ASSERT_TRUE(addLearnRound(game, kHans, 4, questionsFrom(20)).ok());  // never answered

    EXPECT_EQ(endLearnGame(game, 12, kT0).error(), Error::NotAPlayer);
    EXPECT_EQ(endLearnGame(game, kHans, kT0 + 5).value(), Change::Applied);
    EXPECT_FALSE(game.running);
    EXPECT_EQ(game.endedMs, kT0 + 5);
    EXPECT_EQ(endLearnGame(game, kHans, kT0 + 9).value(), Change::AlreadyApplied);
    EXPECT_EQ(game.endedMs, kT0 + 5);
    EXPECT_EQ(openLearnRound(game), std::nullopt);
    EXPECT_EQ(answerLearnRound(game, kHans, 1, {1, 2, 3}).error(), Error::LearnGameEnded);
    EXPECT_EQ(answerLearnRound(game, kHans, 0, {1, 2, 3}).value(), Change::AlreadyApplied);
    EXPECT_EQ(addLearnRound(game, kHans, 4, questionsFrom(30)).error(), Error::LearnGameEnded);
}

TEST(GameRulesLearn, StatisticsPerCategoryOverAllGames) {
    LearnGame first = startLearnGame(kHans, false, kT0).value();
    ASSERT_TRUE(addLearnRound(first, kHans, 4, questionsFrom(10)).ok());
    ASSERT_TRUE(answerLearnRound(first, kHans, 0, {1, 2, 3}).ok());
    ASSERT_TRUE(addLearnRound(first, kHans, 5, questionsFrom(20)).ok());
    ASSERT_TRUE(answerLearnRound(first, kHans, 1, {2, 2, kNoAnswer}).ok());
    ASSERT_TRUE(endLearnGame(first, kHans, kT0).ok());
    LearnGame second = startLearnGame(kHans, false, kT0).value();
    ASSERT_TRUE(addLearnRound(second, kHans, 4, questionsFrom(10)).ok());
    ASSERT_TRUE(answerLearnRound(second, kHans, 0, {4, 4, 4}).ok());
    ASSERT_TRUE(addLearnRound(second, kHans, 6, questionsFrom(30)).ok());  // open: counts nothing

    const std::vector<LearnGame> games = {first, second};
    EXPECT_EQ(learnStats(games), (LearnStats{{4, {3, 6}}, {5, {1, 3}}}));
}

}  // namespace
}  // namespace zanfolino::server::rules
