#include <gtest/gtest.h>

#include <vector>

#include "rules/duel.h"
#include "rules/score.h"

namespace zanfolino::server::rules {

namespace {

constexpr PlayerId kHans = 11;
constexpr PlayerId kGrete = 22;
constexpr PlayerId kOtto = 33;
constexpr Millis kT0 = 1'700'000'000'000;
constexpr Millis kMinute = 60'000;

const Settings kSettings;

// Round r asks the questions 101 + 3r .. 103 + 3r, whose correct answers are 1, 2 and 3.
RoundQuestions questionsOf(std::size_t round) {
    const auto base = static_cast<QuestionId>(101 + 3 * round);
    return {RoundQuestion{base, 1}, RoundQuestion{base + 1, 2}, RoundQuestion{base + 2, 3}};
}

// A set of answers with the first `correct` of them right and the others wrong or missing.
Answers answersWith(int correct) {
    Answers answers{4, kNoAnswer, 1};  // all wrong for questionsOf()
    const Answers right{1, 2, 3};
    for (int q = 0; q < correct; ++q) {
        answers[static_cast<std::size_t>(q)] = right[static_cast<std::size_t>(q)];
    }
    return answers;
}

DuelState runningDuel(Millis now = kT0) {
    DuelState duel = makeChallenge(kHans, kGrete, now);
    EXPECT_EQ(answerChallenge(duel, kGrete, true, now, kSettings).value(),
              ChallengeReply::Accepted);
    return duel;
}

// The move of the active player in the round on turn: he chooses its category if it has none
// (else is served its questions) and answers with `correct` right answers.
AnswerOutcome play(DuelState& duel, int correct, Millis now) {
    const PlayerId player = activePlayer(duel);
    const std::size_t round = roundOnTurn(duel).value();
    if (duel.rounds[round].category == 0) {
        EXPECT_TRUE(chooseCategory(duel, player, round, 7, questionsOf(round), now).ok());
    } else {
        EXPECT_TRUE(serveRound(duel, player, round, now).ok());
    }
    auto outcome = applyAnswers(duel, player, round, answersWith(correct), now, kSettings);
    EXPECT_TRUE(outcome.ok()) << errorName(outcome.error());
    return outcome.value();
}

TEST(GameRules, TurnsAlternateAndTheChooserPlaysFirst) {
    struct Step {
        PlayerId player;
        std::size_t round;
        bool chooses;
        int correct;
        RoundResult result;  // as the `won` of the answers' answer reports it
    };
    const std::vector<Step> steps = {
        {kHans, 0, true, 3, RoundResult::Open},  {kGrete, 0, false, 1, RoundResult::Lost},
        {kGrete, 1, true, 1, RoundResult::Open}, {kHans, 1, false, 1, RoundResult::Drawn},
        {kHans, 2, true, 0, RoundResult::Open},  {kGrete, 2, false, 3, RoundResult::Won},
        {kGrete, 3, true, 2, RoundResult::Open}, {kHans, 3, false, 3, RoundResult::Won},
        {kHans, 4, true, 2, RoundResult::Open},  {kGrete, 4, false, 2, RoundResult::Drawn},
        {kGrete, 5, true, 0, RoundResult::Open}, {kHans, 5, false, 1, RoundResult::Won},
    };
    DuelState duel = runningDuel();
    ASSERT_EQ(duel.rounds.size(), 6u);
    Millis now = kT0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "player " << step.player << " round " << step.round);
        now += kMinute;
        ASSERT_EQ(activePlayer(duel), step.player);
        ASSERT_EQ(roundOnTurn(duel), step.round);
        for (std::size_t r = 0; r < duel.rounds.size(); ++r) {
            EXPECT_EQ(roundStatus(duel, r), r == step.round ? step.player : 0) << "round " << r;
        }
        EXPECT_EQ(duel.rounds[step.round].category == 0, step.chooses);
        EXPECT_EQ(openingSide(step.round) == *sideOf(duel, step.player), step.chooses);
        const int otherBefore =
            roundPoints(duel.rounds[step.round], 1 - *sideOf(duel, step.player));
        const AnswerOutcome outcome = play(duel, step.correct, now);
        EXPECT_EQ(outcome.change, Change::Applied);
        EXPECT_EQ(outcome.points, step.correct);
        EXPECT_EQ(outcome.result, step.result);
        EXPECT_EQ(otherBefore == kNotPlayed, step.chooses);  // points stay -1 until played
        EXPECT_EQ(duel.updatedMs, now);
    }
    EXPECT_TRUE(isFinished(duel));
    EXPECT_EQ(activePlayer(duel), 0);
    EXPECT_EQ(roundOnTurn(duel), std::nullopt);
    EXPECT_EQ(roundStatus(duel, 5), 0);
    EXPECT_EQ(outcomeOf(duel), (Outcome{true, FinishReason::Played, kHans, kGrete, false, {10, 9}}))
        << "Hans 3+1+0+3+2+1 = 10, Grete 1+1+3+2+2+0 = 9";
}

