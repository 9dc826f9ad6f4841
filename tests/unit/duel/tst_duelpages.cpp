// The duel screens' pages in the main window, at the reference size 640 × 1136 and in a
// 480 × 854 window: the start screen with filled and with empty lists, the category choice and
// the game summary while playing and when won, lost and draw. No text is cut off, leaves the
// window's width or lies over another where the player can see it; taps reach the screens.
// With ZANFOLINO_SHOTS naming a folder, the test keeps its pictures there.
#include "DuelScreensFixture.h"
#include "PageHost.h"
#include "PageLayoutCheck.h"
#include "duel/DuelRequests.h"
#include "media/BannerProvider.h"
#include "media/CategoryProvider.h"
#include "media/SponsorProvider.h"
#include "shell/Screens.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThreadPool>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
constexpr quint32 ME = DuelFixture::ME;

// Duels of every kind, with long names among them.
QByteArray filledLists() {
    return json(
        "{'challenged':[{'opponent_id':0},{'username':'Konstantin','opponent_id':14,"
        "'avatar_id':'12'}],"
        "'games':[{'game_id':'g1','username':'bea','opponent_id':9,'avatar_id':'3',"
        "'active_player':42,'opponent_player':9,'updated':'2024-05-01T10:00:00Z',"
        "'active_round':3,'round_count':8},"
        "{'game_id':'g2','username':'Maximiliane_Hohenzol','opponent_id':10,"
        "'avatar_id':'8','active_player':42,'opponent_player':10,"
        "'updated':'2024-05-02T10:00:00Z','active_round':5},"
        "{'game_id':'g4','username':'Quizkönig_Jörg','opponent_id':12,'avatar_id':'17',"
        "'active_player':12,'opponent_player':12,'updated':'2024-05-03T10:00:00Z',"
        "'active_round':1}],"
        "'finished':[{'game_id':'g3','username':'dora','opponent_id':11,'avatar_id':'5',"
        "'updated':'2024-04-01T10:00:00Z','active_round':6,'finish_reason':'surrender',"
        "'winner_id':42},"
        "{'game_id':'g5','username':'Überflieger','opponent_id':13,'avatar_id':'21',"
        "'updated':'2024-04-02T10:00:00Z','active_round':6,'finish_reason':'timeout',"
        "'winner_id':13}],'challenges':[]}");
}

QByteArray emptyLists() {
    return json("{'challenged':[],'games':[],'finished':[],'challenges':[]}");
}

RoundEntry played(int points, int opponentPoints) {
    QList<int> player;
    QList<int> opponent;
    for (int i = 0; i < 3; ++i) {
        player.append(i < points ? 1 : 0);
        opponent.append(i < opponentPoints ? 1 : 0);
    }
    return {5, 0, points, opponentPoints, player, opponent};
}

// Round 1 and 2 played by both, round 3 played by bea and now the player's.
QByteArray running() {
    return gameStatus(
        ME, {played(2, 1), played(1, 3), {7, ME, -1, 2, {0, 0, 0}, {1, 0, 1}}, {}, {}, {}});
}

QByteArray finished(const QList<QPair<int, int>>& rounds) {
    QList<RoundEntry> entries;
    for (const auto& [own, other] : rounds) {
        entries.append(played(own, other));
    }
    return gameStatus(0, entries);
}

// The status with the result as the service decided it.
QByteArray withOutcome(const QByteArray& status, const char* reason, quint32 winner) {
    QJsonObject object = QJsonDocument::fromJson(status).object();
    object.insert("finish_reason", QString::fromLatin1(reason));
    object.insert("winner_id", static_cast<int>(winner));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The game service's own pictures into the caches.
void putPictures(TestPlatform& platform) {
    const QDir pictures(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../server/content/pictures"));
    const auto put = [&](ImageProvider& cache, const QString& kind) {
        cache.init();
        const QStringList files = pictures.entryList({"*.png", "*.jpg"}, QDir::Files);
        for (const QString& file :
             QDir(pictures.filePath(kind)).entryList({"*.png", "*.jpg"}, QDir::Files)) {
            QFile source(pictures.filePath(kind + '/' + file));
            if (source.open(QIODevice::ReadOnly)) {
                platform.files.write(QDir(cache.folder()).filePath(file), source.readAll());
            }
        }
    };
    put(AvatarProvider::instance(), "avatars");
    put(CategoryProvider::instance(), "categories");
    put(SponsorProvider::instance(), "sponsors");
    put(BannerProvider::instance(), "banners");
    AvatarProvider::instance().loadFiles();
    CategoryProvider::instance().loadFiles();
    SponsorProvider::instance().loadFiles();
    // The banner positions come with the image list; one more waiter keeps the sponsor
    // splash from following the banners' completion.
    Configuration::instance().registerWaiter();
    BannerProvider::instance().checkImages(
        {QJsonObject{{"path", "banners/1.jpg"}, {"position", "mainmenu"}, {"banner_id", "1"}},
         QJsonObject{{"path", "banners/2.png"}, {"position", "gamefinish"}, {"banner_id", "2"}}});
    do {
        ImageProvider::decoderPool().waitForDone();
        QCoreApplication::sendPostedEvents();
    } while (ImageProvider::decoderPool().activeThreadCount() > 0);
}

// The warnings of the QML engine while a test runs.
QStringList warnings;
QtMessageHandler previousHandler = nullptr;
void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
        warnings.append(message);
    }
    previousHandler(type, context, message);
}

