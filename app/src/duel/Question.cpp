#include "duel/Question.h"

#include "platform/PropertyChange.h"

namespace zanfolino {

Question::Question(QObject* parent) : QObject(parent) {}

void Question::setId(const QString& id) {
    assignChanged(_questionId, id, [this] { emit idChanged(); });
}

void Question::setText(const QString& text) {
    assignChanged(_text, text, [this] { emit textChanged(); });
}

void Question::setExplain(const QString& explain) {
    assignChanged(_explain, explain, [this] { emit explainChanged(); });
}

void Question::setAnswers(const QList<AnswerEntry>& answers) {
    assignChanged(_answers, answers, [this] { emit answersChanged(); });
}

QVariantList Question::answerValues() const {
    QVariantList values;
    values.reserve(_answers.size());
    for (const AnswerEntry& entry : _answers) {
        values.append(QVariant::fromValue(entry));
    }
    return values;
}

void Question::setCorrectAnswer(quint32 number) {
    if (!assignChanged(_correctAnswer, number, [this] { emit correctAnswerChanged(); })) {
        return;
    }
    for (const AnswerEntry& entry : _answers) {
        if (entry.id >= 0 && static_cast<quint32>(entry.id) == number) {
            setAnswerText(entry.text);
            return;
        }
    }
}

void Question::setAnswerText(const QString& text) {
    assignChanged(_answerText, text, [this] { emit answerTextChanged(); });
}

}  // namespace zanfolino
