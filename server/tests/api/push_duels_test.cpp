// The duel service's pushes over the push channel: a whole duel, a declined challenge, a
// surrender, a random pairing and a timeout, each heard by the other player only.
#include <gtest/gtest.h>

#include "channel_player.h"
#include "clocked_service.h"
#include "push/push_notifier.h"
#include "service.h"

namespace zanfolino::server::testing {
namespace {

using nlohmann::json;

constexpr std::int64_t kDay = 24 * 60 * 60 * 1000;

std::string text(std::int64_t n) {
    return std::to_string(n);
}

// A player with his device's push channel.
using Player = ChannelPlayer;

class DuelPushTest : public ::testing::Test, protected ClockedService {
protected:
    Player join(const std::string& name) { return joinWithChannel(service, api, name); }

    std::int64_t start(const Player& p, const std::string& opponent) {
        const auto r = api.post("games/do/startgame", {{"opponent_id", opponent}}, p.token);
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json().value("game_id", std::int64_t{0});
    }

    void answerChallenge(const Player& p, std::int64_t game, const std::string& accept) {
        const auto r =
            api.post("games/do/answergame", {{"game_id", text(game)}, {"accept", accept}}, p.token);
        EXPECT_EQ(r.status, 200) << r.body;
    }

    // The round on turn: started from the random offer when it has no category yet.
    json fetchRound(const Player& p, std::int64_t game) {
        const json status = api.get("games/get/status", {{"game_id", text(game)}}, p.token).json();
        const std::int64_t round = status["active_round"];
        ClientResponse r;
        if (status["rounds"][text(round)]["categorie_id"] == 0) {
            const auto offer = api.get("categories/get/random", {}, p.token).json();
            r = api.post("rounds/do/startround",
                         {{"game_id", text(game)},
                          {"categorie_id", text(offer[0]["categorie_id"].get<std::int64_t>())}},
                         p.token);
        } else {
            r = api.get("rounds/get/status", {{"game_id", text(game)}, {"round_id", text(round)}},
                        p.token);
        }
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json();
    }

    // Plays the round on turn with every answer right or every answer wrong; the fields sent.
    FormFields playTurn(const Player& p, std::int64_t game, bool right) {
        const json round = fetchRound(p, game);
        FormFields fields{{"game_id", text(game)},
                          {"round_id", text(round["round_id"].get<std::int64_t>())}};
        for (std::size_t q = 0; q < 3; ++q) {
            const int correct = round["questions"][q]["correct_answer"];
            fields["question" + text(static_cast<std::int64_t>(q) + 1) + "_answer"] =
                text(right ? correct : correct % 4 + 1);
        }
        const auto r = api.post("rounds/do/answerround", fields, p.token);
        EXPECT_EQ(r.status, 200) << r.body;
        return fields;
    }

    // The pushes a player's channel has received, as (code, message), up to and without the
    // sentinel that closes the check: nothing else came.
    std::vector<std::pair<int, std::string>> heard(Player& p) {
        service.service().pushNotifier().challengeReceived(p.id, {0, "Ende"});
        std::vector<std::pair<int, std::string>> pushes;
        for (;;) {
            const auto frame = p.channel->next();
            if (!frame) {
                ADD_FAILURE() << p.name << "'s channel closed";
                return pushes;
            }
            const json payload = json::parse(*frame)["payload"];
            if (payload["message"] == "Ende hat dich herausgefordert!") {
                return pushes;
            }
            pushes.emplace_back(payload["customerProperty"], payload["message"]);
        }
    }
};

TEST_F(DuelPushTest, EveryMoveIsHeardByTheOtherPlayer) {
    Player hans = join("Hans");
    Player grete = join("Grete");

    // A whole duel: Hans challenges, Grete accepts, Hans answers everything right.
    const std::int64_t duel = start(hans, text(grete.id));
    answerChallenge(grete, duel, "true");
    FormFields last;
    for (int round = 0; round < 6; ++round) {
        const bool hansOpens = round % 2 == 0;
        Player& opener = hansOpens ? hans : grete;
        Player& other = hansOpens ? grete : hans;
        playTurn(opener, duel, &opener == &hans);
        last = playTurn(other, duel, &other == &hans);
    }
    EXPECT_EQ(api.post("rounds/do/answerround", last, hans.token).status, 200)
        << "a resent last answer";

    // Grete challenges Hans, who declines.
    const std::int64_t declined = start(grete, text(hans.id));
    answerChallenge(hans, declined, "false");

    // Hans challenges Grete again and gives up.
    const std::int64_t given = start(hans, text(grete.id));
    answerChallenge(grete, given, "true");
    ASSERT_EQ(api.get("games/do/cancel", {{"game_id", text(given)}}, hans.token).status, 200);

    // Both seek a random opponent; Hans, who sought first, opens and never moves.
    start(hans, "");
    start(grete, "");
    clock.advance(7 * kDay + 1000);
    ASSERT_EQ(api.get("players/get/highscore", {}, grete.token).status, 200);  // sweeps

    using Pushes = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(heard(grete), (Pushes{
                                {23, "Hans hat dich herausgefordert!"},
                                {26, "Du bist dran im Duell gegen Hans."},  // after round 1
                                {26, "Du bist dran im Duell gegen Hans."},  // round 3
                                {26, "Du bist dran im Duell gegen Hans."},  // round 5
                                {27, "Du hast das Duell gegen Hans verloren."},
                                {25, "Hans hat deine Herausforderung abgelehnt."},
                                {23, "Hans hat dich herausgefordert!"},
                                {27, "Du hast das Duell gegen Hans gewonnen!"},
                                {27, "Du hast das Duell gegen Hans gewonnen!"},  // time
                            }));
    EXPECT_EQ(heard(hans), (Pushes{
                               {24, "Grete hat deine Herausforderung angenommen."},
                               {26, "Du bist dran im Duell gegen Grete."},  // after round 2
                               {26, "Du bist dran im Duell gegen Grete."},  // round 4
                               {26, "Du bist dran im Duell gegen Grete."},  // round 6
                               {23, "Grete hat dich herausgefordert!"},
                               {24, "Grete hat deine Herausforderung angenommen."},
                               {28, "Gegner gefunden: Grete spielt gegen dich."},
                               {27, "Du hast das Duell gegen Grete verloren."},
                           }));
}

TEST_F(DuelPushTest, ADrawIsADraw) {
    Player hans = join("Hans");
    Player grete = join("Grete");
    const std::int64_t duel = start(hans, text(grete.id));
    answerChallenge(grete, duel, "true");
    for (int round = 0; round < 6; ++round) {
        const bool hansOpens = round % 2 == 0;
        playTurn(hansOpens ? hans : grete, duel, true);
        playTurn(hansOpens ? grete : hans, duel, true);
    }
    const auto pushes = heard(grete);
    ASSERT_FALSE(pushes.empty());
    EXPECT_EQ(pushes.back(),
              (std::pair<int, std::string>{27, "Das Duell gegen Hans endet unentschieden."}));
}

}  // namespace
}  // namespace zanfolino::server::testing
