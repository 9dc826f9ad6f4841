// The question screen's page in the main window, at the reference size 640 × 1136 and in a
// 480 × 854 window: answers tapped with the mouse reach the screen, and no text is cut off,
// leaves the window or lies over another, before and after an answer, with the longest texts
// of the question bank. With ZANFOLINO_SHOTS naming a folder, the test keeps its pictures.
#include "DuelFixture.h"
#include "PageHost.h"
#include "PageLayoutCheck.h"
#include "core/Configuration.h"
#include "duel/DuelRequests.h"
#include "duel/QuestionView.h"
#include "media/CategoryProvider.h"
#include "media/PictureImageProvider.h"
#include "media/SponsorProvider.h"
#include "shell/Screens.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThreadPool>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

// Game g1 at its round 1, whose id is `round`.
QByteArray status(quint32 round) {
    return json(
        "{'game_id':'g1','opponent_username':'bea','opponent_id':9,'opponent_avatar_id':'3',"
        "'active_player':42,'active_round':1,'rounds':{'1':{'round_id':" +
        QByteArray::number(round) +
        ",'categorie_id':5,'status':42,'points':-1,'points_opponent':-1}}}");
}

// The longest question, answers and explanation of the question bank, and then some.
QByteArray roundAnswer(quint32 round) {
    const QJsonArray questions{
        QJsonObject{{"id", "q1"},
                    {"question_text",
                     "Wie nennt man ein Wort, das durch Umstellen der "
                     "Buchstaben eines anderen entsteht, z. B. „Ampel“ – "
                     "„Lampe“?"},
                    {"answer_text",
                     "Ein Anagramm entsteht durch Umstellen der Buchstaben; "
                     "„Ampel“ und „Lampe“ bestehen aus denselben fünf "
                     "Buchstaben. Das Wort kommt aus dem Griechischen."},
                    {"opponent_answer", 2},
                    {"answers", QJsonArray{"Palindrom", "Hyperlink Transfer Machine Language",
                                           "Anagramm", "Alexander und Wilhelm von Humboldt"}},
                    {"correct_answer", 3}},
        QJsonObject{{"id", "q2"},
                    {"question_text", "In welchem Jahr fiel die Berliner Mauer?"},
                    {"answer_text", "Die Mauer fiel am 9. November 1989."},
                    {"answers", QJsonArray{"1961", "1990", "1989", "1987"}},
                    {"correct_answer", 3}},
        QJsonObject{{"id", "q3"},
                    {"question_text", "Wer war der erste Bundeskanzler?"},
                    {"answer_text", "Konrad Adenauer war von 1949 bis 1963 Bundeskanzler."},
                    {"opponent_answer", 4},
                    {"answers", QJsonArray{"Ludwig Erhard", "Willy Brandt", "Theodor Heuss",
                                           "Konrad Adenauer"}},
                    {"correct_answer", 4}}};
    const QJsonObject answer{{"round_id", static_cast<int>(round)},
                             {"categorie_id", "5"},
                             {"categorie_name", "Film & Fernsehen"},
                             {"categorie_photo_id", 5},
                             {"sponsorname", "Stadtwerke Lichtblick"},
                             {"sponsorphoto_id", 5},
                             {"questions", questions}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// The game service's own pictures into the caches, when the sources are at hand.
void putPictures(TestPlatform& platform) {
    const QDir pictures(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../server/content/pictures"));
    const auto put = [&](ImageProvider& cache, const QString& kind, const QStringList& files) {
        cache.init();
        for (const QString& file : files) {
            QFile source(pictures.filePath(kind + '/' + file));
            if (source.open(QIODevice::ReadOnly)) {
                platform.files.write(QDir(cache.folder()).filePath(file), source.readAll());
            }
        }
        cache.loadFiles();
    };
    put(AvatarProvider::instance(), "avatars", {"3.png", "7.png"});
    put(CategoryProvider::instance(), "categories", {"5.jpg"});
    put(SponsorProvider::instance(), "sponsors", {"5.png"});
    do {
        ImageProvider::decoderPool().waitForDone();
        QCoreApplication::sendPostedEvents();
    } while (ImageProvider::decoderPool().activeThreadCount() > 0);
}

}  // namespace

class QuestionPageTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DuelFixture> _f;
    std::unique_ptr<PageHost> _host;
    QQuickWindow* _window = nullptr;
    QString _size;

    QuestionView* view() {
        return qobject_cast<QuestionView*>(ViewHandler::instance().navigator()->activeView());
    }
    // Lets the events in the queue happen and lays the page out: a grab polishes and renders
    // the window at once (the software renderer swaps no frame when nothing has changed).
    QImage settle() { return _host->settle(); }
    // The visible item of that name on the page shown.
    QQuickItem* named(const QString& name) { return _host->named(name); }
    void tap(QQuickItem* item) { _host->tap(item); }
    QQuickItem* answerButton(int index) {
        QList<QQuickItem*> buttons;
        for (QQuickItem* item : named("answers")->childItems()) {
            if (item->inherits("QQuickAbstractButton")) {
                buttons.append(item);
            }
        }
        return index < buttons.size() ? buttons.at(index) : nullptr;
    }

    // Every text shown is whole, inside the window and clear of every other text.
    void checkTexts(const char* moment) {
        settle();
        test::checkTexts(_window, moment, _size, 8, Bounds::Window);
    }
    void shoot(const QString& name) { QVERIFY(_host->shoot(name)); }

    // The duel's status is known (its summary is another screen's), the round's questions
    // arrive and the question screen opens.
    void openRound() {
        _f->duels().addDuelDetails(QJsonDocument::fromJson(status(12)).object());
        DuelRequests::instance().getRoundStatus("g1", 12);
        QVERIFY(_f->reply("rounds/get/status", roundAnswer(12)));
        QVERIFY(view() != nullptr);
        settle();
        QTRY_VERIFY(!host()->property("busy").toBool());  // the page has slid in
    }
    QQuickItem* host() { return _host->screenHost(); }

private slots:

    // The app on the test doubles with the main window, signed in on the start screen.
    void init() {
        _f = std::make_unique<DuelFixture>(
            nullptr, [](ViewNavigator& navigator) { registerScreens(navigator); });
        _host = std::make_unique<PageHost>(*_f->platform);
        _f->platform->random.setValues({0.99, 0.5, 0.99});  // shown: numbers 1, 3, 2, 4
        putPictures(*_f->platform);
        _window = _host->loadMainWindow();
        QVERIFY(_window != nullptr);
        Configuration::instance().removeSplash();
    }
    void cleanup() {
        ViewHandler::instance().navigator()->popToFirstView();
        _host.reset();
        _f.reset();
    }

    void aRoundOnThePage_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("640x1136") << QSize(640, 1136);
        QTest::newRow("480x854") << QSize(480, 854);
    }
    void aRoundOnThePage() {
        QFETCH(QSize, size);
        _size = QString::fromLatin1(QTest::currentDataTag());
        openRound();
        _window->resize(size);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window));
        QVERIFY(named("questionCard") != nullptr);

        // Question 1 with a third of its time gone.
        _f->scheduler().advance(13000);
        checkTexts("question");
        shoot(_size + "-1-question");

        // The opponent chose "Hyperlink …" (number 2, shown third); the player taps the
        // right one, shown second.
        tap(answerButton(1));
        QCOMPARE(view()->state(), QuestionView::ANSWER);
        QCOMPARE(view()->result(), QuestionView::RESULT_CORRECT);
        checkTexts("answered right");
        shoot(_size + "-2-answered-right");

        // Question 2: a wrong answer.
        tap(named("answerGroup"));
        QCOMPARE(view()->questionNumber(), 2);
        tap(answerButton(0));
        QCOMPARE(view()->result(), QuestionView::RESULT_WRONG);
        checkTexts("answered wrong");
        shoot(_size + "-3-answered-wrong");

        // Question 3: the time runs out; the opponent had the right answer.
        tap(named("answerGroup"));
        _f->scheduler().advance(17000);
        checkTexts("running out");
        shoot(_size + "-4-running-out");
        _f->scheduler().advance(3000);
        QCOMPARE(view()->result(), QuestionView::RESULT_TIMEOUT);
        checkTexts("timed out");
        shoot(_size + "-5-timed-out");

        tap(named("answerGroup"));
        QCOMPARE(_f->paths().last(), QStringLiteral("rounds/do/answerround"));
    }
};

QTEST_MAIN(QuestionPageTest)
#include "tst_questionpage.moc"
