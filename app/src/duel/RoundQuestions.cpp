#include "duel/RoundQuestions.h"

#include "duel/ServiceValue.h"
#include "platform/Platform.h"
#include "platform/Random.h"

namespace zanfolino {

namespace {
QJsonValue field(const QJsonObject& entry, const char* name) {
    return entry.value(QLatin1String(name));
}
}  // namespace

Question* RoundQuestions::read(const QJsonObject& entry) {
    return read(entry, *Platform::current().random);
}

Question* RoundQuestions::read(const QJsonObject& entry, Random& random) {
    auto* question = new Question();
    question->setId(ServiceValue::text(field(entry, "id")));
    question->setText(ServiceValue::text(field(entry, "question_text")));
    question->setExplain(ServiceValue::text(field(entry, "answer_text")));
    if (ServiceValue::isPresent(field(entry, "opponent_answer"))) {
        question->setOpponendAnswer(ServiceValue::toInt32(field(entry, "opponent_answer")));
    }
    QList<AnswerEntry> answers;
    const QJsonArray texts = field(entry, "answers").toArray();
    for (qsizetype i = 0; i < texts.size() && i < ANSWERS_PER_QUESTION; ++i) {
        answers.append(AnswerEntry{ServiceValue::text(texts.at(i)), static_cast<qint32>(i + 1), 0});
    }
    random.shuffle(answers);
    question->setAnswers(answers);
    if (ServiceValue::number(field(entry, "correct_answer"))) {
        question->setCorrectAnswer(ServiceValue::toUint32(field(entry, "correct_answer")));
    }
    return question;
}

QList<Question*> RoundQuestions::readAll(const QJsonArray& entries, qsizetype count) {
    QList<Question*> questions;
    for (const QJsonValue& entry : entries) {
        if (questions.size() >= count) {
            break;
        }
        if (entry.isObject()) {
            questions.append(read(entry.toObject()));
        }
    }
    return questions;
}

}  // namespace zanfolino
