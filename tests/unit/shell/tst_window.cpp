// The main window as the app shows it, driven by mouse and keys: the back key (Escape) keeps
// working after a dialog's button was tapped, and an open dialog takes the back key first.
#include "PageHost.h"
#include "TestPlatform.h"
#include "account/User.h"
#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "core/ViewHandler.h"
#include "net/WebserviceConnector.h"
#include "shell/AppStartup.h"
#include "shell/Main.h"
#include "shell/Screens.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

void collect(QQuickItem* item, const std::function<bool(QQuickItem*)>& match,
             QList<QQuickItem*>& found) {
    if (!item->isVisible()) {
        return;
    }
    if (match(item)) {
        found.append(item);
    }
    for (auto* child : item->childItems()) {
        collect(child, match, found);
    }
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestPlatform> _platform;
    std::unique_ptr<PageHost> _host;
    QQuickWindow* _window = nullptr;
    QList<int> _exits;

    ViewNavigator& navigator() { return *ViewHandler::instance().navigator(); }

    QQuickItem* visibleItem(const std::function<bool(QQuickItem*)>& match) {
        QList<QQuickItem*> found;
        collect(_window->contentItem(), match, found);
        return found.isEmpty() ? nullptr : found.last();
    }
    QQuickItem* named(const QString& name) {
        return visibleItem([&](QQuickItem* item) { return item->objectName() == name; });
    }
    // The newest open dialog's button with that label.
    QQuickItem* dialogButton(const QString& label) {
        return visibleItem([&](QQuickItem* item) {
            return item->inherits("QQuickAbstractButton") &&
                   item->property("text").toString() == label;
        });
    }
    // Waits for the next frame: the layouts of items just created are then done.
    void settle() {
        QSignalSpy frame(_window, &QQuickWindow::frameSwapped);
        _window->update();
        QTRY_VERIFY(!frame.isEmpty());
    }
    void tap(QQuickItem* item) {
        QVERIFY(item != nullptr);
        settle();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    void back() { QTest::keyClick(_window, Qt::Key_Escape); }
    // The splash screen with the restore screen on top, no dialog open.
    void showRestoreScreen() {
        DialogManager::instance().clear();
        while (navigator().length() > 1) {
            navigator().popView();
        }
        navigator().pushView(QStringLiteral("RestoreView"));
        // Taps go to where the controls stand once the transition has ended.
        QQuickItem* host =
            visibleItem([](QQuickItem* item) { return item->inherits("QQuickStackView"); });
        QVERIFY(host != nullptr);
        QTRY_VERIFY(!host->property("busy").toBool());
        QVERIFY(named("restore") != nullptr);
    }

    // A finger's drag on the window, in window pixels, in small steps as a touch moves.
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(_window, Qt::LeftButton, Qt::NoModifier, from);
        constexpr int steps = 20;
        for (int i = 1; i <= steps; ++i) {
            QTest::mouseMove(_window, from + (to - from) * i / steps);
        }
        QTest::mouseRelease(_window, Qt::LeftButton, Qt::NoModifier, to);
    }

private slots:
    void initTestCase() {
        _platform = std::make_unique<TestPlatform>();
        _host = std::make_unique<PageHost>(*_platform);
        Main::instance().setExitHandler([this](int code) { _exits.append(code); });
        registerScreens(*ViewHandler::instance().navigator());
        _window = _host->loadMainWindow();
        QVERIFY(_window != nullptr);
        _window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(_window));
        QCOMPARE(navigator().names(), QStringList{"SplashView"});
    }
    void cleanupTestCase() {
        // A picture item hands its texture to the window to be released with the next frame;
        // items that go with their window would leave theirs behind.
        DialogManager::instance().clear();
        while (navigator().length() > 1) {
            navigator().popView();
        }
        settle();
        _host.reset();
        _platform.reset();
    }

    // Pull-to-refresh on the signed-in start screen whose lists are shorter than the window
    // (405 × 1000, a 20:9 phone): a real drag down pulls the page and its release reloads the
    // duel lists.
    void pullToRefreshDragsAShortPage() {
        DialogManager::instance().clear();
        while (navigator().length() > 1) {
            navigator().popView();
        }
        AppStartup::instance();  // the account feature's session for the connector
        WebserviceConnector::instance().setIsOnline(true);
        User::instance().setId(1);
        User::instance().setAccessToken(QStringLiteral("t"));
        User::instance().setLoginStatus(User::LOGGEDIN);
        // The launch picture stays where it is (it takes no input): the start screen would take
        // it off the stage, and its texture would then outlive the window.
        Configuration::instance().setSplash(nullptr);
        navigator().pushView(QStringLiteral("StartView"));
        _window->resize(405, 1000);
        QQuickItem* scroller = named(QStringLiteral("scroller"));
        QVERIFY(scroller != nullptr);
        QTRY_VERIFY(scroller->property("interactive").toBool());
        settle();
        QVERIFY(scroller->property("contentHeight").toReal() <= scroller->height());
        // The requests of the sign-in answered, the busy box gone, past the duel lists' guard.
        while (_platform->http.answer("[]")) {
        }
        _platform->scheduler.advance(2000);
        QTRY_VERIFY(_host->dialogs().open().isEmpty());
        _platform->http.clear();

        QSignalSpy moved(scroller, SIGNAL(contentYChanged()));
        const QPoint top = scroller->mapToScene(QPointF(scroller->width() / 2, 40)).toPoint();
        drag(top, top + QPoint(0, 200));
        QVERIFY(!moved.isEmpty());
        QVERIFY(_platform->http.servicePaths().contains(QStringLiteral("games/get/activegames")));

        User::instance().clear();
        _window->resize(405, 720);
    }

    // Every window shape shows the phone stage whole: as wide as the window where the window is
    // at least as tall as the layout's shape (a longer page scrolls), else as tall as the
    // window and centred between bars of the background, never cut.
    void theStageShowsWholeInEveryWindowShape_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("byHeight");
        QTest::newRow("phone, 16:9") << QSize(405, 720) << false;
        QTest::newRow("phone, 20:9") << QSize(405, 1000) << false;
        QTest::newRow("landscape") << QSize(720, 405) << true;
        QTest::newRow("square") << QSize(600, 600) << true;
        QTest::newRow("a little short") << QSize(405, 650) << true;
    }
    void theStageShowsWholeInEveryWindowShape() {
        QFETCH(QSize, window);
        QFETCH(bool, byHeight);
        _window->resize(window);
        QTRY_COMPARE(_window->size(), window);
        settle();
        QQuickItem* stage = _window->contentItem()->childItems().first();
        const QRectF shown = stage->mapRectToScene(QRectF(0, 0, stage->width(), stage->height()));
        QVERIFY2(shown.left() >= -0.5 && shown.right() <= window.width() + 0.5,
                 qPrintable(QStringLiteral("stage %1..%2").arg(shown.left()).arg(shown.right())));
        QCOMPARE(qRound(shown.top()), 0);
        QCOMPARE(qRound(shown.bottom()), window.height());
        if (byHeight) {
            QVERIFY(shown.width() < window.width());
            QCOMPARE(qRound(shown.left()), qRound(window.width() - shown.right()));  // centred
            QCOMPARE(qRound(stage->height()), 1136);
        } else {
            QCOMPARE(qRound(shown.width()), window.width());
            QVERIFY(stage->height() >= 1135.5);
        }
        _window->resize(405, 720);
    }

    // The alert of an empty address on the restore screen, closed with "OK": the back key then
    // still leaves the screen.
    void backKeyAfterAnAlertsButton() {
        showRestoreScreen();
        tap(named("input"));
        tap(named("restore"));
        QTRY_VERIFY(dialogButton("OK") != nullptr);
        tap(dialogButton("OK"));
        QTRY_VERIFY(_host->dialogs().open().isEmpty());
        back();
        QCOMPARE(navigator().names(), QStringList{"SplashView"});
    }

    // "Nein" on the exit question: the next back key asks again.
    void backKeyAfterAQuestionsButton() {
        showRestoreScreen();
        navigator().popView();
        back();
        QTRY_VERIFY(dialogButton("Nein") != nullptr);
        tap(dialogButton("Nein"));
        QTRY_VERIFY(_host->dialogs().open().isEmpty());
        back();
        QCOMPARE(_host->dialogs().open().size(), 1);
        QCOMPARE(_host->dialogs().open().first().title,
                 QStringLiteral("Willst du das Spiel wirklich verlassen?"));
        QVERIFY(_exits.isEmpty());
    }

    // Back closes the open dialog without an answer and leaves the screen where it is; the
    // next back key is the screen's again.
    void backKeyClosesTheOpenDialogFirst() {
        showRestoreScreen();
        QList<bool> answers;
        DialogManager::instance().askDialog("Frage", [&](bool yes) { answers.append(yes); });
        DialogManager::instance().alert("Fehler", "oben");
        back();
        QCOMPARE(_host->dialogs().open().size(), 1);  // the newest first
        QCOMPARE(_host->dialogs().open().first().title, QStringLiteral("Frage"));
        back();
        QVERIFY(_host->dialogs().open().isEmpty());
        QVERIFY(answers.isEmpty());
        QCOMPARE(navigator().names(), (QStringList{"SplashView", "RestoreView"}));
        back();
        QCOMPARE(navigator().names(), QStringList{"SplashView"});

        // The exit question, closed by the back key, leaves the app running.
        back();
        QCOMPARE(_host->dialogs().open().size(), 1);
        back();
        QVERIFY(_host->dialogs().open().isEmpty());
        QVERIFY(_exits.isEmpty());
    }
};

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
