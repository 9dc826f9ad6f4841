#pragma once

#include "duel/Question.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace zanfolino {

class Random;

// The questions of a round answer (a duel round or a learn round), each with its answers
// numbered 1 to 4 in the service's order and put into a random display order, the correct
// answer set after the answers, the opponent's answer when the service gives one.
class RoundQuestions {
public:
    static constexpr int ANSWERS_PER_QUESTION = 4;

    // One entry of the answer's `questions`; `random` draws the display order (without it,
    // the platform's random source).
    static Question* read(const QJsonObject& entry);
    static Question* read(const QJsonObject& entry, Random& random);
    // The first `count` object entries of the list; the caller owns the questions.
    static QList<Question*> readAll(const QJsonArray& entries, qsizetype count);
};

}  // namespace zanfolino
