// The computer players through the API, on a clock that moves only when a test says so: a lone
// search gets one after the pairing time (and a person who comes first before that), one is
// found by name and takes up a challenge, and one plays a whole duel through the same service
// as a person, heard over the push channel, counted in the tallies but never ranked.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "channel_player.h"
#include "clocked_service.h"

namespace zanfolino::server::testing {
namespace {

using nlohmann::json;

constexpr std::int64_t kSecond = 1000;

std::string text(std::int64_t n) {
    return std::to_string(n);
}

using Player = ChannelPlayer;

// Waits, on the wall clock, for what the computer players' thread does (it looks for work every
// 20 ms in the tests); fails after 10 seconds.
template <typename Check>
bool eventually(Check check) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        if (check()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return check();
}

class BotsTest : public ::testing::Test, protected ClockedService {
protected:
    BotsTest()
        : ClockedService([](ServerConfig& c) {
              c.bots.count = 3;
              c.bots.pairingSeconds = 15;
              c.bots.moveMinMs = 0;
              c.bots.moveMaxMs = 0;
          }) {}

    Player join(const std::string& name) { return joinWithChannel(service, api, name); }

    std::int64_t start(const Player& p, const std::string& opponent) {
        const auto r = api.post("games/do/startgame", {{"opponent_id", opponent}}, p.token);
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json().value("game_id", std::int64_t{0});
    }

    json lists(const Player& p) { return api.get("games/get/activegames", {}, p.token).json(); }
    json status(const Player& p, std::int64_t game) {
        return api.get("games/get/status", {{"game_id", text(game)}}, p.token).json();
    }

    // Plays the round on turn with every answer right: the category from the offer when the
    // player opens it.
    void playTurn(const Player& p, std::int64_t game) {
        const json duel = status(p, game);
        const std::int64_t round = duel["active_round"];
        FormFields start{{"game_id", text(game)}};
        if (duel["rounds"][text(round)]["categorie_id"] == 0) {
            const auto offer = api.get("categories/get/random", {}, p.token).json();
            start["categorie_id"] = text(offer[0]["categorie_id"].get<std::int64_t>());
        }
        const auto started = api.post("rounds/do/startround", start, p.token);
        ASSERT_EQ(started.status, 200) << started.body;
        FormFields answers{{"game_id", text(game)}, {"round_id", text(round)}};
        for (std::size_t q = 0; q < 3; ++q) {
            const int correct = started.json()["questions"][q]["correct_answer"];
            answers["question" + text(static_cast<std::int64_t>(q) + 1) + "_answer"] =
                text(correct);
        }
        clock.advance(6 * kSecond);  // read as a person would: faster ones are flagged
        const auto r = api.post("rounds/do/answerround", answers, p.token);
        EXPECT_EQ(r.status, 200) << r.body;
    }

