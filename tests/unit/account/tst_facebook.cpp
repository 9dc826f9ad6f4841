// Facebook sign-in, registration and sharing through FacebookManager, on an SDK the test plays.
#include "ScreensFixture.h"
#include "account/AccountRequests.h"
#include "account/FacebookManager.h"
#include "account/SignIn.h"
#include "tracking/PiwikConstants.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

const QStringList kPermissions{"public_profile", "email"};

// The real account screens on an SDK that starts, unless told otherwise before the first use.
struct FacebookFixture : ScreensFixture {
    explicit FacebookFixture(bool supported = true) { sdk().supported = supported; }

    FakeFacebookSdk& sdk() { return platform->facebook; }
    FacebookManager& facebook() { return FacebookManager::instance(); }

    // The start screen's register button, a name and the second avatar, up to the address
    // step.
    void toAddressStep() {
        setAvatarNames({"3", "7", "9"});
        navigator().popToFirstView();
        active<StartView>().registerUser();
        auto& avatars = active<RegistrationAvatarView>();
        avatars.uname()->edit("neu");
        avatars.avatars()->choose(1);
        avatars.next();
        QVERIFY(answerService(json("{'valid':true}")));
        QCOMPARE(navigator().activeViewName(), QStringLiteral("RegistrationUserView"));
    }

    // The fields of the last request to that path, without the device fields and signature.
    QMap<QString, QString> sentTo(const QString& path) const {
        QMap<QString, QString> fields;
        if (const auto* sent = lastTo(path)) {
            for (const auto& [key, value] : sent->fields().queryItems(QUrl::FullyDecoded)) {
                if (key == "facebook_token" || key == "avatar_id" || key == "username" ||
                    key == "email" || key == "password") {
                    fields.insert(key, value);
                }
            }
        }
        return fields;
    }
};

const QByteArray kLoginAnswer =
    json("{'player_id':'51','avatar_id':7,'username':'neu','email':'','access_token':'tok-51'}");

}  // namespace

class FacebookTest : public QObject {
    Q_OBJECT
private slots:
    void withoutASdkThatStartsNothingButTheAlert() {
        FacebookFixture f(false);
        QVERIFY(!f.facebook().available());
        f.active<LoginView>().facebook();
        QCOMPARE(f.topAlertTitle(), QStringLiteral("Fehler"));
        QCOMPARE(f.topAlertMessage(),
                 QStringLiteral("Bei der Kommunikation mit Facebook ist ein Fehler aufgetreten. "
                                "Bitte versuchen Sie es später erneut."));
        f.facebook().logout();
        f.facebook().postWall();
        f.facebook().postMessenger();
        QCOMPARE(f.sdk().starts, 1);
        QCOMPARE(f.sdk().closes, 0);
        QVERIFY(f.sdk().permissions.isEmpty());
        QVERIFY(f.sdk().shares.isEmpty() && f.sdk().messages.isEmpty());
        QVERIFY(f.paths().isEmpty());
    }

    // A sign-in closes the previous session, then opens one with the two read permissions.
    void aSignInClosesThenOpensWithTheReadPermissions() {
        FacebookFixture f;
        QVERIFY(f.facebook().available());
        f.active<LoginView>().facebook();
        QCOMPARE(f.sdk().closes, 1);
        QCOMPARE(f.sdk().permissions, QList<QStringList>{kPermissions});
        QVERIFY(f.sdk().opening);
        QCOMPARE(f.pageViews(PiwikConstants::USER_LOGIN_FACEBOOK), 1);
        QVERIFY(f.paths().isEmpty());
    }