void collect(QQuickItem* item, const std::function<bool(QQuickItem*)>& match,
             QList<QQuickItem*>& found) {
    if (!item->isVisible() || item->opacity() == 0) {
        return;
    }
    if (match(item)) {
        found.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collect(child, match, found);
    }
}

}  // namespace

class DuelPagesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DuelScreensFixture> _f;
    std::unique_ptr<PageHost> _host;
    QQuickWindow* _window = nullptr;
    QString _size;

    // Lets the busy indicator hide and the page slide in, then lays the window out: a grab
    // polishes and renders it at once.
    QImage settle() {
        _f->later(600);
        QCoreApplication::processEvents();
        waitForPage();
        return _window->grabWindow();
    }
    void waitForPage() {
        QList<QQuickItem*> hosts;
        collect(
            _window->contentItem(),
            [](QQuickItem* item) { return item->inherits("QQuickStackView"); }, hosts);
        if (!hosts.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(!hosts.first()->property("busy").toBool(), 5000);
        }
    }
    QQuickItem* named(const QString& name) {
        QList<QQuickItem*> found;
        collect(
            _window->contentItem(), [&](QQuickItem* item) { return item->objectName() == name; },
            found);
        return found.isEmpty() ? nullptr : found.last();
    }
    void tap(QQuickItem* item) {
        QVERIFY(item != nullptr);
        settle();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    // The part of the window the screens are seen in.
    QRectF viewport() {
        QQuickItem* scroller = named(QStringLiteral("scroller"));
        return scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()));
    }

    // Every text the player can see is whole, within the window's width and clear of every
    // other text; texts scrolled out of view are not looked at.
    void checkTexts(const char* moment, int least) {
        settle();
        QList<QQuickItem*> texts;
        collect(
            _window->contentItem(),
            [](QQuickItem* item) {
                return item->inherits("QQuickText") && !item->property("text").toString().isEmpty();
            },
            texts);
        const QRectF seen = viewport();
        const qreal width = _window->contentItem()->width();
        QList<QRectF> rects;
        QList<QQuickItem*> shown;
        for (QQuickItem* text : texts) {
            const QString what =
                QStringLiteral("%1 %2: \"%3\"")
                    .arg(_size, QLatin1String(moment), text->property("text").toString());
            const QRectF rect = test::paintedRect(text);
            if (!rect.intersects(seen) && rect.bottom() <= seen.top()) {
                continue;  // above the page (the pull hint)
            }
            if (rect.top() >= seen.bottom()) {
                continue;  // below the fold
            }
            QVERIFY2(rect.left() >= -0.5 && rect.right() <= width + 0.5,
                     qPrintable(what + " leaves the window"));
            QVERIFY2(text->property("truncated").toBool() == false,
                     qPrintable(what + " is cut off"));
            QVERIFY2(text->property("paintedWidth").toReal() <= text->width() + 1,
                     qPrintable(what + " is wider than its box"));
            QVERIFY2(text->property("paintedHeight").toReal() <= text->height() + 1 ||
                         text->height() == 0,
                     qPrintable(what + " is higher than its box"));
            for (qsizetype i = 0; i < rects.size(); ++i) {
                QVERIFY2(!rects.at(i).intersects(rect),
                         qPrintable(what + " lies over \"" +
                                    shown.at(i)->property("text").toString() + '"'));
            }
            rects.append(rect);
            shown.append(text);
        }
        QVERIFY2(shown.size() >= least, qPrintable(_size + ' ' + moment));
    }
    void shoot(const QString& name) {
        settle();
        QVERIFY(_host->shoot(_size + '-' + name));
    }
    void showAt(const QSize& size) {
        _size = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(_host->showAt(size));
    }
    void loadLists(const QByteArray& lists) {
        _f->later();
        DuelRequests::instance().loadActiveGames();
        QVERIFY(_f->reply("games/get/activegames", lists));
    }
    void openSummary(const QByteArray& status) {
        loadLists(filledLists());
        auto* start = qobject_cast<StartView*>(_f->navigator().activeView());
        QVERIFY(start != nullptr);
        start->openDuel(start->duelListWaitFor()->dataprovider()->get(0));
        QVERIFY(_f->reply("games/get/status", status));
        QVERIFY(qobject_cast<GameSummaryView*>(_f->navigator().activeView()) != nullptr);
        settle();
    }

    static void sizes() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("640x1136") << QSize(640, 1136);
        QTest::newRow("480x854") << QSize(480, 854);
    }

