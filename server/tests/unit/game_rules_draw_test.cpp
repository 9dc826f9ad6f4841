#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

#include "rules/draw.h"
#include "rules/duel.h"

namespace zanfolino::server::rules {
namespace {

std::vector<QuestionId> range(QuestionId from, QuestionId to) {
    std::vector<QuestionId> ids(static_cast<std::size_t>(to - from + 1));
    std::iota(ids.begin(), ids.end(), from);
    return ids;
}

TEST(GameRulesDraw, FourDistinctCategories) {
    const std::vector<CategoryId> twelve = range(1, 12);
    std::set<CategoryId> everDrawn;
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        SeededRandom random(seed);
        const auto drawn = drawCategories(twelve, 4, random);
        ASSERT_TRUE(drawn.ok());
        const std::set<CategoryId> distinct(drawn.value().begin(), drawn.value().end());
        ASSERT_EQ(drawn.value().size(), 4u);
        ASSERT_EQ(distinct.size(), 4u) << "seed " << seed;
        everDrawn.insert(distinct.begin(), distinct.end());
    }
    EXPECT_EQ(everDrawn.size(), 12u) << "every category gets its chance";

    SeededRandom random(1);
    const std::vector<CategoryId> repeated = {3, 3, 3, 5, 0};
    const auto few = drawCategories(repeated, 4, random);
    ASSERT_TRUE(few.ok());
    EXPECT_EQ(std::set<CategoryId>(few.value().begin(), few.value().end()),
              (std::set<CategoryId>{3, 5}));
    EXPECT_EQ(drawCategories({}, 4, random).error(), Error::NotEnoughCategories);
}

TEST(GameRulesDraw, QuestionsNeverRepeatAndSeenOnesComeLast) {
    struct Case {
        const char* what;
        std::vector<QuestionId> candidates;
        std::unordered_set<QuestionId> asked;
        std::unordered_set<QuestionId> seen;
        std::set<QuestionId> mustHave;  // drawn whatever the random choices
        std::set<QuestionId> mayHave;   // the rest is drawn from these
    };
    const std::vector<Case> cases = {
        {"all fresh", range(1, 10), {}, {}, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"two fresh left", range(1, 10), {1, 2}, {3, 4, 5, 6, 7, 8}, {9, 10}, {3, 4, 5, 6, 7, 8}},
        {"seen ones untouched while fresh suffice",
         range(1, 10),
         {},
         {1, 2, 3, 4, 5},
         {},
         {6, 7, 8, 9, 10}},
        {"only seen ones", range(1, 5), {}, {1, 2, 3, 4, 5}, {}, {1, 2, 3, 4, 5}},
        {"exactly three", {4, 4, 8, 9}, {}, {}, {4, 8, 9}, {}},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed = 0; seed < 50; ++seed) {
            SeededRandom random(seed);
            const auto drawn = drawQuestions(c.candidates, c.asked, c.seen, random);
            ASSERT_TRUE(drawn.ok()) << c.what;
            const std::set<QuestionId> got(drawn.value().begin(), drawn.value().end());
            ASSERT_EQ(got.size(), 3u) << c.what;
            for (const QuestionId id : got) {
                EXPECT_TRUE(c.mustHave.contains(id) || c.mayHave.contains(id)) << c.what << id;
            }
            for (const QuestionId id : c.mustHave) {
                EXPECT_TRUE(got.contains(id)) << c.what << id;
            }
        }
    }
    SeededRandom random(7);
    EXPECT_EQ(drawQuestions(range(1, 4), {1, 2}, {}, random).error(), Error::NotEnoughQuestions);
    EXPECT_EQ(drawQuestions(std::vector<QuestionId>{5, 5, 5}, {}, {}, random).error(),
              Error::NotEnoughQuestions);
}

TEST(GameRulesDraw, TheDuelsQuestionsSoFar) {
    DuelState duel = makeChallenge(1, 2, 0);
    ASSERT_TRUE(answerChallenge(duel, 2, true, 0, Settings{}).ok());
    EXPECT_TRUE(questionsOf(duel).empty());
    const RoundQuestions questions{RoundQuestion{40, 1}, RoundQuestion{41, 2},
                                   RoundQuestion{42, 3}};
    ASSERT_TRUE(chooseCategory(duel, 1, 0, 3, questions, 0).ok());
    EXPECT_EQ(questionsOf(duel), (std::unordered_set<QuestionId>{40, 41, 42}));
}

TEST(GameRulesDraw, TheSameSeedDrawsTheSame) {
    SeededRandom a(42);
    SeededRandom b(42);
    for (int i = 0; i < 20; ++i) {
        const std::uint64_t value = a.below(1000);
        EXPECT_EQ(value, b.below(1000));
        EXPECT_LT(value, 1000u);
    }
    EXPECT_EQ(a.below(1), 0u);
}

}  // namespace
}  // namespace zanfolino::server::rules