    void eachOutcomeOfTheSession_data() {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("alert");  // empty: none
        QTest::addColumn<bool>("sent");
        QTest::newRow("opened") << int(FacebookSdk::SessionEvent::Opened) << "" << true;
        QTest::newRow("info") << int(FacebookSdk::SessionEvent::Info) << "" << false;
        QTest::newRow("error") << int(FacebookSdk::SessionEvent::OpenError)
                               << "Bei der Anmeldung über Facebook ist ein Fehler aufgetreten."
                               << false;
        QTest::newRow("disabled") << int(FacebookSdk::SessionEvent::OpenDisabled)
                                  << "Die Anmeldung über Facebook war nicht erfolgreich." << false;
        QTest::newRow("cancelled") << int(FacebookSdk::SessionEvent::OpenCancelled) << "" << false;
    }
    void eachOutcomeOfTheSession() {
        QFETCH(int, outcome);
        QFETCH(QString, alert);
        QFETCH(bool, sent);
        FacebookFixture f;
        f.user().setUsername("anna");
        f.active<LoginView>().facebook();
        const auto kind = FacebookSdk::SessionEvent::Kind(outcome);
        f.sdk().emitEvent({kind, kind == FacebookSdk::SessionEvent::Opened ? "fb-1" : "", "x"});
        QCOMPARE(f.topAlertMessage(), alert);
        if (!alert.isEmpty()) {
            QCOMPARE(f.topAlertTitle(), QStringLiteral("Fehler"));
        }
        QCOMPARE(f.paths(), sent ? QStringList{"players/do/login"} : QStringList{});
        if (sent) {
            QCOMPARE(f.user().facebookToken(), QStringLiteral("fb-1"));
            // A login carries the token alone.
            QCOMPARE(f.sentTo("players/do/login"),
                     (QMap<QString, QString>{{"facebook_token", "fb-1"}}));
            QVERIFY(f.lastTo("players/do/login")->field("hash").size() == 64);
        }

        // The first event ended the listening: a late token of the same session is not sent.
        f.sdk().opened("fb-late");
        QCOMPARE(f.paths().size(), sent ? 1 : 0);
    }

