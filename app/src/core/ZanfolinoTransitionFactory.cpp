#include "core/ZanfolinoTransitionFactory.h"

namespace zanfolino {

std::optional<Transition> ZanfolinoTransitionFactory::transition(const QString& name) {
    if (name == NONE) {
        return Transition{QStringLiteral("slide"), 0};
    }
    return std::nullopt;
}

int ZanfolinoTransitionFactory::durationFor(const QString& name) {
    const auto found = transition(name);
    return found ? found->durationMs : DEFAULT_DURATION_MS;
}

}  // namespace zanfolino
