// The settings screen and the start screen's two faces, signed in and out.
#include "ScreensFixture.h"
#include "account/SignIn.h"
#include "core/ScreenChrome.h"
#include "tracking/PiwikConstants.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
// Signed in as anna with the avatars 3, 7 and 9, on the settings screen.
struct Settings : ScreensFixture {
    Settings() {
        setAvatarNames({"3", "7", "9"});
        signedIn();
        navigator().pushView("SettingsView");
    }
    SettingsView& screen() { return active<SettingsView>(); }
    // The user file's address; empty when there is no file.
    QString fileEmail() {
        const auto object = fileObject();
        return object ? object->value("email").toString() : QString();
    }
};
}  // namespace

class SettingsViewTest : public QObject {
    Q_OBJECT
private slots:
    void isValidEmailSearchesThePatternCaseSensitively_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "anna@example.org" << true;
        QTest::newRow("capital first, lower before the at") << "Anna@example.org" << true;
        QTest::newRow("local part all capitals") << "ANNA@example.org" << false;
        QTest::newRow("domain in capitals") << "anna@EXAMPLE.ORG" << false;
        QTest::newRow("one letter after the dot") << "anna@example.d" << false;
        QTest::newRow("long last part") << "anna@example.museum" << true;
        QTest::newRow("text around it") << "<< anna@example.org >>" << true;
        QTest::newRow("no dot after the at") << "anna@example" << false;
        QTest::newRow("empty") << "" << false;
    }
    void isValidEmailSearchesThePatternCaseSensitively() {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        QCOMPARE(SettingsView::isValidEmail(email), valid);
    }

    void theScreenSetsItsFlags() {
        Settings f;
        auto& chrome = ScreenChrome::instance();
        QVERIFY(chrome.hasNavigation());
        QVERIFY(chrome.hasBack());
        QVERIFY(!chrome.hasSettings());
        QVERIFY(chrome.bannerPosition().isEmpty());  // no banner position of its own
        QCOMPARE(f.screen().email()->value(), QStringLiteral("anna@example.org"));
        QCOMPARE(f.screen().ava()->selectedIndex(), 1);  // the avatar id 7
    }

    // Leaving the input tests its text: passed, it is kept, saved and sent (also unchanged);
    // failed, input and record return to the address before the edit.
    void leavingTheAddressSavesAndSendsOrReverts_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("new address") << "anna.neu@example.org"
                                     << "anna.neu@example.org";
        QTest::newRow("unchanged") << "anna@example.org"
                                   << "anna@example.org";
        QTest::newRow("capitals") << "ANNA@EXAMPLE.ORG"
                                  << "anna@example.org";
        QTest::newRow("no address") << "anna"
                                    << "anna@example.org";
    }
    void leavingTheAddressSavesAndSendsOrReverts() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        Settings f;
        auto* email = f.screen().email();
        email->edit(typed);
        QCOMPARE(f.user().email(), typed);  // edited directly in the record
        email->focusLost();
        QCOMPARE(email->value(), kept);
        QCOMPARE(f.user().email(), kept);
        QCOMPARE(f.fileEmail(), kept);
        f.skipAnalytics();
        const bool passed = SettingsView::isValidEmail(typed);
        QCOMPARE(f.newPaths(), passed ? QStringList{"players/set/email"} : QStringList{});
        if (passed) {
            QCOMPARE(f.lastTo("players/set/email")->field("newEmail"), kept);
        }
    }

    void aRevertGoesBackToTheLastAddressKept() {
        Settings f;
        auto* email = f.screen().email();
        email->edit("anna.neu@example.org");
        email->focusLost();
        email->edit("kaputt");
        email->focusLost();
        QCOMPARE(email->value(), QStringLiteral("anna.neu@example.org"));
    }

    void choosingAnotherAvatarReportsAndSendsItsId() {
        Settings f;
        auto* ava = f.screen().ava();
        ava->choose(1);                 // already selected
        f.user().setAvatarPosition(0);  // set by the program
        QCOMPARE(ava->selectedIndex(), 0);
        QCOMPARE(f.pageViews(PiwikConstants::SETTINGS_CHANGE_AVATAR), 0);
        QVERIFY(f.newPaths().isEmpty());

        ava->choose(2);
        QCOMPARE(f.user().avatarPosition(), 2u);
        QCOMPARE(f.user().avatarId(), 9u);
        QCOMPARE(f.pageViews(PiwikConstants::SETTINGS_CHANGE_AVATAR), 1);
        f.skipAnalytics();
        QCOMPARE(f.lastTo("players/set/avatar")->field("newAvatarId"), QStringLiteral("9"));
        QCOMPARE(f.fileObject()->value("avatarIndex").toInt(), 7);  // until the service confirms
        QVERIFY(f.answerService(json("{'avatar_id':9}")));
        QCOMPARE(f.fileObject()->value("avatarIndex").toInt(), 9);
    }

    // An avatar id the cache does not know leaves the position outside the list: the first
    // avatar is drawn selected, and choosing it is still a change.
    void theFirstAvatarCanBeChosenWhileThePositionIsUnknown() {
        Settings f;
        auto* ava = f.screen().ava();
        f.user().setAvatarPosition(4294967295u);
        QCOMPARE(ava->selectedIndex(), 0);
        f.newPaths();
        ava->choose(0);
        QCOMPARE(f.user().avatarPosition(), 0u);
        QCOMPARE(f.pageViews(PiwikConstants::SETTINGS_CHANGE_AVATAR), 1);
        f.skipAnalytics();
        QVERIFY(f.lastTo("players/set/avatar") != nullptr);
    }

    void thePasswordButtonOpensTheChangeScreen() {
        Settings f;
        f.screen().changePassword();
        QCOMPARE(f.pageViews(PiwikConstants::SETTINGS_CHANGE_PASSWORD), 1);
        QCOMPARE(f.navigator().activeViewName(), QStringLiteral("RegistrationPasswordView"));
        QCOMPARE(f.active<RegistrationPasswordView>().state(), RegistrationPasswordView::CHANGE);
    }

    void logoutLeavesTheSignedOutStartScreenAndNoFile() {
        Settings f;
        f.screen().logout();
        QCOMPARE(f.pageViews(PiwikConstants::SETTINGS_LOGOUT), 1);
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QCOMPARE(f.active<StartView>().state(), StartView::LOGGEDOUT);
        QVERIFY(!ScreenChrome::instance().hasSettings());
        QVERIFY(!f.files().exists(f.userFile()));
        f.skipAnalytics();
        QVERIFY(f.lastTo("players/do/logout") != nullptr);
    }

    void theStartScreenShowsTheFaceOfTheLoginStatus() {
        ScreensFixture f;
        f.navigator().popToFirstView();
        auto* start = &f.active<StartView>();
        QCOMPARE(start->state(), StartView::LOGGEDOUT);
        QVERIFY(!ScreenChrome::instance().hasSettings());
        QCOMPARE(f.pageViews(PiwikConstants::START), 2);  // the first show and the return
        QCOMPARE(f.pageViews(PiwikConstants::MAINMENU), 0);
        start->login();
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "LoginView"}));

        f.signedIn();
        start = &f.active<StartView>();
        QCOMPARE(start->state(), StartView::LOGGEDIN);
        QVERIFY(ScreenChrome::instance().hasSettings());
        QCOMPARE(f.pageViews(PiwikConstants::MAINMENU), 1);

        // A new start with the stored login shows the signed-in face at once.
        f.restart();
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "LoginView"}));
        f.navigator().popToFirstView();
        start = &f.active<StartView>();
        QCOMPARE(start->state(), StartView::LOGGEDIN);
        QVERIFY(ScreenChrome::instance().hasSettings());
        f.skipAnalytics();
        QVERIFY(f.lastTo("friends/get/friends") != nullptr);

        QSignalSpy faces(start, &StartView::stateChanged);
        SignIn::instance().logout();
        QCOMPARE(faces.count(), 1);
        QCOMPARE(start->state(), StartView::LOGGEDOUT);
        QVERIFY(!ScreenChrome::instance().hasSettings());  // not shown anew: one screen only
    }
};

QTEST_MAIN(SettingsViewTest)
#include "tst_settingsview.moc"
