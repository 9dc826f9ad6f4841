#pragma once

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
    GameGone = 59,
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

    // The answer body: {"status":<http status>,"code":<code>,"message":"..."}.
    std::string toJson() const;

private:
    int httpStatus_;
    ErrorCode code_;
    std::string message_;
};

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
}  // namespace errors

}  // namespace zanfolino::server