TEST(GameRules, OutcomesAndScores) {
    struct Case {
        std::vector<int> hans;  // correct answers per round, in round order
        std::vector<int> grete;
        PlayerId winner;
        std::array<int, 2> points;
        ScoreTally hansTally;
    };
    const std::vector<Case> cases = {
        {{3, 3, 3, 3, 3, 3}, {0, 0, 0, 0, 0, 0}, kHans, {18, 0}, {18, 1, 0, 0}},
        {{0, 1, 0, 1, 0, 1}, {1, 1, 1, 1, 1, 1}, kGrete, {3, 6}, {3, 0, 0, 1}},
        {{2, 2, 2, 2, 2, 2}, {3, 1, 3, 1, 3, 1}, 0, {12, 12}, {12, 0, 1, 0}},  // a draw
        {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0, {0, 0}, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        DuelState duel = runningDuel();
        Millis now = kT0;
        for (std::size_t r = 0; r < 6; ++r) {
            const bool hansFirst = openingSide(r) == 0;
            play(duel, hansFirst ? c.hans[r] : c.grete[r], now += kMinute);
            play(duel, hansFirst ? c.grete[r] : c.hans[r], now += kMinute);
        }
        const Outcome outcome = outcomeOf(duel);
        EXPECT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.winner, c.winner);
        EXPECT_EQ(outcome.draw, c.winner == 0);
        EXPECT_EQ(outcome.points, c.points);
        EXPECT_EQ(tallyOf(duel, kHans), c.hansTally);
        EXPECT_EQ(tallyOf(duel, kOtto), ScoreTally{});
    }
    EXPECT_EQ(scoreOf({7, 2, 1, 4}), 7 + 20 + 5);
}

