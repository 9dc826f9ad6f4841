#include "push/push_notifier.h"

#include <nlohmann/json.hpp>

#include "protocol/fields.h"
#include "push/push_hub.h"

namespace zanfolino::server {

void HubPushNotifier::send(std::int64_t playerId, const PushActor& actor,
                           const std::string& message, int code) {
    if (playerId <= 0 || playerId == actor.id) {
        return;
    }
    hub_.push(playerId,
              {{protocol::field::kPushMessage, message}, {protocol::field::kPushCode, code}});
}

void HubPushNotifier::challengeReceived(std::int64_t playerId, const PushActor& challenger) {
    send(playerId, challenger, challenger.name + " hat dich herausgefordert!", kChallengeReceived);
}

void HubPushNotifier::challengeAccepted(std::int64_t playerId, const PushActor& opponent) {
    send(playerId, opponent, opponent.name + " hat deine Herausforderung angenommen.",
         kChallengeAccepted);
}

void HubPushNotifier::challengeDeclined(std::int64_t playerId, const PushActor& opponent) {
    send(playerId, opponent, opponent.name + " hat deine Herausforderung abgelehnt.",
         kChallengeDeclined);
}

void HubPushNotifier::yourTurn(std::int64_t playerId, const PushActor& opponent) {
    send(playerId, opponent, "Du bist dran im Duell gegen " + opponent.name + ".", kYourTurn);
}

void HubPushNotifier::duelFinished(std::int64_t playerId, const PushActor& opponent,
                                   DuelOutcome outcome) {
    std::string message;
    switch (outcome) {
        case DuelOutcome::Won:
            message = "Du hast das Duell gegen " + opponent.name + " gewonnen!";
            break;
        case DuelOutcome::Lost:
            message = "Du hast das Duell gegen " + opponent.name + " verloren.";
            break;
        case DuelOutcome::Draw:
            message = "Das Duell gegen " + opponent.name + " endet unentschieden.";
            break;
    }
    send(playerId, opponent, message, kDuelFinished);
}

void HubPushNotifier::opponentFound(std::int64_t playerId, const PushActor& opponent) {
    send(playerId, opponent, "Gegner gefunden: " + opponent.name + " spielt gegen dich.",
         kOpponentFound);
}

}  // namespace zanfolino::server
