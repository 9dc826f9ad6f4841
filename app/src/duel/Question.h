#pragma once

#include "duel/AnswerEntry.h"

#include <QtQml/qqml.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

namespace zanfolino {

// One question of a round with its four answers.
class Question : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made from the service's answers")
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // Shown after the question was answered.
    Q_PROPERTY(QString explain READ explain WRITE setExplain NOTIFY explainChanged)
    // The answers in display order, as AnswerEntry values.
    Q_PROPERTY(QVariantList answers READ answerValues NOTIFY answersChanged)
    // The number of the correct answer; 666 while not set.
    Q_PROPERTY(
        quint32 correctAnswer READ correctAnswer WRITE setCorrectAnswer NOTIFY correctAnswerChanged)
    // The text of the correct answer.
    Q_PROPERTY(QString answerText READ answerText NOTIFY answerTextChanged)
    // The number of the opponent's answer; -1 when none is known. Announces nothing.
    Q_PROPERTY(qint32 opponentAnswer READ opponentAnswer WRITE setOpponentAnswer)

public:
    static constexpr quint32 NOT_SET = 666;

    explicit Question(QObject* parent = nullptr);

    QString id() const { return _questionId; }
    void setId(const QString& id);
    QString text() const { return _text; }
    void setText(const QString& text);
    QString explain() const { return _explain; }
    void setExplain(const QString& explain);
    const QList<AnswerEntry>& answers() const { return _answers; }
    void setAnswers(const QList<AnswerEntry>& answers);
    QVariantList answerValues() const;
    quint32 correctAnswer() const { return _correctAnswer; }
    // Also looks the correct answer's text up among the answers (set them first); when none
    // has that number the text stays as it was.
    void setCorrectAnswer(quint32 number);
    QString answerText() const { return _answerText; }
    qint32 opponentAnswer() const { return _opponentAnswer; }
    void setOpponentAnswer(qint32 number) { _opponentAnswer = number; }

signals:
    void idChanged();
    void textChanged();
    void explainChanged();
    void answersChanged();
    void correctAnswerChanged();
    void answerTextChanged();

private:
    void setAnswerText(const QString& text);

    QString _questionId;
    QString _text;
    QString _explain;
    QList<AnswerEntry> _answers;
    quint32 _correctAnswer = NOT_SET;
    QString _answerText;
    qint32 _opponentAnswer = -1;
};

}  // namespace zanfolino
