// The duel endpoints and the highscore over HTTPS against a running service, on a clock that
// moves only when a test says so.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "clocked_service.h"
#include "common/config.h"

namespace zanfolino::server::testing {
namespace {

using nlohmann::json;

constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kDay = 24 * 60 * 60 * kSecond;
// What a player takes to read and answer a round's three questions in the tests.
constexpr std::int64_t kReadingTime = 6 * kSecond;

struct Player {
    std::int64_t id = 0;
    std::string name;
    std::string token;
};

std::string text(std::int64_t n) {
    return std::to_string(n);
}

class GamesTest : public ::testing::Test, protected ClockedService {
protected:
    // `rounds`: the service's rounds per duel.
    explicit GamesTest(int rounds = 6)
        : ClockedService([rounds](ServerConfig& c) { c.game.rounds = rounds; }) {}

    Player join(const std::string& name) {
        const json answer = api.registerPlayer(name).json();
        return {answer["player_id"].get<std::int64_t>(), name, answer["access_token"]};
    }

    // Every table the duels keep, one snapshot query each.
    std::string rows() const {
        std::string out;
        for (const char* table : {"duels", "duel_rounds", "duel_plays", "player_scores"}) {
            out += std::string(table) + ":\n" +
                   service.snapshot(std::string("SELECT * FROM ") + table + " ORDER BY 1, 2, 3");
        }
        return out;
    }

    ClientResponse start(const Player& p, const std::string& opponent) {
        return api.post("games/do/startgame", {{"opponent_id", opponent}}, p.token);
    }

    std::int64_t startedGame(const Player& p, const std::string& opponent) {
        const auto r = start(p, opponent);
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json().value("game_id", std::int64_t{0});
    }

    ClientResponse answerChallenge(const Player& p, std::int64_t game, const std::string& accept) {
        return api.post("games/do/answergame", {{"game_id", text(game)}, {"accept", accept}},
                        p.token);
    }

    // A challenge from a to b, accepted: the running duel's id.
    std::int64_t duelOf(const Player& a, const Player& b) {
        const std::int64_t game = startedGame(a, text(b.id));
        const auto r = answerChallenge(b, game, "true");
        EXPECT_EQ(r.status, 200) << r.body;
        return game;
    }

    json lists(const Player& p) {
        const auto r = api.get("games/get/activegames", {}, p.token);
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json();
    }

    ClientResponse statusOf(const Player& p, std::int64_t game) {
        return api.get("games/get/status", {{"game_id", text(game)}}, p.token);
    }

    json status(const Player& p, std::int64_t game) {
        const auto r = statusOf(p, game);
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json();
    }

    json highscore(const Player& p) {
        const auto r = api.get("players/get/highscore", {}, p.token);
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json();
    }

    ClientResponse startRound(const Player& p, std::int64_t game, const std::string& category) {
        FormFields fields{{"game_id", text(game)}};
        if (!category.empty()) {
            fields["categorie_id"] = category;
        }
        return api.post("rounds/do/startround", fields, p.token);
    }

    ClientResponse roundStatus(const Player& p, std::int64_t game, std::int64_t round) {
        return api.get("rounds/get/status", {{"game_id", text(game)}, {"round_id", text(round)}},
                       p.token);
    }

    // The answers come at a human's pace: kReadingTime after the previous request.
    ClientResponse sendAnswers(const Player& p, std::int64_t game, std::int64_t round,
                               const std::vector<int>& answers) {
        clock.advance(kReadingTime);
        FormFields fields{{"game_id", text(game)}, {"round_id", text(round)}};
        for (std::size_t i = 0; i < answers.size(); ++i) {
            fields["question" + text(static_cast<std::int64_t>(i) + 1) + "_answer"] =
                text(answers[i]);
        }
        return api.post("rounds/do/answerround", fields, p.token);
    }

    // The round on turn as the app gets it: the category chosen from the random offer when
    // the round has none yet, else the round's questions.
    json fetchRound(const Player& p, std::int64_t game) {
        const json game_ = status(p, game);
        const std::string round = text(game_["active_round"].get<std::int64_t>());
        EXPECT_EQ(game_["rounds"][round]["status"], p.id) << p.name << " is not on turn";
        ClientResponse r;
        if (game_["rounds"][round]["categorie_id"] == 0) {
            const auto offer = api.get("categories/get/random", {}, p.token);
            EXPECT_EQ(offer.status, 200) << offer.body;
            r = startRound(p, game, text(offer.json()[0]["categorie_id"].get<std::int64_t>()));
        } else {
            r = roundStatus(p, game, std::stoll(round));
        }
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json();
    }

    // The code of the refusal of a round start by `p`.
    int fetchRoundError(const Player& p, std::int64_t game) {
        const auto r = startRound(p, game, "");
        EXPECT_NE(r.status, 200) << r.body;
        return r.json().value("code", -1);
    }

    // Answers with the first `correct` right and the others wrong.
    static std::vector<int> answersFor(const json& round, int correct) {
        std::vector<int> answers;
        for (int q = 0; q < 3; ++q) {
            const int right = round["questions"][static_cast<std::size_t>(q)]["correct_answer"];
            answers.push_back(q < correct ? right : right % 4 + 1);
        }
        return answers;
    }

    // The move of `p`: fetches the round on turn and answers it; the answer's `won`.
    int playTurn(const Player& p, std::int64_t game, int correct) {
        const json round = fetchRound(p, game);
        const auto r = sendAnswers(p, game, round["round_id"], answersFor(round, correct));
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json().value("won", -99);
    }

    // Six rounds, each as (opener's correct answers, the other's).
    void playOut(const Player& starter, const Player& other, std::int64_t game,
                 const std::vector<std::pair<int, int>>& rounds) {
        for (std::size_t r = 0; r < rounds.size(); ++r) {
            const bool starterOpens = r % 2 == 0;
            playTurn(starterOpens ? starter : other, game, rounds[r].first);
            playTurn(starterOpens ? other : starter, game, rounds[r].second);
        }
    }

