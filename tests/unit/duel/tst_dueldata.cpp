// The duel data: initial values, what announces a change, and the derived values.
#include "TestPlatform.h"
#include "duel/Category.h"
#include "duel/Duel.h"
#include "duel/DuelRound.h"
#include "duel/Question.h"
#include "net/AnswerReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
std::unique_ptr<QObject> make(const QString& type) {
    if (type == "Duel") {
        return std::make_unique<Duel>();
    }
    if (type == "DuelRound") {
        return std::make_unique<DuelRound>();
    }
    if (type == "Question") {
        return std::make_unique<Question>();
    }
    return std::make_unique<Category>();
}

// A value of the property's type that differs from its initial one.
QVariant otherValue(const QMetaProperty& property, QObject* owner) {
    switch (property.typeId()) {
        case QMetaType::QString:
            return QStringLiteral("x");
        case QMetaType::UInt:
            return 7u;
        case QMetaType::Int:
            return 5;
        case QMetaType::Bool:
            return true;
        case QMetaType::QUrl:
            return QUrl(QStringLiteral("image://zanfolino/categories/8"));
        case QMetaType::QDateTime:
            return QDateTime::fromMSecsSinceEpoch(1700000000000, QTimeZone::utc());
        case QMetaType::QImage: {
            QImage image(2, 2, QImage::Format_RGB32);
            image.fill(Qt::red);
            return image;
        }
        default:
            break;
    }
    if (property.typeId() == qMetaTypeId<QList<bool>>()) {
        return QVariant::fromValue(QList<bool>{true, false});
    }
    if (property.typeId() == qMetaTypeId<QList<qint32>>()) {
        return QVariant::fromValue(QList<qint32>{1, -1});
    }
    if (property.typeId() == qMetaTypeId<Player*>()) {
        return QVariant::fromValue(new Player(owner));
    }
    if (property.typeId() == qMetaTypeId<Sponsor*>()) {
        return QVariant::fromValue(new Sponsor(owner));
    }
    return {};
}

QList<Question*> threeQuestions() {
    return {new Question(), new Question(), new Question()};
}
}  // namespace

