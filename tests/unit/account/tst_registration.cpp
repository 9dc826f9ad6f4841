// The three registration screens and the change of password, as the player goes through them.
#include "ScreensFixture.h"
#include "account/FacebookManager.h"
#include "account/SignIn.h"
#include "core/ScreenChrome.h"
#include "tracking/PiwikConstants.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
// From the start screen's register button to the password screen: name "neu", the avatar at
// `choice` (-1: the picker left alone), address "neu@example.org".
// `shown` receives the position the picker showed selected when the player went on.
void toPasswordScreen(ScreensFixture& f, int choice, int* shown = nullptr) {
    f.navigator().popToFirstView();
    f.active<StartView>().registerUser();
    auto& avatars = f.active<RegistrationAvatarView>();
    avatars.uname()->edit("neu");
    if (choice >= 0) {
        avatars.avatars()->choose(choice);
    }
    if (shown != nullptr) {
        *shown = avatars.avatars()->selectedIndex();
    }
    avatars.next();
    QVERIFY(f.answerService(json("{'valid':true}")));
    auto& address = f.active<RegistrationUserView>();
    address.umail()->edit("neu@example.org");
    address.next();
    QVERIFY(f.answerService(json("{'valid':true}")));
    QCOMPARE(f.navigator().activeViewName(), QStringLiteral("RegistrationPasswordView"));
}

void typePasswords(RegistrationPasswordView& view, const QString& a, const QString& b) {
    view.pwA()->edit(a);
    view.pwB()->edit(b);
}
}  // namespace

