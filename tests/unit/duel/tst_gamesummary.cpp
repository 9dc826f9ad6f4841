// The game summary of the active duel: its flags, the end states with their alert (once per
// opening of the screen), sounds and banner, the round overviews and their taps, the end
// block's buttons and the add-friend picture.
#include "DuelScreensFixture.h"
#include "core/ScreenChrome.h"
#include "duel/DuelRequests.h"
#include "media/BannerProvider.h"
#include "shell/Main.h"
#include "shell/MainNavigation.h"
#include "tracking/PiwikConstants.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
constexpr quint32 ME = DuelFixture::ME;
constexpr quint32 BEA = 9;

// A round both have played.
RoundEntry played(int points, int opponentPoints) {
    QList<int> player;
    QList<int> opponent;
    for (int i = 0; i < 3; ++i) {
        player.append(i < points ? 1 : 0);
        opponent.append(i < opponentPoints ? 1 : 0);
    }
    return {5, 0, points, opponentPoints, player, opponent};
}

// A finished duel whose six rounds end with these sums.
QByteArray finished(int points, int opponentPoints) {
    QList<RoundEntry> rounds;
    for (int i = 0; i < 6; ++i) {
        const int own = std::min(3, std::max(0, points - 3 * i));
        const int other = std::min(3, std::max(0, opponentPoints - 3 * i));
        rounds.append(played(own, other));
    }
    return gameStatus(0, rounds);
}

