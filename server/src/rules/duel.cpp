#include "rules/duel.h"

#include <algorithm>

#include "rules/checks.h"

namespace zanfolino::server::rules {
namespace {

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
        const bool begun = duel.phase == DuelPhase::Running || duel.phase == DuelPhase::Finished;
        if (begun && accept && *side == 1) {
            return ChallengeReply::AlreadyAccepted;
        }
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
    RoundPlay& play = state.plays[*sideOf(duel, player)];
    if (!play.servedMs) {
        play.servedMs = now;
    } else if (!play.resumedMs) {
        play.resumedMs = now;
    }
    return Done{};
}

Millis answerDeadline(Millis servedMs, const Settings& settings) {
    return servedMs + Millis{kQuestionsPerRound} * settings.questionTimeS * 1000 +
           settings.answerGraceMs;
}

Millis resumeExtension(Millis servedMs, Millis resumedMs, const Settings& settings) {
    const Millis questionMs = Millis{settings.questionTimeS} * 1000;
    if (questionMs <= 0 || resumedMs > answerDeadline(servedMs, settings)) {
        return 0;
    }
    const Millis elapsed = std::max<Millis>(0, resumedMs - servedMs);
    const Millis open =
        std::clamp<Millis>(kQuestionsPerRound - elapsed / questionMs, 1, kQuestionsPerRound);
    return open * questionMs;
}

Millis answerDeadline(const RoundPlay& play, const Settings& settings) {
    const Millis served = play.servedMs.value_or(0);
    const Millis extension =
        play.resumedMs ? resumeExtension(served, *play.resumedMs, settings) : 0;
    return answerDeadline(served, settings) + extension;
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
    play.late = now > answerDeadline(play, settings);
    play.playedMs = now;
    play.sent = answers;
    duel.updatedMs = now;
    if (!roundOnTurn(duel)) {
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

bool resultEarned(const DuelState& duel) {
    if (duel.phase != DuelPhase::Finished) {
        return false;
    }
    if (duel.finishReason != FinishReason::Surrendered &&
        duel.finishReason != FinishReason::TimedOut) {
        return true;
    }
    const auto side = sideOf(duel, duel.gaveUp);
    if (!side) {
        return true;
    }
    return std::any_of(duel.rounds.begin(), duel.rounds.end(),
                       [&](const RoundState& round) { return round.plays[*side].played; });
}

void settleResult(DuelState& duel, int countedToday, const Settings& settings) {
    duel.resultCounts = resultEarned(duel) && countedToday < settings.pairResultsPerDay;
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

}  // namespace zanfolino::server::rules
