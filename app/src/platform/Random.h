#pragma once

#include <QList>
#include <utility>

namespace zanfolino {

class Random {
public:
    virtual ~Random() = default;
    // A number in [0, 1).
    virtual double next() = 0;
    // An integer in [0, bound); 0 when bound <= 0.
    virtual int bounded(int bound) = 0;

    // Fisher-Yates shuffle in place.
    template <typename T>
    void shuffle(QList<T>& list) {
        for (qsizetype i = list.size() - 1; i > 0; --i) {
            const auto j = bounded(static_cast<int>(i + 1));
            if (j != i) {
                list.swapItemsAt(i, j);
            }
        }
    }
};

}  // namespace zanfolino
