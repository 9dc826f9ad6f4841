#include "AccountFixture.h"
#include "account/AccountRequests.h"
#include "account/RegistrationPasswordView.h"
#include "account/SignIn.h"
#include "core/DialogManager.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
const QByteArray kLoginAnswer =
    json("{'player_id':42,'avatar_id':'7','username':'anna','email':'a@b.de','access_token':'t1'}");
}

class AccountConnectorTest : public QObject {
    Q_OBJECT
private slots:
    void availabilityChecks_data() {
        QTest::addColumn<bool>("email");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("pushed");  // empty: an alert instead
        QTest::newRow("free name") << false << json("{'valid':true}") << "RegistrationUserView";
        QTest::newRow("taken name") << false << json("{'valid':false}") << "";
        QTest::newRow("free address")
            << true << json("{'valid':true}") << "RegistrationPasswordView";
        QTest::newRow("taken address") << true << json("{'valid':false}") << "";
        QTest::newRow("no flag") << true << json("{}") << "";
    }
    void availabilityChecks() {
        QFETCH(bool, email);
        QFETCH(QByteArray, answer);
        QFETCH(QString, pushed);
        AccountFixture f;
        f.navigator().popView();
        if (email) {
            AccountRequests::instance().checkEmail("a+b@c.de");
        } else {
            AccountRequests::instance().checkUsername("anna b");
        }
        const auto& sent = f.http().last();
        QCOMPARE(sent.request.method, QByteArray("GET"));
        QCOMPARE(sent.field("app_id"), QStringLiteral("2"));
        QCOMPARE(sent.field(email ? "email" : "username"), email ? "a+b@c.de" : "anna b");
        QVERIFY(!sent.fields().hasQueryItem("hash"));
        QVERIFY(f.http().answer(answer));
        if (pushed.isEmpty()) {
            QCOMPARE(f.navigator().names(), QStringList{"StartView"});
            QCOMPARE(f.dialogs().topAlert()->title, QStringLiteral("Fehler"));
            QVERIFY(f.topAlertMessage().contains("bereits verwendet"));
        } else {
            QCOMPARE(f.navigator().names(), (QStringList{"StartView", pushed}));
            // The registration's password, not the settings' change of it.
            QVERIFY(!f.navigator()
                         .activeView()
                         ->arguments<RegistrationPasswordView::Arguments>()
                         .change);
        }
    }

    void registrationSendsTheRecordAndIsAnsweredLikeALogin() {
        AccountFixture f;
        f.setAvatarNames({"3", "7"});
        f.user().setAvatarId(0);  // the start screen's preparation
        f.user().setUsername("anna");
        f.user().setEmail("a@b.de");
        f.user().setPassword("geheim");
        SignIn::instance().registerUser();
        const auto& sent = f.http().last();
        QCOMPARE(sent.path(), QStringLiteral("/apiv2/players/do/register"));
        QCOMPARE(sent.field("avatar_id"), QStringLiteral("0"));
        QCOMPARE(sent.field("username"), QStringLiteral("anna"));
        QCOMPARE(sent.field("email"), QStringLiteral("a@b.de"));
        QCOMPARE(sent.field("password"), QStringLiteral("geheim"));
        for (const char* field : {"device_type", "device_key", "app_version", "hash"}) {
            QVERIFY2(sent.fields().hasQueryItem(field), field);
        }
        QVERIFY(f.http().answer(kLoginAnswer));
        QCOMPARE(f.user().id(), 42u);
        QCOMPARE(f.user().avatarPosition(), 1u);
        QCOMPARE(f.user().loginStatus(), User::LOGGEDIN);
        QCOMPARE(f.dialogs().toasts(), QStringList{"Login erfolgreich!"});
        QVERIFY(f.files().exists(f.userFile()));
    }

