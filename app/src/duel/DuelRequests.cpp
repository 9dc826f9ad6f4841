/*
 * Sends the duel requests to the web service and hands each answer to the object that applies it.
 * The constructor registers the handlers and connects the events that reload the lists; the other
 * methods mostly gather fields and send, so their results arrive later through those handlers and
 * not as return values. Reloads run through loadActiveGames, which drops calls that follow too
 * soon and has the lists emptied before it asks for new ones.
 */
#include "duel/DuelRequests.h"

#include "account/AccountRequests.h"
#include "account/User.h"
#include "duel/CategoryManager.h"
#include "duel/ChallengeManager.h"
#include "duel/DuelManager.h"
#include "duel/DuelRoad.h"
#include "duel/RandomSearch.h"
#include "duel/SentChallenges.h"
#include "net/WebserviceConnector.h"
#include "platform/AppSettings.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

namespace {
const QString kGameId = QStringLiteral("game_id");

WebserviceConnector& connector() {
    return WebserviceConnector::instance();
}

bool isSignedIn() {
    return User::instance().loginStatus() == User::LOGGEDIN;
}
}  // namespace

DuelRequests& DuelRequests::instance() {
    return SingleInstance<DuelRequests>::get();
}

// The guard time is read from the settings once, at construction; a later change of the setting
// does not reach this object.
DuelRequests::DuelRequests() : DuelRequests(AppSettings::current().listsReloadGuardMs) {}

DuelRequests::DuelRequests(qint64 reloadGuardMs) : _reloadGuardMs(reloadGuardMs) {
    auto& net = connector();
    net.registerHandler(ENDPOINT_ACTIVE, this, [](const AnswerReader& answer) {
        DuelRoad::instance().activeGames(answer.jsonObject());
    });
    net.registerHandler(ENDPOINT_GAMESTATUS, this, [](const AnswerReader& answer) {
        DuelRoad::instance().gameStatus(answer.jsonObject());
    });
    net.registerHandler(ENDPOINT_STARTGAME, this, [](const AnswerReader& answer) {
        DuelRoad::instance().gameStarted(answer.jsonObject());
        SentChallenges::instance().confirmed(
            connector().sentFields().value(QStringLiteral("opponent_id")).toString());
    });
    // Nothing of the answer is passed on, so ChallengeManager itself has to know which challenge
    // was answered and how.
    net.registerHandler(ENDPOINT_RESPONDCHALLENGE, this, [](const AnswerReader&) {
        ChallengeManager::instance().applyChallengeResponse();
    });
    net.registerHandler(ENDPOINT_CANCELRANDOM, this,
                        [](const AnswerReader&) { RandomSearch::instance().cancelled(); });
    net.registerHandler(ENDPOINT_SURRENDER, this, [](const AnswerReader& answer) {
        DuelRoad::instance().gameSurrendered(answer.jsonObject());
    });
    net.registerHandler(ENDPOINT_DISMISSGAME, this, [](const AnswerReader& answer) {
        DuelRoad::instance().gameDismissed(answer.jsonObject());
    });
    net.registerHandler(ENDPOINT_CATEGORIES, this, [](const AnswerReader& answer) {
        CategoryManager::instance().applyRandomCategories(answer.jsonList());
    });
    // Starting a round and asking for its status share one handler, as DuelRoad::round fills the
    // round from either answer in the same way.
    const auto round = [](const AnswerReader& answer) {
        DuelRoad::instance().round(answer.jsonObject());
    };
    net.registerHandler(ENDPOINT_STARTROUND, this, round);
    net.registerHandler(ENDPOINT_ROUNDSTATUS, this, round);
    net.registerHandler(ENDPOINT_ANSWERROUND, this, [](const AnswerReader& answer) {
        DuelRoad::instance().roundAnswers(answer.jsonObject());
    });

    // Emitted on this object's own thread, the signal runs this before emit returns, so the old
    // entries are gone before the request is sent.
    connect(this, &DuelRequests::activeGamesLoading, this, [] { DuelManager::instance().flush(); });
    connect(&net, &WebserviceConnector::cameOnline, this, [this] {
        // Read at each return of the connection, so a change by setOnlineReloadDeferred counts
        // from the next cameOnline on.
        if (!_onlineReloadDeferred) {
            loadActiveGames();
        }
    });
    // A request the service had done before its answer was lost: the lists show what it did.
    connect(&net, &WebserviceConnector::repeatTaken, this, &DuelRequests::loadActiveGames);
    connect(&AccountRequests::instance(), &AccountRequests::playerDataLoading, this,
            &DuelRequests::loadActiveGames);
}

