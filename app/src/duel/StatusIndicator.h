#pragma once

#include <QtQml/qqml.h>
#include <QObject>
#include <QString>

namespace zanfolino {

// One player's state in one round of the game summary: nothing, the player's own turn,
// waiting for the opponent, or the points.
class StatusIndicator : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(StatusIndicatorModel)
    QML_UNCREATABLE("owned by its screen")
    // The points to show; -1: not played.
    Q_PROPERTY(qint32 points READ points WRITE setPoints NOTIFY pointsChanged)
    // It is this side's turn in the round.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // The indicator stands for the signed-in player.
    Q_PROPERTY(bool own READ own WRITE setOwn NOTIFY ownChanged)
    // "empty", "play", "wait" or "points".
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    // The text of the "points" state: the points, or "?" while they are hidden.
    Q_PROPERTY(QString pdisplay READ pdisplay NOTIFY pdisplayChanged)
    // The points are hidden: pdisplay is "?".
    Q_PROPERTY(bool pointsHidden READ pointsHidden NOTIFY pdisplayChanged)

public:
    static inline const QString EMPTY = QStringLiteral("empty");
    static inline const QString PLAY = QStringLiteral("play");
    static inline const QString WAIT = QStringLiteral("wait");
    static inline const QString POINTS = QStringLiteral("points");
    static inline const QString HIDDEN_POINTS = QStringLiteral("?");

    explicit StatusIndicator(QObject* parent = nullptr);

    qint32 points() const { return _points; }
    void setPoints(qint32 points);
    bool active() const { return _active; }
    // Decides the state, also when the value is the one it had.
    void setActive(bool active);
    bool own() const { return _own; }
    void setOwn(bool own);
    QString state() const { return _state; }
    QString pdisplay() const { return _pdisplay; }
    bool pointsHidden() const { return _pdisplay == HIDDEN_POINTS; }

    // Shows "?" in place of the points.
    void hidePoints();

signals:
    void pointsChanged();
    void activeChanged();
    void ownChanged();
    void stateChanged();
    void pdisplayChanged();

private:
    void setState(const QString& state);
    void setPdisplay(const QString& text);

    qint32 _points = 0;
    bool _active = false;
    bool _own = false;
    QString _state = EMPTY;
    QString _pdisplay = QStringLiteral("0");
};

}  // namespace zanfolino
