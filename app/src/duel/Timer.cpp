#include "duel/Timer.h"

#include "platform/Clock.h"
#include "platform/Platform.h"

#include <algorithm>

namespace zanfolino {

namespace {
qint64 now() {
    return Platform::current().clock->sinceStartMs();
}
Scheduler& scheduler() {
    return *Platform::current().scheduler;
}
QRgb rgb(qreal red, qreal green, qreal blue) {
    // Each part is cut to a whole number.
    const auto part = [](qreal value) {
        return static_cast<QRgb>(std::clamp(static_cast<int>(value), 0, 255));
    };
    return part(red) << 16 | part(green) << 8 | part(blue);
}
}  // namespace

Timer::Timer(QObject* parent) : QObject(parent) {}

Timer::~Timer() {
    stopTimer();
}

void Timer::startTimer(quint32 seconds) {
    stopTimer();
    _durationMs = qint64{seconds} * 1000;
    _startMs = now();
    show(100, START_COLOR);
    _step = scheduler().schedule(std::min(STEP_MS, _durationMs), [this] { step(); });
    emit runningChanged();
}

void Timer::stopTimer() {
    if (_step == Scheduler::NoTimer) {
        return;
    }
    scheduler().cancel(_step);
    _step = Scheduler::NoTimer;
    emit runningChanged();
}

void Timer::step() {
    _step = Scheduler::NoTimer;
    const qint64 left = std::max<qint64>(0, _durationMs - (now() - _startMs));
    const qreal progress =
        _durationMs > 0 ? 100.0 * static_cast<qreal>(left) / static_cast<qreal>(_durationMs) : 0;
    show(progress, color(progress));
    if (left > 0) {
        _step = scheduler().schedule(std::min(STEP_MS, left), [this] { step(); });
        return;
    }
    emit runningChanged();
    emit failedToAnswerQuestion();
}

void Timer::show(qreal progress, QRgb color) {
    if (_progress != progress) {
        _progress = progress;
        emit progressChanged();
    }
    const QColor fill = QColor::fromRgb(color);
    if (_color != fill) {
        _color = fill;
        emit progressFillColorChanged();
    }
}

QRgb Timer::color(qreal percent) {
    if (percent > 40) {
        return GREEN;
    }
    if (percent > 25) {
        // Green turning orange: red from 105 at 40 % to 255 at 25 %.
        return rgb(255 - 150 * (percent - 25) / 15, 0xA1, 0x2B);
    }
    // Orange turning dark red: from (255, 161, 43) at 25 % to (153, 0, 0) at 0 %.
    const qreal share = std::max<qreal>(0, percent) / 25;
    return rgb(153 + 102 * share, 161 * share, 43 * share);
}

}  // namespace zanfolino
