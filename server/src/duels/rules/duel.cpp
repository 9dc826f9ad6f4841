#include "duels/rules/duel.h"

#include <algorithm>

#include "duels/rules/checks.h"

namespace zanfolino::server::rules {
namespace {

struct Play {
    std::size_t round;
    std::size_t side;
};

// The next play in the fixed order of turns; nothing once every round is played by both.
std::optional<Play> nextPlay(const DuelState& duel) {
    for (std::size_t r = 0; r < duel.rounds.size(); ++r) {
        const std::size_t opener = openingSide(r);
        for (const std::size_t side : {opener, 1 - opener}) {
            if (!duel.rounds[r].plays[side].played) {
                return Play{r, side};
            }
        }
    }
    return std::nullopt;
}

bool linksBoth(const DuelLink& link, PlayerId a, PlayerId b) {
    return (link.phase == DuelPhase::Challenged || link.phase == DuelPhase::Running) &&
           ((link.players[0] == a && link.players[1] == b) ||
            (link.players[0] == b && link.players[1] == a));
}

void startPlaying(DuelState& duel, Millis now, const Settings& settings) {
    duel.phase = DuelPhase::Running;
    duel.rounds.assign(static_cast<std::size_t>(std::max(0, settings.rounds)), RoundState{});
    duel.updatedMs = now;
}

bool askedBefore(const DuelState& duel, const RoundQuestions& questions) {
    for (const RoundState& round : duel.rounds) {
        if (round.category == 0) {
            continue;
        }
        for (const RoundQuestion& asked : round.questions) {
            for (const RoundQuestion& q : questions) {
                if (q.id == asked.id) {
                    return true;
                }
            }
        }
    }
    return false;
}

// The checks shared by the moves of the player on turn in the round on turn.
Error checkOnTurn(const DuelState& duel, PlayerId player, std::size_t round) {
    if (!sideOf(duel, player)) {
        return Error::NotAPlayer;
    }
    if (duel.phase == DuelPhase::Seeking || duel.phase == DuelPhase::Challenged) {
        return Error::NotRunning;
    }
    if (duel.phase == DuelPhase::Finished) {
        return Error::DuelFinished;
    }
    if (round >= duel.rounds.size()) {
        return Error::NoSuchRound;
    }
    if (activePlayer(duel) != player) {
        return Error::NotYourTurn;
    }
    if (roundOnTurn(duel) != round) {
        return Error::NotRoundOnTurn;
    }
    return Error::None;
}

AnswerOutcome outcomeOfPlay(const DuelState& duel, std::size_t round, std::size_t side,
                            Change change) {
    const RoundState& state = duel.rounds[round];
    AnswerOutcome outcome;
    outcome.change = change;
    outcome.late = state.plays[side].late;
    outcome.points = roundPoints(state, side);
    outcome.result = side == openingSide(round) ? RoundResult::Open : roundResult(state, side);
    outcome.duelFinished = duel.phase == DuelPhase::Finished;
    return outcome;
}

}  // namespace

DuelLink linkOf(const DuelState& duel) {
    return DuelLink{duel.phase, duel.players};
}

std::optional<std::size_t> sideOf(const DuelState& duel, PlayerId player) {
    if (player == 0) {
        return std::nullopt;
    }
    for (std::size_t side = 0; side < duel.players.size(); ++side) {
        if (duel.players[side] == player) {
            return side;
        }
    }
    return std::nullopt;
}

PlayerId opponentOf(const DuelState& duel, PlayerId player) {
    const auto side = sideOf(duel, player);
    return side ? duel.players[1 - *side] : 0;
}

Result<Done> checkStart(PlayerId challenger, PlayerId opponent, bool opponentKnown,
                        std::span<const DuelLink> challengerDuels) {
    if (opponent == challenger) {
        return Error::SelfChallenge;
    }
    if (opponent == 0) {
        const bool seeking =
            std::any_of(challengerDuels.begin(), challengerDuels.end(), [&](const DuelLink& link) {
                return link.phase == DuelPhase::Seeking && link.players[0] == challenger;
            });
        return seeking ? Result<Done>(Error::AlreadySeeking) : Result<Done>(Done{});
    }
    if (opponent < 0 || !opponentKnown) {
        return Error::UnknownPlayer;
    }
    for (const DuelLink& link : challengerDuels) {
        if (linksBoth(link, challenger, opponent)) {
            return Error::AlreadyLinked;
        }
    }
    return Done{};
}

DuelState makeChallenge(PlayerId challenger, PlayerId opponent, Millis now) {
    DuelState duel;
    duel.phase = DuelPhase::Challenged;
    duel.players = {challenger, opponent};
    duel.createdMs = now;
    duel.updatedMs = now;
    return duel;
}

DuelState makeSeek(PlayerId seeker, Millis now) {
    DuelState duel = makeChallenge(seeker, 0, now);
    duel.phase = DuelPhase::Seeking;
    return duel;
}

std::optional<std::size_t> choosePartner(PlayerId seeker, std::span<const DuelState> seeks,
                                         std::span<const DuelLink> seekerDuels) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < seeks.size(); ++i) {
        const DuelState& seek = seeks[i];
        const PlayerId other = seek.players[0];
        if (seek.phase != DuelPhase::Seeking || seek.players[1] != 0 || other == seeker ||
            other == 0) {
            continue;
        }
        const bool linked =
            std::any_of(seekerDuels.begin(), seekerDuels.end(),
                        [&](const DuelLink& link) { return linksBoth(link, seeker, other); });
        if (!linked && (!best || seek.createdMs < seeks[*best].createdMs)) {
            best = i;
        }
    }
    return best;
}

