#include "DeathTest.h"
#include "TestPlatform.h"
#include "core/ViewNavigator.h"

#include "core/ViewHandler.h"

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
    void listenTo(QObject* sender, int* heard) {
        listen(sender, &QObject::objectNameChanged, [heard] { ++*heard; });
    }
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

// A screen known by its class name.
class NamedView : public View {
    Q_OBJECT
public:
    struct Arguments {
        QString text;
    };
    void initialize() override {
        journal << "init " + viewName() + " " + arguments<Arguments>().text;
    }
};

// A screen that must not be disturbed, as a question on its clock.
class BusyView : public View {
public:
    bool undisturbed() const override { return true; }
};

// A screen with its own page.
class PagedView : public View {
    Q_OBJECT
public:
    static inline const QString PAGE = QStringLiteral("OtherPage");
};

// The screens A, B and C.
void knowRecordingViews(ViewNavigator& navigator) {
    for (const char* name : {"A", "B", "C"}) {
        navigator.registerView(name, [] { return new RecordingView(); });
    }
}

}  // namespace

class NavigatorTest : public QObject {
    Q_OBJECT
private slots:
    void init() { journal.clear(); }

    void onlyTheTopScreenIsAliveAndReturnsAnew() {
        ViewNavigator navigator;
        knowRecordingViews(navigator);
        QStringList added;
        connect(&navigator, &ViewNavigator::viewAdded, [&](View* view) {
            added << view->viewName();
            journal << "added";
        });
        navigator.pushView("A", "a-data");
        QPointer<View> first = navigator.activeView();
        navigator.pushView("B");
        navigator.transitionEnded();  // the host's report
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
        knowRecordingViews(navigator);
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
        knowRecordingViews(navigator);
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
        knowRecordingViews(navigator);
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

    // Until the host reports the end of the page transition, a dropped screen stays for its
    // page, deactivated and deaf to the signals it listened to.
    void aDroppedScreenStaysUntilTheTransitionHasEnded() {
        ViewNavigator navigator;
        knowRecordingViews(navigator);
        navigator.pushView("A");
        QPointer<View> first = navigator.activeView();
        int heard = 0;
        QObject sender;
        static_cast<RecordingView*>(first.data())->listenTo(&sender, &heard);
        sender.setObjectName("w");
        QCOMPARE(heard, 1);
        navigator.pushView("B");
        navigator.pushView("C");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first);
        QCOMPARE(navigator.leavingCount(), 2);
        QCOMPARE(journal.count("deactivated A"), 1);
        sender.setObjectName("x");
        QCOMPARE(heard, 1);

        navigator.transitionEnded();
        QCOMPARE(navigator.leavingCount(), 0);
        QVERIFY(first);  // until the event is over: the host drops its page in it too
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QCOMPARE(alive, 1);
    }

    // Screens are known by their class name and pushed by type.
    void screensArePushedByType() {
        QCOMPARE(ViewNavigator::nameOf<NamedView>(), QStringLiteral("NamedView"));
        ViewNavigator navigator;
        navigator.registerView<NamedView>();
        navigator.push<NamedView>({.text = "d"});
        QCOMPARE(navigator.names(), QStringList{"NamedView"});
        QVERIFY(qobject_cast<NamedView*>(navigator.activeView()));
        QVERIFY(navigator.isActive<NamedView>());
        QCOMPARE(journal, QStringList{"init NamedView d"});
        navigator.replace<NamedView>({.text = "e"}, "nothingHappens");
        QCOMPARE(navigator.lastAction(), QStringLiteral("replace"));
        QCOMPARE(navigator.lastTransition(), QStringLiteral("nothingHappens"));
        QCOMPARE(navigator.activeView()->arguments<NamedView::Arguments>().text, "e");
        navigator.push<NamedView>("nothingHappens");  // without arguments: the defaults
        QCOMPARE(navigator.activeView()->arguments<NamedView::Arguments>().text, QString());
        navigator.pushView("NamedView", 5);  // what QML may hand over is no Arguments
        QCOMPARE(navigator.activeView()->arguments<NamedView::Arguments>().text, QString());
    }

