#pragma once

#include <QtGlobal>

namespace zanfolino {

// Wall-clock time and time since the app started, both in milliseconds.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since 1970-01-01 00:00 UTC.
    virtual qint64 nowMs() const = 0;
    // Milliseconds since the app started; never goes backwards.
    virtual qint64 sinceStartMs() const = 0;
};

}  // namespace zanfolino
