#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace zanfolino {

// One player record of the service (a friend, a search result) as a row of the lists the
// screens show: QML sees the name as shown (a computer player's with its mark) and the avatar
// id, the code the record as the service sent it.
struct PlayerRow {
    QVariantMap record;

    // The roles QML reads: "shownName", "avatar".
    static QList<QByteArray> roles();
    QVariant role(int index) const;

    QString shownName() const;
    // The avatar id as text, the name of the picture in the avatar cache; empty if none.
    QString avatar() const;
    // The service marks a computer player with "bot" 1 (also as text or as true).
    bool isBot() const;

    friend bool operator==(const PlayerRow& a, const PlayerRow& b) { return a.record == b.record; }
};

}  // namespace zanfolino
