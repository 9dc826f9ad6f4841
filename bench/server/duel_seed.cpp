// Fills a new service database with players and duels for the load test of the duel lists:
//
//   bench_duel_seed DB PLAYERS DUELS TOKENS_FILE [SEED]
//
// Every player gets an account (no password: nobody logs in); the first 64 also get an access
// token, written to TOKENS_FILE one per line. The duels are played by the rules with the
// shipped questions, between random pairs, begun within the last six days: 10 % challenges,
// 30 % running (some rounds played), 60 % finished; the highscore tallies match them.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/clock.h"
#include "common/crypto.h"
#include "common/text.h"
#include "questions/catalog.h"
#include "questions/picture_library.h"
#include "questions/question_bank.h"
#include "rules/draw.h"
#include "rules/duel.h"
#include "rules/score.h"
#include "service.h"
#include "storage/sqlite_storage.h"

namespace {

using namespace zanfolino::server;
using rules::DuelState;
using rules::Millis;
using rules::PlayerId;

constexpr std::size_t kTokens = 64;
constexpr std::size_t kBatch = 2000;

class Seeder {
public:
    Seeder(const QuestionBank& bank, std::uint64_t seed) : bank_(bank), random_(seed) {
        for (const auto id : bank.categoryIds()) {
            categories_.push_back(id);
        }
    }

    // One play of the player on turn, with 0 to 3 right answers.
    void play(DuelState& duel, Millis now) {
        const PlayerId player = rules::activePlayer(duel);
        const std::size_t round = *rules::roundOnTurn(duel);
        if (duel.rounds[round].category == 0) {
            const auto category = categories_[random_.below(categories_.size())];
            std::vector<rules::QuestionId> candidates;
            for (const Question& q : bank_.questions(category)) {
                candidates.push_back(q.number);
            }
            const auto drawn =
                rules::drawQuestions(candidates, rules::questionsOf(duel), {}, random_).value();
            rules::RoundQuestions questions{};
            for (std::size_t q = 0; q < questions.size(); ++q) {
                questions[q] = {drawn[q], bank_.byNumber(drawn[q])->correct};
            }
            (void)rules::chooseCategory(duel, player, round, category, questions, now).value();
        } else {
            (void)rules::serveRound(duel, player, round, now).value();
        }
        rules::Answers answers{};
        for (std::size_t q = 0; q < answers.size(); ++q) {
            answers[q] = static_cast<int>(1 + random_.below(4));
        }
        (void)rules::applyAnswers(duel, player, round, answers, now, rules::Settings{}).value();
    }

    DuelState duel(PlayerId a, PlayerId b, Millis now) {
        const Millis created = now - 1000 * static_cast<Millis>(random_.below(6 * 24 * 3600));
        DuelState duel = rules::makeChallenge(a, b, created);
        const auto kind = random_.below(10);
        if (kind == 0) {
            return duel;  // waits for b's answer
        }
        Millis t = created + 60'000;
        (void)rules::answerChallenge(duel, b, true, t, rules::Settings{}).value();
        const bool finish = kind >= 4;
        const std::size_t plays = finish ? 12 : random_.below(12);
        for (std::size_t i = 0; i < plays && rules::roundOnTurn(duel); ++i) {
            t += 60'000;
            play(duel, std::min(t, now));
        }
        if (finish && random_.below(10) == 0 && rules::roundOnTurn(duel)) {
            (void)rules::surrender(duel, a, std::min(t, now)).value();
        }
        return duel;
    }

    std::uint64_t below(std::uint64_t n) { return random_.below(n); }

private:
    const QuestionBank& bank_;
    rules::SeededRandom random_;
    std::vector<rules::CategoryId> categories_;
};

int run(const std::string& db, std::size_t players, std::size_t duels,
        const std::string& tokensFile, std::uint64_t seed) {
    const auto content = defaultContentDir();
    const PictureLibrary pictures(content / "pictures");
    const Catalog catalog(content / "catalog.json", pictures);
    const QuestionBank bank = QuestionBank::load(content / "questions", catalog);
    SqliteStorage storage(db);
    const Millis now = SystemClock().nowMs();

    std::vector<PlayerId> ids;
    std::ofstream tokens(tokensFile);
    storage.transact([&](Tx& tx) {
        for (std::size_t i = 0; i < players; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Spieler%05zu", i + 1);
            const std::string email = std::string(name) + "@example.de";
            NewAccount account{name,
                               foldCase(name),
                               email,
                               foldCase(email),
                               1 + static_cast<std::int64_t>(i % 24),
                               "",
                               {},
                               now};
            std::int64_t id = 0;
            if (tx.accounts().create(account, id) != Conflict::None) {
                throw std::runtime_error("the database is not new");
            }
            ids.push_back(id);
            if (i < kTokens) {
                const std::string token = randomHex(32);
                tx.sessions().add(
                    id, {sha256Hex(token), now, now + 90 * rules::kDayMs, {"android", "", "1"}});
                tokens << token << "\n";
            }
        }
    });

    Seeder seeder(bank, seed);
    std::set<std::pair<PlayerId, PlayerId>> open;  // pairs with a challenge or a running duel
    std::map<PlayerId, rules::ScoreTally> tallies;
    std::size_t made = 0;
    std::size_t finished = 0;
    while (made < duels) {
        storage.transact([&](Tx& tx) {
            for (std::size_t i = 0; i < kBatch && made < duels; ++i) {
                const PlayerId a = ids[seeder.below(ids.size())];
                const PlayerId b = ids[seeder.below(ids.size())];
                if (a == b || open.count({std::min(a, b), std::max(a, b)})) {
                    continue;
                }
                const DuelState duel = seeder.duel(a, b, now);
                if (!rules::isFinished(duel)) {
                    open.insert({std::min(a, b), std::max(a, b)});
                } else {
                    ++finished;
                }
                tx.duels().insert(duel);
                for (const PlayerId p : {a, b}) {
                    tallies[p] += rules::tallyOf(duel, p);
                }
                ++made;
            }
        });
    }
    storage.transact([&](Tx& tx) {
        for (const auto& [player, tally] : tallies) {
            tx.duels().addToTally(player, tally);
        }
    });
    std::printf("%zu players, %zu duels (%zu finished) in %s\n", players, made, finished,
                db.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "usage: bench_duel_seed DB PLAYERS DUELS TOKENS_FILE [SEED]\n";
        return 2;
    }
    try {
        return run(argv[1], std::stoul(argv[2]), std::stoul(argv[3]), argv[4],
                   argc > 5 ? std::stoull(argv[5]) : 1);
    } catch (const std::exception& e) {
        std::cerr << "bench_duel_seed: " << e.what() << "\n";
        return 1;
    }
}
