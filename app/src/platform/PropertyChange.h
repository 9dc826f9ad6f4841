#pragma once

#include <utility>

namespace zanfolino {

// Stores `value` into `field` and announces the change, only when the value really changes
// (bindable properties announce real changes only). Returns whether it changed.
template <typename T, typename U, typename Announce>
bool assignChanged(T& field, U&& value, Announce&& announce) {
    if (field == value) {
        return false;
    }
    field = std::forward<U>(value);
    std::forward<Announce>(announce)();
    return true;
}

}  // namespace zanfolino