    static std::int64_t scoreOf(const json& highscore, const Player& p) {
        for (const json& entry : highscore["top50"]) {
            if (entry["player_id"] == p.id) {
                return entry["score"];
            }
        }
        return -1;
    }
};

std::set<std::int64_t> idsIn(const json& list, const char* field = "game_id") {
    std::set<std::int64_t> ids;
    for (const json& entry : list) {
        ids.insert(entry.value(field, std::int64_t{0}));
    }
    return ids;
}

TEST_F(GamesTest, ActiveGamesAnswerTheFourListsOnlyWithAValidToken) {
    const Player hans = join("Hans");
    const json empty = json::array();
    EXPECT_EQ(
        lists(hans),
        (json{
            {"challenged", empty}, {"games", empty}, {"finished", empty}, {"challenges", empty}}));

    const std::string unknown(64, 'f');
    for (const std::string& refused :
         {std::string(), unknown, hans.token.substr(1), hans.token + "0"}) {
        const auto denied = api.get("games/get/activegames", {}, refused);
        EXPECT_EQ(denied.status, 401) << refused << ": " << denied.body;
        EXPECT_EQ(denied.json()["code"], 1) << refused;
    }
    ASSERT_EQ(api.post("players/do/logout", {}, hans.token, false).status, 200);
    EXPECT_EQ(api.get("games/get/activegames", {}, hans.token).json()["code"], 1);
    EXPECT_EQ(api.raw("POST", "/apiv2/games/get/activegames?access-token=" + unknown).status, 405);
}

// Two players play a whole duel through the API, as the app does: lists, status, categories,
// rounds and answers, with the turns, round results, points and highscore at every step.
TEST_F(GamesTest, TwoPlayersPlayAWholeDuel) {
    const Player hans = join("Hans");
    const Player grete = join("Grete");
    const std::int64_t game = startedGame(hans, text(grete.id));

    const json waiting = lists(hans);
    ASSERT_EQ(waiting["challenged"].size(), 1u);
    EXPECT_EQ(
        waiting["challenged"][0],
        (json{{"username", "Grete"}, {"opponent_id", grete.id}, {"avatar_id", 4}, {"bot", 0}}));
    const json asked = lists(grete);
    ASSERT_EQ(asked["challenges"].size(), 1u);
    EXPECT_EQ(asked["challenges"][0],
              (json{{"game_id", game}, {"username", "Hans"}, {"opponend_id", hans.id}}));

    ASSERT_EQ(answerChallenge(grete, game, "true").status, 200);
    const json running = lists(hans)["games"];
    ASSERT_EQ(running.size(), 1u);
    const json& entry = running[0];
    EXPECT_EQ(entry["game_id"], game);
    EXPECT_EQ(entry["username"], "Grete");
    EXPECT_EQ(entry["opponent_id"], grete.id);
    EXPECT_EQ(entry["opponent_player"], grete.id);
    EXPECT_EQ(entry["avatar_id"], 4);
    EXPECT_EQ(entry["active_player"], hans.id) << "the challenger opens";
    EXPECT_EQ(entry["active_round"], 1);
    EXPECT_EQ(entry["round_count"], 6);
    EXPECT_FALSE(entry.contains("winner_id")) << "no result while it runs";
    EXPECT_FALSE(entry.contains("finish_reason"));
    EXPECT_TRUE(std::regex_match(entry["updated"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
        << entry["updated"];
    EXPECT_TRUE(lists(hans)["challenged"].empty());
    EXPECT_TRUE(lists(grete)["challenges"].empty());

    // Round 1: Hans chooses from four distinct categories and plays first.
    const auto offer = api.get("categories/get/random", {}, hans.token).json();
    ASSERT_EQ(offer.size(), 4u);
    EXPECT_EQ(idsIn(offer, "categorie_id").size(), 4u);
    for (const json& category : offer) {
        EXPECT_TRUE(category["name"].is_string() && category["sponsorname"].is_string());
        EXPECT_TRUE(category["photo_id"].is_number() && category["sponsorphoto_id"].is_number());
    }
    const auto started = startRound(hans, game, text(offer[2]["categorie_id"]));
    ASSERT_EQ(started.status, 200) << started.body;
    const json round1 = started.json();
    EXPECT_EQ(round1["round_id"], 1);
    EXPECT_EQ(round1["categorie_id"], offer[2]["categorie_id"]);
    EXPECT_EQ(round1["categorie_name"], offer[2]["name"]);
    EXPECT_EQ(round1["categorie_photo_id"], offer[2]["photo_id"]);
    EXPECT_EQ(round1["sponsorname"], offer[2]["sponsorname"]);
    ASSERT_EQ(round1["questions"].size(), 3u);
    for (const json& q : round1["questions"]) {
        EXPECT_TRUE(q["id"].is_number_integer());
        EXPECT_FALSE(q["question_text"].get<std::string>().empty());
        EXPECT_FALSE(q["answer_text"].get<std::string>().empty());
        EXPECT_EQ(q["answers"].size(), 4u);
        EXPECT_GE(q["correct_answer"], 1);
        EXPECT_LE(q["correct_answer"], 4);
        EXPECT_EQ(q["opponent_answer"], 0) << "Grete has not played the round";
    }
    const auto hansAnswers = answersFor(round1, 2);
    const auto answered = sendAnswers(hans, game, 1, hansAnswers);
    ASSERT_EQ(answered.status, 200) << answered.body;
    EXPECT_EQ(answered.json(), (json{{"won", 0}})) << "the round is open until Grete plays";

    // Grete gets the same questions with Hans's answers, plays round 1 and opens round 2; what
    // he reached she sees only once she has played it: until then the round looks unplayed.
    json seen = status(grete, game);
    EXPECT_EQ(seen["active_player"], grete.id);
    EXPECT_EQ(seen["opponent_username"], "Hans");
    EXPECT_EQ(seen["opponent_id"], hans.id);
    EXPECT_EQ(seen["opponent_avatar_id"], 4);
    EXPECT_EQ(seen["active_round"], 1);
    EXPECT_EQ(seen["round_count"], 6);
    EXPECT_FALSE(seen.contains("winner_id")) << "no result while it runs";
    EXPECT_FALSE(seen.contains("finish_reason"));
    ASSERT_EQ(seen["rounds"].size(), 6u);
    EXPECT_EQ(seen["rounds"]["1"], (json{{"round_id", 1},
                                         {"categorie_id", round1["categorie_id"]},
                                         {"status", grete.id},
                                         {"points", -1},
                                         {"points_opponent", -1}}));
    EXPECT_EQ(status(hans, game)["rounds"]["1"]["points"], 2) << "his own he sees";
    EXPECT_EQ(seen["rounds"]["2"], (json{{"round_id", 2},
                                         {"categorie_id", 0},
                                         {"status", 0},
                                         {"points", -1},
                                         {"points_opponent", -1}}));
    const auto gretesRound = roundStatus(grete, game, 1);
    ASSERT_EQ(gretesRound.status, 200) << gretesRound.body;
    for (std::size_t q = 0; q < 3; ++q) {
        EXPECT_EQ(gretesRound.json()["questions"][q]["id"], round1["questions"][q]["id"]);
        EXPECT_EQ(gretesRound.json()["questions"][q]["opponent_answer"], hansAnswers[q]);
    }
    const auto gretesAnswer = sendAnswers(grete, game, 1, answersFor(gretesRound.json(), 1));
    EXPECT_EQ(gretesAnswer.json(), (json{{"won", 2}})) << "1 : 2 lost";
    EXPECT_EQ(status(grete, game)["rounds"]["1"], (json{{"round_id", 1},
                                                        {"categorie_id", round1["categorie_id"]},
                                                        {"status", 0},
                                                        {"points", 1},
                                                        {"points_opponent", 2},
                                                        {"answersPlayer", {true, false, false}},
                                                        {"answersOpponent", {true, true, false}}}));
    EXPECT_EQ(status(grete, game)["active_round"], 2);
    EXPECT_EQ(status(grete, game)["active_player"], grete.id) << "she opens round 2";
    EXPECT_EQ(playTurn(grete, game, 3), 0);
    EXPECT_EQ(playTurn(hans, game, 3), 0) << "3 : 3 is a draw";
    EXPECT_EQ(status(hans, game)["active_player"], hans.id) << "he plays on: round 3";
    EXPECT_EQ(lists(hans)["games"][0]["active_player"], hans.id);
    EXPECT_EQ(lists(grete)["games"][0]["active_player"], hans.id);
    EXPECT_EQ(playTurn(hans, game, 0), 0);
    EXPECT_EQ(playTurn(grete, game, 1), 1);
    // Rounds 4 to 6; Hans 2 + 3 + 1 = 12 in all, Grete 1 + 3 + 1 + 3 + 2 + 0 = 10.
    EXPECT_EQ(playTurn(grete, game, 3), 0);
    EXPECT_EQ(playTurn(hans, game, 3), 0);
    EXPECT_EQ(playTurn(hans, game, 3), 0);
    EXPECT_EQ(playTurn(grete, game, 2), 2);
    EXPECT_EQ(playTurn(grete, game, 0), 0);
    EXPECT_EQ(playTurn(hans, game, 1), 1);

    const json over = status(hans, game);
    EXPECT_EQ(over["active_player"], 0);
    EXPECT_EQ(over["active_round"], 6);
    int hansPoints = 0;
    int gretePoints = 0;
    for (const auto& [number, round] : over["rounds"].items()) {
        EXPECT_EQ(round["status"], 0) << number;
        hansPoints += round["points"].get<int>();
        gretePoints += round["points_opponent"].get<int>();
    }
    EXPECT_EQ(hansPoints, 2 + 3 + 0 + 3 + 3 + 1);
    EXPECT_EQ(gretePoints, 1 + 3 + 1 + 3 + 2 + 0);
    for (const Player& p : {hans, grete}) {
        const json result = status(p, game);
        EXPECT_EQ(result["winner_id"], hans.id) << p.name;
        EXPECT_EQ(result["finish_reason"], "points") << p.name;
        const json l = lists(p);
        EXPECT_TRUE(l["games"].empty()) << p.name;
        ASSERT_EQ(l["finished"].size(), 1u) << p.name;
        EXPECT_EQ(l["finished"][0]["active_player"], 0);
        EXPECT_EQ(l["finished"][0]["active_round"], 6);
        EXPECT_EQ(l["finished"][0]["round_count"], 6);
        EXPECT_EQ(l["finished"][0]["winner_id"], hans.id) << p.name;
        EXPECT_EQ(l["finished"][0]["finish_reason"], "points") << p.name;
    }
    EXPECT_EQ(fetchRoundError(hans, game), 56) << "no round is on turn any more";

    const json best = highscore(grete);
    EXPECT_EQ(best["totalPlayers"], 2);
    EXPECT_EQ(best["ownRank"], 2);
    EXPECT_EQ(best["top50"], (json{{{"rank", 1},
                                    {"score", 12 + 10},
                                    {"username", "Hans"},
                                    {"player_id", hans.id},
                                    {"avatar_id", 4}},
                                   {{"rank", 2},
                                    {"score", 10},
                                    {"username", "Grete"},
                                    {"player_id", grete.id},
                                    {"avatar_id", 4}}}));
    EXPECT_EQ(highscore(hans)["ownRank"], 1);
    const auto friends =
        api.post("friends/set/friend", {{"player_id", text(hans.id)}}, grete.token);
    ASSERT_EQ(friends.status, 200);
    EXPECT_EQ(api.get("friends/get/friends", {}, grete.token).json()[0]["score"], 22);
}

TEST_F(GamesTest, ADrawGivesBothFivePointsAndTheSameRank) {
    const Player hans = join("Hans");
    const Player grete = join("Grete");
    const Player otto = join("Otto");
    const std::int64_t game = duelOf(hans, grete);
    playOut(hans, grete, game, {{2, 1}, {3, 2}, {0, 0}, {1, 1}, {2, 3}, {1, 2}});
    // Hans 2 + 2 + 0 + 1 + 2 + 2 = 9, Grete 1 + 3 + 0 + 1 + 3 + 1 = 9.

    const json over = status(grete, game);
    EXPECT_EQ(over["active_player"], 0);
    EXPECT_EQ(over["winner_id"], 0) << "a draw has no winner";
    EXPECT_EQ(over["finish_reason"], "points");
    EXPECT_EQ(lists(hans)["finished"][0]["winner_id"], 0);
    const json best = highscore(otto);
    EXPECT_EQ(best["totalPlayers"], 3);
    EXPECT_EQ(best["ownRank"], 3) << "no points";
    ASSERT_EQ(best["top50"].size(), 3u);
    EXPECT_EQ(best["top50"][0]["rank"], 1);
    EXPECT_EQ(best["top50"][1]["rank"], 1);
    EXPECT_EQ(best["top50"][2]["rank"], 3);
    EXPECT_EQ(scoreOf(best, hans), 9 + 5);
    EXPECT_EQ(scoreOf(best, grete), 9 + 5);
    EXPECT_EQ(scoreOf(best, otto), 0);
    EXPECT_EQ(highscore(hans)["ownRank"], 1);
    EXPECT_EQ(highscore(grete)["ownRank"], 1);
}

TEST_F(GamesTest, SurrenderLosesWhateverThePoints) {
    const Player hans = join("Hans");
    const Player grete = join("Grete");
    const std::int64_t game = duelOf(hans, grete);
    playTurn(hans, game, 0);
    playTurn(grete, game, 3);
    playTurn(grete, game, 3);  // Grete leads 6 : 0

    const auto given = api.get("games/do/cancel", {{"game_id", text(game)}}, grete.token);
    ASSERT_EQ(given.status, 200) << given.body;
    EXPECT_EQ(given.json(), (json{{"game_id", game}}));
    EXPECT_EQ(status(hans, game)["active_player"], 0);
    EXPECT_EQ(lists(hans)["finished"].size(), 1u);
    const json best = highscore(hans);
    EXPECT_EQ(scoreOf(best, hans), 0 + 10) << "the win counts, not the points";
    EXPECT_EQ(scoreOf(best, grete), 6);
    // Both see the result the service decided, not the points: Hans has won.
    for (const Player& p : {hans, grete}) {
        const json over = status(p, game);
        EXPECT_EQ(over["winner_id"], hans.id) << p.name;
        EXPECT_EQ(over["finish_reason"], "surrender") << p.name;
        const json finished = lists(p)["finished"];
        ASSERT_EQ(finished.size(), 1u) << p.name;
        EXPECT_EQ(finished[0]["winner_id"], hans.id) << p.name;
        EXPECT_EQ(finished[0]["finish_reason"], "surrender") << p.name;
    }

    const std::string before = rows();
    EXPECT_EQ(api.get("games/do/cancel", {{"game_id", text(game)}}, grete.token).status, 200)
        << "giving up again is harmless";
    const auto late = api.get("games/do/cancel", {{"game_id", text(game)}}, hans.token);
    EXPECT_EQ(late.json()["code"], 56) << late.body;
    EXPECT_EQ(rows(), before);

    // Dismissed by Hans: gone from his lists only, and only once it is over.
    ASSERT_EQ(api.get("games/get/dismissgame", {{"game_id", text(game)}}, hans.token).status, 200);
    EXPECT_TRUE(lists(hans)["finished"].empty());
    EXPECT_EQ(lists(grete)["finished"].size(), 1u);
    EXPECT_EQ(api.get("games/get/dismissgame", {{"game_id", text(game)}}, hans.token).status, 200);
    const std::int64_t next = duelOf(hans, grete);
    const auto running = api.get("games/get/dismissgame", {{"game_id", text(next)}}, hans.token);
    EXPECT_EQ(running.json()["code"], 67) << running.body;
}

// A duel whose active player does not move for the move timeout is lost by him; answers that
// come later than 3 × question time + grace after the questions count as none.
TEST_F(GamesTest, TimeEndsDuelsAndLateAnswersCountNothing) {
    const Player hans = join("Hans");
    const Player grete = join("Grete");
    const std::int64_t game = duelOf(hans, grete);

    const json round = fetchRound(hans, game);
    clock.advance((3 * 20 + 30) * kSecond + 1);
    const auto late = sendAnswers(hans, game, 1, answersFor(round, 3));
    ASSERT_EQ(late.status, 200) << late.body;
    EXPECT_EQ(status(hans, game)["rounds"]["1"]["points"], 0) << "three answers, all too late";

    // Grete resumes round 1 after a crash: the same questions, a new deadline.
    const json first = fetchRound(grete, game);
    clock.advance(80 * kSecond);
    const json again = fetchRound(grete, game);
    EXPECT_EQ(again["questions"], first["questions"]);
    ASSERT_EQ(sendAnswers(grete, game, 1, answersFor(again, 2)).status, 200);
    EXPECT_EQ(status(hans, game)["rounds"]["1"]["points_opponent"], 2) << "in time";

    // Grete is on turn and does not move for seven days.
    clock.advance(7 * kDay - kSecond);
    EXPECT_EQ(status(hans, game)["active_player"], grete.id);
    clock.advance(kSecond);
    const json over = status(hans, game);
    EXPECT_EQ(over["active_player"], 0);
    EXPECT_EQ(lists(grete)["finished"].size(), 1u);
    EXPECT_TRUE(lists(grete)["games"].empty());
    const auto tooLate = startRound(grete, game, "");
    EXPECT_EQ(tooLate.json()["code"], 56) << tooLate.body;
    const json best = highscore(hans);
    EXPECT_EQ(scoreOf(best, hans), 10) << "won by the timeout";
    EXPECT_EQ(scoreOf(best, grete), 2);
    EXPECT_EQ(service.snapshot("SELECT phase, finish_reason, gave_up FROM duels"),
              "3|3|" + text(grete.id) + "|\n")
        << "the highscore saved what time did";
}

// The player whose move time runs out loses, whichever side he is on and however far he leads:
// in the lists as time left the duel (not saved yet) and as it is saved, and in the status.
TEST_F(GamesTest, TheMoveTimeRunningOutLosesWhateverThePoints) {
    const Player hans = join("Hans");
    const Player grete = join("Grete");
    struct Case {
        const char* name;
        // Who lets the time run out, and each round's (opener's, other's) correct answers
        // before: he leads 3 : 0 either way.
        bool hansLate;
        std::vector<std::pair<int, int>> rounds;
    };
    const std::vector<Case> cases = {
        {"the challenger, on turn in round 2", true, {{3, 0}, {0, -1}}},
        {"the challenged, on turn in round 2", false, {{0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t game = duelOf(hans, grete);
        for (std::size_t r = 0; r < c.rounds.size(); ++r) {
            const bool hansOpens = r % 2 == 0;
            playTurn(hansOpens ? hans : grete, game, c.rounds[r].first);
            if (c.rounds[r].second >= 0) {
                playTurn(hansOpens ? grete : hans, game, c.rounds[r].second);
            }
        }
        const Player& late = c.hansLate ? hans : grete;
        const Player& winner = c.hansLate ? grete : hans;
        ASSERT_EQ(status(hans, game)["active_player"], late.id);
        clock.advance(7 * kDay);

        const auto sees = [&](const char* when) {
            SCOPED_TRACE(when);
            for (const Player& p : {hans, grete}) {
                const json over = status(p, game);
                EXPECT_EQ(over["active_player"], 0) << p.name;
                EXPECT_EQ(over["winner_id"], winner.id) << p.name;
                EXPECT_EQ(over["finish_reason"], "timeout") << p.name;
                const json finished = lists(p)["finished"];
                ASSERT_FALSE(finished.empty()) << p.name;
                EXPECT_EQ(finished[0]["game_id"], game) << p.name;
                EXPECT_EQ(finished[0]["winner_id"], winner.id) << p.name;
                EXPECT_EQ(finished[0]["finish_reason"], "timeout") << p.name;
            }
        };
        sees("before it is saved");
        highscore(hans);  // saves what time did
        EXPECT_EQ(service.snapshot("SELECT winner FROM duels WHERE id = " + text(game)),
                  text(winner.id) + "|\n");
        sees("once saved");
    }
}

// A service of eight rounds plays eight: the duel runs through round 8 and ends with it.
class EightRoundGamesTest : public GamesTest {
protected:
    EightRoundGamesTest() : GamesTest(8) {}
};

TEST_F(EightRoundGamesTest, TheDuelEndsAfterItsLastRound) {
    const Player hans = join("Hans");
    const Player grete = join("Grete");
    const std::int64_t game = duelOf(hans, grete);
    const json begun = status(hans, game);
    EXPECT_EQ(begun["round_count"], 8);
    EXPECT_EQ(begun["rounds"].size(), 8u);
    EXPECT_EQ(lists(hans)["games"][0]["round_count"], 8);

    playOut(hans, grete, game, {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}});
    const json seventh = status(grete, game);
    EXPECT_NE(seventh["active_player"], 0) << "round 8 is still to be played";
    EXPECT_EQ(seventh["active_round"], 8);
    EXPECT_EQ(seventh["rounds"]["8"]["status"], grete.id) << "Grete opens round 8";
    EXPECT_FALSE(seventh.contains("winner_id"));

    playTurn(grete, game, 3);
    playTurn(hans, game, 0);
    for (const Player& p : {hans, grete}) {
        const json over = status(p, game);
        EXPECT_EQ(over["active_player"], 0) << p.name;
        EXPECT_EQ(over["active_round"], 8) << p.name;
        EXPECT_EQ(over["finish_reason"], "points") << p.name;
        // Hans 1 in each of rounds 1, 3, 5 and 7; Grete 1 in rounds 2, 4 and 6, 3 in round 8.
        EXPECT_EQ(over["winner_id"], grete.id) << p.name;
        const json finished = lists(p)["finished"];
        ASSERT_EQ(finished.size(), 1u) << p.name;
        EXPECT_EQ(finished[0]["active_round"], 8);
        EXPECT_EQ(finished[0]["round_count"], 8);
    }
    EXPECT_EQ(fetchRoundError(hans, game), 56) << "no round 9";
}

TEST_F(GamesTest, AResentAnswerCountsOnceAndADifferentOneIsRefused) {
    const Player hans = join("Hans");
    const Player grete = join("Grete");
    const std::int64_t game = duelOf(hans, grete);
    const json round = fetchRound(hans, game);
    const auto answers = answersFor(round, 2);
    ASSERT_EQ(sendAnswers(hans, game, 1, answers).json(), (json{{"won", 0}}));
    const std::string once = rows();

    const auto resent = sendAnswers(hans, game, 1, answers);
    EXPECT_EQ(resent.status, 200) << resent.body;
    EXPECT_EQ(resent.json(), (json{{"won", 0}}));
    auto other = answers;
    other[2] = other[2] % 4 + 1;
    const auto differ = sendAnswers(hans, game, 1, other);
    EXPECT_EQ(differ.status, 409);
    EXPECT_EQ(differ.json()["code"], 65) << differ.body;
    EXPECT_EQ(rows(), once);

    // Still safe once the duel has moved on, and answered as the first time.
    playTurn(grete, game, 3);
    const auto later =
        sendAnswers(grete, game, 1, answersFor(roundStatus(grete, game, 1).json(), 3));
    EXPECT_EQ(later.json(), (json{{"won", 1}}));
    EXPECT_EQ(sendAnswers(hans, game, 1, answers).json(), (json{{"won", 0}}));
    EXPECT_EQ(highscore(hans)["top50"][0]["score"], 3) << "Grete's answers counted once";
}

TEST_F(GamesTest, TwoSeekersArePairedAndTheFirstOpens) {
    const Player hans = join("Hans");
    const Player grete = join("Grete");
    const Player otto = join("Otto");

    const std::int64_t search = startedGame(hans, "");
    EXPECT_EQ(lists(hans)["challenged"], (json{json::object()})) << "a search has no name";
    const auto twice = start(hans, "");
    EXPECT_EQ(twice.json()["code"], 52) << twice.body;

    EXPECT_EQ(startedGame(grete, ""), search) << "paired at once";
    const json l = lists(hans);
    EXPECT_TRUE(l["challenged"].empty());
    ASSERT_EQ(l["games"].size(), 1u);
    EXPECT_EQ(l["games"][0]["username"], "Grete");
    EXPECT_EQ(l["games"][0]["active_player"], hans.id) << "who sought first opens";
    EXPECT_EQ(lists(grete)["games"][0]["username"], "Hans");

    const std::int64_t ottos = startedGame(otto, "");
    EXPECT_NE(ottos, search);
    EXPECT_EQ(lists(otto)["challenged"].size(), 1u) << "nobody else seeks: Otto waits";
    const auto linked = start(hans, text(grete.id));
    EXPECT_EQ(linked.json()["code"], 51) << "Hans and Grete play already";
    EXPECT_EQ(startedGame(grete, ""), ottos);
}

// A player drops his waiting search: nobody is paired with him later; without a search, or
// once a seeker has joined it, the request changes nothing. Signed and with a valid token only.
TEST_F(GamesTest, ACancelledSearchPairsNobody) {
    const Player hans = join("Hans");
    const Player grete = join("Grete");
    const Player otto = join("Otto");
    const auto cancel = [&](const Player& p) {
        const auto r = api.post("games/do/cancelrandom", {}, p.token);
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json();
    };

    EXPECT_EQ(cancel(hans), (json{{"cancelled", false}})) << "no search: harmless";
    const std::int64_t search = startedGame(hans, "");
    const std::string before = rows();
    const auto withoutSignature = api.post("games/do/cancelrandom", {}, hans.token, false);
    EXPECT_NE(withoutSignature.status, 200) << withoutSignature.body;
    const auto foreign = api.post("games/do/cancelrandom", {}, std::string(64, 'f'));
    EXPECT_EQ(foreign.status, 401) << foreign.body;
    EXPECT_EQ(foreign.json()["code"], 1);
    EXPECT_EQ(rows(), before) << "refused requests leave the search";

    EXPECT_EQ(cancel(hans), (json{{"cancelled", true}, {"game_id", search}}));
    EXPECT_TRUE(lists(hans)["challenged"].empty());
    EXPECT_EQ(service.snapshot("SELECT COUNT(*) FROM duels"), "0|\n");
    EXPECT_EQ(cancel(hans), (json{{"cancelled", false}})) << "a second cancel: harmless";

    const std::int64_t gretes = startedGame(grete, "");
    EXPECT_NE(gretes, search);
    EXPECT_EQ(lists(grete)["challenged"].size(), 1u) << "Hans no longer seeks: Grete waits";
    EXPECT_TRUE(lists(hans)["games"].empty());
    EXPECT_EQ(cancel(hans), (json{{"cancelled", false}})) << "Grete's search is not his";
    EXPECT_EQ(startedGame(otto, ""), gretes) << "Grete's search still waits";

    EXPECT_EQ(cancel(grete), (json{{"cancelled", false}})) << "joined meanwhile: the duel runs";
    ASSERT_EQ(lists(grete)["games"].size(), 1u);
    EXPECT_EQ(lists(grete)["games"][0]["username"], "Otto");
}

TEST_F(GamesTest, DeclinedAndExpiredChallengesVanish) {
    const Player hans = join("Hans");
    const Player grete = join("Grete");
    const std::int64_t declined = startedGame(hans, text(grete.id));
    ASSERT_EQ(answerChallenge(grete, declined, "false").status, 200);
    for (const Player& p : {hans, grete}) {
        EXPECT_TRUE(lists(p)["challenged"].empty()) << p.name;
        EXPECT_TRUE(lists(p)["challenges"].empty()) << p.name;
    }
    EXPECT_EQ(answerChallenge(grete, declined, "true").json()["code"], 59);
    EXPECT_EQ(service.snapshot("SELECT COUNT(*) FROM duels"), "0|\n");

    const std::int64_t expiring = startedGame(hans, text(grete.id));
    const std::int64_t search = startedGame(hans, "");
    clock.advance(7 * kDay);
    for (const Player& p : {hans, grete}) {
        const json l = lists(p);
        EXPECT_TRUE(l["challenged"].empty()) << p.name;
        EXPECT_TRUE(l["challenges"].empty()) << p.name;
    }
    const auto accepted = answerChallenge(grete, expiring, "true");
    EXPECT_EQ(accepted.json()["code"], 59) << accepted.body;
    EXPECT_NE(startedGame(grete, ""), search) << "an expired search pairs nobody";
    EXPECT_EQ(service.snapshot("SELECT COUNT(*) FROM duels WHERE id IN (" + text(expiring) + ", " +
                               text(search) + ")"),
              "0|\n")
        << "removed by the next start";
    EXPECT_GT(startedGame(hans, text(grete.id)), 0) << "a new challenge is allowed";
}

// Requests the rules or the form refuse: each answers its error code and changes no row.
TEST_F(GamesTest, RefusedRequestsChangeNothing) {
    const Player hans = join("Hans");
    const Player grete = join("Grete");
    const Player otto = join("Otto");
    const Player karl = join("Karl");
    const std::int64_t game = duelOf(hans, grete);
    const std::int64_t foreign = duelOf(otto, karl);
    const std::int64_t waiting = startedGame(otto, text(hans.id));
    const std::int64_t hansAsked = startedGame(karl, text(grete.id));
    const std::string g = text(game);

    struct Case {
        const char* what;
        const char* method;
        const char* endpoint;
        FormFields fields;
        const Player* who;
        int status;
        int code;
    };
    const std::vector<Case> cases = {
        {"challenge oneself",
         "POST",
         "games/do/startgame",
         {{"opponent_id", text(hans.id)}},
         &hans,
         422,
         50},
        {"challenge nobody",
         "POST",
         "games/do/startgame",
         {{"opponent_id", "99999"}},
         &hans,
         404,
         41},
        {"challenge a word",
         "POST",
         "games/do/startgame",
         {{"opponent_id", "Grete"}},
         &hans,
         404,
         41},
        {"challenge again",
         "POST",
         "games/do/startgame",
         {{"opponent_id", text(grete.id)}},
         &hans,
         409,
         51},
        {"no opponent field", "POST", "games/do/startgame", {}, &hans, 400, 7},
        {"accept maybe",
         "POST",
         "games/do/answergame",
         {{"game_id", text(waiting)}, {"accept", "yes"}},
         &hans,
         422,
         66},
        {"accept one's own challenge",
         "POST",
         "games/do/answergame",
         {{"game_id", text(waiting)}, {"accept", "true"}},
         &otto,
         403,
         54},
        {"accept someone else's challenge",
         "POST",
         "games/do/answergame",
         {{"game_id", text(hansAsked)}, {"accept", "true"}},
         &hans,
         404,
         59},
        {"decline a running duel",
         "POST",
         "games/do/answergame",
         {{"game_id", g}, {"accept", "false"}},
         &grete,
         409,
         53},
        {"unknown game", "GET", "games/get/status", {{"game_id", "99999"}}, &hans, 404, 59},
        {"foreign game", "GET", "games/get/status", {{"game_id", text(foreign)}}, &hans, 404, 59},
        {"game id not a number", "GET", "games/get/status", {{"game_id", "1x"}}, &hans, 404, 59},
        {"game id zero", "GET", "games/do/cancel", {{"game_id", "0"}}, &hans, 404, 59},
        {"no game id", "GET", "games/do/cancel", {}, &hans, 400, 7},
        {"give up someone else's duel",
         "GET",
         "games/do/cancel",
         {{"game_id", text(foreign)}},
         &hans,
         404,
         59},
        {"give up a challenge",
         "GET",
         "games/do/cancel",
         {{"game_id", text(waiting)}},
         &hans,
         409,
         55},
        {"status of a challenge",
         "GET",
         "games/get/status",
         {{"game_id", text(waiting)}},
         &hans,
         409,
         55},
        {"dismiss a running duel",
         "GET",
         "games/get/dismissgame",
         {{"game_id", g}},
         &hans,
         409,
         67},
        {"round before the challenge is accepted",
         "POST",
         "rounds/do/startround",
         {{"game_id", text(waiting)}},
         &hans,
         409,
         55},
        {"round when it is the other's move",
         "POST",
         "rounds/do/startround",
         {{"game_id", g}},
         &grete,
         409,
         57},
        {"an unknown category",
         "POST",
         "rounds/do/startround",
         {{"game_id", g}, {"categorie_id", "99"}},
         &hans,
         422,
         62},
        {"a category that is a word",
         "POST",
         "rounds/do/startround",
         {{"game_id", g}, {"categorie_id", "Sport"}},
         &hans,
         422,
         62},
        {"status of a round not on turn",
         "GET",
         "rounds/get/status",
         {{"game_id", g}, {"round_id", "2"}},
         &hans,
         409,
         58},
        {"status of a round without category",
         "GET",
         "rounds/get/status",
         {{"game_id", g}, {"round_id", "1"}},
         &hans,
         409,
         61},
        {"status of round 7 of 6",
         "GET",
         "rounds/get/status",
         {{"game_id", g}, {"round_id", "7"}},
         &hans,
         404,
         59},
        {"status of round 0",
         "GET",
         "rounds/get/status",
         {{"game_id", g}, {"round_id", "0"}},
         &hans,
         404,
         59},
        {"answers before the questions",
         "POST",
         "rounds/do/answerround",
         {{"game_id", g},
          {"round_id", "1"},
          {"question1_answer", "1"},
          {"question2_answer", "2"},
          {"question3_answer", "3"}},
         &hans,
         409,
         63},
        {"answers for a round not on turn",
         "POST",
         "rounds/do/answerround",
         {{"game_id", g},
          {"round_id", "2"},
          {"question1_answer", "1"},
          {"question2_answer", "2"},
          {"question3_answer", "3"}},
         &hans,
         409,
         58},
        {"answers by the other player",
         "POST",
         "rounds/do/answerround",
         {{"game_id", g},
          {"round_id", "1"},
          {"question1_answer", "1"},
          {"question2_answer", "2"},
          {"question3_answer", "3"}},
         &grete,
         409,
         57},
        {"answer 5",
         "POST",
         "rounds/do/answerround",
         {{"game_id", g},
          {"round_id", "1"},
          {"question1_answer", "5"},
          {"question2_answer", "2"},
          {"question3_answer", "3"}},
         &hans,
         422,
         64},
        {"answer 0",
         "POST",
         "rounds/do/answerround",
         {{"game_id", g},
          {"round_id", "1"},
          {"question1_answer", "1"},
          {"question2_answer", "0"},
          {"question3_answer", "3"}},
         &hans,
         422,
         64},
        {"answer -2",
         "POST",
         "rounds/do/answerround",
         {{"game_id", g},
          {"round_id", "1"},
          {"question1_answer", "1"},
          {"question2_answer", "2"},
          {"question3_answer", "-2"}},
         &hans,
         422,
         64},
        {"answer a word",
         "POST",
         "rounds/do/answerround",
         {{"game_id", g},
          {"round_id", "1"},
          {"question1_answer", "eins"},
          {"question2_answer", "2"},
          {"question3_answer", "3"}},
         &hans,
         422,
         64},
        {"two answers",
         "POST",
         "rounds/do/answerround",
         {{"game_id", g}, {"round_id", "1"}, {"question1_answer", "1"}, {"question2_answer", "2"}},
         &hans,
         400,
         7},
        {"no round id",
         "POST",
         "rounds/do/answerround",
         {{"game_id", g},
          {"question1_answer", "1"},
          {"question2_answer", "2"},
          {"question3_answer", "3"}},
         &hans,
         400,
         7},
    };
    const std::string before = rows();
    for (const Case& c : cases) {
        const auto r = std::string(c.method) == "GET"
                           ? api.get(c.endpoint, c.fields, c.who->token)
                           : api.post(c.endpoint, c.fields, c.who->token);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        EXPECT_EQ(r.json()["code"], c.code) << c.what << ": " << r.body;
        EXPECT_TRUE(r.json()["message"].is_string()) << c.what;
    }
    EXPECT_EQ(rows(), before);

    // A repeated field, an unsigned move and a move without token reach no handler.
    const std::string target = "/apiv2/rounds/do/startround?access-token=" + hans.token;
    const auto repeated =
        api.raw("POST", target, encodeForm(ApiClient::sign({{"game_id", g}})) + "&game_id=" + g);
    EXPECT_EQ(repeated.json()["code"], 6) << repeated.body;
    EXPECT_EQ(api.post("rounds/do/startround", {{"game_id", g}}, hans.token, false).json()["code"],
              7);
    EXPECT_EQ(api.post("rounds/do/startround", {{"game_id", g}}, "").json()["code"], 1);
    EXPECT_EQ(api.get("games/get/status", {{"game_id", g}}, "").json()["code"], 1);
    EXPECT_EQ(rows(), before);

    // With the round started, a second start with another category is refused too.
    const json offer = api.get("categories/get/random", {}, hans.token).json();
    const auto started = startRound(hans, game, text(offer[0]["categorie_id"]));
    ASSERT_EQ(started.status, 200) << started.body;
    const std::string startedRows = rows();
    const auto other = startRound(hans, game, text(offer[1]["categorie_id"]));
    EXPECT_EQ(other.json()["code"], 60) << other.body;
    EXPECT_EQ(rows(), startedRows);
}

// The categories a player may choose from are the four offered to him: asked again, the offer
// stays the same until a round has been started from it, and another category is refused.
TEST_F(GamesTest, TheOfferStandsUntilARoundIsStartedFromIt) {
    const Player hans = join("Hans");
    const Player grete = join("Grete");
    const std::int64_t game = duelOf(hans, grete);
    const json offer = api.get("categories/get/random", {}, hans.token).json();
    ASSERT_EQ(offer.size(), 4u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(api.get("categories/get/random", {}, hans.token).json(), offer)
            << "asking again answers the same offer";
    }
    const auto offered = idsIn(offer, "categorie_id");
    std::int64_t outside = 1;  // every category of the shipped content can be played
    while (offered.count(outside) != 0) {
        ++outside;
    }
    const std::string before = rows() + service.snapshot("SELECT * FROM category_offers");
    const auto refused = startRound(hans, game, text(outside));
    EXPECT_EQ(refused.status, 422) << refused.body;
    EXPECT_EQ(refused.json()["code"], 68) << refused.body;
    EXPECT_EQ(rows() + service.snapshot("SELECT * FROM category_offers"), before);

    const auto started = startRound(hans, game, text(offer[3]["categorie_id"]));
    ASSERT_EQ(started.status, 200) << started.body;
    EXPECT_EQ(started.json()["categorie_id"], offer[3]["categorie_id"]);
    EXPECT_EQ(service.snapshot("SELECT COUNT(*) FROM category_offers"), "0|\n")
        << "used: the next choice gets a new offer";
    ASSERT_EQ(sendAnswers(hans, game, 1, answersFor(started.json(), 1)).status, 200);

    // Grete plays round 1 and opens round 2 without having been offered anything.
    playTurn(grete, game, 1);
    const auto unasked = startRound(grete, game, text(offer[0]["categorie_id"]));
    EXPECT_EQ(unasked.json()["code"], 68) << unasked.body;
    const json hers = api.get("categories/get/random", {}, grete.token).json();
    const auto picked = startRound(grete, game, "");
    ASSERT_EQ(picked.status, 200) << picked.body;
    EXPECT_EQ(idsIn(hers, "categorie_id").count(picked.json()["categorie_id"].get<std::int64_t>()),
              1u)
        << "without a choice, one of the offered";
}

// The deadline runs from the first hand-out: fetching the round again and again does not renew
// it, while one resume after a crash gets the time of the questions still open.
TEST_F(GamesTest, FetchingTheRoundAgainDoesNotRenewItsClock) {
    const Player hans = join("Hans");
    const Player grete = join("Grete");
    const std::int64_t game = duelOf(hans, grete);
    const json round = fetchRound(hans, game);
    for (int i = 0; i < 64; ++i) {  // every 2.5 s for 160 s
        clock.advance(2500);
        ASSERT_EQ(roundStatus(hans, game, 1).status, 200);
    }
    ASSERT_EQ(sendAnswers(hans, game, 1, answersFor(round, 3)).status, 200);
    EXPECT_EQ(status(hans, game)["rounds"]["1"]["points"], 0)
        << "166 s after the first hand-out: late (90 s, and 60 s more for the one resume)";

    const json first = fetchRound(grete, game);
    clock.advance(50 * kSecond);  // the app crashed in the third question
    const json resumed = fetchRound(grete, game);
    EXPECT_EQ(resumed["questions"], first["questions"]);
    clock.advance(49 * kSecond);
    ASSERT_EQ(sendAnswers(grete, game, 1, answersFor(resumed, 2)).status, 200);
    EXPECT_EQ(status(grete, game)["rounds"]["1"]["points"], 2)
        << "105 s after the first hand-out: in time (90 s and one question time)";
}

// Three right answers within 1.5 s of the hand-out flag the player: his score leaves the
// highscore until an operator clears the flag with zanfolino-server --clear-flags.
TEST_F(GamesTest, ARoundAnsweredAtOnceHoldsTheScoreBackUntilAnOperatorClearsIt) {
    const Player hans = join("Hans");
    const Player grete = join("Grete");
    const Player otto = join("Otto");
    const std::int64_t game = duelOf(hans, grete);
    const json round = fetchRound(hans, game);
    FormFields fields{{"game_id", text(game)}, {"round_id", "1"}};
    for (std::size_t q = 0; q < 3; ++q) {
        fields["question" + text(static_cast<std::int64_t>(q) + 1) + "_answer"] =
            text(round["questions"][q]["correct_answer"].get<std::int64_t>());
    }
    clock.advance(800);
    ASSERT_EQ(api.post("rounds/do/answerround", fields, hans.token).status, 200);
    playTurn(grete, game, 1);
    json best = highscore(otto);
    EXPECT_EQ(scoreOf(best, hans), -1) << "held back";
    EXPECT_EQ(scoreOf(best, grete), 1);
    EXPECT_EQ(best["totalPlayers"], 2);
    EXPECT_EQ(highscore(hans)["ownRank"], 2) << "below Grete, as if he were not ranked";

    const auto command = [&](const std::string& args) {
        std::string storage = " --db " + service.config().database.string();
        if (service.config().storage == StorageKind::Postgresql) {
            storage = " --storage postgresql --pg-url '" + service.config().pgUrl + "'";
        }
        const std::string line =
            std::string(ZANFOLINO_SERVER_EXECUTABLE) + storage + args + " 2>&1";
        FILE* p = popen(line.c_str(), "r");
        std::string out;
        char buffer[512];
        while (p != nullptr && fgets(buffer, sizeof buffer, p) != nullptr) {
            out += buffer;
        }
        const int status = p != nullptr ? pclose(p) : -1;
        EXPECT_EQ(WEXITSTATUS(status), 0) << out;
        return out;
    };
    const std::string listed = command(" --list-flags");
    EXPECT_NE(listed.find("1 open flag\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("player " + text(hans.id) + " (Hans)"), std::string::npos) << listed;
    EXPECT_NE(listed.find("fast round (duel " + text(game) + " round 1)"), std::string::npos)
        << listed;
    EXPECT_NE(listed.find("3 right answers 800 ms after the hand-out"), std::string::npos)
        << listed;
    EXPECT_EQ(command(" --clear-flags " + text(hans.id)),
              "cleared 1 flag of player " + text(hans.id) + "\n");
    best = highscore(otto);
    EXPECT_EQ(scoreOf(best, hans), 3) << "his score counts again";
    EXPECT_EQ(best["totalPlayers"], 3);
    EXPECT_EQ(command(" --list-flags"), "0 open flags\n");
}

// Challenge, accept, give up, again and again: no points. A duel given up once the one who
// gives up has played a round is a win, but only three of one pair's duels a day count.
TEST_F(GamesTest, FarmingWinsBetweenTwoPlayersCountsLittle) {
    clock.advance(kDay - clock.nowMs() % kDay + kDay / 24);  // 01:00 UTC: the loop stays in a day
    const Player hans = join("Hans");
    const Player grete = join("Grete");
    const auto giveUp = [&](std::int64_t game) {
        const auto r = api.get("games/do/cancel", {{"game_id", text(game)}}, hans.token);
        EXPECT_EQ(r.status, 200) << r.body;
    };
    for (int i = 0; i < 5; ++i) {
        giveUp(duelOf(hans, grete));
    }
    EXPECT_EQ(service.snapshot("SELECT COUNT(*) FROM duels WHERE phase = 3 AND finish_reason = 2"),
              "5|\n")
        << "given up all the same";
    EXPECT_EQ(scoreOf(highscore(grete), grete), 0) << "nothing played: no win";
    EXPECT_EQ(lists(grete)["finished"].size(), 5u);

    for (int i = 0; i < 5; ++i) {
        const std::int64_t game = duelOf(hans, grete);
        playTurn(hans, game, 0);
        giveUp(game);
    }
    EXPECT_EQ(scoreOf(highscore(grete), grete), 30) << "three wins a day for a pair";
    clock.advance(kDay);
    const std::int64_t game = duelOf(hans, grete);
    playTurn(hans, game, 0);
    giveUp(game);
    EXPECT_EQ(scoreOf(highscore(grete), grete), 40) << "a new day";
}

}  // namespace
}  // namespace zanfolino::server::testing
