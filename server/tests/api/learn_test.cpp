// Learn mode end to end, over HTTPS against a running service.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "test_service.h"

namespace zanfolino::server::testing {
namespace {

// In the words SQLite and PostgreSQL share: one type per column, text joined by ||.
constexpr const char* kLearnRows =
    "SELECT 'game', id, account_id, running, started_ms, CAST(ended_ms AS TEXT) FROM learn_games "
    "UNION ALL SELECT 'round', id, game_id, number, category_id, CAST(answered AS TEXT) || "
    "CAST(answer1 AS TEXT) || CAST(answer2 AS TEXT) || CAST(answer3 AS TEXT) FROM learn_rounds "
    "UNION ALL SELECT 'stats', account_id, category_id, number_correct, number_questions, '' "
    "FROM learn_stats ORDER BY 1, 2, 3";

struct Player {
    std::string id;
    std::string token;
};

// What a player's statistics answer says: category → (correct, questions).
using Stats = std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>>;

class LearnTest : public ::testing::Test {
protected:
    LearnTest() : api(service) {}

    Player registerPlayer(const std::string& name) {
        FormFields fields = deviceFields();
        fields.insert({{"avatar_id", "3"},
                       {"username", name},
                       {"email", name + "@example.de"},
                       {"password", "geheim1"}});
        const auto r = api.post("players/do/register", fields);
        EXPECT_EQ(r.status, 200) << r.body;
        const auto answer = r.json();
        return {std::to_string(answer.value("player_id", std::int64_t{0})),
                answer.value("access_token", "")};
    }

    nlohmann::json ok(const ClientResponse& r) {
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json();
    }

    nlohmann::json status(const Player& who) {
        return ok(api.get("learnings/get/status", {}, who.token));
    }
    nlohmann::json start(const Player& who) {
        return ok(api.get("learnings/do/start", {}, who.token));
    }
    ClientResponse continueGame(const Player& who, const std::string& gameId) {
        return api.post("learnings/do/continue", {{"learngame_id", gameId}}, who.token);
    }
    ClientResponse end(const Player& who, const std::string& gameId) {
        return api.post("learnings/do/end", {{"learngame_id", gameId}}, who.token);
    }
    ClientResponse answer(const Player& who, const std::string& roundId,
                          const std::array<std::string, 3>& answers) {
        return api.post("learnings/do/answer",
                        {{"learnround_id", roundId},
                         {"question1_answer", answers[0]},
                         {"question2_answer", answers[1]},
                         {"question3_answer", answers[2]}},
                        who.token);
    }

    static std::string idOf(const nlohmann::json& value) {
        return std::to_string(value.get<std::int64_t>());
    }
    static std::string gameOf(const nlohmann::json& status) {
        return idOf(status.at("active_game"));
    }
    static std::string roundOf(const nlohmann::json& round) {
        return idOf(round.at("learnround_id"));
    }

    // Answers: the correct one where `right`, else another one (or none).
    static std::array<std::string, 3> answersFor(const nlohmann::json& round,
                                                 std::array<bool, 3> right) {
        std::array<std::string, 3> answers;
        for (std::size_t q = 0; q < 3; ++q) {
            const int correct = round["questions"][q]["correct_answer"];
            answers[q] = right[q] ? std::to_string(correct)
                                  : (q == 2 ? "-1" : std::to_string(correct % 4 + 1));
        }
        return answers;
    }

    static Stats statsOf(const nlohmann::json& answer) {
        Stats stats;
        for (const auto& entry : answer.at("categories")) {
            EXPECT_FALSE(entry.value("name", "").empty()) << entry;
            EXPECT_EQ(entry.value("name", ""), entry.value("categorie_name", "?")) << entry;
            stats[entry["categorie_id"]] = {entry["number_correct"], entry["number_questions"]};
        }
        return stats;
    }

