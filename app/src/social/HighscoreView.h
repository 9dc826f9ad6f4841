#pragma once

#include <QtQml/qqml.h>
#include "core/View.h"
#include "platform/ListModel.h"

namespace zanfolino {

class HighscoreManager;

// The highscore: the player's own place and the number of all players, then the best players
// of the last answer, one row each (rank, name, score, avatar). Rows take no taps. The
// navigation bar's info button explains how points are earned.
class HighscoreView : public zanfolino::View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
    Q_PROPERTY(zanfolino::ListModelBase* toplist READ toplist CONSTANT)
    Q_PROPERTY(QString placeText READ placeText NOTIFY placeTextChanged)
    // What an empty list says instead of rows; empty while there are rows.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)

public:
    static inline const QString EMPTY_LIST = QStringLiteral(
        "Noch hat niemand Punkte gesammelt. Spiel ein Duell und hol dir den "
        "ersten Platz!");

    HighscoreView();

    void shown() override;

    ListModelBase* toplist();
    QString placeText() const { return _placeText; }
    QString emptyText() const { return _emptyText; }

signals:
    void placeTextChanged();
    void emptyTextChanged();

private:
    static QString placeOf(const HighscoreManager& manager);
    static QString emptyOf(const HighscoreManager& manager);

    QString _placeText;
    QString _emptyText;
};

}  // namespace zanfolino