Result<Done> pairSeek(DuelState& seek, PlayerId seeker, Millis now, const Settings& settings) {
    if (seek.phase != DuelPhase::Seeking || seek.players[1] != 0) {
        return Error::NotSeeking;
    }
    if (seeker == seek.players[0]) {
        return Error::SelfChallenge;
    }
    seek.players[1] = seeker;
    startPlaying(seek, now, settings);
    return Done{};
}

Result<ChallengeReply> answerChallenge(DuelState& duel, PlayerId player, bool accept, Millis now,
                                       const Settings& settings) {
    const auto side = sideOf(duel, player);
    if (!side) {
        return Error::NotAPlayer;
    }
    if (duel.phase != DuelPhase::Challenged) {
        return Error::NotPending;
    }
    if (*side != 1) {
        return Error::NotChallenged;
    }
    if (now - duel.createdMs >= settings.challengeExpiryMs) {
        return Error::Expired;
    }
    if (!accept) {
        return ChallengeReply::Declined;
    }
    startPlaying(duel, now, settings);
    return ChallengeReply::Accepted;
}

std::size_t openingSide(std::size_t round) {
    return round % 2;
}

PlayerId activePlayer(const DuelState& duel) {
    if (duel.phase != DuelPhase::Running) {
        return 0;
    }
    const auto play = nextPlay(duel);
    return play ? duel.players[play->side] : 0;
}

std::optional<std::size_t> roundOnTurn(const DuelState& duel) {
    if (duel.phase != DuelPhase::Running) {
        return std::nullopt;
    }
    const auto play = nextPlay(duel);
    return play ? std::optional<std::size_t>(play->round) : std::nullopt;
}

PlayerId roundStatus(const DuelState& duel, std::size_t round) {
    return roundOnTurn(duel) == round ? activePlayer(duel) : 0;
}

bool isFinished(const DuelState& duel) {
    return duel.phase == DuelPhase::Finished;
}

Result<Done> chooseCategory(DuelState& duel, PlayerId player, std::size_t round,
                            CategoryId category, const RoundQuestions& questions, Millis now) {
    if (const Error error = checkOnTurn(duel, player, round); error != Error::None) {
        return error;
    }
    RoundState& state = duel.rounds[round];
    if (state.category != 0) {
        return Error::CategoryChosen;
    }
    if (!detail::wellFormedRound(category, questions)) {
        return Error::InvalidQuestions;
    }
    if (askedBefore(duel, questions)) {
        return Error::QuestionRepeated;
    }
    state.category = category;
    state.questions = questions;
    state.plays[*sideOf(duel, player)].servedMs = now;
    duel.updatedMs = now;
    return Done{};
}

Result<Done> serveRound(DuelState& duel, PlayerId player, std::size_t round, Millis now) {
    if (const Error error = checkOnTurn(duel, player, round); error != Error::None) {
        return error;
    }
    RoundState& state = duel.rounds[round];
    if (state.category == 0) {
        return Error::NoCategory;
    }
    state.plays[*sideOf(duel, player)].servedMs = now;
    return Done{};
}

Millis answerDeadline(Millis servedMs, const Settings& settings) {
    return servedMs + Millis{kQuestionsPerRound} * settings.questionTimeS * 1000 +
           settings.answerGraceMs;
}