// The status with the result as the service decided it.
QByteArray withOutcome(const QByteArray& status, const char* reason, quint32 winner) {
    QJsonObject object = QJsonDocument::fromJson(status).object();
    object.insert("finish_reason", QString::fromLatin1(reason));
    object.insert("winner_id", static_cast<int>(winner));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A running duel's status naming its rounds (`roundCount` 0: without the field), with
// `played` rounds played by both and the next one the player's.
QByteArray runningWith(int played, int roundCount) {
    QList<RoundEntry> rounds;
    for (int i = 0; i < played; ++i) {
        rounds.append(RoundEntry{5, 0, 1, 1, {1, 0, 0}, {1, 0, 0}});
    }
    rounds.append(RoundEntry{0, ME, -1, -1, {}, {}});
    QJsonObject object = QJsonDocument::fromJson(gameStatus(ME, rounds)).object();
    if (roundCount > 0) {
        object.insert("round_count", roundCount);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QStringList marks(const RoundOverview& overview, bool player) {
    QStringList states;
    for (int i = 0; i < RoundOverview::MARKS; ++i) {
        states.append(player ? overview.playerMark(i)->state() : overview.opponentMark(i)->state());
    }
    return states;
}
}  // namespace

class GameSummaryTest : public QObject {
    Q_OBJECT
private slots:
    void aRunningDuelShowsItsRounds() {
        DuelScreensFixture f;
        GameSummaryView& summary =
            f.openSummary(gameStatus(ME, {played(2, 1), {7, ME, -1, -1, {}, {}}}));
        auto& chrome = ScreenChrome::instance();
        QVERIFY(chrome.hasNavigation());
        QVERIFY(chrome.hasBack());
        QVERIFY(!chrome.hasSettings());
        QVERIFY(chrome.isScrolling());
        QVERIFY(chrome.hasSurrender());
        QVERIFY(chrome.bannerPosition().isEmpty());
        QCOMPARE(summary.state(), GameSummaryView::PLAYING);
        QCOMPARE(f.pageViews(PiwikConstants::DUEL_OVERVIEW), 1);
        QCOMPARE(f.pageViews(PiwikConstants::DUEL_END), 0);
        QCOMPARE(f.audio.played, QStringList{GAME_SOUND});
        QVERIFY(f.alertTitles().isEmpty());
        QCOMPARE(summary.duel(), f.duels().activeDuel());
        QCOMPARE(summary.playerPoints(), 2);
        QCOMPARE(summary.opponentPoints(), 1);
        QCOMPARE(summary.turnText(), QStringLiteral("Du bist am Zug!"));
        QVERIFY(summary.canAddFriend());
        QCOMPARE(summary.rounds()->rowCount(), 6);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(summary.overview(i)->title(), QStringLiteral("Spielrunde %1").arg(i + 1));
        }
        // Rounds the duel does not have leave their overviews as they were.
        QCOMPARE(summary.overview(0)->round(), f.duels().activeDuel()->rounds().at(0));
        QCOMPARE(summary.overview(1)->round(), f.duels().activeDuel()->rounds().at(1));
        QCOMPARE(summary.overview(2)->round(), nullptr);
        QCOMPARE(summary.overview(2)->playerStatus()->state(), StatusIndicator::EMPTY);

        // The opponent's move.
        f.later();
        DuelRequests::instance().getGameStatus("g1");
        QVERIFY(f.reply("games/get/status",
                        gameStatus(BEA, {played(2, 1), {7, BEA, 3, -1, {1, 1, 1}, {0, 0, 0}}})));
        QCOMPARE(summary.turnText(), QStringLiteral("bea ist am Zug."));
        QCOMPARE(summary.playerPoints(), 5);
    }

    // Each state of a round as the two indicators and the two rows of marks show it.
    void aRoundShowsBothSides_data() {
        QTest::addColumn<RoundEntry>("round");
        QTest::addColumn<QString>("player");
        QTest::addColumn<QString>("playerText");
        QTest::addColumn<QString>("opponent");
        QTest::addColumn<QString>("opponentText");
        QTest::addColumn<QStringList>("playerMarks");  // empty: the row is not shown
        QTest::addColumn<QStringList>("opponentMarks");
        const QStringList none;
        QTest::newRow("the player's turn, the opponent has played: his result is hidden")
            << RoundEntry{7, ME, -1, 2, {0, 0, 0}, {1, 0, 1}} << "play"
            << "-1"
            << "points"
            << "?" << none << QStringList{"hidden", "hidden", "hidden"};
        QTest::newRow("the opponent's turn, the player has played")
            << RoundEntry{7, BEA, 2, -1, {1, 0, 1}, {0, 0, 0}} << "points"
            << "2"
            << "wait"
            << "-1" << QStringList{"correct", "wrong", "correct"} << none;
        QTest::newRow("both have played")
            << RoundEntry{7, 0, 0, 3, {0, 0, 0}, {1, 1, 1}} << "points"
            << "0"
            << "points"
            << "3" << QStringList{"wrong", "wrong", "wrong"}
            << QStringList{"correct", "correct", "correct"};
        QTest::newRow("nobody has played, nobody's turn")
            << RoundEntry{-1, 0, -1, -1, {}, {}} << "empty"
            << "-1"
            << "empty"
            << "-1" << none << none;
        QTest::newRow("the player's first turn, no category yet")
            << RoundEntry{-1, ME, -1, -1, {}, {}} << "play"
            << "-1"
            << "empty"
            << "-1" << none << none;
        QTest::newRow("only two answers known")
            << RoundEntry{7, 0, 1, 1, {1, 0}, {0, 1}} << "points"
            << "1"
            << "points"
            << "1" << QStringList{"correct", "wrong", "blank"}
            << QStringList{"wrong", "correct", "blank"};
    }
    void aRoundShowsBothSides() {
        QFETCH(RoundEntry, round);
        QFETCH(QString, player);
        QFETCH(QString, playerText);
        QFETCH(QString, opponent);
        QFETCH(QString, opponentText);
        QFETCH(QStringList, playerMarks);
        QFETCH(QStringList, opponentMarks);
        DuelScreensFixture f;
        GameSummaryView& summary =
            f.openSummary(gameStatus(round.status == 0 ? ME : round.status, {round}));
        RoundOverview& overview = *summary.overview(0);
        QCOMPARE(overview.playerStatus()->state(), player);
        QCOMPARE(overview.playerStatus()->pdisplay(), playerText);
        QVERIFY(overview.playerStatus()->own());
        QCOMPARE(overview.oppStatus()->state(), opponent);
        QCOMPARE(overview.oppStatus()->pdisplay(), opponentText);
        QVERIFY(!overview.oppStatus()->own());
        QCOMPARE(overview.playerPointsShown(), !playerMarks.isEmpty());
        QCOMPARE(overview.opPointsShown(), !opponentMarks.isEmpty());
        if (!playerMarks.isEmpty()) {
            QCOMPARE(marks(overview, true), playerMarks);
        }
        if (!opponentMarks.isEmpty()) {
            QCOMPARE(marks(overview, false), opponentMarks);
        }
    }

    // The sum at the top does not give away a result the round keeps hidden.
    void aHiddenResultStaysOutOfTheSum() {
        DuelScreensFixture f;
        GameSummaryView& summary =
            f.openSummary(gameStatus(ME, {played(2, 1), {7, ME, -1, 3, {0, 0, 0}, {1, 1, 1}}}));
        QCOMPARE(f.duels().activeDuel()->opponentPoints(), 4u);
        QCOMPARE(summary.opponentPoints(), 1);
        QCOMPARE(summary.overview(1)->oppStatus()->pdisplay(), QStringLiteral("?"));
    }

    void theStatusIndicatorDecidesItsStateWhenActiveIsStored_data() {
        QTest::addColumn<bool>("own");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("state");
        QTest::newRow("own turn") << true << -1 << true << "play";
        QTest::newRow("the opponent's turn") << false << -1 << true << "wait";
        QTest::newRow("not played") << true << -1 << false << "empty";
        QTest::newRow("played") << false << 0 << false << "points";
    }
    void theStatusIndicatorDecidesItsStateWhenActiveIsStored() {
        QFETCH(bool, own);
        QFETCH(int, points);
        QFETCH(bool, active);
        QFETCH(QString, state);
        StatusIndicator indicator;
        QCOMPARE(indicator.state(), StatusIndicator::EMPTY);
        indicator.setOwn(own);
        indicator.setPoints(points);
        QCOMPARE(indicator.state(), StatusIndicator::EMPTY);  // only storing active decides
        indicator.setActive(active);
        QCOMPARE(indicator.state(), state);
        // Stored again with the same value, it decides again.
        indicator.setActive(!active);
        indicator.setPoints(2);
        indicator.setActive(false);
        QCOMPARE(indicator.state(), StatusIndicator::POINTS);
        QCOMPARE(indicator.pdisplay(), QStringLiteral("2"));
        indicator.hidePoints();
        QCOMPARE(indicator.pdisplay(), QStringLiteral("?"));
        QVERIFY(indicator.pointsHidden());
    }

    // A finished duel: the state by the points, the result sound, the banner, no surrender,
    // and the alert of the state.
    void aFinishedDuelShowsItsResult_data() {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("opponentPoints");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("sounds");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("won") << 13 << 9 << "won" << QStringList{GAME_SOUND, WON_SOUND}
                             << "Glückwunsch!"
                             << "Aber ruhe dich nicht auf deinen Lorbeeren aus!";
        QTest::newRow("lost") << 4 << 10 << "lost" << QStringList{GAME_SOUND, LOST_SOUND}
                              << "Leider verloren!"
                              << "Aber versuchs doch noch einmal!";
        QTest::newRow("12 : 12 is a draw, without a sound")
            << 12 << 12 << "draw" << QStringList{GAME_SOUND} << "Oh! Unentschieden!"
            << "Versuch es gleich nochmal!";
    }
    void aFinishedDuelShowsItsResult() {
        QFETCH(int, points);
        QFETCH(int, opponentPoints);
        QFETCH(QString, state);
        QFETCH(QStringList, sounds);
        QFETCH(QString, title);
        QFETCH(QString, text);
        DuelScreensFixture f;
        GameSummaryView& summary = f.openSummary(finished(points, opponentPoints));
        QCOMPARE(summary.state(), state);
        QCOMPARE(summary.playerPoints(), points);
        QCOMPARE(summary.opponentPoints(), opponentPoints);
        QVERIFY(!summary.resultText().isEmpty());
        QVERIFY(summary.turnText().isEmpty());
        QCOMPARE(f.audio.played, sounds);
        auto& chrome = ScreenChrome::instance();
        QVERIFY(!chrome.hasSurrender());
        QCOMPARE(chrome.bannerPosition(), BannerPosition::GAMEFINISH);
        QCOMPARE(f.pageViews(PiwikConstants::DUEL_END), 1);
        QCOMPARE(f.pageViews(PiwikConstants::DUEL_OVERVIEW), 1);
        const auto* alert = f.dialogs().topAlert();
        QVERIFY(alert != nullptr);
        QCOMPARE(alert->id, DialogManager::DIALOG_ALERT);
        QCOMPARE(alert->title, title);
        QCOMPARE(alert->message, text);
        QCOMPARE(alert->buttons, QStringList{"OK"});
        QVERIFY(summary.endMessageShown());
        // The rounds are not shown: they keep nothing.
        QCOMPARE(summary.overview(0)->round(), nullptr);
    }

    // Whoever gives up or lets his move time run out has lost, however far he led: the
    // service's result decides, on either side, with how it ended; without one (an older
    // service) the points do.
    void theServicesResultDecides_data() {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString won = QStringLiteral("Aber ruhe dich nicht auf deinen Lorbeeren aus!");
        const QString lost = QStringLiteral("Aber versuchs doch noch einmal!");
        QTest::newRow("I gave up while ahead 3 : 0")
            << withOutcome(finished(3, 0), "surrender", BEA) << "lost" << LOST_SOUND
            << "Du hast aufgegeben."
            << "Leider verloren!" << QStringLiteral("Du hast aufgegeben.\n") + lost;
        QTest::newRow("bea gave up while ahead 3 : 0")
            << withOutcome(finished(0, 3), "surrender", ME) << "won" << WON_SOUND
            << "bea hat aufgegeben."
            << "Glückwunsch!" << QStringLiteral("bea hat aufgegeben.\n") + won;
        QTest::newRow("my time ran out while ahead 9 : 2")
            << withOutcome(finished(9, 2), "timeout", BEA) << "lost" << LOST_SOUND
            << "Deine Zeit ist abgelaufen."
            << "Leider verloren!" << QStringLiteral("Deine Zeit ist abgelaufen.\n") + lost;
        QTest::newRow("bea's time ran out while ahead 2 : 9")
            << withOutcome(finished(2, 9), "timeout", ME) << "won" << WON_SOUND
            << "Die Zeit von bea ist abgelaufen."
            << "Glückwunsch!" << QStringLiteral("Die Zeit von bea ist abgelaufen.\n") + won;
        QTest::newRow("played to the end")
            << withOutcome(finished(13, 9), "points", ME) << "won" << WON_SOUND << ""
            << "Glückwunsch!" << won;
        QTest::newRow("a draw by points") << withOutcome(finished(6, 6), "points", 0) << "draw"
                                          << ""
                                          << ""
                                          << "Oh! Unentschieden!"
                                          << "Versuch es gleich nochmal!";
        QTest::newRow("no result sent: the points") << finished(3, 0) << "won" << WON_SOUND << ""
                                                    << "Glückwunsch!" << won;
        QTest::newRow("a reason unknown to the app: the points")
            << withOutcome(finished(3, 0), "meteor", BEA) << "won" << WON_SOUND << ""
            << "Glückwunsch!" << won;
        QTest::newRow("a winner who is neither: the points")
            << withOutcome(finished(0, 3), "surrender", 77) << "lost" << LOST_SOUND << ""
            << "Leider verloren!" << lost;
    }
    void theServicesResultDecides() {
        QFETCH(QByteArray, status);
        QFETCH(QString, state);
        QFETCH(QString, sound);
        QFETCH(QString, ending);
        QFETCH(QString, title);
        QFETCH(QString, text);
        DuelScreensFixture f;
        GameSummaryView& summary = f.openSummary(status);
        QCOMPARE(summary.state(), state);
        QCOMPARE(summary.endingText(), ending);
        QCOMPARE(summary.resultText(), state == "won"    ? QStringLiteral("Du hast gewonnen!")
                                       : state == "lost" ? QStringLiteral("Du hast verloren.")
                                                         : QStringLiteral("Unentschieden!"));
        QStringList sounds{GAME_SOUND};
        if (!sound.isEmpty()) {
            sounds.append(sound);
        }
        QCOMPARE(f.audio.played, sounds);
        const auto* alert = f.dialogs().topAlert();
        QVERIFY(alert != nullptr);
        QCOMPARE(alert->title, title);
        QCOMPARE(alert->message, text);
    }

    // As many overviews as the duel has rounds: its own count where the service sends it,
    // else the settings' (six while they are unknown); the last of them can be played.
    void theOverviewsFollowTheDuelsRounds_data() {
        QTest::addColumn<quint32>("maxRounds");
        QTest::addColumn<int>("roundCount");
        QTest::addColumn<int>("overviews");
        QTest::newRow("3 by the settings") << 3u << 0 << 3;
        QTest::newRow("6 by the settings") << 6u << 0 << 6;
        QTest::newRow("8 by the settings") << 8u << 0 << 8;
        QTest::newRow("8 by the duel, 6 by the settings") << 6u << 8 << 8;
        QTest::newRow("3 by the duel, 6 by the settings") << 6u << 3 << 3;
        QTest::newRow("neither knows: 6") << 0u << 0 << 6;
    }
    void theOverviewsFollowTheDuelsRounds() {
        QFETCH(quint32, maxRounds);
        QFETCH(int, roundCount);
        QFETCH(int, overviews);
        DuelScreensFixture f;
        f.duels().setMaxRounds(maxRounds);
        GameSummaryView& summary = f.openSummary(runningWith(overviews - 1, roundCount));
        QCOMPARE(summary.rounds()->rowCount(), overviews);
        for (int i = 0; i < overviews; ++i) {
            QCOMPARE(summary.overview(i)->title(), QStringLiteral("Spielrunde %1").arg(i + 1));
        }
        // The last round is the player's: a tap opens it.
        RoundOverview* last = summary.overview(overviews - 1);
        QCOMPARE(last->round(), f.duels().activeDuel()->rounds().at(overviews - 1));
        f.newPaths();
        last->tap();
        QCOMPARE(f.newPaths(), QStringList{"categories/get/random"});
    }

    // A refresh plays the sound again but does not repeat the alert; a new summary screen of
    // the same duel announces it again.
    void theResultIsAnnouncedOncePerOpening() {
        DuelScreensFixture f;
        f.openSummary(finished(13, 9));
        QVERIFY(f.dialogs().press("OK"));
        f.audio.played.clear();
        f.later();
        MainNavigation::instance().refresh();  // the logo of the bar
        QCOMPARE(f.newPaths().last(), QStringLiteral("games/get/status"));
        QVERIFY(f.reply("games/get/status", finished(13, 9)));
        QCOMPARE(f.alertTitles(), QStringList{"Glückwunsch!"});
        QCOMPARE(f.audio.played, (QStringList{GAME_SOUND, WON_SOUND}));
        QCOMPARE(f.summary().state(), GameSummaryView::WON);
        QCOMPARE(ScreenChrome::instance().bannerPosition(), BannerPosition::GAMEFINISH);

        // Covered and shown again: a new summary screen.
        f.navigator().pushView("QuestionView");
        f.navigator().popView();
        QCOMPARE(f.alertTitles(), (QStringList{"Glückwunsch!", "Glückwunsch!"}));
    }

    // Once over, the duel stays over on this screen.
    void aRunningDuelThatEndsWhileShown() {
        DuelScreensFixture f;
        GameSummaryView& summary = f.openSummary(gameStatus(ME, {played(3, 0)}));
        QVERIFY(ScreenChrome::instance().hasSurrender());
        f.later();
        DuelRequests::instance().getGameStatus("g1");
        QVERIFY(f.reply("games/get/status", finished(3, 0)));
        QCOMPARE(summary.state(), GameSummaryView::WON);
        QVERIFY(!ScreenChrome::instance().hasSurrender());
        QCOMPARE(ScreenChrome::instance().bannerPosition(), BannerPosition::GAMEFINISH);
        f.later();
        DuelRequests::instance().getGameStatus("g1");
        QVERIFY(f.reply("games/get/status", gameStatus(ME, {played(3, 0)})));
        QCOMPARE(summary.state(), GameSummaryView::WON);
        QCOMPARE(f.alertTitles(), QStringList{"Glückwunsch!"});
    }

    // A tap on an overview acts only in the player's turn.
    void aTapOnARound_data() {
        QTest::addColumn<RoundEntry>("round");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<bool>("connectionAlert");
        QTest::newRow("the opponent's turn: nothing")
            << RoundEntry{7, BEA, 2, -1, {1, 1, 0}, {0, 0, 0}} << true << QStringList{} << false;
        QTest::newRow("nobody's turn: nothing")
            << RoundEntry{7, 0, 2, 1, {1, 1, 0}, {1, 0, 0}} << true << QStringList{} << false;
        QTest::newRow("the player's turn with a category: the round's status")
            << RoundEntry{7, ME, -1, 2, {}, {}} << true << QStringList{"rounds/get/status"}
            << false;
        QTest::newRow("category -1: random categories")
            << RoundEntry{-1, ME, -1, -1, {}, {}} << true << QStringList{"categories/get/random"}
            << false;
        QTest::newRow("category 0: random categories")
            << RoundEntry{0, ME, -1, -1, {}, {}} << true << QStringList{"categories/get/random"}
            << false;
        QTest::newRow("offline: the connection alert, nothing sent")
            << RoundEntry{7, ME, -1, 2, {}, {}} << false << QStringList{} << true;
    }
    void aTapOnARound() {
        QFETCH(RoundEntry, round);
        QFETCH(bool, online);
        QFETCH(QStringList, paths);
        QFETCH(bool, connectionAlert);
        DuelScreensFixture f;
        GameSummaryView& summary = f.openSummary(gameStatus(ME, {played(1, 1), round}));
        f.newPaths();
        f.connector().setIsOnline(online);
        summary.overview(1)->tap();
        QCOMPARE(f.newPaths(), paths);
        QCOMPARE(f.dialogs().isOpen(DialogManager::DIALOG_ALERT_CONNECTION), connectionAlert);
        if (paths == QStringList{"rounds/get/status"}) {
            QCOMPARE(f.inFlight()->field("game_id"), QStringLiteral("g1"));
            QCOMPARE(f.inFlight()->field("round_id"), QStringLiteral("102"));
        }
        summary.overview(0)->tap();  // a round both have played
        summary.overview(4)->tap();  // a round the duel does not have yet
        QVERIFY(f.newPaths().isEmpty());
    }

    void theSurrenderIsOfferedWhileTheDuelRuns() {
        DuelScreensFixture f;
        f.openSummary(gameStatus(BEA, {played(1, 1)}));
        QVERIFY(ScreenChrome::instance().hasSurrender());
        MainNavigation::instance().surrender();
        QVERIFY(f.dialogs().press("Ja"));
        QCOMPARE(f.newPaths().last(), QStringLiteral("games/do/cancel"));
    }

    void revengeChallengesTheOpponentAndClosesTheDuel() {
        DuelScreensFixture f;
        GameSummaryView& summary = f.openSummary(finished(3, 6));
        f.newPaths();
        summary.replay();
        QCOMPARE(f.pageViews(PiwikConstants::DUEL_REPLAY), 1);
        QCOMPARE(f.inFlight()->path(), QStringLiteral("/apiv2/games/do/startgame"));
        QCOMPARE(f.inFlight()->field("opponent_id"), QStringLiteral("9"));
        QVERIFY(f.dialogs().toasts().isEmpty());  // once the service has started the duel
        QVERIFY(f.reply("games/do/startgame", json("{'game_id':'g2'}")));
        QCOMPARE(f.dialogs().toasts(), QStringList{"bea herausgefordert!"});
        QCOMPARE(f.inFlight()->path(), QStringLiteral("/apiv2/games/get/dismissgame"));
        QCOMPARE(f.inFlight()->field("game_id"), QStringLiteral("g1"));
    }

    void closingTheDuelReturnsToTheStartScreen() {
        DuelScreensFixture f;
        f.openSummary(finished(3, 6)).close();
        f.audio.played.clear();
        f.later();
        QVERIFY(f.reply("games/get/dismissgame", json("{'game_id':'g1'}")));
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QCOMPARE(f.audio.played, QStringList{BACK_SOUND});
    }

    void addingTheOpponentAsAFriend() {
        DuelScreensFixture f;
        GameSummaryView& summary = f.openSummary(gameStatus(ME, {played(1, 1)}));
        QVERIFY(summary.canAddFriend());
        QSignalSpy picture(&summary, &GameSummaryView::canAddFriendChanged);
        f.newPaths();
        summary.addFriend();
        QVERIFY(!summary.canAddFriend());
        QCOMPARE(picture.count(), 1);
        QVERIFY(f.duels().activeDuel()->opponent()->isFriend());
        QCOMPARE(f.pageViews(PiwikConstants::FRIEND_ADD), 1);
        const auto* sent = f.inFlight();
        QCOMPARE(sent->path(), QStringLiteral("/apiv2/friends/set/friend"));
        QCOMPARE(sent->field("player_id"), QStringLiteral("9"));
        QVERIFY(sent->fields().hasQueryItem("hash"));
    }

    void aFriendShowsNoAddFriendPicture() {
        DuelScreensFixture f;
        User::instance().setFriends({QVariantMap{{"player_id", "9"}, {"username", "bea"}}});
        QVERIFY(!f.openSummary(gameStatus(ME, {played(1, 1)})).canAddFriend());
    }

    // The back key on the summary reloads the lists on the way back; the bar's logo and a
    // new start of the app fetch the duel's status.
    void backKeyRefreshAndInvocation() {
        DuelScreensFixture f;
        f.openSummary(gameStatus(ME, {played(1, 1)}));
        f.later();
        f.newPaths();
        Main::instance().invoked();
        QCOMPARE(f.newPaths(), QStringList{"games/get/status"});
        QVERIFY(f.reply("games/get/status", gameStatus(ME, {played(1, 1)})));
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "GameSummaryView"}));
        f.later();  // the busy indicator has gone and takes the key no more
        Main::instance().backKey();
        QCOMPARE(f.newPaths(), QStringList{"games/get/activegames"});
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
    }

    // The summary chooses the "gamefinish" banner; without one the banner area stays off,
    // however the duel ends.
    void theBannerOfAFinishedDuel() {
        DuelScreensFixture f;
        f.openSummary(finished(6, 3));
        QCOMPARE(BannerProvider::instance().banner(), BannerProvider::blank());
        QCOMPARE(ScreenChrome::instance().bannerPosition(), BannerPosition::GAMEFINISH);
    }
};

QTEST_MAIN(GameSummaryTest)
#include "tst_gamesummary.moc"