    void aCancelledSignInLeavesTheLoginScreenAsItWas() {
        FacebookFixture f;
        auto& login = f.active<LoginView>();
        login.user()->edit("anna");
        login.password()->edit("geheim");
        login.facebook();
        f.sdk().cancelled();
        QCOMPARE(&f.active<LoginView>(), &login);
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "LoginView"}));
        QCOMPARE(login.user()->value(), QStringLiteral("anna"));
        QCOMPARE(login.password()->value(), QStringLiteral("geheim"));
        QVERIFY(f.dialogs().open().isEmpty());
        QVERIFY(f.dialogs().toasts().isEmpty());
        QVERIFY(f.paths().isEmpty());
        QCOMPARE(f.user().facebookToken(), QString());
    }

    // Started twice, the sign-in still listens once: one token, one request.
    void twoSignInsListenOnce() {
        FacebookFixture f;
        f.active<LoginView>().facebook();
        f.active<LoginView>().facebook();
        QCOMPARE(f.sdk().closes, 2);
        f.sdk().opened("fb-1");
        QCOMPARE(f.paths(), QStringList{"players/do/login"});
    }

    void aSignedInFacebookPlayerReachesTheStartScreen() {
        FacebookFixture f;
        f.setAvatarNames({"3", "7", "9"});
        f.active<LoginView>().facebook();
        f.sdk().opened("fb-1");
        QVERIFY(f.answerService(kLoginAnswer));
        f.answerOpen("[]");  // the friends list and the duel lists
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QCOMPARE(f.user().loginStatus(), User::LOGGEDIN);
        QCOMPARE(f.user().id(), 51u);
        QCOMPARE(f.user().accessToken(), QStringLiteral("tok-51"));
        QVERIFY(f.dialogs().toasts().contains("Login erfolgreich!"));

        // A later password login forgets the Facebook token and sends none.
        f.navigator().pushView("LoginView");
        auto& login = f.active<LoginView>();
        login.user()->edit("");
        login.password()->edit("geheim");
        login.login();
        QCOMPARE(f.user().facebookToken(), QString());
        login.user()->edit("neu");
        login.login();
        QCOMPARE(f.sentTo("players/do/login"),
                 (QMap<QString, QString>{{"username", "neu"}, {"password", "geheim"}}));
    }

    // The registration's Facebook button registers name and avatar with the token; no address
    // and no password go with it, and the next sign-in is a login again.
    void theRegistrationsFacebookButtonRegisters() {
        FacebookFixture f;
        f.toAddressStep();
        f.active<RegistrationUserView>().facebook();
        QVERIFY(FacebookManager::instance().registering());
        QCOMPARE(f.pageViews(PiwikConstants::USER_REGISTER_FACEBOOK), 1);
        f.sdk().opened("fb-2");
        QCOMPARE(f.sentTo("players/do/register"),
                 (QMap<QString, QString>{
                     {"facebook_token", "fb-2"}, {"avatar_id", "7"}, {"username", "neu"}}));
        QVERIFY(!FacebookManager::instance().registering());
        QVERIFY(f.answerService(kLoginAnswer));
        f.answerOpen("[]");
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QVERIFY(f.dialogs().toasts().contains("Login erfolgreich!"));

        f.user().clear();
        f.navigator().pushView("LoginView");
        f.newPaths();
        f.active<LoginView>().facebook();
        f.sdk().opened("fb-2");
        QCOMPARE(f.newPaths(), QStringList{"players/do/login"});
    }

    // A registration whose Facebook sign-in ends without a token leaves the flag set: the next
    // Facebook sign-in, from the login screen, registers with the name and avatar of then.
    void aCancelledRegistrationMakesTheNextSignInARegistration() {
        FacebookFixture f;
        f.toAddressStep();
        f.active<RegistrationUserView>().facebook();
        f.sdk().cancelled();
        QVERIFY(FacebookManager::instance().registering());
        QCOMPARE(f.navigator().activeViewName(), QStringLiteral("RegistrationUserView"));
        f.newPaths();

        f.navigator().popToFirstView();
        f.navigator().pushView("LoginView");
        f.active<LoginView>().facebook();
        f.sdk().opened("fb-3");
        QCOMPARE(f.newPaths(), QStringList{"players/do/register"});
        QCOMPARE(f.sentTo("players/do/register"),
                 (QMap<QString, QString>{
                     {"facebook_token", "fb-3"}, {"avatar_id", "7"}, {"username", "neu"}}));
        QVERIFY(!FacebookManager::instance().registering());
    }

    // A Facebook account the service does not know: the question, "Ja", the registration, and
    // there the Facebook button registers with the same kind of token.
    void anUnknownFacebookAccountIsRegisteredThroughTheQuestion() {
        FacebookFixture f;
        f.setAvatarNames({"3", "7", "9"});
        f.active<LoginView>().facebook();
        f.sdk().opened("fb-4");
        QVERIFY(f.failService(json("{'code':47,'message':'Facebook-Benutzer unbekannt'}"), 404));
        QCOMPARE(f.topAlertTitle(), QStringLiteral("Facebook-Benutzer unbekannt"));
        QVERIFY(f.dialogs().press("Ja"));
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "RegistrationAvatarView"}));

        auto& avatars = f.active<RegistrationAvatarView>();
        avatars.uname()->edit("neu");
        avatars.avatars()->choose(2);
        avatars.next();
        QVERIFY(f.answerService(json("{'valid':true}")));
        f.newPaths();
        f.active<RegistrationUserView>().facebook();
        f.sdk().opened("fb-4");
        QCOMPARE(f.newPaths(), QStringList{"players/do/register"});
        QCOMPARE(f.sentTo("players/do/register"),
                 (QMap<QString, QString>{
                     {"facebook_token", "fb-4"}, {"avatar_id", "9"}, {"username", "neu"}}));
        QVERIFY(f.answerService(kLoginAnswer));
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QCOMPARE(f.user().loginStatus(), User::LOGGEDIN);
    }

    // Signing out, by the player or by the service, closes the Facebook session.
    void signingOutClosesTheSession_data() {
        QTest::addColumn<int>("code");  // -1: the player's logout
        QTest::newRow("logout") << -1;
        QTest::newRow("code 0") << 0;
        QTest::newRow("code 1") << 1;
    }
    void signingOutClosesTheSession() {
        QFETCH(int, code);
        FacebookFixture f;
        f.signedIn();
        f.facebook();  // started before the count
        const int closes = f.sdk().closes;
        if (code < 0) {
            SignIn::instance().logout();
        } else {
            AccountRequests::instance().getFriends();
            QVERIFY(f.failService(json("{'code':%1,'message':'Sitzung abgelaufen'}")
                                      .replace("%1", QByteArray::number(code)),
                                  401));
        }
        QCOMPARE(f.sdk().closes, closes + 1);
        QCOMPARE(f.user().loginStatus(), User::LOGGEDOUT);
    }

    void sharesCarryTheNameAndTheStoreLink() {
        FacebookFixture f;
        f.user().setUsername("Jörg");
        f.facebook().postWall();
        f.facebook().postMessenger();
        QCOMPARE(f.sdk().shares.size(), 1);
        QCOMPARE(f.sdk().messages.size(), 1);
        for (const auto& content : {f.sdk().shares.first(), f.sdk().messages.first()}) {
            QCOMPARE(content.title, QStringLiteral("zanfolino"));
            QCOMPARE(content.description,
                     QStringLiteral("Lasst uns zanfolino spielen. Ihr findet mich unter dem "
                                    "Namen Jörg!"));
            QCOMPARE(content.link, QUrl(TestPlatform::BASE_URL + "site/store?id=2"));
        }

        // A dialog that cannot show link content: nothing.
        f.sdk().canShow = false;
        f.facebook().postWall();
        f.facebook().postMessenger();
        QCOMPARE(f.sdk().shares.size(), 1);
        QCOMPARE(f.sdk().messages.size(), 1);
    }
};

QTEST_GUILESS_MAIN(FacebookTest)
#include "tst_facebook.moc"
