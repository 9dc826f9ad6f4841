// The record as the screens see it from QML.
#include "AccountFixture.h"
#include "account/Player.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

class UserQmlTest : public QObject {
    Q_OBJECT
private slots:
    void screensBindToTheRecordAndHearTheFacebookEvent() {
        AccountFixture f;
        qmlRegisterSingletonInstance<User>("Test.Account", 1, 0, "User", &f.user());
        qmlRegisterUncreatableType<Player>("Test.Account", 1, 0, "Player", "from the record");
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(
            "import QtQml\n"
            "import Test.Account\n"
            "QtObject {\n"
            "  property string name: User.player ? User.player.name : ''\n"
            "  property bool loggedIn: User.loginStatus === 'loggedin'\n"
            "  property int events: 0\n"
            "  property var connections: Connections {\n"
            "    target: User\n"
            "    function onFacebookToken() { events += 1 }\n"
            "  }\n"
            "  function edit() { User.username = 'bea'; User.sound = false }\n"
            "}\n",
            QUrl("qrc:/test.qml"));
        std::unique_ptr<QObject> item(component.create());
        QVERIFY2(item, qPrintable(component.errorString()));
        QCOMPARE(item->property("name").toString(), QString());

        f.user().setUsername("anna");
        QCOMPARE(item->property("name").toString(), QStringLiteral("anna"));
        f.user().setFacebookToken("fb");
        f.user().setFacebookToken("fb");
        QCOMPARE(item->property("events").toInt(), 2);
        QMetaObject::invokeMethod(item.get(), "edit");
        QCOMPARE(f.user().username(), QStringLiteral("bea"));
        QVERIFY(!f.user().sound());
        QCOMPARE(item->property("name").toString(), QStringLiteral("bea"));
    }
};

QTEST_MAIN(UserQmlTest)
#include "tst_userqml.moc"
