#pragma once

#include <QtQml/qqml.h>
#include "core/View.h"
#include "platform/ListModel.h"

namespace zanfolino {

// The learn screen: "welcome" (an introduction and the start button) while no learn game
// runs, "active" (continue, end, the statistics) while one does, and "results" (the result
// texts and the final statistics) once the game has ended. Asks for the learn status each
// time it is created, so after every round too.
class LearnView : public zanfolino::View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    // LearnManager.stats: LearnStat rows.
    Q_PROPERTY(zanfolino::ListModelBase* stats READ stats CONSTANT)
    // The two result texts of "results".
    Q_PROPERTY(QString resultTitle READ resultTitle NOTIFY resultChanged)
    Q_PROPERTY(QString resultText READ resultText NOTIFY resultChanged)
    // What the empty statistics say instead of rows; empty while there are rows.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)

public:
    static inline const QString WELCOME = QStringLiteral("welcome");
    static inline const QString ACTIVE = QStringLiteral("active");
    static inline const QString RESULTS = QStringLiteral("results");
    static inline const QString NO_STATS = QStringLiteral(
        "Noch keine Statistik: beantworte die Fragen einer Runde, dann siehst "
        "du hier, wie gut du in jeder Kategorie bist.");

    LearnView();

    void initialize() override;

    QString state() const;
    ListModelBase* stats();
    QString resultTitle() const;
    QString resultText() const;
    QString emptyText() const { return _emptyText; }

    // The buttons `start` (in "welcome"), `continueLearn` and `endLearn` (in "active").
    Q_INVOKABLE void start();
    Q_INVOKABLE void continueLearn();
    Q_INVOKABLE void endLearn();
    // The learn game has ended: the screen shows the results.
    void endLernMode();

signals:
    void stateChanged();
    void resultChanged();
    void emptyTextChanged();

private:
    void statsChanged();

    bool _ended = false;
    QString _emptyText;
};

}  // namespace zanfolino
