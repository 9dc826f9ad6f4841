#pragma once

namespace zanfolino::protocol {

// The code of a push (`customerProperty`), which says what happened.
enum class PushCode : int {
    // Its text is also shown as an alert.
    ChallengeReceived = 23,
    ChallengeAccepted = 24,
    ChallengeDeclined = 25,
    YourTurn = 26,
    DuelFinished = 27,
    OpponentFound = 28,
};

constexpr int codeOf(PushCode code) {
    return static_cast<int>(code);
}

}  // namespace zanfolino::protocol
