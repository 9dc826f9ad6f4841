#include "duels/duel_service.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "api/form_reader.h"
#include "duels/duel_errors.h"
#include "push/push_notifier.h"
#include "questions/live_question_bank.h"
#include "rules/draw.h"
#include "rules/duel.h"
#include "rules/plausibility.h"
#include "rules/points.h"
#include "rules/random.h"
#include "rules/score.h"

namespace zanfolino::server {

namespace {

using nlohmann::json;
using rules::DuelPhase;
using rules::DuelState;
using rules::Millis;
using rules::PlayerId;

// How many finished duels the lists show: the most recently changed.
constexpr std::size_t kFinishedListed = 50;
// Questions of this many of each player's latest duels are drawn only when others run out.
constexpr std::size_t kRecentDuels = 5;
constexpr std::size_t kCategoriesOffered = 4;
// Waiting searches looked at when a player seeks a random opponent.
constexpr std::size_t kSearchesConsidered = 100;
constexpr Millis kHourMs = 60 * 60 * 1000;

// One engine per worker thread: the rules take their random choices from it.
rules::Random& randomSource() {
    thread_local rules::SeededRandom random(std::random_device{}());
    return random;
}

[[noreturn]] void refuse(rules::Error error) {
    throw duel_errors::of(error);
}

template <typename T>
T checked(rules::Result<T> result) {
    if (!result) {
        refuse(result.error());
    }
    return std::move(result.value());
}

// A duel of the player, loaded in a transaction, with what time has done to it applied.
struct PlayersDuel {
    std::int64_t id = 0;
    DuelState loaded;  // as stored
    DuelState state;   // as it is now; the move changes this
    std::size_t side = 0;
};

PlayersDuel loadDuel(Tx& tx, std::int64_t id, PlayerId player, Millis now,
                     const rules::Settings& settings) {
    auto record = tx.duels().byId(id);
    if (!record) {
        throw duel_errors::gameGone();
    }
    const auto side = rules::sideOf(record->state, player);
    if (!side) {
        throw duel_errors::gameGone();
    }
    PlayersDuel duel{id, record->state, std::move(record->state), *side};
    if (rules::lapse(duel.state, now, settings) == rules::Lapse::Expired) {
        // Gone for good; the sweep removes the row.
        throw duel_errors::gameGone();
    }
    return duel;
}

// Writes the duel and what its change adds to each player's highscore tally. A duel that has
// just ended is settled first: whether its result counts, by the count of the two players'
// counted results on the day it ended.
void saveDuel(Tx& tx, std::int64_t id, const DuelState& loaded, DuelState& now,
              const rules::Settings& settings) {
    if (loaded == now) {
        return;
    }
    if (rules::isFinished(now) && !rules::isFinished(loaded) && now.players[1] != 0) {
        const Millis day =
            now.updatedMs - (now.updatedMs % rules::kDayMs + rules::kDayMs) % rules::kDayMs;
        const int counted =
            tx.fairPlay().countedResults(now.players[0], now.players[1], day, day + rules::kDayMs);
        rules::settleResult(now, counted, settings);
    }
    tx.duels().update(id, loaded, now);
    std::unordered_set<PlayerId> players;
    for (const PlayerId player :
         {now.players[0], now.players[1], loaded.players[0], loaded.players[1]}) {
        if (player == 0 || !players.insert(player).second) {
            continue;
        }
        rules::ScoreTally change = rules::tallyOf(now, player);
        change -= rules::tallyOf(loaded, player);
        if (change != rules::ScoreTally{}) {
            tx.duels().addToTally(player, change);
        }
    }
}

void saveDuel(Tx& tx, PlayersDuel& duel, const rules::Settings& settings) {
    saveDuel(tx, duel.id, duel.loaded, duel.state, settings);
}

// The player's duels as the start rules see them: time applied, expired ones left out.
std::vector<rules::DuelLink> linksOf(Tx& tx, PlayerId player, Millis now,
                                     const rules::Settings& settings) {
    std::vector<rules::DuelLink> links;
    for (DuelRecord& record : tx.duels().openOf(player)) {
        if (rules::lapse(record.state, now, settings) != rules::Lapse::Expired) {
            links.push_back(rules::linkOf(record.state));
        }
    }
    return links;
}

// Refuses a challenge beyond the player's limits, else counts it towards his rate.
void countChallenge(Tx& tx, PlayerId player, const std::vector<rules::DuelLink>& links, Millis now,
                    const ChallengeLimits& limits) {
    if (limits.open > 0) {
        const auto open = std::count_if(links.begin(), links.end(), [&](const auto& link) {
            return link.phase == DuelPhase::Challenged && link.players[0] == player;
        });
        if (open >= limits.open) {
            throw duel_errors::tooManyOpenChallenges(limits.open);
        }
    }
    if (limits.perHour > 0) {
        const SentChallenges sent = tx.duels().challengesSentSince(player, now - kHourMs + 1);
        if (sent.count >= limits.perHour) {
            throw duel_errors::tooManyChallenges(sent.firstMs + kHourMs - now);
        }
    }
    tx.duels().noteChallengeSent(player, now, now - kHourMs + 1);
}

bool acceptField(const FormReader& form) {
    const std::string& accept = form.text("accept");
    if (accept == "true") {
        return true;
    }
    if (accept == "false") {
        return false;
    }
    throw duel_errors::choiceInvalid("accept");
}

// The round id of the request as an index into the duel's rounds.
std::size_t roundIndex(const FormReader& form) {
    const std::int64_t id = form.id("round_id", duel_errors::roundGone());
    return static_cast<std::size_t>(id - 1);
}

rules::Answers answersField(const FormReader& form) {
    rules::Answers answers{};
    for (std::size_t q = 0; q < answers.size(); ++q) {
        const std::string name = "question" + std::to_string(q + 1) + "_answer";
        const std::int64_t answer = form.integer(name, duel_errors::answerInvalid());
        if (answer < -1 || answer > rules::kAnswersPerQuestion) {
            throw duel_errors::answerInvalid();
        }
        answers[q] = static_cast<int>(answer);
    }
    return answers;
}

json gameIdAnswer(std::int64_t id) {
    return {{"game_id", id}};
}

}  // namespace

void DuelPushes::sendTo(PushNotifier* notifier) const {
    if (notifier == nullptr) {
        return;
    }
    for (const Send& send : sends_) {
        send(*notifier);
    }
}

namespace {

// The player as a push names him.
PushActor actorOf(Tx& tx, PlayerId player) {
    const auto account = tx.accounts().byId(player);
    return {player, account ? account->username : std::string()};
}

// Pairs `player` with a waiting search, whose state as it is now is `duel`, and tells the one who
// waited: the pairing of a second seeker and of a computer player that joins a search.
rules::Result<rules::Done> joinWaiting(Tx& tx, const DuelRecord& search, DuelState duel,
                                       PlayerId player, Millis now, const rules::Settings& settings,
                                       DuelPushes& pushes) {
    auto paired = rules::pairSeek(duel, player, now, settings);
    if (!paired) {
        return paired;
    }
    saveDuel(tx, search.id, search.state, duel, settings);
    const PlayerId waiting = rules::opponentOf(duel, player);
    pushes.add([waiting, actor = actorOf(tx, player)](PushNotifier& n) {
        n.opponentFound(waiting, actor);
    });
    return paired;
}

// A finished duel, told to one of its players: won, lost or drawn from his side.
DuelOutcome outcomeFor(const rules::Outcome& outcome, PlayerId player) {
    if (outcome.draw) {
        return DuelOutcome::Draw;
    }
    return outcome.winner == player ? DuelOutcome::Won : DuelOutcome::Lost;
}

// A move of `player` ended the duel or passed the turn: the other player hears of it.
void afterMove(DuelPushes& pushes, const DuelState& duel, const PushActor& actor) {
    const PlayerId other = rules::opponentOf(duel, actor.id);
    if (other == 0) {
        return;
    }
    if (rules::isFinished(duel)) {
        const DuelOutcome outcome = outcomeFor(rules::outcomeOf(duel), other);
        pushes.add(
            [other, actor, outcome](PushNotifier& n) { n.duelFinished(other, actor, outcome); });
    } else if (rules::activePlayer(duel) == other) {
        pushes.add([other, actor](PushNotifier& n) { n.yourTurn(other, actor); });
    }
}

// A move that ended the duel (a surrender): the other player, if any, hears of it.
void afterMove(Tx& tx, DuelPushes& pushes, const DuelState& duel, PlayerId player) {
    if (rules::opponentOf(duel, player) != 0) {
        afterMove(pushes, duel, actorOf(tx, player));
    }
}

}  // namespace

rules::Settings duelSettings(const GameSettings& game) {
    rules::Settings settings;
    settings.rounds = game.rounds;
    settings.questionTimeS = game.questionTime;
    settings.answerGraceMs = Millis{game.answerGraceS} * 1000;
    settings.moveTimeoutMs = Millis{game.moveTimeoutDays} * rules::kDayMs;
    settings.challengeExpiryMs = Millis{game.challengeExpiryDays} * rules::kDayMs;
    return settings;
}

ChallengeLimits challengeLimits(const ServiceLimits& limits) {
    ChallengeLimits c;
    c.open = limits.openChallenges;
    c.perHour = limits.challengesPerHour;
    return c;
}

DuelService::DuelService(Storage& storage, const Catalog& catalog,
                         const LiveQuestionBank& questions, const Clock& clock,
                         rules::Settings settings, PushNotifier* notifier, ChallengeLimits limits)
    : storage_(storage),
      questions_(questions),
      clock_(clock),
      settings_(settings),
      answers_(catalog, questions),
      notifier_(notifier),
      limits_(limits) {}

void DuelService::sweep(Tx& tx, Millis now, DuelPushes& pushes, std::size_t limit) {
    const auto due =
        tx.duels().lapsed(now - settings_.moveTimeoutMs, now - settings_.challengeExpiryMs, limit);
    for (const std::int64_t id : due) {
        auto record = tx.duels().byId(id);
        if (!record) {
            continue;
        }
        DuelState state = record->state;
        switch (rules::lapse(state, now, settings_)) {
            case rules::Lapse::Expired:
                tx.duels().remove(id);
                break;
            case rules::Lapse::TimedOut: {
                saveDuel(tx, id, record->state, state, settings_);
                // Nobody moved: both players hear how it ended, each named by the other.
                const rules::Outcome outcome = rules::outcomeOf(state);
                for (const PlayerId side : state.players) {
                    const PlayerId other = rules::opponentOf(state, side);
                    const PushActor named{0, actorOf(tx, other).name};
                    const DuelOutcome result = outcomeFor(outcome, side);
                    pushes.add([side, named, result](PushNotifier& n) {
                        n.duelFinished(side, named, result);
                    });
                }
                break;
            }
            case rules::Lapse::None:
                break;
        }
    }
}

json DuelService::startGame(std::int64_t player, const FormFields& fields) {
    const FormReader form(fields);
    PlayerId opponent = 0;  // a random one
    if (!form.text("opponent_id").empty()) {
        opponent = form.id("opponent_id", duel_errors::unknownPlayer());
    }
    const Millis now = clock_.nowMs();
    DuelPushes pushes;
    const json answer = storage_.transact([&](Tx& tx) {
        pushes.clear();
        sweep(tx, now, pushes);
        const auto opponentAccount = opponent > 0 ? tx.accounts().byId(opponent) : std::nullopt;
        // A deleted account stays for the duels it played, and takes no new one.
        const bool known = opponentAccount && opponentAccount->deletedMs == 0;
        const auto links = linksOf(tx, player, now, settings_);
        checked(rules::checkStart(player, opponent, known, links));
        if (opponent != 0) {
            countChallenge(tx, player, links, now, limits_);
            pushes.add([opponent, actor = actorOf(tx, player)](PushNotifier& n) {
                n.challengeReceived(opponent, actor);
            });
            return gameIdAnswer(tx.duels().insert(rules::makeChallenge(player, opponent, now)));
        }
        const auto searches = tx.duels().waitingSearches(player, now - settings_.challengeExpiryMs,
                                                         kSearchesConsidered);
        std::vector<DuelState> states;
        for (const DuelRecord& search : searches) {
            states.push_back(search.state);
        }
        if (const auto partner = rules::choosePartner(player, states, links)) {
            const DuelRecord& search = searches[*partner];
            checked(joinWaiting(tx, search, search.state, player, now, settings_, pushes));
            return gameIdAnswer(search.id);
        }
        return gameIdAnswer(tx.duels().insert(rules::makeSeek(player, now)));
    });
    send(pushes);
    return answer;
}

json DuelService::cancelRandom(std::int64_t player) {
    return storage_.transact([&](Tx& tx) {
        json answer{{"cancelled", false}};
        // A player has one waiting search at most (AlreadySeeking); an expired one goes too.
        for (const DuelRecord& record : tx.duels().openOf(player)) {
            if (record.state.phase == DuelPhase::Seeking && record.state.players[0] == player) {
                tx.duels().remove(record.id);
                answer = {{"cancelled", true}, {"game_id", record.id}};
            }
        }
        return answer;
    });
}

bool DuelService::joinSearch(std::int64_t searchId, std::int64_t player) {
    const Millis now = clock_.nowMs();
    DuelPushes pushes;
    const bool joined = storage_.transact([&](Tx& tx) {
        pushes.clear();
        const auto search = tx.duels().byId(searchId);
        if (!search || search->state.phase != DuelPhase::Seeking) {
            return false;
        }
        DuelState duel = search->state;
        if (rules::lapse(duel, now, settings_) != rules::Lapse::None) {
            return false;
        }
        const auto links = linksOf(tx, player, now, settings_);
        if (!rules::choosePartner(player, std::span(&duel, 1), links)) {
            return false;
        }
        return static_cast<bool>(joinWaiting(tx, *search, duel, player, now, settings_, pushes));
    });
    send(pushes);
    return joined;
}

json DuelService::answerChallenge(std::int64_t player, const FormFields& fields) {
    const FormReader form(fields);
    const std::int64_t id = form.id("game_id", duel_errors::gameGone());
    const bool accept = acceptField(form);
    const Millis now = clock_.nowMs();
    DuelPushes pushes;
    const json answer = storage_.transact([&](Tx& tx) {
        pushes.clear();
        PlayersDuel duel = loadDuel(tx, id, player, now, settings_);
        const auto reply =
            checked(rules::answerChallenge(duel.state, player, accept, now, settings_));
        const PlayerId challenger = rules::opponentOf(duel.state, player);
        if (reply == rules::ChallengeReply::Declined) {
            tx.duels().remove(id);
            pushes.add([challenger, actor = actorOf(tx, player)](PushNotifier& n) {
                n.challengeDeclined(challenger, actor);
            });
        } else {
            saveDuel(tx, duel, settings_);
            if (reply == rules::ChallengeReply::Accepted) {
                pushes.add([challenger, actor = actorOf(tx, player)](PushNotifier& n) {
                    n.challengeAccepted(challenger, actor);
                });
            }
        }
        return gameIdAnswer(id);
    });
    send(pushes);
    return answer;
}

std::string DuelService::activeGames(std::int64_t player) {
    const Millis now = clock_.nowMs();
    const auto rows = storage_.read(
        [&](Tx& tx) { return tx.duels().listOf(player, kFinishedListed, limits_.listed); });
    return answers_.activeGames(rows, player, now, settings_);
}

json DuelService::gameStatus(std::int64_t player, const FormFields& fields) {
    const FormReader form(fields);
    const std::int64_t id = form.id("game_id", duel_errors::gameGone());
    const Millis now = clock_.nowMs();
    return storage_.read([&](Tx& tx) {
        // Time is applied to the answer only; the next move or the sweep saves it.
        const PlayersDuel duel = loadDuel(tx, id, player, now, settings_);
        if (duel.state.phase == DuelPhase::Seeking || duel.state.phase == DuelPhase::Challenged) {
            refuse(rules::Error::NotRunning);
        }
        const auto opponent = tx.accounts().byId(rules::opponentOf(duel.state, player));
        if (!opponent) {
            throw std::runtime_error("duel " + std::to_string(id) + " has no opponent account");
        }
        return answers_.gameStatus(id, duel.state, player, *opponent);
    });
}

json DuelService::dismiss(std::int64_t player, const FormFields& fields) {
    const FormReader form(fields);
    const std::int64_t id = form.id("game_id", duel_errors::gameGone());
    const Millis now = clock_.nowMs();
    return storage_.transact([&](Tx& tx) {
        PlayersDuel duel = loadDuel(tx, id, player, now, settings_);
        if (duel.state.phase != DuelPhase::Finished) {
            throw duel_errors::gameRunning();
        }
        saveDuel(tx, duel, settings_);  // a duel that has just timed out
        tx.duels().dismiss(id, duel.side);
        return gameIdAnswer(id);
    });
}

json DuelService::surrender(std::int64_t player, const FormFields& fields) {
    const FormReader form(fields);
    const std::int64_t id = form.id("game_id", duel_errors::gameGone());
    const Millis now = clock_.nowMs();
    DuelPushes pushes;
    const json answer = storage_.transact([&](Tx& tx) {
        pushes.clear();
        PlayersDuel duel = loadDuel(tx, id, player, now, settings_);
        if (checked(rules::surrender(duel.state, player, now)) == rules::Change::Applied) {
            afterMove(tx, pushes, duel.state, player);
        }
        saveDuel(tx, duel, settings_);
        return gameIdAnswer(id);
    });
    send(pushes);
    return answer;
}

bool DuelService::offerStands(const std::vector<rules::CategoryId>& offer) const {
    return !offer.empty() &&
           std::all_of(offer.begin(), offer.end(),
                       [&](rules::CategoryId category) { return answers_.isPlayable(category); });
}

std::vector<rules::CategoryId> DuelService::offerFor(Tx& tx, std::int64_t player, Millis now) {
    auto offer = tx.fairPlay().offerOf(player);
    if (!offerStands(offer)) {
        offer = checked(rules::drawCategories(answers_.playableCategories(), kCategoriesOffered,
                                              randomSource()));
        tx.fairPlay().setOffer(player, offer, now);
    }
    return offer;
}

json DuelService::randomCategories(std::int64_t player) {
    const Millis now = clock_.nowMs();
    // Mostly the offer stands (the app asks again whenever the screen opens): a read, which
    // waits for no writer; only a new offer takes the writer's lock, and draws in it.
    auto offer = storage_.read([&](Tx& tx) { return tx.fairPlay().offerOf(player); });
    if (!offerStands(offer)) {
        offer = storage_.transact([&](Tx& tx) { return offerFor(tx, player, now); });
    }
    json list = json::array();
    for (const rules::CategoryId category : offer) {
        list.push_back(answers_.category(category));
    }
    return list;
}

json DuelService::startRound(std::int64_t player, const FormFields& fields) {
    const FormReader form(fields);
    const std::int64_t id = form.id("game_id", duel_errors::gameGone());
    std::optional<rules::CategoryId> chosen;
    if (form.nonEmptyText("categorie_id")) {
        chosen = form.id("categorie_id", duel_errors::categoryUnavailable());
        if (!answers_.isPlayable(*chosen)) {
            throw duel_errors::categoryUnavailable();
        }
    }
    const Millis now = clock_.nowMs();
    return storage_.transact([&](Tx& tx) {
        PlayersDuel duel = loadDuel(tx, id, player, now, settings_);
        const auto onTurn = rules::roundOnTurn(duel.state);
        if (!onTurn) {
            refuse(duel.state.phase == DuelPhase::Finished ? rules::Error::DuelFinished
                                                           : rules::Error::NotRunning);
        }
        if (rules::activePlayer(duel.state) != player) {
            refuse(rules::Error::NotYourTurn);
        }
        const std::size_t round = *onTurn;
        const rules::CategoryId category = duel.state.rounds[round].category;
        if (category != 0) {
            // The round was started before (a resent request, or the app resumes it): the
            // same questions; the first time again extends the deadline once.
            if (chosen && *chosen != category) {
                refuse(rules::Error::CategoryChosen);
            }
            checked(rules::serveRound(duel.state, player, round, now));
        } else {
            // The choice is one of the categories offered to the player (categories/get/random);
            // without a choice the service picks one of them.
            const auto offer = tx.fairPlay().offerOf(player);
            if (chosen && std::find(offer.begin(), offer.end(), *chosen) == offer.end()) {
                refuse(rules::Error::NotOffered);
            }
            const rules::CategoryId pick =
                chosen ? *chosen
                       : checked(rules::drawCategories(
                                     offer.empty() ? answers_.playableCategories()
                                                   : std::span<const rules::CategoryId>(offer),
                                     1, randomSource()))
                             .front();
            std::unordered_set<rules::QuestionId> recent;
            for (const PlayerId side : duel.state.players) {
                for (const auto q : tx.duels().recentQuestions(side, kRecentDuels)) {
                    recent.insert(q);
                }
            }
            std::vector<rules::QuestionId> candidates;
            const QuestionBank& bank = questions_.current();  // one bank for the whole draw
            for (const Question& q : bank.questions(pick)) {
                candidates.push_back(q.number);
            }
            const auto drawn = checked(rules::drawQuestions(
                candidates, rules::questionsOf(duel.state), recent, randomSource()));
            rules::RoundQuestions questions{};
            for (std::size_t q = 0; q < questions.size(); ++q) {
                questions[q] = {drawn[q], bank.byNumber(drawn[q])->correct};
            }
            checked(rules::chooseCategory(duel.state, player, round, pick, questions, now));
            tx.fairPlay().clearOffer(player);  // the next choice gets a new offer
        }
        saveDuel(tx, duel, settings_);
        return answers_.round(duel.state, round, duel.side);
    });
}

json DuelService::roundStatus(std::int64_t player, const FormFields& fields) {
    const FormReader form(fields);
    const std::int64_t id = form.id("game_id", duel_errors::gameGone());
    const std::size_t round = roundIndex(form);
    const Millis now = clock_.nowMs();
    return storage_.transact([&](Tx& tx) {
        PlayersDuel duel = loadDuel(tx, id, player, now, settings_);
        const bool played =
            round < duel.state.rounds.size() && duel.state.rounds[round].plays[duel.side].played;
        if (!played) {
            // Handing the questions out to the player on turn starts his deadline.
            checked(rules::serveRound(duel.state, player, round, now));
        }
        saveDuel(tx, duel, settings_);
        return answers_.round(duel.state, round, duel.side);
    });
}

json DuelService::answerRound(std::int64_t player, const FormFields& fields) {
    const FormReader form(fields);
    const std::int64_t id = form.id("game_id", duel_errors::gameGone());
    const std::size_t round = roundIndex(form);
    const rules::Answers answers = answersField(form);
    const Millis now = clock_.nowMs();
    DuelPushes pushes;
    const json answer = storage_.transact([&](Tx& tx) {
        pushes.clear();
        PlayersDuel duel = loadDuel(tx, id, player, now, settings_);
        const auto outcome =
            checked(rules::applyAnswers(duel.state, player, round, answers, now, settings_));
        if (outcome.change == rules::Change::Applied) {
            // Read once: the push names the player, the checks skip computer players.
            const auto account = tx.accounts().byId(player);
            afterMove(pushes, duel.state, {player, account ? account->username : std::string()});
            checkPlay(tx, id, duel.state, round, duel.side, now, account && account->computer);
        }
        saveDuel(tx, duel, settings_);
        int won = 0;  // open or drawn
        if (outcome.result == rules::RoundResult::Won) {
            won = 1;
        } else if (outcome.result == rules::RoundResult::Lost) {
            won = 2;
        }
        return json{{"won", won}};
    });
    send(pushes);
    return answer;
}

void DuelService::checkPlay(Tx& tx, std::int64_t duelId, const DuelState& duel, std::size_t round,
                            std::size_t side, Millis now, bool computer) {
    const rules::RoundState& state = duel.rounds.at(round);
    const rules::RoundPlay& play = state.plays[side];
    const PlayerId player = duel.players[side];
    // The service's computer players are not judged, and their plays are no measure of what
    // people reach on a question.
    if (computer) {
        return;
    }
    FairPlayStore& store = tx.fairPlay();
    if (rules::implausiblyFast(state, side)) {
        store.addFlag({0,
                       player,
                       {},
                       FlagKind::FastRound,
                       duelId,
                       static_cast<std::int64_t>(round) + 1,
                       "3 right answers " + std::to_string(play.playedMs - *play.servedMs) +
                           " ms after the hand-out",
                       now});
    }
    if (play.late) {
        return;  // answers that count as none tell nothing about the player
    }
    const auto correct = rules::correctness(state, side);
    rules::ShareCheck check = store.shareCheckOf(player);
    for (std::size_t q = 0; q < state.questions.size(); ++q) {
        const rules::QuestionId question = state.questions[q].id;
        rules::addAnswer(check, store.addToQuestionRecord(question, correct[q]), correct[q]);
    }
    if (rules::implausibleShare(check)) {
        char detail[160];
        std::snprintf(detail, sizeof detail, "%lld of %lld right, at most %.1f expected, z = %.1f",
                      static_cast<long long>(check.correct), static_cast<long long>(check.answers),
                      check.expected, rules::zScore(check));
        store.addFlag({0, player, {}, FlagKind::RightShare, 0, 0, detail, now});
        check = {};  // the test starts anew from here
    }
    store.saveShareCheck(player, check);
}

HighscoreService::HighscoreService(Storage& storage, DuelService& duels, const Clock& clock)
    : storage_(storage), duels_(duels), clock_(clock) {}

json HighscoreService::highscore(std::int64_t player) {
    constexpr std::size_t kListed = 50;
    const Millis now = clock_.nowMs();
    DuelPushes pushes;
    const json answer = storage_.transact([&](Tx& tx) {
        pushes.clear();
        // Duels that time has ended count before anyone is ranked.
        duels_.sweep(tx, now, pushes);
        DuelStore& store = tx.duels();
        std::vector<rules::ScoreEntry> entries;
        const auto top = store.top(kListed);
        for (const ScoreRow& row : top) {
            entries.push_back({row.playerId, row.score});
        }
        const auto ranked = rules::rankByScore(entries);
        json list = json::array();
        for (std::size_t i = 0; i < ranked.size(); ++i) {
            // rankByScore keeps the order of equal scores, so entry i is still top[i].
            list.push_back({{"rank", ranked[i].rank},
                            {"score", ranked[i].score},
                            {"username", top[i].username},
                            {"player_id", top[i].playerId},
                            {"avatar_id", top[i].avatarId}});
        }
        return json{{"totalPlayers", store.rankedPlayers()},
                    {"ownRank", store.playersAbove(store.scoreOf(player)) + 1},
                    {"top50", list}};
    });
    duels_.send(pushes);
    return answer;
}

}  // namespace zanfolino::server
