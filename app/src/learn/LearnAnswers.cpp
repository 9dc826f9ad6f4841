#include "learn/LearnAnswers.h"

#include "duel/QuestionView.h"
#include "learn/LearnManager.h"
#include "learn/LearnRoad.h"
#include "net/WebserviceConnector.h"

namespace zanfolino {

namespace {
QVariantList categoriesOf(const AnswerReader& answer) {
    return AnswerReader(answer.optional(QStringLiteral("categories")).value()).records();
}
}  // namespace

void registerLearnAnswers(WebserviceConnector& connector, QObject& owner) {
    connector.registerHandler(ENDPOINT_LEARN_STATUS, [](const AnswerReader& answer) {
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
    connector.registerHandler(ENDPOINT_LEARN_START, round);
    connector.registerHandler(ENDPOINT_LEARN_CONTINUE, round);
    connector.registerHandler(ENDPOINT_LEARN_ANSWERROUND,
                              [](const AnswerReader&) { LearnRoad::instance().roundAnswered(); });
    connector.registerHandler(ENDPOINT_LEARN_END, [](const AnswerReader& answer) {
        LearnRoad::instance().ended(categoriesOf(answer));
    });
    QObject::connect(&connector, &WebserviceConnector::learnAnswersWaiting, &owner,
                     [] { LearnRoad::instance().answersWaiting(); });

    QuestionView::setLearnRounds({
        [] { return LearnManager::instance().activeRound(); },
        [](const QList<qint32>& answers) {
            const DuelRound* round = LearnManager::instance().activeRound();
            if (round != nullptr) {
                WebserviceConnector::instance().sendLearnAnswers(round->id(), answers);
            }
        },
    });
}

}  // namespace zanfolino
