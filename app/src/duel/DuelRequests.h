#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace zanfolino {

// The duel feature's requests and the handlers of their answers. The duel data read their own
// entries; the handlers hand the answer over. The duel lists empty whenever they are asked for.
class DuelRequests : public QObject {
    Q_OBJECT

public:
    static DuelRequests& instance();
    // reloadGuardMs: no load of the lists within that time of the previous one; the app's
    // settings give it (AppSettings::listsReloadGuardMs).
    explicit DuelRequests(qint64 reloadGuardMs);
    // With the app's settings.
    DuelRequests();

    // An empty opponent id asks for a random opponent.
    void startGame(const QString& opponentId = {});
    void respondChallenge(const QString& gameId, bool accept);
    // Drops the player's waiting search for a random opponent.
    void cancelRandomSearch();
    // Nothing within the reload guard of the previous load; empties the lists and asks for
    // them while signed in.
    void loadActiveGames();
    // The lists again, while signed in.
    void refresh();
    void getGameStatus(const QString& gameId);
    void dismissGame(const QString& gameId);
    void surrenderGame(const QString& gameId);
    void getRandomCategories();
    // Starts the active round of that duel; an empty category lets the service choose.
    void startRound(const QString& gameId, const QString& categoryId = {});
    void getRoundStatus(const QString& gameId, quint32 roundId);
    // The round's answers in question order; drops the answers of that game for this round
    // and earlier ones that still wait to be sent.
    void sendAnswers(const QString& gameId, quint32 roundId, const QList<qint32>& answers);

    // While set, coming back online does not reload the duel lists: a push channel that went
    // down reloads them once it is open again (what was pushed meanwhile never arrived), so
    // that one return of the service reloads them once.
    void setOnlineReloadDeferred(bool deferred) { _onlineReloadDeferred = deferred; }

signals:
    // loadActiveGames passed its guard and is about to ask for the duel lists.
    void activeGamesLoading();

private:
    qint64 _reloadGuardMs;
    qint64 _lastActiveGameLoad = 0;
    bool _onlineReloadDeferred = false;
};

}  // namespace zanfolino