private slots:

    // The app on the test doubles with the main window, signed in as anna on the start screen.
    void init() {
        _f = std::make_unique<DuelScreensFixture>();
        registerScreens(_f->navigator());
        _host = std::make_unique<PageHost>(*_f->platform);
        putPictures(*_f->platform);
        User::instance().setAvatarId(7);
        User::instance().setUsername(QStringLiteral("anna"));
        User::instance().save();  // the start screen reads the user file when shown

        _window = _host->loadMainWindow();
        QVERIFY(_window != nullptr);
        Configuration::instance().removeSplash();
        // The start screen anew, now that the window shows it.
        _f->navigator().replaceView(QStringLiteral("StartView"));
        warnings.clear();
        previousHandler = qInstallMessageHandler(collectWarnings);
    }
    void cleanup() {
        qInstallMessageHandler(previousHandler);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        DialogManager::instance().clear();
        _f->navigator().popToFirstView();
        settle();
        _host.reset();
        _f.reset();
    }

    void theStartScreen_data() { sizes(); }
    void theStartScreen() {
        QFETCH(QSize, size);
        showAt(size);
        loadLists(emptyLists());
        checkTexts("empty lists", 8);
        QVERIFY(named("empty") != nullptr);
        shoot("start-empty");

        loadLists(filledLists());
        QVERIFY(named("banner") != nullptr);
        checkTexts("filled lists", 10);
        shoot("start-lists");
        // A running duel's round of its own rounds; the finished ones' results.
        QList<QQuickItem*> lines;
        collect(
            _window->contentItem(),
            [](QQuickItem* item) { return item->objectName() == "progressText"; }, lines);
        QStringList progress;
        for (const QQuickItem* line : lines) {
            progress.append(line->property("text").toString());
        }
        QVERIFY2(progress.contains(QStringLiteral("Runde 3 von 8")),
                 qPrintable(progress.join(", ")));
        QVERIFY2(progress.contains(QStringLiteral("Gewonnen · aufgegeben")),
                 qPrintable(progress.join(", ")));
        QVERIFY2(progress.contains(QStringLiteral("Verloren · Zeit abgelaufen")),
                 qPrintable(progress.join(", ")));
        // The rest of the page, scrolled into view.
        auto* scroller = named(QStringLiteral("scroller"));
        scroller->setProperty("contentY",
                              scroller->property("contentHeight").toReal() - scroller->height());
        checkTexts("filled lists, scrolled down", 6);
        shoot("start-lists-scrolled");
        scroller->setProperty("contentY", 0);

        // A tap on the first row opens its duel.
        QQuickItem* list = named(QStringLiteral("duelListWaitFor"));
        QVERIFY(list != nullptr);
        QList<QQuickItem*> rows;
        collect(
            list, [](QQuickItem* item) { return item->objectName() == "avatar"; }, rows);
        QCOMPARE(rows.size(), 2);
        tap(rows.first());
        QCOMPARE(_f->inFlight()->field("game_id"), QStringLiteral("g1"));
    }

    void theCategoryChoice_data() { sizes(); }
    void theCategoryChoice() {
        QFETCH(QSize, size);
        showAt(size);
        openSummary(gameStatus(ME, {played(2, 1), {-1, ME, -1, -1, {}, {}}}));
        _f->summary().overview(1)->tap();
        QVERIFY(_f->reply("categories/get/random",
                          json("[{'categorie_id':12,'name':'Politik & Gesellschaft','photo_id':12,"
                               "'sponsorname':'Alpenquell','sponsorphoto_id':2},"
                               "{'categorie_id':5,'name':'Film & Fernsehen','photo_id':5,"
                               "'sponsorname':'Stadtwerke Lichtblick','sponsorphoto_id':5},"
                               "{'categorie_id':7,'name':'Natur & Tiere','photo_id':7,"
                               "'sponsorname':'Gärtnerei Grünzeug','sponsorphoto_id':7},"
                               "{'categorie_id':8,'name':'Kunst & Literatur','photo_id':8,"
                               "'sponsorname':'Buchhandlung Seitenwind','sponsorphoto_id':4}]")));
        QVERIFY(qobject_cast<CategorySelectionView*>(_f->navigator().activeView()) != nullptr);
        checkTexts("category choice", 10);
        shoot("category");

        QList<QQuickItem*> labels;
        collect(
            _window->contentItem(), [](QQuickItem* item) { return item->objectName() == "label"; },
            labels);
        QCOMPARE(labels.size(), 4);
        tap(labels.at(2));
        QCOMPARE(_f->inFlight()->path(), QStringLiteral("/apiv2/rounds/do/startround"));
        QCOMPARE(_f->inFlight()->field("categorie_id"), QStringLiteral("7"));
    }

    void theSummary_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QByteArray>("status");
        const QByteArray won = finished({{3, 1}, {2, 2}, {1, 0}, {3, 2}, {2, 1}, {2, 3}});
        const QByteArray lost = finished({{1, 3}, {2, 2}, {0, 1}, {2, 3}, {1, 1}, {3, 2}});
        const QByteArray draw = finished({{2, 2}, {3, 1}, {1, 3}, {2, 2}, {2, 2}, {2, 2}});
        for (const auto& [tag, size] :
             {std::pair{"640x1136", QSize(640, 1136)}, std::pair{"480x854", QSize(480, 854)}}) {
            QTest::addRow("%s", tag) << size << "playing" << running();
            QTest::addRow("%s", tag) << size << "won" << won;
            QTest::addRow("%s", tag) << size << "lost" << lost;
            QTest::addRow("%s", tag) << size << "draw" << draw;
            // Given up while ahead: lost, whatever the points.
            QTest::addRow("%s-surrendered", tag)
                << size << "lost" << withOutcome(won, "surrender", 9);
        }
    }
    void theSummary() {
        QFETCH(QSize, size);
        QFETCH(QString, state);
        QFETCH(QByteArray, status);
        showAt(size);
        openSummary(status);
        GameSummaryView& summary = _f->summary();
        QCOMPARE(summary.state(), state);
        if (state == "playing") {
            QVERIFY(named("rounds") != nullptr);
            QCOMPARE(summary.overview(2)->oppStatus()->pdisplay(), QStringLiteral("?"));
            checkTexts("playing", 12);
            shoot("summary-playing");
            // The round of the player's turn, tapped: its questions are asked for.
            QList<QQuickItem*> overviews;
            collect(
                named("rounds"), [](QQuickItem* item) { return item->objectName() == "title"; },
                overviews);
            QCOMPARE(overviews.size(), 6);
            tap(overviews.at(2));
            QCOMPARE(_f->inFlight()->path(), QStringLiteral("/apiv2/rounds/get/status"));
            return;
        }
        QVERIFY(named("end") != nullptr);
        QVERIFY(named("banner") != nullptr);
        QCOMPARE(named("playerWinner") != nullptr, state == "won");
        QCOMPARE(named("opponentWinner") != nullptr, state == "lost");
        const bool surrendered = QByteArray(QTest::currentDataTag()).endsWith("-surrendered");
        QCOMPARE(named("ending") != nullptr, surrendered);  // shown only when it says something
        if (surrendered) {
            QCOMPARE(named("ending")->property("text").toString(),
                     QStringLiteral("Du hast aufgegeben."));
        }
        shoot("summary-" + state + "-alert");
        DialogManager::instance().clear();
        checkTexts(qPrintable(state), 6);
        shoot("summary-" + state);
        tap(named("close"));
        QCOMPARE(_f->inFlight()->path(), QStringLiteral("/apiv2/games/get/dismissgame"));
    }
};

QTEST_MAIN(DuelPagesTest)
#include "tst_duelpages.moc"