TEST(GameRules, PointsOfRoundsNotPlayedYet) {
    DuelState duel = runningDuel();
    EXPECT_EQ(roundPoints(duel.rounds[0], 0), kNotPlayed);
    play(duel, 2, kT0);
    EXPECT_EQ(roundPoints(duel.rounds[0], 0), 2);
    EXPECT_EQ(roundPoints(duel.rounds[0], 1), kNotPlayed);
    EXPECT_EQ(roundResult(duel.rounds[0], 0), RoundResult::Open);
    EXPECT_EQ(correctness(duel.rounds[0], 0), (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(correctness(duel.rounds[0], 1), (std::array<bool, 3>{}));
    EXPECT_EQ(duelPoints(duel), (std::array<int, 2>{2, 0}));
    EXPECT_EQ(tallyOf(duel, kHans), (ScoreTally{2, 0, 0, 0}));  // running duels count too
}

TEST(GameRules, RefusedAnswersChangeNothing) {
    struct Case {
        const char* what;
        PlayerId player;
        std::size_t round;
        Answers answers;
        Error error;
    };
    const std::vector<Case> cases = {
        {"the other player", kGrete, 0, {1, 2, 3}, Error::NotYourTurn},
        {"an outsider", kOtto, 0, {1, 2, 3}, Error::NotAPlayer},
        {"a later round", kHans, 1, {1, 2, 3}, Error::NotRoundOnTurn},
        {"no such round", kHans, 6, {1, 2, 3}, Error::NoSuchRound},
        {"answer 0", kHans, 0, {0, 2, 3}, Error::InvalidAnswer},
        {"answer 5", kHans, 0, {1, 5, 3}, Error::InvalidAnswer},
        {"answer -2", kHans, 0, {1, 2, -2}, Error::InvalidAnswer},
    };
    DuelState duel = runningDuel();
    ASSERT_TRUE(chooseCategory(duel, kHans, 0, 7, questionsOf(0), kT0).ok());
    for (const Case& c : cases) {
        const DuelState before = duel;
        EXPECT_EQ(applyAnswers(duel, c.player, c.round, c.answers, kT0, kSettings).error(), c.error)
            << c.what;
        EXPECT_EQ(duel, before) << c.what;
    }

    DuelState unserved = runningDuel();
    EXPECT_EQ(applyAnswers(unserved, kHans, 0, {1, 2, 3}, kT0, kSettings).error(),
              Error::NotServed);
    DuelState pending = makeChallenge(kHans, kGrete, kT0);
    EXPECT_EQ(applyAnswers(pending, kHans, 0, {1, 2, 3}, kT0, kSettings).error(),
              Error::NotRunning);
}

TEST(GameRules, ResentAnswersAnswerAsTheFirstTime) {
    DuelState duel = runningDuel();
    const AnswerOutcome hansFirst = play(duel, 3, kT0);
    const AnswerOutcome gretesFirst = play(duel, 1, kT0 + kMinute);
    play(duel, 2, kT0 + 2 * kMinute);  // Grete opens the second round: the duel moved on

    const DuelState before = duel;
    const auto hansAgain = applyAnswers(duel, kHans, 0, answersWith(3), kT0 + kMinute, kSettings);
    ASSERT_TRUE(hansAgain.ok());
    EXPECT_EQ(hansAgain.value().change, Change::AlreadyApplied);
    EXPECT_EQ(hansAgain.value().result, hansFirst.result);
    EXPECT_EQ(hansAgain.value().points, hansFirst.points);
    const auto greteAgain = applyAnswers(duel, kGrete, 0, answersWith(1), kT0, kSettings);
    ASSERT_TRUE(greteAgain.ok());
    EXPECT_EQ(greteAgain.value().change, Change::AlreadyApplied);
    EXPECT_EQ(greteAgain.value().result, RoundResult::Lost);
    EXPECT_EQ(greteAgain.value().result, gretesFirst.result);
    EXPECT_EQ(duel, before);

    // A different second set is refused, however it differs.
    for (const Answers& other : {answersWith(2), Answers{kNoAnswer, kNoAnswer, kNoAnswer}}) {
        EXPECT_EQ(applyAnswers(duel, kHans, 0, other, kT0, kSettings).error(),
                  Error::AnswersDiffer);
    }
    EXPECT_EQ(duel, before);

    // Also once the duel is over.
    ASSERT_EQ(surrender(duel, kHans, kT0).value(), Change::Applied);
    const auto afterEnd = applyAnswers(duel, kGrete, 0, answersWith(1), kT0, kSettings);
    ASSERT_TRUE(afterEnd.ok());
    EXPECT_EQ(afterEnd.value().change, Change::AlreadyApplied);
    EXPECT_TRUE(afterEnd.value().duelFinished);
    EXPECT_EQ(applyAnswers(duel, kHans, 1, answersWith(1), kT0, kSettings).error(),
              Error::DuelFinished);
}

TEST(GameRules, LateAnswersCountAsNone) {
    const Millis deadline = answerDeadline(kT0, kSettings);
    EXPECT_EQ(deadline, kT0 + 3 * 20'000 + 30'000);
    struct Case {
        Millis arrival;
        bool late;
        int points;
    };
    for (const Case& c : std::vector<Case>{{kT0, false, 3},
                                           {deadline, false, 3},
                                           {deadline + 1, true, 0},
                                           {deadline + kSettings.moveTimeoutMs / 2, true, 0}}) {
        DuelState duel = runningDuel();
        ASSERT_TRUE(chooseCategory(duel, kHans, 0, 7, questionsOf(0), kT0).ok());
        const auto outcome = applyAnswers(duel, kHans, 0, answersWith(3), c.arrival, kSettings);
        ASSERT_TRUE(outcome.ok());
        EXPECT_EQ(outcome.value().late, c.late) << c.arrival - kT0;
        EXPECT_EQ(outcome.value().points, c.points) << c.arrival - kT0;
        EXPECT_EQ(roundPoints(duel.rounds[0], 0), c.points);
        EXPECT_EQ(countedAnswers(duel.rounds[0].plays[0]),
                  (c.late ? Answers{kNoAnswer, kNoAnswer, kNoAnswer} : answersWith(3)));
        EXPECT_EQ(activePlayer(duel), kGrete) << "a late round is still played";
        // The resend of a late set is late as the first time.
        const auto again = applyAnswers(duel, kHans, 0, answersWith(3), kT0, kSettings);
        EXPECT_EQ(again.value().late, c.late);
    }
}

// The deadline runs from the first hand-out. The first hand-out again (a resume after a crash)
// adds one question time per question whose time had not run out (at least one), once; later
// hand-outs add nothing, so fetching the round again and again never renews the clock.
TEST(GameRules, TheDeadlineRunsFromTheFirstHandOut) {
    constexpr Millis kSecond = 1000;
    const Millis base = answerDeadline(kT0, kSettings);  // 90 s
    struct Case {
        const char* what;
        std::vector<Millis> fetches;  // hand-outs after the first, from it
        Millis answer;                // from the first hand-out
        bool late;
    };
    std::vector<Millis> every2500;
    for (Millis t = 2500; t <= 160 * kSecond; t += 2500) {
        every2500.push_back(t);
    }
    const std::vector<Case> cases = {
        {"no resume, in time", {}, base - kT0, false},
        {"no resume, late", {}, base - kT0 + 1, true},
        {"fetched every 2.5 s, answered after 160 s", every2500, 160 * kSecond, true},
        {"fetched every 2.5 s, answered within 3 extra question times", every2500,
         base - kT0 + 60 * kSecond, false},
        {"a crash in question 3 (50 s): one question more", {50 * kSecond}, 105 * kSecond, false},
        {"a crash in question 3: not two", {50 * kSecond}, 111 * kSecond, true},
        {"a crash in question 1 (5 s): three questions more", {5 * kSecond}, 150 * kSecond, false},
        {"resumed after 10 minutes: too late already",
         {10 * 60 * kSecond},
         10 * 60 * kSecond + 1,
         true},
        {"a second resume adds nothing", {50 * kSecond, 100 * kSecond}, 111 * kSecond, true},
    };
    for (const Case& c : cases) {
        DuelState duel = runningDuel();
        play(duel, 0, kT0 - kMinute);
        ASSERT_TRUE(serveRound(duel, kGrete, 0, kT0).ok());  // Grete starts the first round
        for (const Millis fetch : c.fetches) {
            ASSERT_TRUE(serveRound(duel, kGrete, 0, kT0 + fetch).ok());
        }
        EXPECT_EQ(duel.rounds[0].plays[1].servedMs, kT0) << c.what;
        EXPECT_EQ(duel.updatedMs, kT0 - kMinute) << "handing out questions is no move";
        const auto outcome =
            applyAnswers(duel, kGrete, 0, answersWith(2), kT0 + c.answer, kSettings);
        ASSERT_TRUE(outcome.ok()) << c.what;
        EXPECT_EQ(outcome.value().late, c.late) << c.what;
        EXPECT_EQ(outcome.value().points, c.late ? 0 : 2) << c.what;
    }
    struct Extension {
        Millis resumedAfter;
        Millis extension;
    };
    for (const Extension& e : std::vector<Extension>{{0, 60 * kSecond},
                                                     {19 * kSecond, 60 * kSecond},
                                                     {20 * kSecond, 40 * kSecond},
                                                     {59 * kSecond, 20 * kSecond},
                                                     {89 * kSecond, 20 * kSecond},
                                                     {90 * kSecond, 20 * kSecond},
                                                     {90 * kSecond + 1, 0}}) {
        EXPECT_EQ(resumeExtension(kT0, kT0 + e.resumedAfter, kSettings), e.extension)
            << e.resumedAfter;
    }
}

TEST(GameRules, ChoosingACategoryIsChecked) {
    DuelState duel = runningDuel();
    RoundQuestions twice = questionsOf(0);
    twice[2].id = twice[0].id;
    RoundQuestions badAnswer = questionsOf(0);
    badAnswer[1].correctAnswer = 5;
    struct Case {
        const char* what;
        PlayerId player;
        std::size_t round;
        CategoryId category;
        RoundQuestions questions;
        Error error;
    };
    const std::vector<Case> cases = {
        {"not the opener", kGrete, 0, 7, questionsOf(0), Error::NotYourTurn},
        {"a later round", kHans, 1, 7, questionsOf(1), Error::NotRoundOnTurn},
        {"no category", kHans, 0, 0, questionsOf(0), Error::InvalidQuestions},
        {"a question twice", kHans, 0, 7, twice, Error::InvalidQuestions},
        {"answer 5 correct", kHans, 0, 7, badAnswer, Error::InvalidQuestions},
        {"an outsider", kOtto, 0, 7, questionsOf(0), Error::NotAPlayer},
    };
    for (const Case& c : cases) {
        const DuelState before = duel;
        EXPECT_EQ(chooseCategory(duel, c.player, c.round, c.category, c.questions, kT0).error(),
                  c.error)
            << c.what;
        EXPECT_EQ(duel, before) << c.what;
    }
    EXPECT_EQ(serveRound(duel, kHans, 0, kT0).error(), Error::NoCategory);
    ASSERT_TRUE(chooseCategory(duel, kHans, 0, 7, questionsOf(0), kT0).ok());
    EXPECT_EQ(duel.rounds[0].plays[0].servedMs, kT0) << "served with the choice";
    EXPECT_EQ(chooseCategory(duel, kHans, 0, 8, questionsOf(0), kT0).error(),
              Error::CategoryChosen);
    play(duel, 3, kT0);
    play(duel, 3, kT0);  // Grete plays the first round
    RoundQuestions repeated = questionsOf(1);
    repeated[1] = questionsOf(0)[2];
    EXPECT_EQ(chooseCategory(duel, kGrete, 1, 7, repeated, kT0).error(), Error::QuestionRepeated);
}

TEST(GameRules, Surrender) {
    struct Case {
        const char* what;
        int movesBefore;  // plays before the surrender; 12 ends the duel
        PlayerId player;
        Error error;
        PlayerId winner;
        bool winCounts;  // only once the one who gives up has played a round
    };
    const std::vector<Case> cases = {
        {"on turn, nothing played", 0, kHans, Error::None, kGrete, false},
        {"waiting for the other, nothing played", 0, kGrete, Error::None, kHans, false},
        {"after his first round", 1, kHans, Error::None, kGrete, true},
        {"before her first round", 1, kGrete, Error::None, kHans, false},
        {"after her first round", 2, kGrete, Error::None, kHans, true},
        {"an outsider", 1, kOtto, Error::NotAPlayer, 0, false},
        {"a finished duel", 12, kHans, Error::DuelFinished, kHans, true},
    };
    for (const Case& c : cases) {
        DuelState duel = runningDuel();
        for (int i = 0; i < c.movesBefore; ++i) {
            play(duel, i == 0 ? 3 : 0, kT0);  // Hans scores 3 in the first round, then nobody
        }
        const auto result = surrender(duel, c.player, kT0 + kMinute);
        EXPECT_EQ(result.error(), c.error) << c.what;
        EXPECT_EQ(outcomeOf(duel).winner, c.winner) << c.what;
        if (result.ok()) {
            EXPECT_EQ(outcomeOf(duel).reason, FinishReason::Surrendered);
            EXPECT_EQ(outcomeOf(duel).loser, c.player);
            EXPECT_EQ(activePlayer(duel), 0);
            EXPECT_EQ(duel.updatedMs, kT0 + kMinute);
            EXPECT_EQ(surrender(duel, c.player, kT0).value(), Change::AlreadyApplied);
            EXPECT_EQ(surrender(duel, opponentOf(duel, c.player), kT0).error(),
                      Error::DuelFinished);
            EXPECT_EQ(resultEarned(duel), c.winCounts) << c.what;
            EXPECT_EQ(tallyOf(duel, c.winner).won, c.winCounts ? 1 : 0) << c.what;
            EXPECT_EQ(tallyOf(duel, c.player).lost, 1);
        }
    }
    DuelState pending = makeChallenge(kHans, kGrete, kT0);
    EXPECT_EQ(surrender(pending, kHans, kT0).error(), Error::NotRunning);
}

// Of the duels between the same two players that end on one day, the first three count their
// win or draw; the later ones count their right answers only.
TEST(GameRules, APairsResultsCountThreeTimesADay) {
    struct Case {
        bool draw;
        int countedToday;
        ScoreTally hans;
    };
    const std::vector<Case> cases = {
        {false, 0, {18, 1, 0, 0}}, {false, 2, {18, 1, 0, 0}}, {false, 3, {18, 0, 0, 0}},
        {false, 7, {18, 0, 0, 0}}, {true, 2, {6, 0, 1, 0}},   {true, 3, {6, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        DuelState duel = runningDuel();
        for (int i = 0; i < 12; ++i) {
            const bool hans = activePlayer(duel) == kHans;
            play(duel, c.draw ? 1 : (hans ? 3 : 0), kT0);
        }
        ASSERT_TRUE(isFinished(duel));
        settleResult(duel, c.countedToday, kSettings);
        EXPECT_EQ(duel.resultCounts, c.countedToday < 3);
        EXPECT_EQ(tallyOf(duel, kHans), c.hans) << c.countedToday;
        EXPECT_EQ(tallyOf(duel, kGrete).lost, c.draw ? 0 : 1) << "a loss is a loss";
    }
    DuelState givenUp = runningDuel();
    ASSERT_TRUE(surrender(givenUp, kGrete, kT0).ok());
    settleResult(givenUp, 0, kSettings);
    EXPECT_FALSE(givenUp.resultCounts) << "not earned: it does not use up the day's count";
}

// The second player of a round does not see the first one's result before he has played it.
TEST(GameRules, TheOpponentsResultIsWithheldUntilThePlayerHasPlayedTheRound) {
    DuelState duel = runningDuel();
    EXPECT_FALSE(opponentResultWithheld(duel, 0, 0)) << "nothing to withhold: nobody played";
    play(duel, 2, kT0);  // Hans plays round 1
    EXPECT_TRUE(opponentResultWithheld(duel, 0, 1)) << "Grete has still to play it";
    EXPECT_FALSE(opponentResultWithheld(duel, 0, 0));
    play(duel, 1, kT0);
    EXPECT_FALSE(opponentResultWithheld(duel, 0, 1));
    play(duel, 3, kT0);  // Grete opens round 2
    EXPECT_TRUE(opponentResultWithheld(duel, 1, 0));
    ASSERT_TRUE(surrender(duel, kHans, kT0).ok());
    EXPECT_FALSE(opponentResultWithheld(duel, 1, 0)) << "the duel is over: nothing to play for";
}

TEST(GameRules, TimeRunsOut) {
    const Millis timeout = kSettings.moveTimeoutMs;
    struct Case {
        Millis after;  // since the last move
        Lapse lapse;
    };
    for (const Case& c : std::vector<Case>{{timeout - 1, Lapse::None},
                                           {timeout, Lapse::TimedOut},
                                           {4 * timeout, Lapse::TimedOut}}) {
        DuelState duel = runningDuel();
        play(duel, 3, kT0);  // Hans played the first round; Grete is on turn and never moves
        ASSERT_TRUE(serveRound(duel, kGrete, 0, kT0 + timeout - 2).ok());  // fetching is no move
        EXPECT_EQ(lapse(duel, kT0 + c.after, kSettings), c.lapse) << c.after;
        if (c.lapse == Lapse::TimedOut) {
            EXPECT_EQ(outcomeOf(duel),
                      (Outcome{true, FinishReason::TimedOut, kHans, kGrete, false, {3, 0}}));
            EXPECT_EQ(duel.updatedMs, kT0 + timeout) << "when it lapsed, not when looked at";
            EXPECT_EQ(lapse(duel, kT0 + 9 * timeout, kSettings), Lapse::None);
        } else {
            EXPECT_EQ(activePlayer(duel), kGrete);
        }
    }

    const Millis expiry = kSettings.challengeExpiryMs;
    for (DuelState waiting : {makeChallenge(kHans, kGrete, kT0), makeSeek(kHans, kT0)}) {
        const DuelState before = waiting;
        EXPECT_EQ(lapse(waiting, kT0 + expiry - 1, kSettings), Lapse::None);
        EXPECT_EQ(lapse(waiting, kT0 + expiry, kSettings), Lapse::Expired);
        EXPECT_EQ(waiting, before) << "the storage removes it";
    }
}

TEST(GameRules, RanksShareTies) {
    struct Case {
        std::vector<ScoreEntry> entries;
        std::vector<RankedEntry> ranked;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{{1, 30}, {2, 50}, {3, 30}, {4, 10}, {5, 50}},
         {{2, 50, 1}, {5, 50, 1}, {1, 30, 3}, {3, 30, 3}, {4, 10, 5}}},
        {{{1, 0}, {2, 0}, {3, 0}}, {{1, 0, 1}, {2, 0, 1}, {3, 0, 1}}},
        {{{7, 12}, {8, 13}}, {{8, 13, 1}, {7, 12, 2}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rankByScore(c.entries), c.ranked);
    }
    const auto ranked = rankByScore(cases[1].entries);
    EXPECT_EQ(rankOf(ranked, 3), 3);
    EXPECT_EQ(rankOf(ranked, 99), 0);
}

}  // namespace
}  // namespace zanfolino::server::rules