    TestService service;
    ApiClient api;
};

TEST_F(LearnTest, PlayRoundsAndEndWithStatistics) {
    const Player hans = registerPlayer("Hans");
    const auto before = status(hans);
    EXPECT_FALSE(before.contains("active_game"));
    EXPECT_EQ(before["categories"], nlohmann::json::array());

    const auto first = start(hans);
    ASSERT_TRUE(first.contains("learnround_id")) << first;
    EXPECT_FALSE(first.value("categorie_name", "").empty());
    EXPECT_TRUE(first["categorie_id"].is_number_integer());
    EXPECT_FALSE(first.value("categorie_photo_id", "").empty());
    EXPECT_FALSE(first.value("sponsorname", "").empty());
    EXPECT_FALSE(first.value("sponsorphoto_id", "").empty());
    ASSERT_EQ(first["questions"].size(), 3u);
    for (const auto& q : first["questions"]) {
        EXPECT_FALSE(q.value("question_text", "").empty()) << q;
        EXPECT_FALSE(q.value("answer_text", "").empty()) << q;
        EXPECT_EQ(q["answers"].size(), 4u) << q;
        EXPECT_GE(q.value("correct_answer", 0), 1) << q;
        EXPECT_LE(q.value("correct_answer", 0), 4) << q;
        EXPECT_TRUE(q.contains("id")) << q;
        EXPECT_FALSE(q.contains("opponent_answer")) << q;  // nobody else plays a learn round
    }
    const std::string game = gameOf(status(hans));

    // Round 1: two right. The answer counts once, however often it comes.
    const auto answers1 = answersFor(first, {true, false, true});
    const auto answered = ok(answer(hans, roundOf(first), answers1));
    EXPECT_EQ(answered["learnround_id"], first["learnround_id"]);
    EXPECT_EQ(answered["number_correct"], 2);
    EXPECT_EQ(ok(answer(hans, roundOf(first), answers1)), answered);
    Stats expected;
    expected[first["categorie_id"]] = {2, 3};
    EXPECT_EQ(statsOf(status(hans)), expected);

    // More rounds, each new, none asking a question of the game again.
    std::set<std::string> asked;
    for (const auto& q : first["questions"]) {
        asked.insert(q["id"].dump());
    }
    for (int i = 0; i < 7; ++i) {
        const auto next = ok(continueGame(hans, game));
        EXPECT_NE(next["learnround_id"], first["learnround_id"]);
        for (const auto& q : next["questions"]) {
            EXPECT_TRUE(asked.insert(q["id"].dump()).second) << q;
        }
        ok(answer(hans, roundOf(next), answersFor(next, {true, true, true})));
        auto& figures = expected[next["categorie_id"]];
        figures.first += 3;
        figures.second += 3;
    }
    EXPECT_EQ(statsOf(status(hans)), expected);
    EXPECT_EQ(gameOf(status(hans)), game);

    const auto ended = ok(end(hans, game));
    EXPECT_EQ(statsOf(ended), expected);
    EXPECT_FALSE(status(hans).contains("active_game"));
    EXPECT_EQ(ok(end(hans, game)), ended);  // ending again changes nothing
    EXPECT_EQ(ok(answer(hans, roundOf(first), answers1)), answered);  // nor a late resend

    // A new game; the statistics keep every round ever played.
    const auto again = start(hans);
    EXPECT_NE(gameOf(status(hans)), game);
    ok(answer(hans, roundOf(again), answersFor(again, {false, false, false})));
    expected[again["categorie_id"]].second += 3;
    EXPECT_EQ(statsOf(status(hans)), expected);
    EXPECT_TRUE(statsOf(status(registerPlayer("Grete"))).empty());  // each player his own
}

TEST_F(LearnTest, StartWhileOneRunsGoesOnWithIt) {
    const Player hans = registerPlayer("Hans");
    const auto first = start(hans);
    const std::string game = gameOf(status(hans));

    // An unanswered round comes again, the same questions, from start and continue alike.
    EXPECT_EQ(start(hans), first);
    EXPECT_EQ(ok(continueGame(hans, game)), first);
    EXPECT_EQ(service.snapshot("SELECT count(*) FROM learn_games"), "1|\n");
    EXPECT_EQ(service.snapshot("SELECT count(*) FROM learn_rounds"), "1|\n");

    ok(answer(hans, roundOf(first), answersFor(first, {true, true, true})));
    const auto second = start(hans);
    EXPECT_NE(second["learnround_id"], first["learnround_id"]);
    EXPECT_EQ(gameOf(status(hans)), game);
    EXPECT_EQ(service.snapshot("SELECT count(*), sum(running) FROM learn_games"), "1|1|\n");
}

TEST_F(LearnTest, RefusedRequestsChangeNothing) {
    const Player hans = registerPlayer("Hans");
    const Player grete = registerPlayer("Grete");

    // Hans: an ended game with an unanswered round, and a running one with an answered round.
    const auto abandoned = start(hans);
    const std::string endedGame = gameOf(status(hans));
    ok(end(hans, endedGame));
    const auto played = start(hans);
    const std::string game = gameOf(status(hans));
    const auto right = answersFor(played, {true, true, true});
    ok(answer(hans, roundOf(played), right));
    ok(continueGame(hans, game));
    // Grete: a running game with an open round.
    const auto foreign = start(grete);
    const std::string foreignGame = gameOf(status(grete));
    const std::string before = service.snapshot(kLearnRows);

    const std::string unknownToken(64, 'f');
    const auto round = [&](const std::string& id, const std::string& a1, const std::string& a2,
                           const std::string& a3) {
        return FormFields{{"learnround_id", id},
                          {"question1_answer", a1},
                          {"question2_answer", a2},
                          {"question3_answer", a3}};
    };
    const std::string playedRound = roundOf(played);
    const std::string openRound = roundOf(foreign);
    const struct {
        const char* what;
        std::string endpoint;
        FormFields fields;
        std::string token;
        int status;
        int code;
    } refused[] = {
        {"continue: no id", "learnings/do/continue", {}, hans.token, 400, 7},
        {"continue: not a number",
         "learnings/do/continue",
         {{"learngame_id", "x"}},
         hans.token,
         404,
         70},
        {"continue: zero", "learnings/do/continue", {{"learngame_id", "0"}}, hans.token, 404, 70},
        {"continue: unknown",
         "learnings/do/continue",
         {{"learngame_id", "999999"}},
         hans.token,
         404,
         70},
        {"continue: ended",
         "learnings/do/continue",
         {{"learngame_id", endedGame}},
         hans.token,
         404,
         70},
        {"continue: another's",
         "learnings/do/continue",
         {{"learngame_id", foreignGame}},
         hans.token,
         404,
         70},
        {"end: no id", "learnings/do/end", {}, hans.token, 400, 7},
        {"end: unknown", "learnings/do/end", {{"learngame_id", "999999"}}, hans.token, 404, 70},
        {"end: another's",
         "learnings/do/end",
         {{"learngame_id", foreignGame}},
         hans.token,
         404,
         70},
        {"end: SQL",
         "learnings/do/end",
         {{"learngame_id", foreignGame + " OR 1=1"}},
         hans.token,
         404,
         70},
        {"answer: no round",
         "learnings/do/answer",
         {{"question1_answer", "1"}, {"question2_answer", "1"}, {"question3_answer", "1"}},
         hans.token,
         400,
         7},
        {"answer: unknown round", "learnings/do/answer", round("999999", "1", "1", "1"), hans.token,
         404, 71},
        {"answer: round not a number", "learnings/do/answer", round("r1", "1", "1", "1"),
         hans.token, 404, 71},
        {"answer: another's round", "learnings/do/answer", round(openRound, "1", "1", "1"),
         hans.token, 404, 71},
        {"answer: a missing answer",
         "learnings/do/answer",
         {{"learnround_id", openRound}, {"question1_answer", "1"}, {"question3_answer", "1"}},
         grete.token,
         400,
         7},
        {"answer: five", "learnings/do/answer", round(openRound, "1", "5", "1"), grete.token, 422,
         72},
        {"answer: zero", "learnings/do/answer", round(openRound, "0", "1", "1"), grete.token, 422,
         72},
        {"answer: minus two", "learnings/do/answer", round(openRound, "1", "1", "-2"), grete.token,
         422, 72},
        {"answer: text", "learnings/do/answer", round(openRound, "eins", "1", "1"), grete.token,
         422, 72},
        {"answer: empty", "learnings/do/answer", round(openRound, "", "1", "1"), grete.token, 422,
         72},
        {"answer: wraps to 1", "learnings/do/answer", round(openRound, "4294967297", "1", "1"),
         grete.token, 422, 72},
        {"answer: other answers", "learnings/do/answer",
         round(playedRound, right[0], right[1], right[2] == "1" ? "2" : "1"), hans.token, 409, 73},
        {"answer: round of an ended game", "learnings/do/answer",
         round(roundOf(abandoned), "1", "1", "1"), hans.token, 404, 70},
        {"unknown token", "learnings/do/answer", round(openRound, "1", "1", "1"), unknownToken, 401,
         1},
        {"no token", "learnings/do/end", {{"learngame_id", foreignGame}}, "", 401, 1},
    };
    for (const auto& c : refused) {
        const auto r = api.post(c.endpoint, c.fields, c.token);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        EXPECT_EQ(r.json().value("code", -1), c.code) << c.what;
        EXPECT_FALSE(r.json().value("message", std::string()).empty()) << c.what;
    }

    // The request forms themselves: signature, method, repeated fields.
    const auto unsignedEnd =
        api.post("learnings/do/end", {{"learngame_id", game}}, hans.token, false);
    EXPECT_EQ(unsignedEnd.status, 400) << unsignedEnd.body;
    const auto twice = api.raw(
        "POST", "/apiv2/learnings/do/end?access-token=" + hans.token,
        encodeForm(ApiClient::sign({{"learngame_id", game}})) + "&learngame_id=" + foreignGame);
    EXPECT_EQ(twice.status, 400) << twice.body;
    EXPECT_EQ(twice.json().value("code", -1), 6);
    for (const char* path : {"learnings/do/continue", "learnings/do/answer", "learnings/do/end"}) {
        EXPECT_EQ(api.get(path, {{"learngame_id", game}}, hans.token).status, 405) << path;
    }
    for (const char* path : {"learnings/get/status", "learnings/do/start"}) {
        EXPECT_EQ(
            api.raw("POST", std::string("/apiv2/") + path + "?access-token=" + hans.token).status,
            405)
            << path;
        for (const std::string& token : {std::string(), unknownToken}) {
            const auto r = api.get(path, {}, token);
            EXPECT_EQ(r.status, 401) << path << ": " << r.body;
            EXPECT_EQ(r.json().value("code", -1), 1) << path;
        }
    }

    EXPECT_EQ(service.snapshot(kLearnRows), before);
}

}  // namespace
}  // namespace zanfolino::server::testing
