#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "rules/duel.h"

namespace zanfolino::server::rules {
namespace {

constexpr PlayerId kHans = 11;
constexpr PlayerId kGrete = 22;
constexpr PlayerId kOtto = 33;
constexpr Millis kT0 = 1'700'000'000'000;

const Settings kSettings;

TEST(GameRulesStart, StartingIsChecked) {
    const std::vector<DuelLink> none;
    struct Case {
        const char* what;
        PlayerId opponent;
        bool known;
        std::vector<DuelLink> duels;
        Error error;
    };
    const std::vector<Case> cases = {
        {"a friend", kGrete, true, none, Error::None},
        {"oneself", kHans, true, none, Error::SelfChallenge},
        {"an unknown id", 99, false, none, Error::UnknownPlayer},
        {"a negative id", -5, true, none, Error::UnknownPlayer},
        {"a running duel",
         kGrete,
         true,
         {{DuelPhase::Running, {kGrete, kHans}}},
         Error::AlreadyLinked},
        {"my open challenge",
         kGrete,
         true,
         {{DuelPhase::Challenged, {kHans, kGrete}}},
         Error::AlreadyLinked},
        {"her open challenge",
         kGrete,
         true,
         {{DuelPhase::Challenged, {kGrete, kHans}}},
         Error::AlreadyLinked},
        {"only a finished duel",
         kGrete,
         true,
         {{DuelPhase::Finished, {kHans, kGrete}}},
         Error::None},
        {"a duel with another", kGrete, true, {{DuelPhase::Running, {kHans, kOtto}}}, Error::None},
        {"a random opponent", 0, false, {{DuelPhase::Running, {kHans, kGrete}}}, Error::None},
        {"a second search", 0, false, {{DuelPhase::Seeking, {kHans, 0}}}, Error::AlreadySeeking},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkStart(kHans, c.opponent, c.known, c.duels).error(), c.error) << c.what;
    }
}

TEST(GameRulesStart, RandomSearchPairsWithTheOldestFreeSeeker) {
    const std::vector<DuelState> seeks = {makeSeek(kOtto, kT0 + 5), makeSeek(kGrete, kT0 + 3),
                                          makeSeek(kHans, kT0 + 1)};
    const PlayerId seeker = 44;
    EXPECT_EQ(choosePartner(seeker, seeks, {}), 2u);
    EXPECT_EQ(choosePartner(kHans, seeks, {}), 1u) << "never his own search";
    const std::vector<DuelLink> withGrete = {{DuelPhase::Running, {kGrete, kHans}}};
    EXPECT_EQ(choosePartner(kHans, seeks, withGrete), 0u) << "not someone he plays already";
    EXPECT_EQ(choosePartner(kHans, std::span(seeks).last(1), {}), std::nullopt);

    DuelState duel = seeks[1];
    EXPECT_EQ(pairSeek(duel, kGrete, kT0 + 9, kSettings).error(), Error::SelfChallenge);
    ASSERT_TRUE(pairSeek(duel, kHans, kT0 + 9, kSettings).ok());
    EXPECT_EQ(duel.phase, DuelPhase::Running);
    EXPECT_EQ(activePlayer(duel), kGrete) << "who sought first opens";
    EXPECT_EQ(opponentOf(duel, kGrete), kHans);
    EXPECT_EQ(duel.rounds.size(), 6u);
    EXPECT_EQ(pairSeek(duel, kOtto, kT0 + 9, kSettings).error(), Error::NotSeeking);
}

TEST(GameRulesStart, AnsweringAChallenge) {
    struct Case {
        const char* what;
        PlayerId player;
        bool accept;
        Millis after;
        Error error;
        DuelPhase phase;
    };
    const Millis expiry = kSettings.challengeExpiryMs;
    const std::vector<Case> cases = {
        {"accepted", kGrete, true, 0, Error::None, DuelPhase::Running},
        {"accepted at the last moment", kGrete, true, expiry - 1, Error::None, DuelPhase::Running},
        {"declined", kGrete, false, 0, Error::None, DuelPhase::Challenged},
        {"by the challenger", kHans, true, 0, Error::NotChallenged, DuelPhase::Challenged},
        {"by an outsider", kOtto, true, 0, Error::NotAPlayer, DuelPhase::Challenged},
        {"too late", kGrete, true, expiry, Error::Expired, DuelPhase::Challenged},
    };
    for (const Case& c : cases) {
        DuelState duel = makeChallenge(kHans, kGrete, kT0);
        const auto reply = answerChallenge(duel, c.player, c.accept, kT0 + c.after, kSettings);
        EXPECT_EQ(reply.error(), c.error) << c.what;
        EXPECT_EQ(duel.phase, c.phase) << c.what;
        if (reply.ok()) {
            EXPECT_EQ(reply.value(),
                      c.accept ? ChallengeReply::Accepted : ChallengeReply::Declined);
        }
        if (c.phase == DuelPhase::Running) {
            EXPECT_EQ(activePlayer(duel), kHans) << "the challenger opens";
            const DuelState accepted = duel;
            EXPECT_EQ(answerChallenge(duel, kGrete, true, kT0 + 5, kSettings).value(),
                      ChallengeReply::AlreadyAccepted)
                << "a resent acceptance";
            EXPECT_EQ(answerChallenge(duel, kGrete, false, kT0, kSettings).error(),
                      Error::NotPending)
                << "declined after accepting";
            EXPECT_EQ(answerChallenge(duel, kHans, true, kT0, kSettings).error(),
                      Error::NotPending);
            EXPECT_EQ(duel, accepted);
        }
    }
}

}  // namespace
}  // namespace zanfolino::server::rules
