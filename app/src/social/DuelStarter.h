#pragma once

#include <QString>
#include <functional>

namespace zanfolino {

// How the social screens start a duel: against a player they show, or against a random
// opponent. The duels sit beside this layer, not below it, so the app hands their way of
// starting one in at its start (AppStartup); until then a start does nothing.
class DuelStarter {
public:
    using Challenge = std::function<void(const QString& playerId, const QString& name)>;
    using Random = std::function<void()>;

    static DuelStarter& instance();

    void provide(Challenge challenge, Random random);

    // Asks the service for a duel against that player, to be confirmed with his name.
    void challenge(const QString& playerId, const QString& name) const;
    // Asks the service for a duel against a random opponent.
    void random() const;

private:
    Challenge _challenge;
    Random _random;
};

}  // namespace zanfolino
