// The learn store, on SQLite and on PostgreSQL: games saved whole come back whole, and only one
// runs per player.
#include <gtest/gtest.h>

#include "common/text.h"
#include "test_storage.h"

namespace zanfolino::server {
namespace {

class LearnStoreTest : public testing::StorageTest {};
INSTANTIATE_TEST_SUITE_P(Storages, LearnStoreTest, testing::kBothStorages, testing::storageName);

std::int64_t newAccount(Storage& storage, const std::string& name) {
    std::int64_t id = 0;
    storage.transact([&](Tx& tx) {
        const NewAccount account{name,
                                 foldCase(name),
                                 name + "@example.de",
                                 foldCase(name + "@example.de"),
                                 3,
                                 "hash",
                                 {},
                                 1000};
        EXPECT_EQ(tx.accounts().create(account, id), Conflict::None);
    });
    return id;
}

rules::LearnRound round(rules::CategoryId category, rules::QuestionId first) {
    return {category, {{{first, 1}, {first + 1, 4}, {first + 2, 2}}}, false, {}};
}

TEST_P(LearnStoreTest, SavesGamesWholeAndWritesWhatChanged) {
    Storage& storage = fresh();
    const std::int64_t hans = newAccount(storage, "Hans");

    StoredLearnGame saved;
    saved.game = {hans, true, 5000, 0, {round(3, 3001)}};
    storage.transact([&](Tx& tx) { tx.learn().save(saved); });
    ASSERT_NE(saved.id, 0);
    ASSERT_EQ(saved.roundIds.size(), 1u);

    // Answered, a round more, then ended: each save after a load.
    storage.transact([&](Tx& tx) {
        auto game = tx.learn().running(hans);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->game, saved.game);
        game->game.rounds[0].answered = true;
        game->game.rounds[0].answers = {1, -1, 2};
        game->game.rounds.push_back(round(7, 7010));
        tx.learn().save(*game);
        EXPECT_EQ(game->roundIds.size(), 2u);
        saved = *game;
    });
    storage.transact([&](Tx& tx) {
        auto game = tx.learn().byRound(saved.roundIds[1]);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->id, saved.id);
        EXPECT_EQ(game->roundIds, saved.roundIds);
        EXPECT_EQ(game->game, saved.game);
        game->game.running = false;
        game->game.endedMs = 9000;
        tx.learn().save(*game);
        saved = *game;
    });
    storage.read([&](Tx& tx) {
        EXPECT_FALSE(tx.learn().running(hans));
        const auto game = tx.learn().byId(saved.id);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->game, saved.game);
        EXPECT_FALSE(tx.learn().byId(saved.id + 1));
        EXPECT_FALSE(tx.learn().byRound(saved.roundIds[1] + 1));
    });
}

TEST_P(LearnStoreTest, OneRunningGameAPlayer) {
    Storage& storage = fresh();
    const std::int64_t hans = newAccount(storage, "Hans");
    const std::int64_t grete = newAccount(storage, "Grete");
    StoredLearnGame first;
    first.game = {hans, true, 1, 0, {}};
    storage.transact([&](Tx& tx) { tx.learn().save(first); });

    StoredLearnGame second;
    second.game = {hans, true, 2, 0, {round(1, 1001)}};
    EXPECT_THROW(storage.transact([&](Tx& tx) { tx.learn().save(second); }), std::logic_error);
    StoredLearnGame other;
    other.game = {grete, true, 3, 0, {}};
    storage.transact([&](Tx& tx) { tx.learn().save(other); });
    storage.read([&](Tx& tx) {
        EXPECT_EQ(tx.learn().running(hans)->id, first.id);
        EXPECT_EQ(tx.learn().running(grete)->id, other.id);
    });
}

TEST_P(LearnStoreTest, StatisticsAddUpPerPlayerAndCategory) {
    Storage& storage = fresh();
    const std::int64_t hans = newAccount(storage, "Hans");
    const std::int64_t grete = newAccount(storage, "Grete");
    storage.transact([&](Tx& tx) {
        tx.learn().addToStats(hans, {{2, {1, 3}}, {5, {3, 3}}});
        tx.learn().addToStats(hans, {{2, {2, 3}}});
        tx.learn().addToStats(grete, {{5, {0, 3}}});
    });
    storage.read([&](Tx& tx) {
        EXPECT_EQ(tx.learn().stats(hans), (rules::LearnStats{{2, {3, 6}}, {5, {3, 3}}}));
        EXPECT_EQ(tx.learn().stats(grete), (rules::LearnStats{{5, {0, 3}}}));
    });
}

}  // namespace
}  // namespace zanfolino::server
