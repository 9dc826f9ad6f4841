/*
 * Feeds one fixed four-answer question through RoundQuestions::read with scripted random values,
 * so that each shuffle has a known result. The answer ids are then compared in display order, once
 * with a source passed in and once with the platform's.
 */
#include "SequenceRandom.h"
#include "TestPlatform.h"
#include "duel/RoundQuestions.h"

#include <QJsonArray>
#include <QtTest>
#include <memory>

using namespace zanfolino;
using namespace zanfolino::test;

class RoundQuestionsTest : public QObject {
    Q_OBJECT

    static QJsonObject entry() {
        // The correct answer is counted from 1, so 2 means Bern.
        return QJsonObject{{"question_text", "Hauptstadt?"},
                           {"answers", QJsonArray{"Rom", "Bern", "Wien", "Oslo"}},
                           {"correct_answer", 2}};
    }

    static QList<qint32> ids(const Question& question) {
        QList<qint32> read;
        for (const AnswerEntry& answer : question.answers()) {
            read.append(answer.id);
        }
        return read;
    }

private slots:
    // The display order is drawn from the random source handed in; the answers keep their
    // numbers, and the correct one stays the one the service named.
    void theAnswersKeepTheirNumbersInTheOrderTheRandomSourceDraws_data() {
        QTest::addColumn<QList<double>>("draws");
        QTest::addColumn<QList<qint32>>("order");
        // Swapping places 3, 2 and 1 with place 0 in turn gives 4,2,3,1, then 3,2,4,1, then
        // 2,3,4,1.
        QTest::newRow("j = 0 at every step: a rotation")
            << QList<double>{0.0, 0.0, 0.0} << QList<qint32>{2, 3, 4, 1};
        // Times 4, 3 and 2, 0.99 rounds down to 3, 2 and 1, so each place swaps with itself.
        QTest::newRow("j = i at every step: unchanged")
            << QList<double>{0.99} << QList<qint32>{1, 2, 3, 4};
    }
    void theAnswersKeepTheirNumbersInTheOrderTheRandomSourceDraws() {
        QFETCH(QList<double>, draws);
        QFETCH(QList<qint32>, order);
        TestPlatform platform;
        SequenceRandom random(draws);
        const std::unique_ptr<Question> question(RoundQuestions::read(entry(), random));
        QCOMPARE(ids(*question), order);
        QCOMPARE(question->correctAnswer(), 2u);
        // Finds where id 2 landed, place 0 after the rotation, to prove text and id moved
        // together.
        QCOMPARE(question->answers().at(order.indexOf(2)).text, QStringLiteral("Bern"));
    }

    // Without one, the platform's random source draws it.
    void withoutARandomSourceThePlatformsDraws() {
        TestPlatform platform;
        platform.random.setValues({0.0, 0.0, 0.0});
        const std::unique_ptr<Question> question(RoundQuestions::read(entry()));
        // The parentheses keep the macro from splitting the list at its commas.
        QCOMPARE(ids(*question), (QList<qint32>{2, 3, 4, 1}));
    }
};

QTEST_GUILESS_MAIN(RoundQuestionsTest)
#include "tst_roundquestions.moc"
