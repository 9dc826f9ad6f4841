#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/text.h"
#include "duels/rules/duel.h"
#include "test_storage.h"

namespace zanfolino::server {
namespace {

using rules::DuelPhase;
using rules::DuelState;

constexpr rules::Millis kT0 = 1'700'000'000'000;

// On SQLite and on PostgreSQL alike.
class DuelStoreTest : public testing::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        storage = &fresh();
        for (const char* name : {"Hans", "Grete", "Otto"}) {
            players.push_back(join(name));
        }
    }

    std::int64_t join(const std::string& name) {
        return storage->transact([&](Tx& tx) {
            std::int64_t id = 0;
            const NewAccount account{
                name, foldCase(name), name + "@x.de", name + "@x.de", 7, "hash", {}, 1000};
            EXPECT_EQ(tx.accounts().create(account, id), Conflict::None);
            return id;
        });
    }

    std::int64_t insert(const DuelState& duel) {
        return storage->transact([&](Tx& tx) { return tx.duels().insert(duel); });
    }

    std::optional<DuelRecord> load(std::int64_t id) {
        return storage->read([&](Tx& tx) { return tx.duels().byId(id); });
    }

    // A duel in every state a round and a play can be in: chosen and played by both (one side
    // late), chosen and handed out to one side only, and rounds not begun.
    DuelState busyDuel() const {
        DuelState duel = rules::makeChallenge(players[0], players[1], kT0);
        duel.phase = DuelPhase::Running;
        duel.rounds.resize(6);
        duel.updatedMs = kT0 + 5000;
        auto& first = duel.rounds[0];
        first.category = 4;
        first.questions = {{{4001, 1}, {4017, 4}, {4030, 2}}};
        first.plays[0] = {kT0 + 100, true, false, kT0 + 200, {1, -1, 2}};
        first.plays[1] = {kT0 + 300, true, true, kT0 + 99'999, {4, 4, 4}};
        auto& second = duel.rounds[1];
        second.category = 11;
        second.questions = {{{11005, 3}, {11002, 3}, {11029, 1}}};
        second.plays[1].servedMs = kT0 + 400;
        return duel;
    }

    Storage* storage = nullptr;
    std::vector<std::int64_t> players;
};

INSTANTIATE_TEST_SUITE_P(Storages, DuelStoreTest, testing::kBothStorages, testing::storageName);

TEST_P(DuelStoreTest, KeepsADuelWholeThroughEveryChange) {
    const DuelState seeking = rules::makeSeek(players[2], kT0);
    const auto search = insert(seeking);
    EXPECT_EQ(load(search)->state, seeking);

    const DuelState busy = busyDuel();
    const auto id = insert(busy);
    const auto loaded = load(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->id, id);
    EXPECT_EQ(loaded->state, busy);
    EXPECT_EQ(loaded->dismissed, (std::array<bool, 2>{false, false}));

    DuelState finished = busy;
    finished.rounds[1].plays[1].played = true;
    finished.rounds[1].plays[1].sent = {3, 3, 1};
    finished.rounds[1].plays[1].servedMs.reset();
    finished.rounds[1].plays[0].servedMs = kT0 + 7000;
    finished.rounds[4].category = 2;
    finished.rounds[4].questions = {{{2001, 2}, {2002, 3}, {2003, 4}}};
    finished.phase = DuelPhase::Finished;
    finished.finishReason = rules::FinishReason::Surrendered;
    finished.gaveUp = players[1];
    finished.updatedMs = kT0 + 9000;
    storage->transact([&](Tx& tx) {
        tx.duels().update(id, busy, finished);
        tx.duels().dismiss(id, 1);
    });
    EXPECT_EQ(load(id)->state, finished);
    EXPECT_EQ(load(id)->dismissed, (std::array<bool, 2>{false, true}));
    EXPECT_EQ(load(search)->state, seeking) << "another duel untouched";

    storage->transact([&](Tx& tx) { tx.duels().remove(search); });
    EXPECT_FALSE(load(search));
    EXPECT_FALSE(load(id + 100));
}

TEST_P(DuelStoreTest, ListsAPlayersDuelsWithTheOpponentsName) {
    const auto [hans, grete, otto] = std::tuple(players[0], players[1], players[2]);
    const auto running = insert(busyDuel());
    const auto asked = insert(rules::makeChallenge(otto, hans, kT0 + 1));
    const auto search = insert(rules::makeSeek(hans, kT0 + 2));
    const auto othersSearch = insert(rules::makeSeek(grete, kT0 + 3));
    std::vector<std::int64_t> finished;
    for (int i = 0; i < 4; ++i) {
        DuelState over = rules::makeChallenge(grete, hans, kT0);
        over.phase = DuelPhase::Finished;
        over.finishReason = rules::FinishReason::Surrendered;
        over.gaveUp = grete;
        over.rounds.resize(6);
        over.updatedMs = kT0 + 10 * i;
        finished.push_back(insert(over));
    }
    storage->transact([&](Tx& tx) { tx.duels().dismiss(finished[3], 1); });

    const auto rows = storage->read([&](Tx& tx) { return tx.duels().listOf(hans, 2, 50); });
    std::vector<std::int64_t> ids;
    for (const DuelListRow& row : rows) {
        ids.push_back(row.id);
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::int64_t>{running, asked, search, finished[1], finished[2]}))
        << "the two latest finished ones he has not dismissed; not Grete's search";

