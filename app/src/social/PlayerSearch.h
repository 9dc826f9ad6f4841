#pragma once

#include <QObject>
#include <QVariantList>

namespace zanfolino {

// The player search's results: the players the last answer found, and every answer announced,
// also one that finds nobody again, so that the search screen can tell "nobody found" from
// "not searched yet".
class PlayerSearch : public QObject {
    Q_OBJECT

public:
    static PlayerSearch& instance();

    // The player records of a search answer (none when it was no list).
    void applyResults(const QVariantList& players);
    QVariantList results() const { return _results; }
    // A new search screen starts without the last one's results.
    void clear();

signals:
    void resultsArrived();
    void resultsChanged();

private:
    void setResults(const QVariantList& players);

    QVariantList _results;
};

}  // namespace zanfolino
