#pragma once

#include "duel/AnswerEntry.h"

#include <QtQml/qqml.h>
#include <QObject>
#include <QString>
#include <QUrl>

namespace zanfolino {

// One answer of the question on screen: its label, whether it was the player's right or wrong
// answer, and whether the opponent chose it (then it shows the opponent's avatar).
class AnswerButton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AnswerButtonModel)
    QML_UNCREATABLE("owned by its screen")
    Q_PROPERTY(zanfolino::AnswerEntry data READ data WRITE setData NOTIFY dataChanged)
    Q_PROPERTY(QString text READ text NOTIFY dataChanged)
    Q_PROPERTY(bool byOpponent READ byOpponent NOTIFY byOpponentChanged)
    // The opponent's avatar while byOpponent is set, else empty.
    Q_PROPERTY(QUrl opponent READ opponent NOTIFY byOpponentChanged)
    // "normal", "correct" or "wrong": the artwork of a right or a wrong answer, label white.
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)

public:
    static inline const QString NORMAL = QStringLiteral("normal");
    static inline const QString CORRECT = QStringLiteral("correct");
    static inline const QString WRONG = QStringLiteral("wrong");

    explicit AnswerButton(const AnswerEntry& data = {}, QObject* parent = nullptr);

    AnswerEntry data() const { return _data; }
    void setData(const AnswerEntry& data);
    QString text() const { return _data.text; }
    bool byOpponent() const { return _byOpponent; }
    QUrl opponent() const { return _opponent; }
    // The opponent chose this answer; `avatar` is his picture.
    void setByOpponent(const QUrl& avatar);
    QString state() const { return _state; }
    void setState(const QString& state);

signals:
    void dataChanged();
    void byOpponentChanged();
    void stateChanged();

private:
    AnswerEntry _data;
    bool _byOpponent = false;
    QUrl _opponent;
    QString _state = NORMAL;
};

}  // namespace zanfolino
