// The login and restore screens as the player uses them, without a window.
#include "ScreensFixture.h"
#include "core/ScreenChrome.h"
#include "tracking/PiwikConstants.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

class LoginViewTest : public QObject {
    Q_OBJECT
private slots:
    void returnInTheNameMovesOnAndReturnInThePasswordSignsInWithoutAPage() {
        ScreensFixture f;
        auto& login = f.active<LoginView>();
        QVERIFY(ScreenChrome::instance().hasBack());
        QSignalSpy toPassword(login.password(), &LabeledTextInput::textFocusRequested);
        QSignalSpy focusTaken(&login, &FormView::focusCleared);
        login.user()->edit("anna");
        login.user()->keyDown(Qt::Key_Return);
        QCOMPARE(toPassword.count(), 1);
        QVERIFY(f.paths().isEmpty());

        login.password()->edit("geheim");
        login.password()->keyDown(Qt::Key_Enter);
        QCOMPARE(focusTaken.count(), 1);
        const auto* sent = f.lastTo("players/do/login");
        QVERIFY(sent != nullptr);
        QCOMPARE(sent->field("username"), QStringLiteral("anna"));
        QCOMPARE(sent->field("password"), QStringLiteral("geheim"));
        QCOMPARE(f.pageViews(PiwikConstants::USER_LOGIN_NORMAL), 0);
    }

    void theButtonSignsInAndReportsThePage() {
        ScreensFixture f;
        auto& login = f.active<LoginView>();
        login.user()->edit("anna");
        login.password()->edit("geheim");
        login.login();
        QVERIFY(f.lastTo("players/do/login") != nullptr);
        QCOMPARE(f.pageViews(PiwikConstants::USER_LOGIN_NORMAL), 1);
    }

    void anEmptyFieldShowsTheAlertAndSendsNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("no name") << ""
                                 << "geheim";
        QTest::newRow("no password") << "anna"
                                     << "";
    }
    void anEmptyFieldShowsTheAlertAndSendsNothing() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        ScreensFixture f;
        auto& login = f.active<LoginView>();
        login.user()->edit(name);
        login.password()->edit(password);
        login.login();
        QCOMPARE(f.topAlertTitle(), QStringLiteral("Fehler"));
        QCOMPARE(f.topAlertMessage(),
                 QStringLiteral("Bitte geben Sie Benutzername und Passwort an."));
        QVERIFY(f.paths().isEmpty());
        QCOMPARE(login.user()->value(), name);
        QCOMPARE(login.password()->value(), password);
    }

    void aSuccessLeavesOnlyTheSignedInStartScreen() {
        ScreensFixture f;
        auto& login = f.active<LoginView>();
        login.user()->edit("anna");
        login.password()->edit("geheim");
        login.login();
        f.answerService(
            json("{'player_id':'42','avatar_id':7,'username':'anna',"
                 "'email':'anna@example.org','access_token':'tok-42'}"));
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QCOMPARE(f.active<StartView>().state(), StartView::LOGGEDIN);
        QVERIFY(f.dialogs().toasts().contains("Login erfolgreich!"));
    }

    void aRefusedLoginKeepsTheScreenAsTyped() {
        ScreensFixture f;
        auto& login = f.active<LoginView>();
        login.user()->edit("anna");
        login.password()->edit("falsch");
        login.login();
        QVERIFY(f.failService(json("{'code':12,'message':'Falsches Passwort'}"), 403));
        QCOMPARE(&f.active<LoginView>(), &login);
        QCOMPARE(login.user()->value(), QStringLiteral("anna"));
        QCOMPARE(login.password()->value(), QStringLiteral("falsch"));
    }

    void restoreOpensTheRestoreScreenAndFacebookIsNotThere() {
        ScreensFixture f;
        f.active<LoginView>().facebook();
        QCOMPARE(f.topAlertTitle(), QStringLiteral("Fehler"));
        QVERIFY(f.topAlertMessage().startsWith("Bei der Kommunikation mit Facebook"));
        QCOMPARE(f.pageViews(PiwikConstants::USER_LOGIN_FACEBOOK), 1);
        QVERIFY(f.paths().isEmpty());

        f.active<LoginView>().restore();
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "LoginView", "RestoreView"}));
        QCOMPARE(f.pageViews(PiwikConstants::USER_RESTORE), 1);
        QVERIFY(ScreenChrome::instance().hasBack());
    }

    // Only the empty text is refused here; any other goes to the service.
    void restoreSendsAnyTextButTheEmptyOne_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("byReturn");
        QTest::addColumn<bool>("sent");
        QTest::newRow("empty, button") << "" << false << false;
        QTest::newRow("empty, return") << "" << true << false;
        QTest::newRow("no address, button") << "anna" << false << true;
        QTest::newRow("address, return") << "anna@example.org" << true << true;
    }
    void restoreSendsAnyTextButTheEmptyOne() {
        QFETCH(QString, email);
        QFETCH(bool, byReturn);
        QFETCH(bool, sent);
        ScreensFixture f;
        f.navigator().pushView("RestoreView");
        auto& restore = f.active<RestoreView>();
        restore.email()->edit(email);
        if (byReturn) {
            restore.email()->keyDown(Qt::Key_Return);
        } else {
            restore.restore();
        }
        const auto* request = f.lastTo("players/do/forgetpassword");
        QCOMPARE(request != nullptr, sent);
        if (!sent) {
            QCOMPARE(f.topAlertMessage(),
                     QStringLiteral("Bitte geben Sie eine gültige E-Mail-Adresse ein."));
            return;
        }
        QCOMPARE(request->field("email"), email);
        f.answerService("{}");
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QVERIFY(f.dialogs().toasts().contains("Bitte prüfe deine Emails!"));
    }
};

QTEST_MAIN(LoginViewTest)
#include "tst_loginview.moc"
