#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace zanfolino::server {

// The numeric `code` of an error answer. The app acts on 0, 1, 47 and 59 (sign-out, sign-out
// with message, Facebook registration question, back to the start screen); every other code
// just shows the German message. The table is documented in server/README.md.
enum class ErrorCode : int {
    InvalidToken = 1,
    Internal = 2,
    UnknownEndpoint = 3,
    MethodNotAllowed = 4,
    TooLarge = 5,
    MalformedRequest = 6,
    MissingField = 7,
    BadSignature = 8,
    StaleTimestamp = 9,
    Replayed = 10,
    UnknownApp = 11,
    Forbidden = 12,
    TooManyAttempts = 13,
    Busy = 14,
    UsernameInvalid = 20,
    UsernameTaken = 21,
    EmailInvalid = 22,
    EmailTaken = 23,
    PasswordInvalid = 24,
    LoginFailed = 25,
    OldPasswordWrong = 26,
    AvatarUnknown = 27,
    EmailUnknown = 28,
    ResetLinkInvalid = 29,
    FacebookUnavailable = 30,
    FacebookAlreadyRegistered = 31,
    FacebookUnreachable = 32,
    FriendIsSelf = 40,
    PlayerUnknown = 41,
    FacebookUnknown = 47,
    // The duels (see the duel rules in server/README.md).
    ChallengeSelf = 50,
    AlreadyPlaying = 51,
    AlreadySeeking = 52,
    ChallengeAnswered = 53,
    NotChallenged = 54,
    GameNotStarted = 55,
    GameFinished = 56,
    NotYourTurn = 57,
    RoundNotOnTurn = 58,
    GameGone = 59,
    CategoryChosen = 60,
    NoCategory = 61,
    CategoryUnavailable = 62,
    QuestionsNotFetched = 63,
    AnswerInvalid = 64,
    AnswersDiffer = 65,
    ChoiceInvalid = 66,
    GameRunning = 67,
    CategoryNotOffered = 68,
    // Limits of the challenges a player may send.
    TooManyOpenChallenges = 80,
    TooManyChallenges = 81,
    LearnGameGone = 70,
    LearnRoundUnknown = 71,
    LearnAnswerInvalid = 72,
    LearnAnswersDiffer = 73,
};

// An error answer: HTTP status, code and the message shown to the player. Thrown inside request
// handling and turned into a JSON answer at one place.
class ApiError : public std::runtime_error {
public:
    ApiError(int httpStatus, ErrorCode code, std::string message);

    int httpStatus() const { return httpStatus_; }
    ErrorCode code() const { return code_; }
    const std::string& message() const { return message_; }
    // Seconds after which trying again may succeed (limits, overload), sent as `retry_after`
    // and as the Retry-After header.
    std::optional<std::int64_t> retryAfterSeconds() const { return retryAfter_; }

    // The answer body: {"status":<http status>,"code":<code>,"message":"..."}, with
    // "retry_after":<seconds> when there is one.
    std::string toJson() const;

private:
    friend ApiError retryLater(int, ErrorCode, const std::string&, std::int64_t);

    int httpStatus_;
    ErrorCode code_;
    std::string message_;
    std::optional<std::int64_t> retryAfter_;
};

// An error that ends after a while: `message` holds "{wait}", which becomes "in 2 Minuten",
// "in 30 Sekunden" and so on, rounded up, so the player knows when to try again.
ApiError retryLater(int httpStatus, ErrorCode code, const std::string& message,
                    std::int64_t waitMs);

namespace errors {
ApiError invalidToken();
ApiError internal();
ApiError unknownEndpoint();
ApiError methodNotAllowed();
ApiError tooLarge();
ApiError malformed();
ApiError missingField(const std::string& name);
ApiError badSignature();
ApiError staleTimestamp();
ApiError replayed();
ApiError unknownApp();
// The service has more work waiting than it can do within the app's time-out.
ApiError busy(std::int64_t waitMs);
// The service is stopping and takes no new work.
ApiError stopping();
// The client closed the connection before its request changed anything; nobody reads this.
ApiError abandoned();
}  // namespace errors

}  // namespace zanfolino::server
