#pragma once

#include <cstdint>
#include <string>

#include "protocol/push.h"

namespace zanfolino::server {

class PushHub;

// The player whose action a push reports.
struct PushActor {
    std::int64_t id = 0;  // 0: nobody (the service itself, e.g. a duel that timed out)
    std::string name;
};

enum class DuelOutcome { Won, Lost, Draw };

// What the duel services tell a player's devices, after the transaction that made it true. Each
// call names the player who gets the push and the player who caused it; a player never gets a
// push about his own action.
class PushNotifier {
public:
    // The code of each push (`customerProperty`, protocol/push.h). The app shows an alert for
    // a challenge received.
    static constexpr int kChallengeReceived =
        protocol::codeOf(protocol::PushCode::ChallengeReceived);
    static constexpr int kChallengeAccepted =
        protocol::codeOf(protocol::PushCode::ChallengeAccepted);
    static constexpr int kChallengeDeclined =
        protocol::codeOf(protocol::PushCode::ChallengeDeclined);
    static constexpr int kYourTurn = protocol::codeOf(protocol::PushCode::YourTurn);
    static constexpr int kDuelFinished = protocol::codeOf(protocol::PushCode::DuelFinished);
    static constexpr int kOpponentFound = protocol::codeOf(protocol::PushCode::OpponentFound);

    virtual ~PushNotifier() = default;

    virtual void challengeReceived(std::int64_t playerId, const PushActor& challenger) = 0;
    virtual void challengeAccepted(std::int64_t playerId, const PushActor& opponent) = 0;
    virtual void challengeDeclined(std::int64_t playerId, const PushActor& opponent) = 0;
    virtual void yourTurn(std::int64_t playerId, const PushActor& opponent) = 0;
    virtual void duelFinished(std::int64_t playerId, const PushActor& opponent,
                              DuelOutcome outcome) = 0;
    virtual void opponentFound(std::int64_t playerId, const PushActor& opponent) = 0;
};

// Sends each event as a push in the Android form, {"message": text, "customerProperty": code},
// through the hub.
class HubPushNotifier final : public PushNotifier {
public:
    explicit HubPushNotifier(PushHub& hub) : hub_(hub) {}

    void challengeReceived(std::int64_t playerId, const PushActor& challenger) override;
    void challengeAccepted(std::int64_t playerId, const PushActor& opponent) override;
    void challengeDeclined(std::int64_t playerId, const PushActor& opponent) override;
    void yourTurn(std::int64_t playerId, const PushActor& opponent) override;
    void duelFinished(std::int64_t playerId, const PushActor& opponent,
                      DuelOutcome outcome) override;
    void opponentFound(std::int64_t playerId, const PushActor& opponent) override;

private:
    void send(std::int64_t playerId, const PushActor& actor, const std::string& message, int code);

    PushHub& hub_;
};

}  // namespace zanfolino::server
