#include "TestPlatform.h"
#include "net/WebserviceConnector.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

class ShuffleTest : public QObject {
    Q_OBJECT
private slots:
    // The display order is drawn from the random source; the answers keep their numbers.
    void answersKeepTheirNumbersInANewOrder() {
        TestPlatform p;
        p.random.setValues({0.0, 0.0, 0.0});  // j = 0 at every step: a rotation
        QList<int> answers{1, 2, 3, 4};
        WebserviceConnector::instance().shuffleAnswers(answers);
        QCOMPARE(answers, (QList<int>{2, 3, 4, 1}));
        p.random.setValues({0.99});  // j = i at every step: unchanged
        WebserviceConnector::instance().shuffleAnswers(answers);
        QCOMPARE(answers, (QList<int>{2, 3, 4, 1}));
    }
};

QTEST_GUILESS_MAIN(ShuffleTest)
#include "tst_shuffle.moc"
