#include "duel/DuelAnswers.h"

#include "duel/CategoryManager.h"
#include "duel/ChallengeManager.h"
#include "duel/DuelManager.h"
#include "duel/DuelRoad.h"
#include "duel/RandomSearch.h"
#include "duel/SentChallenges.h"
#include "net/WebserviceConnector.h"

namespace zanfolino {

void registerDuelAnswers(WebserviceConnector& connector, QObject& owner) {
    // The duel data read their own entries (AnswerReader); the handlers hand the answer over.
    connector.registerHandler(ENDPOINT_ACTIVE, [](const AnswerReader& answer) {
        DuelRoad::instance().activeGames(answer.jsonObject());
    });
    connector.registerHandler(ENDPOINT_GAMESTATUS, [](const AnswerReader& answer) {
        DuelRoad::instance().gameStatus(answer.jsonObject());
    });
    connector.registerHandler(ENDPOINT_STARTGAME, [&connector](const AnswerReader& answer) {
        DuelRoad::instance().gameStarted(answer.jsonObject());
        SentChallenges::instance().confirmed(
            connector.sentFields().value(QStringLiteral("opponent_id")).toString());
    });
    connector.registerHandler(ENDPOINT_RESPONDCHALLENGE, [](const AnswerReader&) {
        ChallengeManager::instance().applyChallengeResponse();
    });
    connector.registerHandler(ENDPOINT_CANCELRANDOM,
                              [](const AnswerReader&) { RandomSearch::instance().cancelled(); });
    connector.registerHandler(ENDPOINT_SURRENDER, [](const AnswerReader& answer) {
        DuelRoad::instance().gameSurrendered(answer.jsonObject());
    });
    connector.registerHandler(ENDPOINT_DISMISSGAME, [](const AnswerReader& answer) {
        DuelRoad::instance().gameDismissed(answer.jsonObject());
    });
    connector.registerHandler(ENDPOINT_CATEGORIES, [](const AnswerReader& answer) {
        CategoryManager::instance().applyRandomCategories(answer.jsonList());
    });
    const auto round = [](const AnswerReader& answer) {
        DuelRoad::instance().round(answer.jsonObject());
    };
    connector.registerHandler(ENDPOINT_STARTROUND, round);
    connector.registerHandler(ENDPOINT_ROUNDSTATUS, round);
    connector.registerHandler(ENDPOINT_ANSWERROUND, [](const AnswerReader& answer) {
        DuelRoad::instance().roundAnswers(answer.jsonObject());
    });

    QObject::connect(&connector, &WebserviceConnector::activeGamesLoading, &owner,
                     [] { DuelManager::instance().flush(); });
    QObject::connect(&connector, &WebserviceConnector::roundAnswersWaiting, &owner,
                     [] { DuelRoad::instance().answersWaiting(); });
}

}  // namespace zanfolino
