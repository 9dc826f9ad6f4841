#pragma once

namespace zanfolino::protocol {

// The numeric `code` of an error answer, {"status":<http status>,"code":<code>,"message":...}.
// The app acts on SessionEnded, InvalidToken (both sign out), Replayed (for a request it sent
// again after its connection broke), FacebookUnknown (the registration question) and GameGone
// (back to the start screen); every other code just shows the German message. The table is
// documented in server/README.md.
enum class ErrorCode : int {
    // Older services ended a session with 0; this one sends InvalidToken.
    SessionEnded = 0,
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
    // The operator blocked the account: it cannot sign in, and its sessions ended.
    AccountBlocked = 33,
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
    // Learn mode.
    LearnGameGone = 70,
    LearnRoundUnknown = 71,
    LearnAnswerInvalid = 72,
    LearnAnswersDiffer = 73,
    // Limits of the challenges a player may send.
    TooManyOpenChallenges = 80,
    TooManyChallenges = 81,
};

constexpr int codeOf(ErrorCode code) {
    return static_cast<int>(code);
}

}  // namespace zanfolino::protocol
