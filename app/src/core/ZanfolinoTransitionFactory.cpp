#include "core/ZanfolinoTransitionFactory.h"

namespace zanfolino {

std::optional<Transition> ZanfolinoTransitionFactory::getTransition(const QString& name) {
    if (name == NONE) {
        return Transition{QStringLiteral("slide"), 0};
    }
    return std::nullopt;
}

int ZanfolinoTransitionFactory::durationFor(const QString& name) {
    const auto transition = getTransition(name);
    return transition ? transition->durationMs : DEFAULT_DURATION_MS;
}

}  // namespace zanfolino
