#pragma once

namespace zanfolino::server {

// The duels, their rounds and answers, and the queue of players waiting for a random opponent.
// Its operations come with the duels; the slot in the transaction (Tx::duels) is already here.
class DuelStore {
public:
    virtual ~DuelStore() = default;
};

}  // namespace zanfolino::server