Result<AnswerOutcome> applyAnswers(DuelState& duel, PlayerId player, std::size_t round,
                                   const Answers& answers, Millis now, const Settings& settings) {
    const auto side = sideOf(duel, player);
    if (!side) {
        return Error::NotAPlayer;
    }
    if (duel.phase == DuelPhase::Seeking || duel.phase == DuelPhase::Challenged) {
        return Error::NotRunning;
    }
    if (round >= duel.rounds.size()) {
        return Error::NoSuchRound;
    }
    if (!detail::validAnswers(answers)) {
        return Error::InvalidAnswer;
    }
    // A played round is looked at before anything that may have changed since, so that a
    // resend after a lost answer is always safe.
    RoundPlay& play = duel.rounds[round].plays[*side];
    if (play.played) {
        if (play.sent != answers) {
            return Error::AnswersDiffer;
        }
        return outcomeOfPlay(duel, round, *side, Change::AlreadyApplied);
    }
    if (const Error error = checkOnTurn(duel, player, round); error != Error::None) {
        return error;
    }
    if (!play.servedMs) {
        return Error::NotServed;
    }
    play.played = true;
    play.late = now > answerDeadline(*play.servedMs, settings);
    play.playedMs = now;
    play.sent = answers;
    duel.updatedMs = now;
    if (!nextPlay(duel)) {
        duel.phase = DuelPhase::Finished;
        duel.finishReason = FinishReason::Played;
    }
    return outcomeOfPlay(duel, round, *side, Change::Applied);
}

Result<Change> surrender(DuelState& duel, PlayerId player, Millis now) {
    if (!sideOf(duel, player)) {
        return Error::NotAPlayer;
    }
    switch (duel.phase) {
        case DuelPhase::Seeking:
        case DuelPhase::Challenged:
            return Error::NotRunning;
        case DuelPhase::Finished:
            if (duel.finishReason == FinishReason::Surrendered && duel.gaveUp == player) {
                return Change::AlreadyApplied;
            }
            return Error::DuelFinished;
        case DuelPhase::Running:
            break;
    }
    duel.phase = DuelPhase::Finished;
    duel.finishReason = FinishReason::Surrendered;
    duel.gaveUp = player;
    duel.updatedMs = now;
    return Change::Applied;
}

Lapse lapse(DuelState& duel, Millis now, const Settings& settings) {
    switch (duel.phase) {
        case DuelPhase::Seeking:
        case DuelPhase::Challenged:
            return now - duel.createdMs >= settings.challengeExpiryMs ? Lapse::Expired
                                                                      : Lapse::None;
        case DuelPhase::Running:
            if (now - duel.updatedMs < settings.moveTimeoutMs) {
                return Lapse::None;
            }
            duel.gaveUp = activePlayer(duel);
            duel.phase = DuelPhase::Finished;
            duel.finishReason = FinishReason::TimedOut;
            duel.updatedMs += settings.moveTimeoutMs;
            return Lapse::TimedOut;
        case DuelPhase::Finished:
            break;
    }
    return Lapse::None;
}

Answers countedAnswers(const RoundPlay& play) {
    return play.late ? Answers{kNoAnswer, kNoAnswer, kNoAnswer} : play.sent;
}

std::array<bool, kQuestionsPerRound> correctness(const RoundState& round, std::size_t side) {
    std::array<bool, kQuestionsPerRound> correct{};
    if (side >= round.plays.size() || !round.plays[side].played) {
        return correct;
    }
    const Answers counted = countedAnswers(round.plays[side]);
    for (std::size_t q = 0; q < correct.size(); ++q) {
        correct[q] = counted[q] == round.questions[q].correctAnswer;
    }
    return correct;
}

int roundPoints(const RoundState& round, std::size_t side) {
    if (side >= round.plays.size() || !round.plays[side].played) {
        return kNotPlayed;
    }
    const auto correct = correctness(round, side);
    return static_cast<int>(std::count(correct.begin(), correct.end(), true));
}

RoundResult roundResult(const RoundState& round, std::size_t side) {
    const int own = roundPoints(round, side);
    const int other = roundPoints(round, 1 - std::min<std::size_t>(side, 1));
    if (own == kNotPlayed || other == kNotPlayed) {
        return RoundResult::Open;
    }
    if (own == other) {
        return RoundResult::Drawn;
    }
    return own > other ? RoundResult::Won : RoundResult::Lost;
}

std::array<int, 2> duelPoints(const DuelState& duel) {
    std::array<int, 2> points{};
    for (const RoundState& round : duel.rounds) {
        for (std::size_t side = 0; side < points.size(); ++side) {
            points[side] += std::max(0, roundPoints(round, side));
        }
    }
    return points;
}

Outcome outcomeOf(const DuelState& duel) {
    Outcome outcome;
    outcome.points = duelPoints(duel);
    if (duel.phase != DuelPhase::Finished) {
        return outcome;
    }
    outcome.finished = true;
    outcome.reason = duel.finishReason;
    if (duel.finishReason == FinishReason::Surrendered ||
        duel.finishReason == FinishReason::TimedOut) {
        outcome.loser = duel.gaveUp;
        outcome.winner = opponentOf(duel, duel.gaveUp);
    } else if (outcome.points[0] == outcome.points[1]) {
        outcome.draw = true;
    } else {
        const std::size_t winner = outcome.points[0] > outcome.points[1] ? 0 : 1;
        outcome.winner = duel.players[winner];
        outcome.loser = duel.players[1 - winner];
    }
    return outcome;
}

}  // namespace zanfolino::server::rules
