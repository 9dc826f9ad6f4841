#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "common/text.h"
#include "rules/duel.h"
#include "rules/points.h"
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
    // late, after a resume), chosen and handed out to one side only, and rounds not begun.
    DuelState busyDuel() const {
        DuelState duel = rules::makeChallenge(players[0], players[1], kT0);
        duel.phase = DuelPhase::Running;
        duel.rounds.resize(6);
        duel.updatedMs = kT0 + 5000;
        auto& first = duel.rounds[0];
        first.category = 4;
        first.questions = {{{4001, 1}, {4017, 4}, {4030, 2}}};
        first.plays[0] = {kT0 + 100, true, false, kT0 + 200, {1, -1, 2}, std::nullopt};
        first.plays[1] = {kT0 + 300, true, true, kT0 + 99'999, {4, 4, 4}, kT0 + 350};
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
    finished.resultCounts = false;
    finished.rounds[0].plays[1].resumedMs.reset();
    finished.rounds[1].plays[0].resumedMs = kT0 + 7500;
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

// The lists show a finished duel's winner from its row; the rows of duels that had ended before
// the row kept it get theirs from the migration, by the rules' own result.
TEST_P(DuelStoreTest, EveryFinishedDuelKeepsItsWinnerAlsoThoseThatEndedBeforeTheColumn) {
    const auto [hans, grete] = std::pair(players[0], players[1]);
    const auto finishedBy = [&](rules::FinishReason reason, rules::PlayerId gaveUp) {
        DuelState duel = busyDuel();  // round 1: Hans 2, Grete 0 (late, all three would be wrong)
        duel.phase = DuelPhase::Finished;
        duel.finishReason = reason;
        duel.gaveUp = gaveUp;
        return duel;
    };
    DuelState lateWinsNothing = finishedBy(rules::FinishReason::Played, 0);
    lateWinsNothing.rounds[0].plays[1].sent = {1, 4, 2};  // right, but late: Hans still wins
    DuelState gretesWin = finishedBy(rules::FinishReason::Played, 0);
    gretesWin.rounds[1].plays[1].played = true;
    gretesWin.rounds[1].plays[1].sent = {3, 3, 1};  // 3 : 2 for Grete
    DuelState draw = finishedBy(rules::FinishReason::Played, 0);
    draw.rounds[1].plays[1].played = true;
    draw.rounds[1].plays[1].sent = {3, 3, 4};
    const std::vector<std::pair<const char*, DuelState>> duels = {
        {"played, more points", lateWinsNothing},
        {"played, the other side more points", gretesWin},
        {"played, equal points", draw},
        {"surrendered while ahead", finishedBy(rules::FinishReason::Surrendered, hans)},
        {"timed out while ahead", finishedBy(rules::FinishReason::TimedOut, hans)},
        {"running", busyDuel()},
    };
    const std::vector<rules::PlayerId> winners = {hans, grete, 0, grete, grete, 0};
    std::map<std::int64_t, std::size_t> cases;
    for (std::size_t i = 0; i < duels.size(); ++i) {
        ASSERT_EQ(rules::outcomeOf(duels[i].second).winner, winners[i]) << duels[i].first;
        cases[insert(duels[i].second)] = i;
    }
    const auto expectWinners = [&](Storage& on, const char* when) {
        const auto rows = on.read([&](Tx& tx) { return tx.duels().listOf(hans, 10, 50); });
        ASSERT_EQ(rows.size(), duels.size()) << when;
        for (const DuelListRow& row : rows) {
            const std::size_t i = cases.at(row.id);
            EXPECT_EQ(row.winner, winners[i]) << duels[i].first << ", " << when;
            EXPECT_EQ(row.finishReason, duels[i].second.finishReason) << duels[i].first;
        }
    };
    expectWinners(*storage, "as saved");

    // What schema version 9 had: no winner, and none of the later steps' columns.
    const std::string laterSteps =
        "ALTER TABLE duels DROP COLUMN winner; ALTER TABLE accounts DROP COLUMN blocked_ms; "
        "ALTER TABLE accounts DROP COLUMN deleted_ms; ";
    executeOnLast(GetParam() == StorageKind::Postgresql
                      ? laterSteps + "UPDATE schema_version SET version = 9"
                      : laterSteps + "PRAGMA user_version=9");
    expectWinners(alongside(), "as migrated");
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

// The fair-play records: offers, the count of a pair's counted results, the plausibility
// records, and the flags that hold a score out of the highscore until cleared.
TEST_P(DuelStoreTest, KeepsOffersRecordsAndFlags) {
    const auto [hans, grete, otto] = std::tuple(players[0], players[1], players[2]);
    storage->transact([&](Tx& tx) {
        FairPlayStore& fair = tx.fairPlay();
        EXPECT_TRUE(fair.offerOf(hans).empty());
        fair.setOffer(hans, {1, 4, 9, 11}, kT0);
        fair.setOffer(grete, {2, 3, 5, 12}, kT0);
        fair.setOffer(grete, {7, 8, 6, 10}, kT0 + 1);
        fair.clearOffer(otto);
    });
    storage->read([&](Tx& tx) {
        EXPECT_EQ(tx.fairPlay().offerOf(hans), (std::vector<rules::CategoryId>{1, 4, 9, 11}));
        EXPECT_EQ(tx.fairPlay().offerOf(grete), (std::vector<rules::CategoryId>{7, 8, 6, 10}));
    });
    storage->transact([&](Tx& tx) { tx.fairPlay().clearOffer(hans); });
    EXPECT_TRUE(storage->read([&](Tx& tx) { return tx.fairPlay().offerOf(hans); }).empty());

    // Finished duels of Hans and Grete, either way round, counted or not, in and out of a day.
    const auto finished = [&](rules::PlayerId a, rules::PlayerId b, rules::Millis at, bool counts) {
        DuelState duel = rules::makeChallenge(a, b, kT0);
        duel.phase = DuelPhase::Finished;
        duel.finishReason = rules::FinishReason::Surrendered;
        duel.gaveUp = a;
        duel.updatedMs = at;
        duel.resultCounts = counts;
        insert(duel);
    };
    finished(hans, grete, kT0 + 10, true);
    finished(grete, hans, kT0 + 20, true);
    finished(hans, grete, kT0 + 30, false);
    finished(hans, otto, kT0 + 40, true);
    finished(hans, grete, kT0 + rules::kDayMs, true);
    storage->read([&](Tx& tx) {
        EXPECT_EQ(tx.fairPlay().countedResults(hans, grete, kT0, kT0 + rules::kDayMs), 2);
        EXPECT_EQ(tx.fairPlay().countedResults(grete, hans, kT0 + 15, kT0 + rules::kDayMs), 1);
        EXPECT_EQ(tx.fairPlay().countedResults(hans, otto, kT0, kT0 + rules::kDayMs), 1);
    });

    const rules::ShareCheck check{91, 88, 68.25, 17.0625};
    storage->transact([&](Tx& tx) {
        FairPlayStore& fair = tx.fairPlay();
        // Each addition answers the record as the answer found it.
        EXPECT_EQ(fair.addToQuestionRecord(4001, true), rules::QuestionRecord{});
        EXPECT_EQ(fair.addToQuestionRecord(4001, false), (rules::QuestionRecord{1, 1}));
        EXPECT_EQ(fair.addToQuestionRecord(4001, true), (rules::QuestionRecord{2, 1}));
        fair.saveShareCheck(otto, {1, 1, 0.5, 0.25});
        fair.saveShareCheck(otto, check);
    });
    storage->read([&](Tx& tx) {
        EXPECT_EQ(tx.fairPlay().questionRecord(4001), (rules::QuestionRecord{3, 2}));
        EXPECT_EQ(tx.fairPlay().questionRecord(4002), rules::QuestionRecord{});
        EXPECT_EQ(tx.fairPlay().shareCheckOf(otto), check);
        EXPECT_EQ(tx.fairPlay().shareCheckOf(hans), rules::ShareCheck{});
    });

    storage->transact([&](Tx& tx) {
        tx.duels().addToTally(hans, {30, 0, 0, 0});
        tx.duels().addToTally(grete, {20, 0, 0, 0});
        tx.fairPlay().addFlag({0, hans, {}, FlagKind::FastRound, 40, 3, "fast", kT0});
        tx.fairPlay().addFlag({0, hans, {}, FlagKind::RightShare, 0, 0, "good", kT0 + 1});
    });
    storage->read([&](Tx& tx) {
        const auto flags = tx.fairPlay().openFlags();
        ASSERT_EQ(flags.size(), 2u);
        EXPECT_EQ(flags[0].player, hans);
        EXPECT_EQ(flags[0].username, "Hans");
        EXPECT_EQ(flags[0].kind, FlagKind::FastRound);
        EXPECT_EQ(flags[0].duelId, 40);
        EXPECT_EQ(flags[0].roundNo, 3);
        EXPECT_EQ(flags[0].detail, "fast");
        EXPECT_EQ(flags[0].createdMs, kT0);
        EXPECT_EQ(flags[1].kind, FlagKind::RightShare);
        EXPECT_EQ(tx.duels().rankedPlayers(), 2) << "Hans is held back";
        EXPECT_EQ(tx.duels().scoreOf(hans), 0);
        EXPECT_EQ(tx.duels().playersAbove(10), 1);
        EXPECT_EQ(tx.duels().top(5).front().playerId, grete);
    });
    EXPECT_EQ(storage->transact([&](Tx& tx) { return tx.fairPlay().clearFlags(hans, kT0 + 2); }),
              2);
    EXPECT_EQ(storage->transact([&](Tx& tx) { return tx.fairPlay().clearFlags(hans, kT0 + 3); }),
              0);
    storage->read([&](Tx& tx) {
        EXPECT_TRUE(tx.fairPlay().openFlags().empty());
        EXPECT_EQ(tx.duels().rankedPlayers(), 3);
        EXPECT_EQ(tx.duels().scoreOf(hans), 30);
        EXPECT_EQ(tx.duels().top(5).front().playerId, hans);
    });
}

// A computer player's move: planned when owed, found due without a write, claimed by one
// claim at a time until the claim lapses, and gone when done.
TEST_P(DuelStoreTest, PlansClaimsAndFinishesAComputerPlayersMoves) {
    const std::int64_t bot = players[2];
    const std::int64_t challenge =
        insert(rules::makeChallenge(players[0], bot, kT0));  // owed by the bot: an answer
    storage->transact([&](Tx& tx) {
        tx.bots().lockRoster();
        tx.bots().add({1, bot, 500});
    });
    storage->transact([&](Tx& tx) {
        const auto owed = tx.bots().unplanned(10);
        ASSERT_EQ(owed.size(), 1u);
        EXPECT_EQ(owed[0].duelId, challenge);
        EXPECT_EQ(owed[0].botId, bot);
        tx.bots().plan(challenge, bot, kT0 + 100);
        tx.bots().plan(challenge, bot, kT0 + 999);  // the planned move stays
        EXPECT_TRUE(tx.bots().unplanned(10).empty());
    });
    const auto due = [&](std::int64_t now) {
        return storage->read([&](Tx& tx) { return tx.bots().anyDue(now); });
    };
    const auto claim = [&](std::int64_t now, std::int64_t by) {
        return storage->transact([&](Tx& tx) { return tx.bots().claimDue(now, now + 50, by, 10); });
    };
    EXPECT_FALSE(due(kT0 + 99));
    EXPECT_TRUE(claim(kT0 + 99, 7).empty());
    EXPECT_TRUE(due(kT0 + 100));
    const auto claimed = claim(kT0 + 100, 7);
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(claimed[0].duelId, challenge);
    EXPECT_EQ(claimed[0].attempts, 0);
    EXPECT_FALSE(due(kT0 + 149)) << "claimed until " << kT0 + 150;
    EXPECT_TRUE(claim(kT0 + 149, 8).empty());
    storage->transact([&](Tx& tx) { tx.bots().retry(challenge, 7, kT0 + 200); });
    EXPECT_FALSE(due(kT0 + 199));
    ASSERT_EQ(claim(kT0 + 200, 8).size(), 1u);
    storage->transact([&](Tx& tx) { tx.bots().finish(challenge, 7); });  // not its claim
    EXPECT_EQ(claim(kT0 + 250, 9).at(0).attempts, 1) << "the claim of 8 lapsed at " << kT0 + 250;
    storage->transact([&](Tx& tx) { tx.bots().finish(challenge, 9); });
    EXPECT_FALSE(due(kT0 + 10'000));
    EXPECT_EQ(storage->read([&](Tx& tx) { return tx.bots().openDuels(bot); }), 1);
}

}  // namespace
}  // namespace zanfolino::server