class DuelDataTest : public QObject {
    Q_OBJECT
private slots:
    void initialValues_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("Duel.gameId") << "Duel"
                                     << "gameId" << QVariant(QString());
        QTest::newRow("Duel.activeRoundIndex") << "Duel"
                                               << "activeRoundIndex" << QVariant(999u);
        QTest::newRow("Duel.activePlayer") << "Duel"
                                           << "activePlayer" << QVariant(0u);
        QTest::newRow("Duel.playerPoints") << "Duel"
                                           << "playerPoints" << QVariant(0u);
        QTest::newRow("Duel.opponentPoints") << "Duel"
                                             << "opponentPoints" << QVariant(0u);
        QTest::newRow("Duel.updated") << "Duel"
                                      << "updated" << QVariant(QDateTime());
        QTest::newRow("Duel.isOverviewStub") << "Duel"
                                             << "isOverviewStub" << QVariant(false);
        QTest::newRow("Duel.isChallange") << "Duel"
                                          << "isChallange" << QVariant(false);
        QTest::newRow("Duel.roundsLength") << "Duel"
                                           << "roundsLength" << QVariant(0u);
        QTest::newRow("DuelRound.id") << "DuelRound"
                                      << "id" << QVariant(0u);
        QTest::newRow("DuelRound.category") << "DuelRound"
                                            << "category" << QVariant(-1);
        QTest::newRow("DuelRound.activePlayerID") << "DuelRound"
                                                  << "activePlayerID" << QVariant(0u);
        QTest::newRow("DuelRound.points") << "DuelRound"
                                          << "points" << QVariant(-1);
        QTest::newRow("DuelRound.opponentPoints") << "DuelRound"
                                                  << "opponentPoints" << QVariant(-1);
        QTest::newRow("DuelRound.active") << "DuelRound"
                                          << "active" << QVariant(false);
        QTest::newRow("DuelRound.currentQuestionIndex") << "DuelRound"
                                                        << "currentQuestionIndex" << QVariant(666u);
        QTest::newRow("Question.id") << "Question"
                                     << "id" << QVariant(QString());
        QTest::newRow("Question.text") << "Question"
                                       << "text" << QVariant(QString());
        QTest::newRow("Question.explain") << "Question"
                                          << "explain" << QVariant(QString());
        QTest::newRow("Question.correctAnswer") << "Question"
                                                << "correctAnswer" << QVariant(666u);
        QTest::newRow("Question.answerText") << "Question"
                                             << "answerText" << QVariant(QString());
        QTest::newRow("Question.opponentAnswer") << "Question"
                                                 << "opponentAnswer" << QVariant(-1);
        QTest::newRow("Category.id") << "Category"
                                     << "id" << QVariant(QString());
        QTest::newRow("Category.name") << "Category"
                                       << "name" << QVariant(QString());
    }
    void initialValues() {
        QFETCH(QString, type);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        const auto object = make(type);
        const QVariant read = object->property(property.toLatin1());
        QCOMPARE(read.metaType(), value.metaType());
        QCOMPARE(read, value);
    }

    void aNewRoundHasNoQuestionsAndNoAnswers() {
        DuelRound round;
        QVERIFY(round.questions().isEmpty());
        QCOMPARE(round.currentQuestion(), nullptr);
        QVERIFY(round.answers().isEmpty());
        Duel duel;
        QCOMPARE(duel.activeRound(), nullptr);
        QCOMPARE(duel.opponent(), nullptr);
        QVERIFY(duel.rounds().isEmpty());
    }

    // Every writable property that announces changes does so once for a new value and not
    // again for the same value; the plain ones have no announcement at all.
    void onlyRealChangesAreAnnounced_data() {
        QTest::addColumn<QString>("type");
        for (const char* type : {"Duel", "DuelRound", "Question", "Category"}) {
            QTest::newRow(type) << QString::fromLatin1(type);
        }
    }
    void onlyRealChangesAreAnnounced() {
        QFETCH(QString, type);
        const QStringList plain{"isOverviewStub", "isChallange", "answers", "opponentAnswer"};
        const auto object = make(type);
        const QMetaObject* meta = object->metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QString name = QString::fromLatin1(property.name());
            if (plain.contains(name) && !(type == "Question" && name == "answers")) {
                QVERIFY2(!property.hasNotifySignal(), qPrintable(name));
                continue;
            }
            QVERIFY2(property.hasNotifySignal(), qPrintable(name));
            if (!property.isWritable()) {
                continue;
            }
            const QVariant value = otherValue(property, object.get());
            QVERIFY2(value.isValid(), qPrintable(name));
            QSignalSpy spy(object.get(), property.notifySignal());
            QVERIFY2(property.write(object.get(), value), qPrintable(name));
            QVERIFY2(property.write(object.get(), value), qPrintable(name));
            QVERIFY2(spy.count() == 1, qPrintable(name + ": " + QString::number(spy.count())));
        }
    }

    void answersAndTheCorrectAnswersText() {
        Question question;
        QSignalSpy answers(&question, &Question::answersChanged);
        const QList<AnswerEntry> entries{{"B", 2, 0}, {"D", 4, 1}, {"A", 1, 2}, {"C", 3, 3}};
        question.setAnswers(entries);
        question.setAnswers(entries);
        QCOMPARE(answers.count(), 1);
        QSignalSpy text(&question, &Question::answerTextChanged);
        question.setCorrectAnswer(3);
        QCOMPARE(question.answerText(), QStringLiteral("C"));  // the fourth entry shown
        question.setCorrectAnswer(3);
        QCOMPARE(text.count(), 1);
        question.setCorrectAnswer(9);  // no such answer: the text stays
        QCOMPARE(question.answerText(), QStringLiteral("C"));
        QCOMPARE(question.answerValues().at(1).value<AnswerEntry>().text, QStringLiteral("D"));
    }

    void storingQuestionsSelectsTheFirst() {
        DuelRound round;
        const QList<Question*> questions = threeQuestions();
        round.setQuestions(questions);
        QCOMPARE(round.currentQuestionIndex(), 0u);
        QCOMPARE(round.currentQuestion(), questions.at(0));
        round.setCurrentQuestionIndex(2);
        QCOMPARE(round.currentQuestion(), questions.at(2));
        round.setCurrentQuestionIndex(3);
        QCOMPARE(round.currentQuestion(), nullptr);
        // New questions while the index is 0 select the new first question.
        round.setCurrentQuestionIndex(0);
        const QList<Question*> next = threeQuestions();
        QSignalSpy current(&round, &DuelRound::currentQuestionChanged);
        round.setQuestions(next);
        QCOMPARE(round.currentQuestion(), next.at(0));
        QCOMPARE(current.count(), 1);
    }

    void theActiveRoundFollowsTheIndexAndTheRounds() {
        Duel duel;
        QList<DuelRound*> rounds{new DuelRound(), new DuelRound(), new DuelRound()};
        duel.setRounds(rounds);
        duel.setActiveRoundIndex(1);
        QCOMPARE(duel.activeRound(), rounds.at(1));
        duel.setActiveRoundIndex(5);
        QCOMPARE(duel.activeRound(), nullptr);
        duel.setActiveRoundIndex(1);
        // The same index over new rounds names the new round, not the replaced one.
        QList<DuelRound*> again{new DuelRound(), new DuelRound()};
        duel.setRounds(again);
        QCOMPARE(duel.activeRound(), again.at(1));
        QCOMPARE(duel.roundsLength(), 2u);
    }

    void aStubReportsTheListsRoundNumber() {
        Duel duel;
        QSignalSpy rounds(&duel, &Duel::roundsChanged);
        duel.setIsOverviewStub(true);
        duel.setOverviewRoundNbr(4);
        QList<DuelRound*> six;
        for (int i = 0; i < 6; ++i) {
            six.append(new DuelRound());
        }
        duel.setRounds(six);
        QCOMPARE(duel.roundsLength(), 4u);
        QCOMPARE(rounds.count(), 1);  // roundsLength announces with rounds
    }

    void serviceNumbersAreStoredIn32Bits_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<quint32>("unsignedValue");
        QTest::addColumn<qint32>("signedValue");
        QTest::newRow("number") << QByteArray("12") << 12u << 12;
        QTest::newRow("text") << QByteArray("\" 12 \"") << 12u << 12;
        QTest::newRow("-1") << QByteArray("-1") << 4294967295u << -1;
        QTest::newRow("fraction cut") << QByteArray("2.7") << 2u << 2;
        QTest::newRow("2^32 wraps") << QByteArray("4294967296") << 0u << 0;
        QTest::newRow("2^31") << QByteArray("2147483648") << 2147483648u << qint32(-2147483647 - 1);
        QTest::newRow("no number") << QByteArray("\"abc\"") << 0u << 0;
        QTest::newRow("empty text") << QByteArray("\"\"") << 0u << 0;
        QTest::newRow("null") << QByteArray("null") << 0u << 0;
        QTest::newRow("list") << QByteArray("[3]") << 0u << 0;
    }
    void serviceNumbersAreStoredIn32Bits() {
        QFETCH(QByteArray, json);
        QFETCH(quint32, unsignedValue);
        QFETCH(qint32, signedValue);
        const QJsonValue value = QJsonDocument::fromJson("[" + json + "]").array().at(0);
        QCOMPARE(AnswerField(value).uint32(), unsignedValue);
        QCOMPARE(AnswerField(value).int32(), signedValue);
    }
};

QTEST_GUILESS_MAIN(DuelDataTest)
#include "tst_dueldata.moc"
