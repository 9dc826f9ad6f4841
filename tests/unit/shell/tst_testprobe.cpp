// The end-to-end runs' probe: its answers on a small window with a page sliding out, a live
// page under a scaled stage and a bar outside the pages.
#include "core/ViewNavigator.h"
#include "shell/TestProbe.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

using namespace zanfolino;

namespace {

const QByteArray WINDOW =
    "import QtQuick\n"
    "import QtQuick.Controls.Basic\n"
    "Window {\n"
    "    width: 400; height: 600\n"
    "    function slide() { stack.push(page) }\n"
    "    Component { id: page; Item {} }\n"
    "    StackView {\n"
    "        id: stack; width: 10; height: 10; initialItem: Item {}\n"
    "        pushEnter: Transition { NumberAnimation { property: 'opacity'; duration: 60000 } }\n"
    "    }\n"
    "    Item {\n"
    "        objectName: 'bar'; width: 400; height: 50\n"
    "        Rectangle { objectName: 'settingsButton'; x: 350; y: 5; width: 40; height: 40 }\n"
    "    }\n"
    "    Item {\n"
    "        y: 50; width: 800; height: 1100; scale: 0.5; transformOrigin: Item.TopLeft\n"
    "        Item {\n"
    "            objectName: 'oldPage'; property var view: null\n"
    "            Text { objectName: 'next'; text: 'alt'; width: 200; height: 50 }\n"
    "        }\n"
    "        Item {\n"
    "            objectName: 'livePage'; property var view: null\n"
    "            Column {\n"
    "                objectName: 'uname'\n"
    "                Text { objectName: 'input'; width: 60; height: 20; text: 'zwei\\nZeilen \\\\ "
    "Ende' }\n"
    "            }\n"
    "            Text { objectName: 'next'; text: 'Weiter'; x: 100; y: 200; width: 200;\n"
    "                   height: 80; enabled: false }\n"
    "            Rectangle { objectName: 'hiddenOne'; visible: false }\n"
    "            Item { opacity: 0; Rectangle { objectName: 'faded'; width: 10; height: 10 } }\n"
    "            Rectangle { objectName: 'twice'; visible: false }\n"
    "            Rectangle { objectName: 'twice'; x: 10; width: 20; height: 20 }\n"
    "            Item {\n"
    "                y: 400; width: 100; height: 100; clip: true\n"
    "                Rectangle { objectName: 'cut'; x: 80; width: 40; height: 20 }\n"
    "                Rectangle { objectName: 'cutAway'; x: 150; width: 40; height: 20 }\n"
    "            }\n"
    "            Item {\n"
    "                objectName: 'row'; y: 600; width: 800; height: 40\n"
    "                MouseArea { width: 100; height: 40 }\n"
    "                Button { objectName: 'off'; x: 200; width: 100; height: 40; enabled: false }\n"
    "                Button { objectName: 'gone'; x: 400; width: 100; height: 40; visible: false "
    "}\n"
    "                MouseArea { objectName: 'outside'; x: 2000; width: 100; height: 40 }\n"
    "            }\n"
    "        }\n"
    "    }\n"
    "    Item {\n"
    "        objectName: 'dialog'; visible: false; property bool progress: false\n"
    "        width: 400; height: 600\n"
    "        Button { objectName: 'button_0'; x: 10; y: 500; width: 100; height: 40;\n"
    "                 visible: !parent.progress }\n"
    "    }\n"
    "}\n";

}  // namespace

class TestProbeTest : public QObject {
    Q_OBJECT

    QQmlEngine _engine;
    std::unique_ptr<QQuickWindow> _window;
    ViewNavigator _navigator;
    View _leaving;
    std::unique_ptr<TestProbe> _probe;

    QByteArray ask(const char* line) { return _probe->answer(line); }

private slots:
    void initTestCase() {
        for (const QString& name : {QStringLiteral("LoginView"), QStringLiteral("SettingsView")}) {
            _navigator.registerView(name, [] { return new View(); });
        }
        QQmlComponent component(&_engine);
        component.setData(WINDOW, QUrl(QStringLiteral("qrc:/probe-test.qml")));
        _window.reset(qobject_cast<QQuickWindow*>(component.create()));
        QVERIFY2(_window, qPrintable(component.errorString()));
        _probe = std::make_unique<TestProbe>(*_window, _navigator);
    }

    void init() {
        if (_navigator.activeViewName() != QStringLiteral("LoginView")) {
            _navigator.pushView(QStringLiteral("LoginView"));
        }
        auto* oldPage = _window->findChild<QQuickItem*>(QStringLiteral("oldPage"));
        auto* livePage = _window->findChild<QQuickItem*>(QStringLiteral("livePage"));
        QVERIFY(oldPage && livePage);
        oldPage->setProperty("view", QVariant::fromValue<QObject*>(&_leaving));
        livePage->setProperty("view", QVariant::fromValue<QObject*>(_navigator.activeView()));
    }

    void theScreenOnTopByName() {
        ViewNavigator empty;
        TestProbe probe(*_window, empty);
        QCOMPARE(probe.answer("screen"), QByteArray("ok -"));
        QCOMPARE(ask("screen"), QByteArray("ok LoginView"));
    }

