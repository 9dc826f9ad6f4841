#pragma once

#include "duel/Duel.h"

#include <QPointer>

namespace zanfolino {

// A screen's (or a request's) hold on the duel it was opened with: while any hold lasts, the
// duel lists do not let the duel go, nor the duel the rounds it played. Empty once the duel
// is gone all the same (the app's end).
class DuelHold {
public:
    DuelHold() = default;
    explicit DuelHold(Duel* duel) { reset(duel); }
    ~DuelHold() { reset(); }
    DuelHold(const DuelHold&) = delete;
    DuelHold& operator=(const DuelHold&) = delete;

    // Holds `duel` instead (none: nothing).
    void reset(Duel* duel = nullptr);
    Duel* get() const { return _duel; }
    Duel* operator->() const { return _duel; }
    explicit operator bool() const { return _duel != nullptr; }

private:
    QPointer<Duel> _duel;
};

}  // namespace zanfolino