    // Each navigator has its own screens: a test's registrations end with its instances.
    void theKnownScreensBelongToTheNavigator() {
        {
            TestPlatform first;
            TestPlatform::standIns({"X"});
            QVERIFY(ViewHandler::instance().navigator()->isRegistered("X"));
        }
        TestPlatform next;
        QCOMPARE(ViewHandler::instance().navigator()->registeredNames(), QStringList{});
    }

    // A screen nobody registered is a fault, not a blank page.
    void anUnknownScreenStopsTheApp() {
#ifndef ZANFOLINO_DEBUG
        QSKIP("release builds log an unknown screen and stay where they are");
#endif
        if (inDeathChild()) {
            ViewNavigator navigator;
            navigator.pushView("Unknown", 5);
            return;
        }
        const auto error = deathOf("anUnknownScreenStopsTheApp");
        QVERIFY(error);
        QVERIFY2(error->contains("No screen is registered as \"Unknown\""), qPrintable(*error));
    }

    // What would disturb a busy screen waits until a screen that may be disturbed is on top,
    // one task per owner, in the order the owners first waited; an owner that goes or cancels
    // takes its task along.
    void tasksWaitWhileTheScreenOnTopIsUndisturbed() {
        ViewNavigator navigator;
        knowRecordingViews(navigator);
        navigator.registerView("Busy", [] { return new BusyView(); });
        QObject lists;
        QObject dialogs;
        auto gone = std::make_unique<QObject>();
        QStringList ran;
        navigator.pushView("A");
        QVERIFY(!navigator.deferWhileUndisturbed(&lists, [&] { ran << "at once"; }));
        QVERIFY(ran.isEmpty());  // the caller goes on itself

        navigator.pushView("Busy");
        QVERIFY(navigator.deferWhileUndisturbed(&dialogs, [&] { ran << "dialogs 1"; }));
        QVERIFY(navigator.deferWhileUndisturbed(&lists, [&] { ran << "lists"; }));
        QVERIFY(navigator.deferWhileUndisturbed(&dialogs, [&] { ran << "dialogs 2"; }));
        QVERIFY(navigator.deferWhileUndisturbed(gone.get(), [&] { ran << "gone"; }));
        gone.reset();
        navigator.replaceView("Busy");  // another busy screen: still waiting
        QVERIFY(ran.isEmpty());
        QStringList seen;
        connect(&navigator, &ViewNavigator::activeViewChanged,
                [&] { seen << "announced " + QString::number(ran.size()); });
        navigator.replaceView("B");
        QCOMPARE(ran, (QStringList{"dialogs 2", "lists"}));
        QCOMPARE(seen, QStringList{"announced 0"});  // after the change is announced

        navigator.pushView("Busy");
        QVERIFY(navigator.deferWhileUndisturbed(&lists, [&] { ran << "cancelled"; }));
        navigator.cancelDeferred(&lists);
        navigator.popView();
        QCOMPARE(ran.size(), 2);
    }

    // A screen class's page is its PAGE where it declares one, else its name; a name of the
    // caller's choice is its own page unless it names another.
    void theRegistrationNamesThePage() {
        ViewNavigator navigator;
        navigator.registerView<NamedView>();
        navigator.registerView<PagedView>();
        navigator.registerView("Plain", [] { return new View(); });
        navigator.registerView(
            "Stand-in", [] { return new View(); }, "StandInPage");
        const QList<QPair<QString, QString>> pages = {{"NamedView", "NamedView"},
                                                      {"PagedView", "OtherPage"},
                                                      {"Plain", "Plain"},
                                                      {"Stand-in", "StandInPage"}};
        for (const auto& [name, page] : pages) {
            navigator.pushView(name);
            QCOMPARE(navigator.activeView()->pageName(), page);
        }
    }
};

QTEST_GUILESS_MAIN(NavigatorTest)
#include "tst_navigator.moc"
