#include "duel/DuelHold.h"

namespace zanfolino {

void DuelHold::reset(Duel* duel) {
    if (_duel == duel) {
        return;
    }
    // The new hold first: when both are the same game's duel, it never looks unheld between.
    if (duel != nullptr) {
        duel->hold();
    }
    Duel* old = _duel;
    _duel = duel;
    if (old != nullptr) {
        old->unhold();
    }
}

}  // namespace zanfolino