class RegistrationTest : public QObject {
    Q_OBJECT
private slots:
    void theRegisterButtonEmptiesTheRecordAndOpensTheFirstStep() {
        ScreensFixture f;
        auto& user = f.user();
        user.setUsername("alt");
        user.setEmail("alt@example.org");
        user.setPassword("altes");
        f.setAvatarNames({"3", "7", "9"});
        user.setAvatarPosition(1);
        f.navigator().popToFirstView();
        f.active<StartView>().registerUser();
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "RegistrationAvatarView"}));
        QCOMPARE(user.username(), QString());
        QCOMPARE(user.email(), QString());
        QCOMPARE(user.password(), QString());
        // A new player starts from the first avatar.
        QCOMPARE(user.avatarPosition(), 0u);
        QCOMPARE(user.avatarId(), 3u);
        auto& chrome = ScreenChrome::instance();
        QVERIFY(chrome.hasNavigation());
        QVERIFY(chrome.hasBack());
        QVERIFY(!chrome.hasSettings());
    }

    // The picker shows the avatar that the registration sends: the first one unless the
    // player picks another, also when the previous player of the device had another.
    void theRegistrationSendsTheAvatarShownSelected_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("avatarId");
        QTest::newRow("picker left alone") << -1 << "3";
        QTest::newRow("the picture already selected") << 0 << "3";
        QTest::newRow("another picture") << 2 << "9";
    }
    void theRegistrationSendsTheAvatarShownSelected() {
        QFETCH(int, choice);
        QFETCH(QString, avatarId);
        ScreensFixture f;
        const QStringList names{"3", "7", "9"};
        f.setAvatarNames(names);
        f.user().setAvatarPosition(1);  // the previous player's
        int shown = -1;
        toPasswordScreen(f, choice, &shown);
        QCOMPARE(names.value(shown), avatarId);
        auto& password = f.active<RegistrationPasswordView>();
        QCOMPARE(password.state(), RegistrationPasswordView::REGISTRATION);
        QCOMPARE(password.submitLabel(), QStringLiteral("Registrieren"));
        typePasswords(password, "geheim", "geheim");
        password.submit();
        const auto* sent = f.lastTo("players/do/register");
        QVERIFY(sent != nullptr);
        QCOMPARE(sent->field("avatar_id"), avatarId);
        QCOMPARE(sent->field("username"), QStringLiteral("neu"));
        QCOMPARE(sent->field("email"), QStringLiteral("neu@example.org"));
        QCOMPARE(sent->field("password"), QStringLiteral("geheim"));

        QVERIFY(
            f.answerService(json("{'player_id':5,'avatar_id':9,'username':'neu',"
                                 "'email':'neu@example.org','access_token':'tok-5'}")));
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QVERIFY(f.dialogs().toasts().contains("Login erfolgreich!"));
    }

    // Logged out, the register button, back, and a login with the same account: the record
    // and the user file hold the account's avatar, by id and by position.
    void aLoginAfterAnAbandonedRegistrationHasTheAccountsAvatar() {
        ScreensFixture f;
        f.setAvatarNames({"3", "7", "9"});
        f.signedIn();
        QCOMPARE(f.user().avatarId(), 7u);
        SignIn::instance().logout();
        f.answerOpen("{}");
        f.active<StartView>().registerUser();
        f.navigator().popView();
        f.active<StartView>().login();
        f.active<LoginView>().user()->edit("anna");
        f.active<LoginView>().password()->edit("geheim");
        f.signedIn();
        QCOMPARE(f.user().avatarPosition(), 1u);
        QCOMPARE(f.user().avatarId(), 7u);
        QCOMPARE(f.user().player()->avatar(), QStringLiteral("7"));
        const auto file = f.fileObject();
        QVERIFY(file.has_value());
        QCOMPARE(file->value("avatar").toDouble(), 1.0);
        QCOMPARE(file->value("avatarIndex").toDouble(), 7.0);
    }

    void theNameAndThePickerMirrorTheRecord() {
        ScreensFixture f;
        f.setAvatarNames({"3", "7", "9"});
        f.navigator().pushView("RegistrationAvatarView");
        auto& screen = f.active<RegistrationAvatarView>();
        QSignalSpy changes(screen.uname(), &LabeledTextInput::changedInput);
        f.user().setUsername("vom Programm");
        QCOMPARE(screen.uname()->value(), QStringLiteral("vom Programm"));
        QCOMPARE(changes.count(), 0);
        screen.uname()->edit("getippt");
        QCOMPARE(f.user().username(), QStringLiteral("getippt"));

        QCOMPARE(screen.avatars()->selectedIndex(), 0);  // no avatar yet: the first is shown
        f.user().setAvatarPosition(2);
        QCOMPARE(screen.avatars()->selectedIndex(), 2);
        screen.avatars()->choose(1);
        QCOMPARE(f.user().avatarPosition(), 1u);
        QCOMPARE(f.user().avatarId(), 7u);

        // Return only closes the keyboard; an empty name still goes to the service.
        QSignalSpy focusTaken(&screen, &FormView::focusCleared);
        screen.uname()->keyDown(Qt::Key_Return);
        QCOMPARE(focusTaken.count(), 1);
        QVERIFY(f.paths().isEmpty());
        screen.uname()->edit("");
        screen.next();
        QVERIFY(f.lastTo("players/do/checkusername") != nullptr);
        QCOMPARE(f.lastTo("players/do/checkusername")->field("username"), QString());
    }

    void anAddressTheValidatorRefusesIsNotChecked_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no at sign") << "neu.example.org" << false;
        QTest::newRow("no domain dot") << "neu@example" << false;
        QTest::newRow("space") << "neu @example.org" << false;
        QTest::newRow("double dot") << "neu..alt@example.org" << false;
        QTest::newRow("one-letter top level") << "neu@example.o" << false;
        QTest::newRow("plain") << "neu@example.org" << true;
        QTest::newRow("capitals and plus") << "Neu.Alt+quiz@Example.co.uk" << true;
    }
    void anAddressTheValidatorRefusesIsNotChecked() {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        ScreensFixture f;
        f.navigator().push<RegistrationUserView>();
        auto& screen = f.active<RegistrationUserView>();
        f.user().setEmail(email);
        QCOMPARE(screen.umail()->value(), email);
        screen.umail()->keyDown(Qt::Key_Return);
        const auto* sent = f.lastTo("players/do/checkemail");
        QCOMPARE(sent != nullptr, valid);
        QCOMPARE(f.pageViews(PiwikConstants::USER_REGISTER_NORMAL), valid ? 1 : 0);
        if (valid) {
            QCOMPARE(sent->field("email"), email);
        } else {
            QCOMPARE(f.topAlertTitle(),
                     QStringLiteral("Bitte gib eine gültige EMail-Adresse ein!"));
            QCOMPARE(f.topAlertMessage(), QString());
        }
    }

    // The screen reads the address as it is when the key goes down, before the field adds it.
    void theAddressScreenIsSendableAfterAKeyOnMoreThanFourCharacters() {
        ScreensFixture f;
        f.user().setEmail("abcd");
        f.navigator().push<RegistrationUserView>();
        auto& screen = f.active<RegistrationUserView>();
        QVERIFY(!screen.sendable());
        QSignalSpy changes(&screen, &RegistrationUserView::sendableChanged);
        screen.umail()->keyDown(Qt::Key_E);
        QVERIFY(!screen.sendable());
        screen.umail()->edit("abcde");
        QVERIFY(!screen.sendable());
        screen.umail()->keyDown(Qt::Key_F);
        QVERIFY(screen.sendable());
        screen.umail()->keyDown(Qt::Key_G);
        QCOMPARE(changes.count(), 1);
    }

    void facebookInsteadOfAddressAndPassword() {
        ScreensFixture f;
        f.navigator().push<RegistrationUserView>();
        f.active<RegistrationUserView>().facebook();
        QVERIFY(FacebookManager::instance().registering());
        QCOMPARE(f.topAlertTitle(), QStringLiteral("Fehler"));
        QCOMPARE(f.pageViews(PiwikConstants::USER_REGISTER_FACEBOOK), 1);
        QVERIFY(f.paths().isEmpty());
    }

    // Return on the repetition submits only when sendable; the button always.
    void thePasswordScreenSubmitsOnReturnOnlyWhenSendable_data() {
        QTest::addColumn<QString>("pwA");
        QTest::addColumn<QString>("pwB");
        QTest::addColumn<bool>("sendable");
        QTest::newRow("three equal") << "abc"
                                     << "abc" << false;
        QTest::newRow("four equal") << "abcd"
                                    << "abcd" << true;
        QTest::newRow("different") << "abcde"
                                   << "abcdf" << false;
        QTest::newRow("both empty") << ""
                                    << "" << false;
    }
    void thePasswordScreenSubmitsOnReturnOnlyWhenSendable() {
        QFETCH(QString, pwA);
        QFETCH(QString, pwB);
        QFETCH(bool, sendable);
        ScreensFixture f;
        f.navigator().push<RegistrationPasswordView>({.change = false});
        auto& screen = f.active<RegistrationPasswordView>();
        QVERIFY(!screen.sendable());
        QSignalSpy toRepetition(screen.pwB(), &LabeledTextInput::textFocusRequested);
        screen.pwA()->keyDown(Qt::Key_Return);
        QCOMPARE(toRepetition.count(), 1);
        typePasswords(screen, pwA, pwB);
        QCOMPARE(screen.sendable(), sendable);
        screen.pwB()->keyDown(LabeledTextInput::NEXT_KEY);
        QCOMPARE(f.lastTo("players/do/register") != nullptr, sendable);
        QCOMPARE(f.dialogs().topAlert(), nullptr);
    }

    void differentPasswordsAreRefusedOnSubmit() {
        ScreensFixture f;
        f.navigator().push<RegistrationPasswordView>({.change = false});
        auto& screen = f.active<RegistrationPasswordView>();
        typePasswords(screen, "geheim", "geheiM");
        screen.submit();
        QCOMPARE(f.topAlertTitle(), QStringLiteral("Deine Eingaben sind nicht identisch!"));
        QCOMPARE(f.topAlertMessage(), QString());
        QVERIFY(f.paths().isEmpty());
        QCOMPARE(f.user().password(), QString());
    }

    // Back keeps what the record holds; a screen opened again starts with empty passwords.
    void goingBackKeepsNameAndAddress() {
        ScreensFixture f;
        toPasswordScreen(f, -1);
        f.active<RegistrationPasswordView>().pwA()->edit("geheim");
        f.navigator().popView();
        QCOMPARE(f.active<RegistrationUserView>().umail()->value(),
                 QStringLiteral("neu@example.org"));
        f.navigator().popView();
        QCOMPARE(f.active<RegistrationAvatarView>().uname()->value(), QStringLiteral("neu"));
        f.navigator().push<RegistrationUserView>();
        f.navigator().push<RegistrationPasswordView>({.change = false});
        QCOMPARE(f.active<RegistrationPasswordView>().pwA()->value(), QString());
    }

    // The screen closes when the request is queued; a second change made before the first
    // answer sends the first new password as the old one.
    void theChangeStateClosesAtOnceAndChainsThePasswords() {
        ScreensFixture f;
        f.signedIn();
        f.navigator().pushView("SettingsView");
        for (const QString& next : {QStringLiteral("neu1"), QStringLiteral("neu2")}) {
            f.navigator().push<RegistrationPasswordView>({.change = true});
            auto& screen = f.active<RegistrationPasswordView>();
            QCOMPARE(screen.state(), RegistrationPasswordView::CHANGE);
            QCOMPARE(screen.submitLabel(), QStringLiteral("Passwort ändern"));
            typePasswords(screen, next, next);
            screen.submit();
            QCOMPARE(f.navigator().names(), (QStringList{"StartView", "SettingsView"}));
            QCOMPARE(f.user().password(), next);
        }
        const QList<QStringList> expected{{"geheim", "neu1"}, {"neu1", "neu2"}};
        for (const QStringList& pair : expected) {
            f.skipAnalytics();
            const auto* sent = f.lastTo("players/do/changepassword");
            QVERIFY(sent != nullptr);
            QCOMPARE(sent->field("oldPassword"), pair[0]);
            QCOMPARE(sent->field("newPassword"), pair[1]);
            QVERIFY(f.answerService(json("{'access_token':'tok-43'}")));
        }
        QVERIFY(f.dialogs().toasts().contains("Passwort geändert"));
    }
};

QTEST_MAIN(RegistrationTest)
#include "tst_registration.moc"
