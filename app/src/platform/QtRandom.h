#pragma once

#include "platform/Random.h"

namespace zanfolino {

class QtRandom final : public Random {
public:
    double next() override;
    int bounded(int bound) override;
};

}  // namespace zanfolino
