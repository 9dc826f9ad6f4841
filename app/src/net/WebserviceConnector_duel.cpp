// Duel endpoints. What follows each answer is the duel game's own (DuelRoad and the
// managers); the handlers only hand the answer over.
#include "account/User.h"
#include "duel/CategoryManager.h"
#include "duel/ChallengeManager.h"
#include "duel/DuelManager.h"
#include "duel/DuelRoad.h"
#include "net/WebserviceConnector.h"
#include "platform/Clock.h"
#include "platform/Platform.h"

#include <QJsonArray>

namespace zanfolino {

namespace {
constexpr qint64 kActiveGamesGuardMs = 1500;

QJsonArray requiredArray(const QJsonValue& answer) {
    if (!answer.isArray()) {
        throw AnswerFieldMissing(QStringLiteral("(list)"));
    }
    return answer.toArray();
}
}  // namespace

void WebserviceConnector::startGame(const QString& opponentId) {
    send(ENDPOINT_STARTGAME, {{QStringLiteral("opponent_id"), opponentId}});
}

void WebserviceConnector::respondChallenge(const QString& gameId, bool accept) {
    send(ENDPOINT_RESPONDCHALLENGE,
         {{QStringLiteral("game_id"), gameId}, {QStringLiteral("accept"), accept}});
}

void WebserviceConnector::loadActiveGames() {
    const qint64 now = Platform::current().clock->sinceStartMs();
    if (now - _lastActiveGameLoad < kActiveGamesGuardMs) {
        return;
    }
    _lastActiveGameLoad = now;
    DuelManager::instance().flush();
    if (User::instance().loginStatus() == User::LOGGEDIN) {
        send(ENDPOINT_ACTIVE);
    }
}

void WebserviceConnector::refresh() {
    if (User::instance().loginStatus() == User::LOGGEDIN) {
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

void WebserviceConnector::startRound(const QString& categoryId) {
    QVariantMap fields{{QStringLiteral("game_id"), DuelManager::instance().activeGameId()}};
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
        DuelRoad::instance().answersWaiting();
    }
}

void WebserviceConnector::installDuelHandlers() {
    registerHandler(ENDPOINT_ACTIVE, [](const QJsonValue& answer) {
        DuelRoad::instance().activeGames(requiredObject(answer));
    });
    registerHandler(ENDPOINT_GAMESTATUS, [](const QJsonValue& answer) {
        DuelRoad::instance().gameStatus(requiredObject(answer));
    });
    registerHandler(ENDPOINT_STARTGAME, [](const QJsonValue& answer) {
        DuelRoad::instance().gameStarted(requiredObject(answer));
    });
    registerHandler(ENDPOINT_RESPONDCHALLENGE, [](const QJsonValue&) {
        ChallengeManager::instance().applyChallengeResponse();
    });
    registerHandler(ENDPOINT_SURRENDER, [](const QJsonValue& answer) {
        DuelRoad::instance().gameSurrendered(requiredObject(answer));
    });
    registerHandler(ENDPOINT_DISMISSGAME, [](const QJsonValue& answer) {
        DuelRoad::instance().gameDismissed(requiredObject(answer));
    });
    registerHandler(ENDPOINT_CATEGORIES, [](const QJsonValue& answer) {
        CategoryManager::instance().applyRandomCategories(requiredArray(answer));
    });
    const auto round = [](const QJsonValue& answer) {
        DuelRoad::instance().round(requiredObject(answer));
    };
    registerHandler(ENDPOINT_STARTROUND, round);
    registerHandler(ENDPOINT_ROUNDSTATUS, round);
    registerHandler(ENDPOINT_ANSWERROUND, [](const QJsonValue& answer) {
        DuelRoad::instance().roundAnswers(requiredObject(answer));
    });
}

}  // namespace zanfolino