    for (const DuelListRow& row : rows) {
        if (row.id == running) {
            EXPECT_EQ(row.phase, DuelPhase::Running);
            EXPECT_EQ(row.opponentName, "Grete");
            EXPECT_EQ(row.opponentAvatarId, 7);
            EXPECT_EQ(row.activePlayer, grete) << "round 2 is Grete's";
            EXPECT_EQ(row.activeRound, 2);
            EXPECT_EQ(row.roundCount, 6);
            EXPECT_EQ(row.updatedMs, kT0 + 5000);
        } else if (row.id == asked) {
            EXPECT_EQ(row.opponentName, "Otto");
            EXPECT_EQ(row.players, (std::array<rules::PlayerId, 2>{otto, hans}));
        } else if (row.id == search) {
            EXPECT_EQ(row.phase, DuelPhase::Seeking);
            EXPECT_EQ(row.opponentName, "");
            EXPECT_EQ(row.createdMs, kT0 + 2);
        } else {
            EXPECT_EQ(row.opponentName, "Grete");
            EXPECT_EQ(row.activeRound, 6);
            EXPECT_EQ(row.activePlayer, 0);
        }
    }

    const auto searches =
        storage->read([&](Tx& tx) { return tx.duels().waitingSearches(otto, kT0, 10); });
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_EQ(searches[0].id, search) << "the oldest first";
    EXPECT_EQ(searches[1].id, othersSearch);
    EXPECT_TRUE(storage->read([&](Tx& tx) { return tx.duels().waitingSearches(otto, kT0 + 2, 10); })
                    .size() == 1u)
        << "begun after";
    EXPECT_EQ(storage->read([&](Tx& tx) { return tx.duels().openOf(hans); }).size(), 3u);
}

TEST_P(DuelStoreTest, FindsWhatTimeHasEnded) {
    const auto running = insert(busyDuel());  // last move kT0 + 5000
    const auto asked = insert(rules::makeChallenge(players[2], players[0], kT0 + 1));
    const auto lapsed = [&](rules::Millis moved, rules::Millis created) {
        auto ids = storage->read([&](Tx& tx) { return tx.duels().lapsed(moved, created, 10); });
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(lapsed(kT0 + 4999, kT0), (std::vector<std::int64_t>{}));
    EXPECT_EQ(lapsed(kT0 + 5000, kT0), (std::vector<std::int64_t>{running}));
    EXPECT_EQ(lapsed(kT0, kT0 + 1), (std::vector<std::int64_t>{asked}));
    EXPECT_EQ(lapsed(kT0 + 5000, kT0 + 1), (std::vector<std::int64_t>{running, asked}));
}

TEST_P(DuelStoreTest, RecentQuestionsComeFromThePlayersLatestDuels) {
    const auto duelAsking = [&](rules::PlayerId a, rules::PlayerId b, rules::QuestionId first) {
        DuelState duel = rules::makeChallenge(a, b, kT0);
        duel.phase = DuelPhase::Running;
        duel.rounds.resize(6);
        duel.rounds[0].category = 1;
        duel.rounds[0].questions = {{{first, 1}, {first + 1, 1}, {first + 2, 1}}};
        return insert(duel);
    };
    duelAsking(players[0], players[1], 1001);
    duelAsking(players[1], players[0], 1011);
    duelAsking(players[2], players[0], 1021);
    duelAsking(players[1], players[2], 1031);
    auto recent = storage->read([&](Tx& tx) { return tx.duels().recentQuestions(players[0], 2); });
    std::sort(recent.begin(), recent.end());
    EXPECT_EQ(recent, (std::vector<rules::QuestionId>{1011, 1012, 1013, 1021, 1022, 1023}));
}

TEST_P(DuelStoreTest, EveryPlayerIsRankedByScore) {
    const auto [hans, grete, otto] = std::tuple(players[0], players[1], players[2]);
    storage->transact([&](Tx& tx) {
        tx.duels().addToTally(hans, {12, 1, 0, 0});   // 22
        tx.duels().addToTally(grete, {7, 0, 1, 1});   // 12
        tx.duels().addToTally(otto, {12, 0, 2, 0});   // 22
        tx.duels().addToTally(grete, {-2, 0, 0, 0});  // 10
    });
    storage->read([&](Tx& tx) {
        DuelStore& duels = tx.duels();
        EXPECT_EQ(duels.rankedPlayers(), 3);
        EXPECT_EQ(duels.scoreOf(grete), 10);
        EXPECT_EQ(duels.tallyOf(grete), (rules::ScoreTally{5, 0, 1, 1}));
        EXPECT_EQ(duels.playersAbove(22), 0);
        EXPECT_EQ(duels.playersAbove(10), 2);
        const auto top = duels.top(2);
        ASSERT_EQ(top.size(), 2u);
        EXPECT_EQ(top[0].playerId, hans) << "equal scores: the older account first";
        EXPECT_EQ(top[0].username, "Hans");
        EXPECT_EQ(top[0].score, 22);
        EXPECT_EQ(top[1].playerId, otto);
    });
    const auto newcomer = join("Karl");
    EXPECT_EQ(storage->read([&](Tx& tx) { return tx.duels().rankedPlayers(); }), 4);
    EXPECT_EQ(storage->read([&](Tx& tx) { return tx.duels().scoreOf(newcomer); }), 0);
}

}  // namespace
}  // namespace zanfolino::server
