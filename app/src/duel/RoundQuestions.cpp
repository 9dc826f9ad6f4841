#include "duel/RoundQuestions.h"

#include "net/AnswerReader.h"
#include "platform/Platform.h"
#include "platform/Random.h"

namespace zanfolino {

Question* RoundQuestions::read(const QJsonObject& entry) {
    return read(entry, *Platform::current().random);
}

Question* RoundQuestions::read(const QJsonObject& entry, Random& random) {
    const AnswerReader read(entry);
    auto* question = new Question();
    question->setId(read.optional("id").text());
    question->setText(read.optional("question_text").text());
    question->setExplain(read.optional("answer_text").text());
    if (!read.optional("opponent_answer").isMissing()) {
        question->setOpponentAnswer(read.optional("opponent_answer").int32());
    }
    QList<AnswerEntry> answers;
    const QJsonArray texts = read.optional("answers").value().toArray();
    for (qsizetype i = 0; i < texts.size() && i < ANSWERS_PER_QUESTION; ++i) {
        answers.append(AnswerEntry{AnswerField(texts.at(i)).text(), static_cast<qint32>(i + 1), 0});
    }
    random.shuffle(answers);
    question->setAnswers(answers);
    if (read.optional("correct_answer").number()) {
        question->setCorrectAnswer(read.optional("correct_answer").uint32());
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
