#pragma once

#include "platform/Scheduler.h"

#include <QtQml/qqml.h>
#include <QColor>
#include <QObject>
#include <QString>

namespace zanfolino {

// The clock bar of the question screen: the time left for a question as a bar that shrinks
// from full width to nothing, green while there is time and turning orange and then dark red
// towards the end. It steps on the platform scheduler, so tests run it on virtual time; each
// step reads the clock, so a late step does not slow the bar down.
class Timer : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TimerModel)
    QML_UNCREATABLE("owned by its screen")
    // The time left, in percent of the whole (100 when started, 0 at the end).
    Q_PROPERTY(qreal progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QColor progressFillColor READ progressFillColor NOTIFY progressFillColorChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    static inline const QString ANSWER_FAILED = QStringLiteral("failedToAnswerQuestion");
    static constexpr QRgb START_COLOR = 0x67A21E;
    static constexpr QRgb GREEN = 0x69A12B;
    // The pause between two steps: about one frame of the display.
    static constexpr qint64 STEP_MS = 16;

    explicit Timer(QObject* parent = nullptr);
    ~Timer() override;

    qreal progress() const { return _progress; }
    QColor progressFillColor() const { return _color; }
    bool running() const { return _step != Scheduler::NoTimer; }

    // A full clock of `seconds`, replacing one that runs: colour 0x67A21E, width 100 %.
    void startTimer(quint32 seconds);
    // Stops where it is and sends nothing.
    void stopTimer();

    // The bar's colour for the time left in percent, as 0xRRGGBB.
    static QRgb color(qreal percent);

signals:
    // The time has run out.
    void failedToAnswerQuestion();
    void progressChanged();
    void progressFillColorChanged();
    void runningChanged();

private:
    void step();
    void show(qreal progress, QRgb color);

    qreal _progress = 100;
    QColor _color = QColor::fromRgb(START_COLOR);
    qint64 _startMs = 0;
    qint64 _durationMs = 0;
    Scheduler::TimerId _step = Scheduler::NoTimer;
};

}  // namespace zanfolino
