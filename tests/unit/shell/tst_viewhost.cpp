// The QML host of the screens: while a page slides out, the screen it shows stays alive, so
// its bindings hold; the page goes first and then its screen, without a QML warning. The
// animations run on a clock of the test's own.
#include "PageHost.h"
#include "TestPlatform.h"
#include "core/ViewHandler.h"
#include "shell/SplashView.h"

#include <QAnimationDriver>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

// Animation time that moves only when the test says.
class ManualAnimationDriver : public QAnimationDriver {
public:
    void step(qint64 ms, QQuickWindow& window) {
        for (qint64 done = 0; done < ms; done += 16) {
            _elapsed += 16;
            advance();
            window.update();  // one frame
            QCoreApplication::processEvents();
        }
    }
    qint64 elapsed() const override { return _elapsed; }

private:
    qint64 _elapsed = 0;
};

class PlainView : public View {
    Q_OBJECT
};

QStringList messages;

void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
        messages.append(message);
    }
}

}  // namespace

class ViewHostTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QQuickStyle::setStyle("Basic"); }

    void theScreenOfAPageSlidingOutStaysUntilTheSlideIsOver() {
        ManualAnimationDriver clock;
        clock.install();
        TestPlatform platform;
        PageHost pages(platform);
        auto* navigator = ViewHandler::instance().navigator();
        // Screens with plain pages (no pictures, whose textures would outlive a window that
        // renders no more frames): the launch screen and the page for any screen.
        navigator->registerView<SplashView>();
        navigator->registerView("BlankView", [] { return new PlainView(); });
        navigator->pushView("SplashView");
        messages.clear();
        const auto previous = qInstallMessageHandler(collect);

        QString error;
        std::unique_ptr<QObject> host(pages.create(
            "import QtQuick\nimport Zanfolino.Shell\nViewHost { width: 640; height: 1136 }",
            &error));
        QVERIFY2(host, qPrintable(error));
        auto* stack = qobject_cast<QQuickItem*>(host.get());
        QQuickWindow window;  // the slide's animators run with the window's frames
        window.resize(640, 1136);
        stack->setParentItem(window.contentItem());
        window.show();
        QPointer<QQuickItem> first = stack->property("currentItem").value<QQuickItem*>();
        QVERIFY(first);
        QPointer<View> leaving = navigator->activeView();
        QCOMPARE(navigator->leavingCount(), 0);

        navigator->pushView("BlankView");  // the default slide
        QVERIFY(stack->property("busy").toBool());
        clock.step(100, window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(leaving);  // mid-slide: the old page still shows its screen
        QVERIFY(first);
        QCOMPARE(first->property("view").value<QObject*>(), leaving.data());
        QCOMPARE(navigator->leavingCount(), 1);

        QStringList gone;
        connect(first.data(), &QObject::destroyed, [&gone] { gone << "page"; });
        connect(leaving.data(), &QObject::destroyed, [&gone] { gone << "screen"; });
        clock.step(300, window);
        QVERIFY(!stack->property("busy").toBool());
        for (int round = 0; round < 3; ++round) {  // the page goes, and then its screen
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(leaving.isNull());
        QCOMPARE(gone, (QStringList{"page", "screen"}));
        QCOMPARE(navigator->leavingCount(), 0);

        // An instant change lets the dropped screen go with its page, in this same event.
        QPointer<View> second = navigator->activeView();
        navigator->replaceView("SplashView", {}, "nothingHappens");
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(second.isNull());
        QCOMPARE(navigator->leavingCount(), 0);
        host.reset();  // before its window
        qInstallMessageHandler(previous);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        clock.uninstall();
    }
};

QTEST_MAIN(ViewHostTest)
#include "tst_viewhost.moc"