    std::string scores(std::int64_t player) const {
        return service.snapshot("SELECT won, drawn, lost FROM player_scores WHERE player_id = " +
                                text(player));
    }
};

TEST_F(BotsTest, AlonePlayerPlaysAWholeDuelAgainstABot) {
    Player hans = join("Hans");
    const std::int64_t duel = start(hans, "");
    clock.advance(16 * kSecond);
    const auto found = nextPush(hans);
    EXPECT_EQ(found.first, 28) << found.second;

    const json opened = status(hans, duel);
    const std::int64_t bot = opened["opponent_id"];
    const std::string botName = opened["opponent_username"];
    EXPECT_EQ(opened["opponent_bot"], 1) << opened;
    EXPECT_EQ(found.second, "Gegner gefunden: " + botName + " spielt gegen dich.");

    // Hans opens rounds 1, 3 and 5; the bot plays each after him and opens the next one.
    for (int round = 1; round <= 5; round += 2) {
        playTurn(hans, duel);
        EXPECT_EQ(nextPush(hans),
                  (std::pair<int, std::string>{26, "Du bist dran im Duell gegen " + botName + "."}))
            << "after round " << round + 1;
        playTurn(hans, duel);
    }

    const json over = status(hans, duel);
    std::set<std::int64_t> botCategories;
    for (int round = 1; round <= 6; ++round) {
        const json& r = over["rounds"][text(round)];
        EXPECT_EQ(r["answersOpponent"].size(), 3u) << r;  // the bot answered every round
        EXPECT_NE(r["categorie_id"], 0);
        if (round % 2 == 0) {
            botCategories.insert(r["categorie_id"].get<std::int64_t>());
        }
    }
    EXPECT_FALSE(botCategories.empty());
    const json finished = lists(hans)["finished"];
    ASSERT_EQ(finished.size(), 1u) << finished;
    EXPECT_EQ(finished[0]["bot"], 1);

    // Hans answered everything right: he won or drew, and both tallies say so.
    const std::string hansScore = scores(hans.id);
    const std::string botScore = scores(bot);
    EXPECT_TRUE((hansScore == "1|0|0|\n" && botScore == "0|0|1|\n") ||
                (hansScore == "0|1|0|\n" && botScore == "0|1|0|\n"))
        << hansScore << botScore;
    // The highscore ranks Hans alone.
    const json best = api.get("players/get/highscore", {}, hans.token).json();
    EXPECT_EQ(best["totalPlayers"], 1) << best;
    EXPECT_EQ(best["ownRank"], 1) << best;
    ASSERT_EQ(best["top50"].size(), 1u) << best;
    EXPECT_EQ(best["top50"][0]["player_id"], hans.id);
    // The bot's instant rounds raise no fair-play flag, nor count as people's answers.
    EXPECT_EQ(service.snapshot("SELECT COUNT(*) FROM play_flags"), "0|\n");
    EXPECT_EQ(service.snapshot("SELECT SUM(answered) FROM question_records"), "18|\n");
}

TEST_F(BotsTest, ASearchGetsAPersonWhoComesFirstElseABotAfterThePairingTime) {
    Player anna = join("Anna");
    Player bert = join("Bert");
    Player carl = join("Carl");

    const std::int64_t annas = start(anna, "");
    clock.advance(10 * kSecond);
    EXPECT_EQ(start(bert, ""), annas);
    EXPECT_EQ(status(bert, annas)["opponent_bot"], 0);

    start(carl, "");
    clock.advance(14 * kSecond);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // ten looks for work
    EXPECT_EQ(lists(carl)["challenged"].size(), 1u) << "still waiting";
    clock.advance(2 * kSecond);
    ASSERT_TRUE(eventually([&] { return lists(carl)["games"].size() == 1; })) << lists(carl);
    EXPECT_EQ(lists(carl)["games"][0]["bot"], 1);
    EXPECT_EQ(lists(anna)["games"][0]["bot"], 0);
    EXPECT_EQ(nextPush(carl).first, 28);

    // Computer players never seek themselves.
    EXPECT_EQ(service.snapshot("SELECT COUNT(*) FROM duels d JOIN accounts a ON a.id = d.player0 "
                               "WHERE a.computer = 1"),
              "0|\n");
}

TEST_F(BotsTest, ABotIsFoundByNameAndTakesUpAChallenge) {
    Player hans = join("Hans");
    const auto found = api.get("players/get/search", {{"username", "lena"}}, hans.token).json();
    ASSERT_EQ(found.size(), 1u) << found;
    EXPECT_EQ(found[0]["username"], "Lena_Hoffmann");
    EXPECT_EQ(found[0]["bot"], 1);
    const auto people = api.get("players/get/search", {{"username", "han"}}, hans.token).json();
    EXPECT_TRUE(people.empty()) << people;  // not himself

    const std::int64_t game = start(hans, text(found[0]["player_id"].get<std::int64_t>()));
    EXPECT_EQ(nextPush(hans), (std::pair<int, std::string>{
                                  24, "Lena_Hoffmann hat deine Herausforderung angenommen."}));
    const json running = lists(hans)["games"];
    ASSERT_EQ(running.size(), 1u) << running;
    EXPECT_EQ(running[0]["game_id"], game);
    EXPECT_EQ(running[0]["bot"], 1);
    EXPECT_EQ(running[0]["active_player"], hans.id);

    // Three computer players, none of them ranked.
    EXPECT_EQ(service.snapshot("SELECT COUNT(*) FROM bots"), "3|\n");
    EXPECT_EQ(api.get("players/get/highscore", {}, hans.token).json()["totalPlayers"], 1);
}

}  // namespace
}  // namespace zanfolino::server::testing
