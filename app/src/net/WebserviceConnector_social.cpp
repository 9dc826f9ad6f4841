// Friends, search, highscore and learn endpoints. What follows each answer is the features'
// own (social/SocialAnswers.cpp, learn/LearnAnswers.cpp).
#include "net/WebserviceConnector.h"

namespace zanfolino {

namespace {
const QString kPlayerId = QStringLiteral("player_id");
const QString kLearnGameId = QStringLiteral("learngame_id");
}  // namespace

void WebserviceConnector::addFriend(const QString& playerId) {
    send(ENDPOINT_ADDFRIEND, {{kPlayerId, playerId}});
}

void WebserviceConnector::removeFriend(const QString& playerId) {
    send(ENDPOINT_REMOVEFRIEND, {{kPlayerId, playerId}});
}

void WebserviceConnector::getFriends() {
    send(ENDPOINT_GETFRIENDS);
}

void WebserviceConnector::searchForPlayer(const QString& username) {
    send(ENDPOINT_SEARCH, {{QStringLiteral("username"), username}});
}

void WebserviceConnector::getHighscore() {
    send(ENDPOINT_HIGHSCORE);
}

void WebserviceConnector::getLearnStatus() {
    send(ENDPOINT_LEARN_STATUS);
}

void WebserviceConnector::startLearnMode() {
    send(ENDPOINT_LEARN_START);
}

void WebserviceConnector::continueLearnMode(const QString& learnGameId) {
    send(ENDPOINT_LEARN_CONTINUE, {{kLearnGameId, learnGameId}});
}

void WebserviceConnector::sendLearnAnswers(quint32 learnRoundId, const QList<qint32>& answers) {
    QVariantMap fields{{QStringLiteral("learnround_id"), learnRoundId}};
    for (qsizetype i = 0; i < answers.size(); ++i) {
        fields.insert(QStringLiteral("question%1_answer").arg(i + 1), answers.at(i));
    }
    send(ENDPOINT_LEARN_ANSWERROUND, fields);
    if (!_isOnline) {
        emit learnAnswersWaiting();
    }
}

void WebserviceConnector::endLearnMode(const QString& learnGameId) {
    send(ENDPOINT_LEARN_END, {{kLearnGameId, learnGameId}});
}

}  // namespace zanfolino
