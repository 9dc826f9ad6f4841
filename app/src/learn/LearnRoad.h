#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantList>

namespace zanfolino {

// A learn status as the app reads it: the running learn game ("" when none) and the
// statistics per category.
struct LearnStatus {
    QString activeGame;
    QVariantList categories;
};

// The learn mode's road through the answers of the learn endpoints: the status and the
// statistics into LearnManager, a learn round onto the question screen (learn mode, nothing
// journaled), back to the learn screen after its answers, and the results at the end.
class LearnRoad {
public:
    static constexpr int QUESTIONS_PER_ROUND = 3;

    static LearnRoad& instance();

    void status(const LearnStatus& status);
    // An answer that cannot be read as a status: no learn game is taken to run.
    void unreadableStatus();
    // A learn round (answer of the start or the continue).
    void round(const QJsonObject& answer);
    // The service took the round's answers.
    void roundAnswered();
    // The round's answers wait in the queue while the device is offline.
    void answersWaiting();
    // The learn game ended with these statistics.
    void ended(const QVariantList& categories);

private:
    // Back from the question screen of a learn round to the learn screen, when it is on top.
    static void leaveQuestions();
};

}  // namespace zanfolino
