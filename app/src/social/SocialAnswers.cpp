#include "social/SocialAnswers.h"

#include "core/DialogManager.h"
#include "duel/ServiceValue.h"
#include "net/WebserviceConnector.h"
#include "social/HighscoreManager.h"
#include "social/PlayerSearch.h"

#include <algorithm>
#include <limits>

namespace zanfolino {

namespace {

// The friends list changed at the service: say so and load it anew.
void friendsChanged(const QString& toast) {
    DialogManager::instance().toast(toast);
    WebserviceConnector::instance().getFriends();
}

// A number of the answer as a 32-bit score: a text of digits counts, what is no number is 0,
// and a value beyond the range stays at its end (the player caps it further).
qint32 scoreOf(const AnswerField& field) {
    const double value = ServiceValue::number(field.value()).value_or(0);
    return static_cast<qint32>(std::clamp(value, double{std::numeric_limits<qint32>::min()},
                                          double{std::numeric_limits<qint32>::max()}));
}

// The place and the total are what the screen is about: without them the answer is of no
// use. A list entry that is no object stands for nobody and is left out.
HighscoreAnswer readHighscore(const AnswerReader& answer) {
    HighscoreAnswer read;
    read.totalPlayers = answer.required(QStringLiteral("totalPlayers")).id();
    read.ownRank = answer.required(QStringLiteral("ownRank")).id();
    for (const QJsonValue& value : answer.required(QStringLiteral("top50")).list()) {
        if (!value.isObject()) {
            continue;
        }
        const AnswerReader entry(value);
        HighscoreAnswer::Entry row;
        row.rank = ServiceValue::number(entry.optional(QStringLiteral("rank")).value()).value_or(0);
        row.score = scoreOf(entry.optional(QStringLiteral("score")));
        row.username = entry.optional(QStringLiteral("username")).text();
        row.playerId = entry.optional(QStringLiteral("player_id")).id();
        row.avatarId = entry.optional(QStringLiteral("avatar_id")).text();
        read.top50.append(row);
    }
    return read;
}

}  // namespace

void registerSocialAnswers(WebserviceConnector& connector) {
    connector.registerHandler(ENDPOINT_ADDFRIEND,
                              [](const AnswerReader&) { friendsChanged(FRIEND_ADDED); });
    connector.registerHandler(ENDPOINT_REMOVEFRIEND,
                              [](const AnswerReader&) { friendsChanged(FRIEND_REMOVED); });
    connector.registerHandler(ENDPOINT_SEARCH, [](const AnswerReader& answer) {
        // Records only: an entry that is no object cannot stand for a player.
        PlayerSearch::instance().applyResults(answer.records());
    });
    connector.registerHandler(ENDPOINT_HIGHSCORE, [](const AnswerReader& answer) {
        HighscoreManager::instance().showHighscore(readHighscore(answer));
    });
}

}  // namespace zanfolino
