#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "rules/points.h"
#include "rules/result.h"
#include "rules/state.h"
#include "rules/types.h"

// Starting a duel and its moves. Each function checks the request against the state and, when
// it is allowed, changes the state; a refused request changes nothing.
namespace zanfolino::server::rules {

// --- Starting

// Whether `challenger` may start a duel against `opponent` (0: a random opponent).
// `opponentKnown` says whether an account with that id exists; `challengerDuels` are the
// challenger's duels that are not finished. SelfChallenge, UnknownPlayer, AlreadyLinked,
// AlreadySeeking.
Result<Done> checkStart(PlayerId challenger, PlayerId opponent, bool opponentKnown,
                        std::span<const DuelLink> challengerDuels);
// A challenge waiting for `opponent`'s answer.
DuelState makeChallenge(PlayerId challenger, PlayerId opponent, Millis now);
// A search for a random opponent that waits for the next seeker.
DuelState makeSeek(PlayerId seeker, Millis now);
// Of the waiting searches, the one `seeker` joins: the oldest of another player with whom the
// seeker has no running duel or open challenge. Nothing: the seeker waits (makeSeek).
std::optional<std::size_t> choosePartner(PlayerId seeker, std::span<const DuelState> seeks,
                                         std::span<const DuelLink> seekerDuels);
// Pairs a waiting search with `seeker` into a running duel; the one who sought first opens it.
// NotSeeking, SelfChallenge.
Result<Done> pairSeek(DuelState& seek, PlayerId seeker, Millis now, const Settings& settings);

enum class ChallengeReply { Accepted, Declined, AlreadyAccepted };
// The challenged player's answer. Accepted: the duel runs, the challenger opens it. Declined:
// the state is unchanged and the storage removes the challenge. AlreadyAccepted: the same
// acceptance again, once the duel has begun (a resent request), changes nothing. NotPending
// (also a decline of a duel that has begun), NotAPlayer, NotChallenged, Expired.
Result<ChallengeReply> answerChallenge(DuelState& duel, PlayerId player, bool accept, Millis now,
                                       const Settings& settings);

// --- Playing a round
//
// Call lapse() first: the moves below do not look at the move timeout.

// The round's opener chooses its category; the questions (drawn with drawQuestions) are handed
// out to him at once, so his deadline starts now. NotRunning, DuelFinished, NotAPlayer,
// NoSuchRound, NotYourTurn, NotRoundOnTurn, CategoryChosen, InvalidQuestions, QuestionRepeated.
Result<Done> chooseCategory(DuelState& duel, PlayerId player, std::size_t round,
                            CategoryId category, const RoundQuestions& questions, Millis now);
// The round's questions are handed out (again) to the player on turn. The deadline runs from
// the first hand-out; the first hand-out again (the app resumes a round after a crash) extends
// it once by resumeExtension, later ones change nothing. Not a move: the move timeout keeps
// counting. NotRunning, DuelFinished, NotAPlayer, NoSuchRound, NotYourTurn, NotRoundOnTurn,
// NoCategory.
Result<Done> serveRound(DuelState& duel, PlayerId player, std::size_t round, Millis now);
// The deadline of questions first handed out at `servedMs`: 3 question times and the grace.
Millis answerDeadline(Millis servedMs, const Settings& settings);
// What a resume at `resumedMs` adds: one question time for each question not yet answered,
// as far as the clock tells (the questions whose time had not run out by then, at least one,
// since the app restarts the current question's clock); nothing once the deadline has passed.
Millis resumeExtension(Millis servedMs, Millis resumedMs, const Settings& settings);
// Answers that arrive after this instant count as none: answerDeadline of the first hand-out,
// with the resume's extension. Only for a served play.
Millis answerDeadline(const RoundPlay& play, const Settings& settings);

struct AnswerOutcome {
    Change change = Change::Applied;
    bool late = false;  // arrived after the deadline: counted as three kNoAnswer
    int points = 0;     // this side's points in the round, 0 to 3
    // The round from this side's view when the answers were first applied: Open for the round's
    // opener (the other side had not played yet), so that a resend answers the same.
    RoundResult result = RoundResult::Open;
    bool duelFinished = false;
};

// A round's answers from the player on turn, for the round on turn. A resent identical set
// answers as the first time did (AlreadyApplied), whatever happened since; a different set for
// a round the player has played is refused. NotRunning, InvalidAnswer, NotAPlayer, NoSuchRound,
// AnswersDiffer, DuelFinished, NotYourTurn, NotRoundOnTurn, NotServed.
Result<AnswerOutcome> applyAnswers(DuelState& duel, PlayerId player, std::size_t round,
                                   const Answers& answers, Millis now, const Settings& settings);

// --- Ending

// The player gives up a running duel, on turn or not: lost for him, won for the other.
// Surrendering again answers AlreadyApplied. NotAPlayer, NotRunning, DuelFinished.
Result<Change> surrender(DuelState& duel, PlayerId player, Millis now);

// Whether the end of a finished duel earns win or draw points at all: not when it was given up
// (or timed out) by a player who had played none of its rounds, so that a challenge accepted
// and given up at once wins nothing.
bool resultEarned(const DuelState& duel);
// Decides, for a duel that has just ended, whether its win or draw counts for the highscore:
// earned, and fewer than Settings::pairResultsPerDay duels of the same two players counted
// already on the day it ended (`countedToday`).
void settleResult(DuelState& duel, int countedToday, const Settings& settings);

enum class Lapse { None, Expired, TimedOut };
// What time did to the duel: Expired, a challenge or search unanswered for the expiry time (the
// state is unchanged; the storage removes it); TimedOut, a running duel whose active player has
// not moved for the move timeout, now finished as surrendered by him (updatedMs becomes the
// moment it lapsed, whenever this is called).
Lapse lapse(DuelState& duel, Millis now, const Settings& settings);

}  // namespace zanfolino::server::rules
