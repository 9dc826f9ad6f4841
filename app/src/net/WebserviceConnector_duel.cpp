// Duel endpoints. What follows each answer is the duel game's own (duel/DuelAnswers.cpp).
#include "net/WebserviceConnector.h"
#include "platform/Clock.h"
#include "platform/Platform.h"

namespace zanfolino {

namespace {
constexpr qint64 kActiveGamesGuardMs = 1500;
}  // namespace

void WebserviceConnector::startGame(const QString& opponentId) {
    send(ENDPOINT_STARTGAME, {{QStringLiteral("opponent_id"), opponentId}});
}

void WebserviceConnector::respondChallenge(const QString& gameId, bool accept) {
    send(ENDPOINT_RESPONDCHALLENGE,
         {{QStringLiteral("game_id"), gameId}, {QStringLiteral("accept"), accept}});
}

void WebserviceConnector::cancelRandomSearch() {
    send(ENDPOINT_CANCELRANDOM);
}

void WebserviceConnector::loadActiveGames() {
    const qint64 now = Platform::current().clock->sinceStartMs();
    if (now - _lastActiveGameLoad < kActiveGamesGuardMs) {
        return;
    }
    emit activeGamesLoading();  // the duel lists empty at once
    if (isSignedIn()) {
        // Only a load that asks counts for the guard: the one at the first online report,
        // before the stored login is read, must not hold back the one at the sign-in.
        _lastActiveGameLoad = now;
        send(ENDPOINT_ACTIVE);
    }
}

void WebserviceConnector::refresh() {
    if (isSignedIn()) {
        loadActiveGames();
    }
}

void WebserviceConnector::getGameStatus(const QString& gameId) {
    send(ENDPOINT_GAMESTATUS, {{QStringLiteral("game_id"), gameId}});
}

void WebserviceConnector::dismissGame(const QString& gameId) {
    send(ENDPOINT_DISMISSGAME, {{QStringLiteral("game_id"), gameId}});
}

void WebserviceConnector::surrenderGame(const QString& gameId) {
    send(ENDPOINT_SURRENDER, {{QStringLiteral("game_id"), gameId}});
}

void WebserviceConnector::getRandomCategories() {
    send(ENDPOINT_CATEGORIES);
}

void WebserviceConnector::startRound(const QString& gameId, const QString& categoryId) {
    QVariantMap fields{{QStringLiteral("game_id"), gameId}};
    if (!categoryId.isEmpty()) {
        fields.insert(QStringLiteral("categorie_id"), categoryId);
    }
    send(ENDPOINT_STARTROUND, fields);
}

void WebserviceConnector::getRoundStatus(const QString& gameId, quint32 roundId) {
    send(ENDPOINT_ROUNDSTATUS,
         {{QStringLiteral("game_id"), gameId}, {QStringLiteral("round_id"), roundId}});
}

void WebserviceConnector::sendAnswers(const QString& gameId, quint32 roundId,
                                      const QList<qint32>& answers) {
    QVariantMap fields{{QStringLiteral("game_id"), gameId}, {QStringLiteral("round_id"), roundId}};
    for (qsizetype i = 0; i < answers.size(); ++i) {
        fields.insert(QStringLiteral("question%1_answer").arg(i + 1), answers.at(i));
    }
    _queue.clearDuplicateAnswers(gameId, roundId);
    send(ENDPOINT_ANSWERROUND, fields);
    if (!_isOnline) {
        emit roundAnswersWaiting();
    }
}

}  // namespace zanfolino