    void itemsByPath_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("expected");
        // The stage halves its content and sits 50 below the top.
        QTest::newRow("on the live page, not the one sliding out")
            << QByteArray("item next") << QByteArray("ok 50 150 100 40 visible disabled");
        QTest::newRow("outside the pages")
            << QByteArray("item settingsButton") << QByteArray("ok 350 5 40 40 visible enabled");
        QTest::newRow("below another item")
            << QByteArray("item uname/input") << QByteArray("ok 0 50 30 10 visible enabled");
        QTest::newRow("hidden") << QByteArray("item hiddenOne")
                                << QByteArray("ok 0 50 0 0 hidden enabled");
        QTest::newRow("an ancestor faded out")
            << QByteArray("item faded") << QByteArray("ok 0 50 5 5 hidden enabled");
        QTest::newRow("the visible one of two")
            << QByteArray("item twice") << QByteArray("ok 5 50 10 10 visible enabled");
        QTest::newRow("the part a clipping ancestor leaves")
            << QByteArray("item cut") << QByteArray("ok 40 250 10 10 visible enabled");
        QTest::newRow("clipped away")
            << QByteArray("item cutAway") << QByteArray("ok 0 0 0 0 hidden enabled");
        QTest::newRow("text, line ends and backslashes escaped")
            << QByteArray("text uname/input") << QByteArray("ok zwei\\nZeilen \\\\ Ende");
        QTest::newRow("no such item")
            << QByteArray("item nothing") << QByteArray("error no item nothing");
        QTest::newRow("not below that one")
            << QByteArray("item bar/input") << QByteArray("error no item bar/input");
        QTest::newRow("no text property")
            << QByteArray("text bar") << QByteArray("error bar has no text");
        QTest::newRow("no path") << QByteArray("item")
                                 << QByteArray("error item needs an objectName path");
        QTest::newRow("unknown command")
            << QByteArray("click next")
            << QByteArray(
                   "error unknown command \"click\" (screen, item, text, texts, "
                   "window, transition, controls)");
        QTest::newRow("the texts of every drawn match, not those sliding out")
            << QByteArray("texts next") << QByteArray("ok\tWeiter");
        QTest::newRow("texts below another item")
            << QByteArray("texts uname/input") << QByteArray("ok\tzwei\\nZeilen \\\\ Ende");
        QTest::newRow("texts of nothing") << QByteArray("texts nothing") << QByteArray("ok");
    }
    void itemsByPath() {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, expected);
        QCOMPARE(_probe->answer(command), expected);
    }

    void aPageLeavesWithItsScreen() {
        _navigator.pushView(QStringLiteral("SettingsView"));
        QCOMPARE(ask("item next"), QByteArray("error no item next"));
        QCOMPARE(ask("item settingsButton"), QByteArray("ok 350 5 40 40 visible enabled"));
        _navigator.popView();
    }

    // What a tap can reach: drawn, enabled controls of the live page and outside the pages,
    // or only those of a dialog while one is shown.
    void theControlsATapCanReach() {
        QCOMPARE(ask("controls"), QByteArray("ok none livePage/row@0,350,50,20"));
        auto* dialog = _window->findChild<QQuickItem*>(QStringLiteral("dialog"));
        QVERIFY(dialog);
        dialog->setVisible(true);
        QCOMPARE(ask("controls"), QByteArray("ok alert dialog/button_0@10,500,100,40"));
        dialog->setProperty("progress", true);
        QCOMPARE(ask("controls"), QByteArray("ok busy"));
        dialog->setProperty("progress", false);
        dialog->setVisible(false);
    }

    void theWindowOnTheScreen() {
        _window->setGeometry(10, 20, 400, 600);
        QCOMPARE(ask("window"), QByteArray("ok 10 20 400 600"));
    }

    void pagesSlidingWhileAStackViewIsBusy() {
        QCOMPARE(ask("transition"), QByteArray("ok none"));
        QVERIFY(QMetaObject::invokeMethod(_window.get(), "slide"));
        QCOMPARE(ask("transition"), QByteArray("ok running"));
    }

    void answersLineByLineOnItsSocket() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("probe"));
        QVERIFY(_probe->listen(path));
        QLocalSocket client;
        client.connectToServer(path);
        QVERIFY(client.waitForConnected(5000));
        client.write("screen\nitem   next  \n");
        QByteArray received;
        QTRY_VERIFY_WITH_TIMEOUT((received += client.readAll()).count('\n') == 2, 5000);
        QCOMPARE(received, QByteArray("ok LoginView\nok 50 150 100 40 visible disabled\n"));
    }

    void takesTheSocketOfAnEarlierRunButNoFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("probe"));
        TestProbe probe(*_window, _navigator);
        {
            QLocalServer earlier;
            QVERIFY(earlier.listen(path));
            QVERIFY(probe.listen(path));  // as if the earlier run had ended without tidying up
        }
        const QString file = dir.filePath(QStringLiteral("file"));
        QFile data(file);
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write("data");
        data.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot listen")));
        TestProbe other(*_window, _navigator);
        QVERIFY(!other.listen(file));
        QVERIFY(data.open(QIODevice::ReadOnly));
        QCOMPARE(data.readAll(), QByteArray("data"));
    }
};

QTEST_MAIN(TestProbeTest)
#include "tst_testprobe.moc"