    void loginAnswerValues_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<quint32>("id");
        QTest::addColumn<quint32>("avatar");
        QTest::addColumn<quint32>("avatarId");
        QTest::newRow("id as text")
            << json(
                   "{'player_id':'42','avatar_id':9,'username':'a','email':'e',"
                   "'access_token':'t'}")
            << 42u << 1u << 9u;  // the folder lists "10" before "9"
        QTest::newRow("avatar not in the cache")
            << json(
                   "{'player_id':5,'avatar_id':'77','username':'a','email':'e',"
                   "'access_token':'t'}")
            << 5u << 4294967295u << 0u;
    }
    void loginAnswerValues() {
        QFETCH(QByteArray, answer);
        QFETCH(quint32, id);
        QFETCH(quint32, avatar);
        QFETCH(quint32, avatarId);
        AccountFixture f;
        f.setAvatarNames({"9", "10"});
        SignIn::instance().checkLogin("a", "p");
        QVERIFY(f.http().answer(answer));
        QCOMPARE(f.user().id(), id);
        QCOMPARE(f.user().avatarPosition(), avatar);
        QCOMPARE(f.user().avatarId(), avatarId);
        QCOMPARE(f.fileObject()->value("avatar").toDouble(), double(avatar));
    }

    void aLoginAnswerWithoutTokenChangesNothing() {
        AccountFixture f;
        SignIn::instance().checkLogin("anna", "geheim");
        QVERIFY(f.http().answer(json("{'player_id':42,'avatar_id':1,'username':'x','email':'e'}")));
        QCOMPARE(f.user().id(), 0u);
        QCOMPARE(f.user().username(), QStringLiteral("anna"));
        QVERIFY(f.user().loginStatus() != User::LOGGEDIN);
        QVERIFY(!f.files().exists(f.userFile()));
    }

    void aRefusedLoginKeepsWhatWasTyped() {
        AccountFixture f;
        SignIn::instance().checkLogin("anna", "falsch");
        QVERIFY(f.http().fail(json("{'code':12,'message':'Falsches Passwort'}"), 403));
        QCOMPARE(f.topAlertMessage(), QStringLiteral("Falsches Passwort"));
        QCOMPARE(f.user().username(), QStringLiteral("anna"));
        QCOMPARE(f.user().password(), QStringLiteral("falsch"));
        QVERIFY(!f.files().exists(f.userFile()));
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "LoginView"}));
    }

    void signingInLoadsFriendsAndDuelsPastTheGuard() {
        AccountFixture f;
        f.platform->scheduler.advance(2000);
        f.signIn();
        QCOMPARE(f.paths(),
                 (QStringList{"players/do/login", "friends/get/friends", "games/get/activegames"}));
    }

    void theKeptPasswordChangesWhenTheRequestIsBuilt() {
        AccountFixture f;
        f.signIn();
        AccountRequests::instance().changePassword("neu1");
        AccountRequests::instance().changePassword("neu2");  // before the first answer
        QCOMPARE(f.user().password(), QStringLiteral("neu2"));
        QCOMPARE(f.http().last().field("oldPassword"), QStringLiteral("geheim"));
        QCOMPARE(f.http().last().field("newPassword"), QStringLiteral("neu1"));
        QVERIFY(f.http().last().fields().hasQueryItem("hash"));
        QVERIFY(f.http().answer(json("{'access_token':'t2'}")));
        QCOMPARE(f.http().last().field("oldPassword"), QStringLiteral("neu1"));
        QCOMPARE(f.http().last().field("newPassword"), QStringLiteral("neu2"));
        QCOMPARE(f.user().accessToken(), QStringLiteral("t2"));
        QCOMPARE(f.credentials().entries.value(User::TOKEN_ENTRY), QStringLiteral("t2"));
        QCOMPARE(f.credentials().entries.value(User::PASSWORD_ENTRY), QStringLiteral("neu2"));
        QCOMPARE(f.dialogs().toasts().last(), QStringLiteral("Passwort geändert"));
    }

    void aConfirmedAvatarChangeIsSaved() {
        AccountFixture f;
        f.setAvatarNames({"3", "7", "9"});
        f.signIn();
        f.user().setAvatarPosition(2);
        QCOMPARE(f.fileObject()->value("avatarIndex").toDouble(), 7.0);  // not saved yet
        AccountRequests::instance().changeAvatar(9);
        QCOMPARE(f.http().last().field("newAvatarId"), QStringLiteral("9"));
        QVERIFY(f.http().answer("{}"));
        QCOMPARE(f.fileObject()->value("avatar").toDouble(), 2.0);
        QCOMPARE(f.fileObject()->value("avatarIndex").toDouble(), 9.0);
    }

    void anEmailChangeIsSentSigned() {
        AccountFixture f;
        f.signIn();
        AccountRequests::instance().changeEmail("neu@b.de");
        QCOMPARE(f.http().last().path(), QStringLiteral("/apiv2/players/set/email"));
        QCOMPARE(f.http().last().field("newEmail"), QStringLiteral("neu@b.de"));
        QVERIFY(f.http().last().request.url.toString().endsWith("?access-token=tok-42"));
        QVERIFY(f.http().answer("{}"));
    }

    void passwordRestore_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << "";
        QTest::newRow("no address at all") << "kein-at";
    }
    void passwordRestore() {
        QFETCH(QString, address);
        AccountFixture f;
        f.navigator().pushView("RestoreView");
        AccountRequests::instance().restorePassword(address);
        if (address.isEmpty()) {
            QVERIFY(f.paths().isEmpty());
            QCOMPARE(f.topAlertMessage(),
                     QStringLiteral("Bitte geben Sie eine gültige E-Mail-Adresse ein."));
            return;
        }
        QCOMPARE(f.paths(), QStringList{"players/do/forgetpassword"});
        QCOMPARE(f.http().last().field("email"), address);
        QVERIFY(!f.http().last().request.url.toString().contains("access-token"));
        QVERIFY(f.http().answer("{}"));
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QCOMPARE(f.dialogs().toasts(), QStringList{"Bitte prüfe deine Emails!"});
    }

    void logoutQueuesTheRequestWithTheTokenAndSignsOut() {
        AccountFixture f;
        f.signIn();
        f.navigator().pushView("SettingsView");
        SignIn::instance().logout();
        QVERIFY(f.http().last().request.url.toString().endsWith(
            "/players/do/logout?access-token=tok-42"));
        QVERIFY(!f.files().exists(f.userFile()));
        QCOMPARE(f.user().loginStatus(), User::LOGGEDOUT);
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QVERIFY(f.http().answer(json("{'whatever':1}")));
        QCOMPARE(f.user().loginStatus(), User::LOGGEDOUT);
    }

    // A logout waiting behind another request still ends the session it was asked for.
    void aQueuedLogoutTakesItsTokenAlong() {
        AccountFixture f;
        f.signIn();
        AccountRequests::instance().getFriends();  // in flight
        SignIn::instance().logout();
        QVERIFY(f.user().accessToken().isEmpty());
        QVERIFY(f.http().answer("[]"));
        QVERIFY(f.http().last().request.url.toString().endsWith(
            "/players/do/logout?access-token=tok-42"));
    }

    // A stale stored login: the friends list and the duel lists both wait for the service; the
    // first answer ends the session and the player sees one alert, not one per request.
    void aStaleLoginShowsOneAlert() {
        AccountFixture f;
        f.signIn();
        f.restart();
        f.platform->scheduler.advance(2000);  // past the duel lists' 1500 ms guard
        f.user().init();  // signed in from the file: loads the friends and the duel lists
        QCOMPARE(f.paths(), (QStringList{"friends/get/friends"}));
        QCOMPARE(f.connector().queue().length(), 1);  // the duel lists wait
        QVERIFY(f.http().fail(json("{'code':1,'message':'Deine Anmeldung ist abgelaufen.'}"), 401));
        QCOMPARE(f.user().loginStatus(), User::LOGGEDOUT);
        QCOMPARE(f.dialogs().countOpen(DialogManager::DIALOG_ALERT), 1);
        QCOMPARE(f.paths(), (QStringList{"friends/get/friends"}));  // nothing else went out
    }

    void anEndedSessionSignsOut() {
        AccountFixture f;
        f.signIn();
        AccountRequests::instance().getFriends();
        QVERIFY(f.http().fail(json("{'code':1,'message':'Sitzung abgelaufen'}"), 401));
        QVERIFY(!f.files().exists(f.userFile()));
        QVERIFY(f.credentials().entries.isEmpty());
        QCOMPARE(f.user().loginStatus(), User::LOGGEDOUT);
    }

    void anUnknownFacebookUserIsAskedToRegister_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("stack");
        QTest::newRow("Nein") << "Nein" << QStringList{"StartView", "LoginView"};
        QTest::newRow("Ja") << "Ja" << QStringList{"StartView", "RegistrationAvatarView"};
    }
    void anUnknownFacebookUserIsAskedToRegister() {
        QFETCH(QString, button);
        QFETCH(QStringList, stack);
        AccountFixture f;
        AccountRequests::instance().login({{"facebook_token", "fb"}});
        QVERIFY(f.http().fail(json("{'code':47,'message':'unbekannt'}"), 404));
        QCOMPARE(f.dialogs().topAlert()->title, QStringLiteral("Facebook-Benutzer unbekannt"));
        QVERIFY(f.dialogs().press(button));
        QCOMPARE(f.navigator().names(), stack);
    }

    void theFriendsAnswerBecomesTheFriendsList_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("count");
        QTest::newRow("a list") << json("[{'player_id':12,'username':'bea'},{'player_id':'3'}]")
                                << 2;
        QTest::newRow("an object") << json("{'player_id':12}") << 0;
        QTest::newRow("entries that are no records") << json("[1,'x',{'player_id':12}]") << 1;
    }
    void theFriendsAnswerBecomesTheFriendsList() {
        QFETCH(QByteArray, answer);
        QFETCH(int, count);
        AccountFixture f;
        f.user().setFriends({QVariantMap{{"player_id", 99}}});
        AccountRequests::instance().getFriends();
        QCOMPARE(f.http().last().path(), QStringLiteral("/apiv2/friends/get/friends"));
        QVERIFY(f.http().answer(answer));
        QCOMPARE(f.user().friends().size(), count);
        QCOMPARE(f.user().isFriend("12"), count > 0);
        QVERIFY(!f.user().isFriend("99"));
    }
};

QTEST_GUILESS_MAIN(AccountConnectorTest)
#include "tst_accountconnector.moc"
