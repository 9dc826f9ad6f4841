#include "TestPlatform.h"
#include "shell/ViewNavigator.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

QStringList journal;
int alive = 0;
ViewNavigator* forwardTo = nullptr;  // where a screen with the data "forward" navigates

// Records its lifecycle; on initialize it may navigate, as some screens do.
class RecordingView : public View {
public:
    RecordingView() { ++alive; }
    ~RecordingView() override { --alive; }
    void initialize() override {
        journal << "init " + viewName() + " " + data().toString();
        if (data().toString() == "forward" || data().toString() == "forward and fail") {
            forwardTo->pushView("B", "forwarded");
        }
        if (data().toString() == "forward and fail") {
            throw std::runtime_error("initialize failed");
        }
    }
    void shown() override {
        journal << "shown " + viewName();
        if (data().toString() == "fail when shown") {
            throw std::runtime_error("shown failed");
        }
    }
    void activated() override { journal << "activated " + viewName(); }
    void deactivated() override { journal << "deactivated " + viewName(); }
};

}  // namespace

class NavigatorTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        journal.clear();
        for (const char* name : {"A", "B", "C"}) {
            ViewNavigator::registerView<RecordingView>(name);
        }
    }

    void onlyTheTopScreenIsAliveAndReturnsAnew() {
        ViewNavigator navigator;
        QStringList added;
        connect(&navigator, &ViewNavigator::viewAdded, [&](View* view) {
            added << view->viewName();
            journal << "added";
        });
        navigator.pushView("A", "a-data");
        QPointer<View> first = navigator.activeView();
        navigator.pushView("B");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QCOMPARE(alive, 1);
        navigator.popView();
        QCOMPARE(navigator.activeView()->data().toString(), QStringLiteral("a-data"));
        QVERIFY(navigator.activeView() != first);
        QCOMPARE(navigator.lastAction(), QStringLiteral("pop"));
        QCOMPARE(added, (QStringList{"A", "B", "A"}));
        QCOMPARE(journal.mid(0, 4),
                 (QStringList{"init A a-data", "added", "shown A", "activated A"}));
        QCOMPARE(journal.at(4), QStringLiteral("deactivated A"));
    }

    void popAtTheBottomDoesNothing() {
        ViewNavigator navigator;
        navigator.pushView("A");
        navigator.popView();
        navigator.popToFirstView();
        QCOMPARE(navigator.names(), QStringList{"A"});
        QCOMPARE(journal.count("init A "), 1);
        navigator.pushView("B");
        navigator.pushView("C");
        navigator.popToFirstView();
        QCOMPARE(navigator.names(), QStringList{"A"});
        navigator.replaceView("C", {}, "nothingHappens");
        QCOMPARE(navigator.names(), QStringList{"C"});
        QCOMPARE(navigator.lastTransition(), QStringLiteral("nothingHappens"));
    }

    void navigationFromALifecycleHandlerRunsAfterTheCurrentChange() {
        ViewNavigator navigator;
        forwardTo = &navigator;
        navigator.pushView("A", "forward");
        QCOMPARE(navigator.names(), (QStringList{"A", "B"}));
        QCOMPARE(journal, (QStringList{"init A forward", "shown A", "activated A", "deactivated A",
                                       "init B forwarded", "shown B", "activated B"}));
        forwardTo = nullptr;
    }

    // A throw from a lifecycle handler reaches the caller; the navigator drops what the failed
    // change queued and carries out the next change as usual.
    void aThrowingLifecycleHandlerBlocksNoLaterChange_data() {
        QTest::addColumn<QString>("data");
        QTest::newRow("shown") << "fail when shown";
        QTest::newRow("initialize, after queuing a change") << "forward and fail";
    }
    void aThrowingLifecycleHandlerBlocksNoLaterChange() {
        QFETCH(QString, data);
        ViewNavigator navigator;
        forwardTo = &navigator;
        navigator.pushView("A");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, navigator.pushView("C", data));
        QCOMPARE(navigator.names(), (QStringList{"A", "C"}));  // the queued push is dropped
        navigator.popView();
        QCOMPARE(navigator.names(), QStringList{"A"});
        QCOMPARE(navigator.activeViewName(), QStringLiteral("A"));
        navigator.pushView("B", "forward");  // a series of changes runs in order again
        QCOMPARE(navigator.names(), (QStringList{"A", "B", "B"}));
        forwardTo = nullptr;
    }

    void anUnknownScreenIsAPlainView() {
        ViewNavigator navigator;
        navigator.pushView("Unknown", 5);
        QCOMPARE(navigator.activeViewName(), QStringLiteral("Unknown"));
        QCOMPARE(navigator.activeView()->data().toInt(), 5);
    }
};

QTEST_GUILESS_MAIN(NavigatorTest)
#include "tst_navigator.moc"
