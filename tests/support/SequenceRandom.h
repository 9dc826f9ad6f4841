#pragma once

#include "platform/Random.h"

#include <QList>

namespace zanfolino::test {

// Plays a fixed sequence of numbers in [0, 1), then repeats it; bounded() scales them.
class SequenceRandom final : public Random {
public:
    explicit SequenceRandom(QList<double> values = {0.0}) : _values(std::move(values)) {}
    double next() override {
        const double value = _values.isEmpty() ? 0.0 : _values[_position % _values.size()];
        ++_position;
        return value;
    }
    int bounded(int bound) override {
        return bound <= 0 ? 0 : std::min(bound - 1, static_cast<int>(next() * bound));
    }
    void setValues(QList<double> values) {
        _values = std::move(values);
        _position = 0;
    }

private:
    QList<double> _values;
    qsizetype _position = 0;
};

}  // namespace zanfolino::test
