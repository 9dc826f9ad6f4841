#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "duels/rules/result.h"
#include "duels/rules/types.h"

namespace zanfolino::server::rules {

// A duel's life: a search for a random opponent or a challenge, then running, then finished.
// Declined and expired challenges and searches are not a phase: the storage removes them.
enum class DuelPhase { Seeking, Challenged, Running, Finished };

enum class FinishReason { None, Played, Surrendered, TimedOut };

// One side's part in one round.
struct RoundPlay {
    std::optional<Millis> servedMs;  // when the questions were last handed out to this side
    bool played = false;
    bool late = false;  // the answers arrived after the deadline and count as none
    Millis playedMs = 0;
    Answers sent{};  // the answers as they arrived; a resent set is compared with these
    bool operator==(const RoundPlay&) const = default;
};

struct RoundState {
    CategoryId category = 0;  // 0 until the round's first player chooses it
    RoundQuestions questions{};
    std::array<RoundPlay, 2> plays{};  // by side, as DuelState::players
    bool operator==(const RoundState&) const = default;
};

// Everything the rules know of one duel; the storage loads and saves it whole.
struct DuelState {
    DuelPhase phase = DuelPhase::Challenged;
    // Side 0 opens round 1: the challenger, or the player who sought a random opponent first.
    // Side 1 is 0 while a search waits.
    std::array<PlayerId, 2> players{};
    Millis createdMs = 0;
    Millis updatedMs = 0;            // the last move; the move timeout counts from here
    std::vector<RoundState> rounds;  // Settings::rounds entries once the duel runs
    FinishReason finishReason = FinishReason::None;
    PlayerId gaveUp = 0;  // who surrendered or timed out
    bool operator==(const DuelState&) const = default;
};

// What a start request needs to know of one of the requesting player's duels.
struct DuelLink {
    DuelPhase phase = DuelPhase::Challenged;
    std::array<PlayerId, 2> players{};
};
DuelLink linkOf(const DuelState& duel);

// --- Who is who

// 0 or 1, or nothing for a player who takes no part.
std::optional<std::size_t> sideOf(const DuelState& duel, PlayerId player);
// The other player, 0 for a player who takes no part (or while a search waits).
PlayerId opponentOf(const DuelState& duel, PlayerId player);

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

enum class ChallengeReply { Accepted, Declined };
// The challenged player's answer. Accepted: the duel runs, the challenger opens it. Declined:
// the state is unchanged and the storage removes the challenge. NotPending, NotAPlayer,
// NotChallenged, Expired.
Result<ChallengeReply> answerChallenge(DuelState& duel, PlayerId player, bool accept, Millis now,
                                       const Settings& settings);

// --- Turns
//
// Round k (from 0) is opened by side k % 2, who chooses its category and plays it first; then
// the other side plays it. So the plays run: side 0 round 0, side 1 round 0, side 1 round 1,
// side 0 round 1, side 0 round 2, ... and the duel is finished once the last round is played
// by both.

// Whose move it is: 0 unless the duel runs.
PlayerId activePlayer(const DuelState& duel);
// The round to be played now (from 0): nothing unless the duel runs.
std::optional<std::size_t> roundOnTurn(const DuelState& duel);
// The player who has to play the round now: the active player for the round on turn, else 0.
PlayerId roundStatus(const DuelState& duel, std::size_t round);
// The side that chooses the round's category and plays it first.
std::size_t openingSide(std::size_t round);
bool isFinished(const DuelState& duel);

// --- Playing a round
//
// Call lapse() first: the moves below do not look at the move timeout.

// The round's opener chooses its category; the questions (drawn with drawQuestions) are handed
// out to him at once, so his deadline starts now. NotRunning, DuelFinished, NotAPlayer,
// NoSuchRound, NotYourTurn, NotRoundOnTurn, CategoryChosen, InvalidQuestions, QuestionRepeated.
Result<Done> chooseCategory(DuelState& duel, PlayerId player, std::size_t round,
                            CategoryId category, const RoundQuestions& questions, Millis now);
// The round's questions are handed out (again) to the player on turn: a new deadline. Not a
// move: the move timeout keeps counting. NotRunning, DuelFinished, NotAPlayer, NoSuchRound,
// NotYourTurn, NotRoundOnTurn, NoCategory.
Result<Done> serveRound(DuelState& duel, PlayerId player, std::size_t round, Millis now);
// Answers that arrive after this instant count as none.
Millis answerDeadline(Millis servedMs, const Settings& settings);

enum class RoundResult { Open, Won, Lost, Drawn };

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

enum class Lapse { None, Expired, TimedOut };
// What time did to the duel: Expired, a challenge or search unanswered for the expiry time (the
// state is unchanged; the storage removes it); TimedOut, a running duel whose active player has
// not moved for the move timeout, now finished as surrendered by him (updatedMs becomes the
// moment it lapsed, whenever this is called).
Lapse lapse(DuelState& duel, Millis now, const Settings& settings);

// --- Points

// The answers that count: as sent, or all kNoAnswer when late.
Answers countedAnswers(const RoundPlay& play);
// Per question, whether the side's counted answer is the correct one (all false until played).
std::array<bool, kQuestionsPerRound> correctness(const RoundState& round, std::size_t side);
// The side's correct answers, 0 to 3, or kNotPlayed.
int roundPoints(const RoundState& round, std::size_t side);
// The round from the side's view: Open until both sides have played it.
RoundResult roundResult(const RoundState& round, std::size_t side);
// The sums of the rounds' points per side, a round not played counting 0.
std::array<int, 2> duelPoints(const DuelState& duel);

struct Outcome {
    bool finished = false;
    FinishReason reason = FinishReason::None;
    PlayerId winner = 0;  // 0 while running and for a draw
    PlayerId loser = 0;
    bool draw = false;
    std::array<int, 2> points{};  // duelPoints
    bool operator==(const Outcome&) const = default;
};
// Played to the end: more points win, equal points are a draw. Surrendered or timed out: lost
// for the player who gave up, whatever the points.
Outcome outcomeOf(const DuelState& duel);

}  // namespace zanfolino::server::rules
