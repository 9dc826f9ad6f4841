#include "learn/LearnRequests.h"

#include "duel/QuestionView.h"
#include "learn/LearnManager.h"
#include "learn/LearnRoad.h"
#include "net/WebserviceConnector.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

namespace {
const QString kLearnGameId = QStringLiteral("learngame_id");

WebserviceConnector& connector() {
    return WebserviceConnector::instance();
}

QVariantList categoriesOf(const AnswerReader& answer) {
    return AnswerReader(answer.optional(QStringLiteral("categories")).value()).records();
}
}  // namespace

LearnRequests& LearnRequests::instance() {
    return SingleInstance<LearnRequests>::get();
}

LearnRequests::LearnRequests() {
    auto& net = connector();
    net.registerHandler(ENDPOINT_LEARN_STATUS, this, [](const AnswerReader& answer) {
        if (!answer.isObject()) {
            LearnRoad::instance().unreadableStatus();
            return;
        }
        // Absent, null or empty: no learn game runs.
        LearnRoad::instance().status(
            {answer.optional(QStringLiteral("active_game")).text(), categoriesOf(answer)});
    });
    const auto round = [](const AnswerReader& answer) {
        LearnRoad::instance().round(answer.jsonObject());
    };
    net.registerHandler(ENDPOINT_LEARN_START, this, round);
    net.registerHandler(ENDPOINT_LEARN_CONTINUE, this, round);
    net.registerHandler(ENDPOINT_LEARN_ANSWERROUND, this,
                        [](const AnswerReader&) { LearnRoad::instance().roundAnswered(); });
    net.registerHandler(ENDPOINT_LEARN_END, this, [](const AnswerReader& answer) {
        LearnRoad::instance().ended(categoriesOf(answer));
    });

    QuestionView::setLearnRounds({
        [] { return LearnManager::instance().activeRound(); },
        [](const QList<qint32>& answers) {
            const DuelRound* round = LearnManager::instance().activeRound();
            if (round != nullptr) {
                instance().sendLearnAnswers(round->id(), answers);
            }
        },
    });
}

void LearnRequests::getLearnStatus() {
    connector().send(ENDPOINT_LEARN_STATUS);
}

void LearnRequests::startLearnMode() {
    connector().send(ENDPOINT_LEARN_START);
}

void LearnRequests::continueLearnMode(const QString& learnGameId) {
    connector().send(ENDPOINT_LEARN_CONTINUE, {{kLearnGameId, learnGameId}});
}

void LearnRequests::sendLearnAnswers(quint32 learnRoundId, const QList<qint32>& answers) {
    QVariantMap fields{{QStringLiteral("learnround_id"), learnRoundId}};
    for (qsizetype i = 0; i < answers.size(); ++i) {
        fields.insert(QStringLiteral("question%1_answer").arg(i + 1), answers.at(i));
    }
    auto& net = connector();
    net.send(ENDPOINT_LEARN_ANSWERROUND, fields);
    if (!net.isOnline()) {
        LearnRoad::instance().answersWaiting();  // they wait in the queue
    }
}

void LearnRequests::endLearnMode(const QString& learnGameId) {
    connector().send(ENDPOINT_LEARN_END, {{kLearnGameId, learnGameId}});
}

}  // namespace zanfolino
