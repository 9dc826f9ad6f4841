#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace zanfolino {

// The learn mode's requests and the handlers of their answers; it also plugs the learn rounds
// into the question screen. The learn game is named by the id the last learn status gave.
class LearnRequests : public QObject {
    Q_OBJECT

public:
    static LearnRequests& instance();
    LearnRequests();

    void getLearnStatus();
    void startLearnMode();
    void continueLearnMode(const QString& learnGameId);
    // The learn round's answers in question order. Never journaled: nobody waits for a
    // learn round, and it is handed out again while unanswered.
    void sendLearnAnswers(quint32 learnRoundId, const QList<qint32>& answers);
    void endLearnMode(const QString& learnGameId);
};

}  // namespace zanfolino
