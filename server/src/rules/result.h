#pragma once

#include <iosfwd>
#include <string_view>
#include <utility>
#include <variant>

namespace zanfolino::server::rules {

// Why the rules refuse a request. Each kind maps to one error code of the service.
enum class Error {
    None,
    // Starting a duel
    SelfChallenge,   // a player challenges himself
    UnknownPlayer,   // the opponent names no player
    AlreadyLinked,   // the two already have a running duel or an open challenge
    AlreadySeeking,  // the player already waits for a random opponent
    // Challenges and random searches
    NotPending,     // the duel is not a challenge waiting for an answer
    NotChallenged,  // only the challenged player answers a challenge
    NotSeeking,     // the duel is not a search for a random opponent
    Expired,        // the challenge was left unanswered too long
    // Moves in a duel
    NotAPlayer,        // the player takes no part in this duel (or learn game)
    NotRunning,        // the duel has not begun yet
    DuelFinished,      // the duel is over
    NotYourTurn,       // it is the other player's move
    NoSuchRound,       // the round index lies outside the duel
    NotRoundOnTurn,    // the round is not the one to be played now
    CategoryChosen,    // the round's category is chosen already
    NoCategory,        // the round has no category yet
    InvalidQuestions,  // the questions given for a round are not three distinct, well-formed ones
    QuestionRepeated,  // a question was already asked in this duel
    NotServed,         // the player never received the round's questions
    InvalidAnswer,     // an answer number other than 1 to 4 or -1
    AnswersDiffer,     // a second, different set of answers for a round already answered
    NotOffered,        // a category that was not among those offered to the player
    // Drawing
    NotEnoughCategories,
    NotEnoughQuestions,
    // Learn mode
    LearnGameRunning,  // the player has a running learn game already
    LearnGameEnded,    // the learn game is over
    LearnRoundOpen,    // the last learn round is not answered yet
};

// The enumerator's name, for logs and test output.
std::string_view errorName(Error error);
std::ostream& operator<<(std::ostream& out, Error error);

// A function's value, or why there is none. Rule violations are values, never exceptions.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}  // NOLINT: implicit by design
    Result(Error error) : state_(error) {}         // NOLINT: implicit by design

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Error::None when there is a value.
    Error error() const { return ok() ? Error::None : std::get<1>(state_); }
    // Only when ok(): std::bad_variant_access otherwise.
    const T& value() const { return std::get<0>(state_); }
    T& value() { return std::get<0>(state_); }

private:
    std::variant<T, Error> state_;
};

// The value of a result that carries nothing but success.
struct Done {
    bool operator==(const Done&) const = default;
};

// Whether a request changed the state or repeated one that already had.
enum class Change { Applied, AlreadyApplied };

}  // namespace zanfolino::server::rules