// Nothing changes locally yet: the new game shows up through the reload that DuelRoad::gameStarted
// asks for once the service has answered.
void DuelRequests::startGame(const QString& opponentId) {
    connector().send(ENDPOINT_STARTGAME, {{QStringLiteral("opponent_id"), opponentId}});
}

void DuelRequests::respondChallenge(const QString& gameId, bool accept) {
    connector().send(ENDPOINT_RESPONDCHALLENGE,
                     {{kGameId, gameId}, {QStringLiteral("accept"), accept}});
}

void DuelRequests::cancelRandomSearch() {
    connector().send(ENDPOINT_CANCELRANDOM);
}

void DuelRequests::loadActiveGames() {
    const qint64 now = Platform::current().clock->sinceStartMs();
    // A dropped call emits nothing, so the lists on screen stay as they are. With a guard of 2000
    // ms and the last load at 10000, a call at 11500 is dropped and one at 12000 goes through.
    if (now - _lastActiveGameLoad < _reloadGuardMs) {
        return;
    }
    emit activeGamesLoading();  // the duel lists empty at once
    if (isSignedIn()) {
        // Only a load that asks counts for the guard: the one at the first online report,
        // before the stored login is read, must not hold back the one at the sign-in.
        _lastActiveGameLoad = now;
        connector().send(ENDPOINT_ACTIVE);
    }
}

void DuelRequests::refresh() {
    // Checked here as well because loadActiveGames empties the lists even when nobody is signed
    // in; a refresh then leaves them alone.
    if (isSignedIn()) {
        loadActiveGames();
    }
}

// More than a query: the answer makes this game's duel the active one and can bring up its summary
// (DuelRoad::gameStatus).
void DuelRequests::getGameStatus(const QString& gameId) {
    connector().send(ENDPOINT_GAMESTATUS, {{kGameId, gameId}});
}

void DuelRequests::dismissGame(const QString& gameId) {
    connector().send(ENDPOINT_DISMISSGAME, {{kGameId, gameId}});
}

void DuelRequests::surrenderGame(const QString& gameId) {
    connector().send(ENDPOINT_SURRENDER, {{kGameId, gameId}});
}

void DuelRequests::getRandomCategories() {
    connector().send(ENDPOINT_CATEGORIES);
}

void DuelRequests::startRound(const QString& gameId, const QString& categoryId) {
    QVariantMap fields{{kGameId, gameId}};
    // Without a choice the field is left out altogether, not sent empty.
    if (!categoryId.isEmpty()) {
        fields.insert(QStringLiteral("categorie_id"), categoryId);
    }
    connector().send(ENDPOINT_STARTROUND, fields);
}

void DuelRequests::getRoundStatus(const QString& gameId, quint32 roundId) {
    connector().send(ENDPOINT_ROUNDSTATUS,
                     {{kGameId, gameId}, {QStringLiteral("round_id"), roundId}});
}

void DuelRequests::sendAnswers(const QString& gameId, quint32 roundId,
                               const QList<qint32>& answers) {
    QVariantMap fields{{kGameId, gameId}, {QStringLiteral("round_id"), roundId}};
    for (qsizetype i = 0; i < answers.size(); ++i) {
        // The field numbers start at 1 while the list starts at 0: answers 2, 0, 3 become
        // question1_answer = 2, question2_answer = 0 and question3_answer = 3. The order of the
        // list is therefore part of the message.
        fields.insert(QStringLiteral("question%1_answer").arg(i + 1), answers.at(i));
    }
    auto& net = connector();
    // Has to come before send: offline, the new answers wait in this same queue, and clearing
    // afterwards could drop them too.
    net.queue().clearDuplicateAnswers(gameId, roundId);
    net.send(ENDPOINT_ANSWERROUND, fields);
    // Offline, no answer comes now to call DuelRoad::roundAnswers, so the player is led on to the
    // summary from here.
    if (!net.isOnline()) {
        DuelRoad::instance().answersWaiting();  // they wait in the queue
    }
}

}  // namespace zanfolino
