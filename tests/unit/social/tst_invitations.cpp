// The invitations screen without a window (its buttons, texts and links), its page's layout,
// and the classic URL escape of the WhatsApp link.
#include "PageHost.h"
#include "TestPlatform.h"
#include "account/FacebookManager.h"
#include "account/User.h"
#include "core/Configuration.h"
#include "core/ScreenChrome.h"
#include "core/ViewHandler.h"
#include "net/WebserviceConnector.h"
#include "shell/AppStartup.h"
#include "shell/Main.h"
#include "social/ClassicUrlEscape.h"
#include "social/InviteView.h"
#include "tracking/PiwikConstants.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

// The app online on test doubles; the invitations screen opens on top of an empty one. What is
// installed (WhatsApp, Messenger, a Facebook SDK that starts) is set before it opens.
struct InviteFixture {
    std::unique_ptr<TestPlatform> platform = std::make_unique<TestPlatform>();

    InviteFixture() {
        AppStartup::instance();
        TestPlatform::standIns({"StartView"});
        navigator().registerView<InviteView>();
        WebserviceConnector::instance().setIsOnline(true);
        navigator().pushView("StartView");
    }

    ViewNavigator& navigator() { return *ViewHandler::instance().navigator(); }
    FakeUrlLauncher& urls() { return platform->urls; }
    FakeMessageComposer& messages() { return platform->messages; }
    FakeFacebookSdk& facebook() { return platform->facebook; }

    InviteView& open() {
        navigator().pushView("InviteView");
        auto* view = qobject_cast<InviteView*>(navigator().activeView());
        if (view == nullptr) {
            qFatal("the invitations screen did not open");
        }
        return *view;
    }

    // The pages reported to the analytics server, in order.
    QStringList pages() const {
        QStringList names;
        for (const auto& sent : platform->http.sent()) {
            if (sent.path().endsWith("piwik.php")) {
                names.append(sent.field("action_name").section('/', 1));
            }
        }
        return names;
    }
};

const QString kDefaultLink = TestPlatform::BASE_URL + "online-status.html";

QString bodyFor(const QString& name, const QString& link) {
    return "Hallo, lade dir die kostenlose Quiz-App zanfolino herunter und teste dein Wissen! "
           "Melde dich an und spiel gegen mich. Mein Benutzername ist: " +
           name + "\n\nZur App: " + link;
}

}  // namespace

class InvitationsTest : public QObject {
    Q_OBJECT
private slots:

    void theChannelsShownAreDecidedWhenTheScreenOpens_data() {
        QTest::addColumn<bool>("whatsApp");
        QTest::addColumn<bool>("messenger");
        QTest::addColumn<bool>("facebook");
        QTest::newRow("nothing installed") << false << false << false;
        QTest::newRow("Facebook only") << false << false << true;
        QTest::newRow("WhatsApp only") << true << false << false;
        QTest::newRow("Messenger without the Facebook SDK") << false << true << false;
        QTest::newRow("everything") << true << true << true;
    }
    void theChannelsShownAreDecidedWhenTheScreenOpens() {
        QFETCH(bool, whatsApp);
        QFETCH(bool, messenger);
        QFETCH(bool, facebook);
        InviteFixture f;
        if (whatsApp) {
            f.urls().schemes.append("whatsapp");
        }
        if (messenger) {
            f.urls().schemes.append("fb-messenger");
        }
        f.facebook().supported = facebook;
        auto& view = f.open();
        QCOMPARE(view.invWhatsVisible(), whatsApp);
        QCOMPARE(view.invFbMsgVisible(), messenger);
        QCOMPARE(view.invWallVisible(), facebook);
        QCOMPARE(f.urls().probed,
                 (QList<QUrl>{QUrl("whatsapp://send?text=thread"), QUrl("fb-messenger://thread")}));

        // Installed later, WhatsApp shows no button until the screen opens again.
        f.urls().schemes = QStringList{"whatsapp"};
        QCOMPARE(view.invWhatsVisible(), whatsApp);
        f.navigator().popView();
        QVERIFY(f.open().invWhatsVisible());
    }

    void openingSetsTheFlagsAndReportsThePage() {
        InviteFixture f;
        auto& chrome = ScreenChrome::instance();
        f.open();
        QVERIFY(chrome.hasNavigation());
        QVERIFY(chrome.hasBack());
        QVERIFY(!chrome.hasSettings());
        QCOMPARE(f.pages(), QStringList{PiwikConstants::INVITE});
        f.navigator().popView();
        f.open();
        QCOMPARE(f.pages(), (QStringList{PiwikConstants::INVITE, PiwikConstants::INVITE}));
    }

    // The texts use the name and the link of the moment of the tap: before the settings answer
    // the default link, after it the service's.
    void smsAndMailCarryTheInvitation() {
        InviteFixture f;
        User::instance().setUsername("anna");
        auto& view = f.open();
        view.invSMS();
        QCOMPARE(f.messages().sms.size(), 1);
        QCOMPARE(f.messages().sms[0].recipient, QStringLiteral(" "));
        QCOMPARE(f.messages().sms[0].body, bodyFor("anna", kDefaultLink));

        Configuration::instance().setDownload("https://zanfolino.test/site/store?id=2");
        User::instance().setUsername("bea");
        view.invMail();
        QCOMPARE(f.messages().emails.size(), 1);
        QCOMPARE(f.messages().emails[0].recipient, QString());
        QCOMPARE(f.messages().emails[0].subject, QStringLiteral("Lass uns zanfolino spielen!"));
        QCOMPARE(f.messages().emails[0].body,
                 bodyFor("bea", "https://zanfolino.test/site/store?id=2"));
        QCOMPARE(f.pages(), (QStringList{PiwikConstants::INVITE, PiwikConstants::INVITE_SMS,
                                         PiwikConstants::INVITE_MAIL}));
        QVERIFY(f.urls().opened.isEmpty());
    }

    void theDefaultLinkStandsUntilTheSettingsAnswer() {
        InviteFixture f;
        QCOMPARE(Configuration::instance().download(), kDefaultLink);
        QVERIFY(InviteView::body().endsWith("\n\nZur App: " + kDefaultLink));
    }

    // The umlaut goes as the one escape of its code, not as its two UTF-8 bytes; the two line
    // feeds before "Zur App: " as two escapes of 0A.
    void theWhatsAppLinkCarriesTheClassicEscape() {
        InviteFixture f;
        f.urls().schemes.append("whatsapp");
        User::instance().setUsername("Jörg");
        f.open().invWhats();
        QCOMPARE(f.urls().opened.size(), 1);
        const QByteArray link = f.urls().opened[0].toEncoded();
        QCOMPARE(link,
                 "whatsapp://send?text=Hallo%2C%20lade%20dir%20die%20kostenlose%20Quiz-App%20"
                 "zanfolino%20herunter%20und%20teste%20dein%20Wissen%21%20Melde%20dich%20an%20und"
                 "%20spiel%20gegen%20mich.%20Mein%20Benutzername%20ist%3A%20J%F6rg%0A%0AZur%20App"
                 "%3A%20https%3A//zanfolino.test/online-status.html");
        QVERIFY(!link.contains("%C3%B6"));
        QCOMPARE(f.urls().probed.last(), f.urls().opened[0]);
        QCOMPARE(f.pages().last(), PiwikConstants::INVITE_WHATSAPP);
    }

    // A code from 256 on (the "%u" form of the escape) leaves every other escape as it is: the
    // link is the escape, with only the "%" of each "%u" escaped as the URL needs it.
    void theWhatsAppLinkKeepsTheEscapeWithCodesAbove255() {
        InviteFixture f;
        f.urls().schemes.append("whatsapp");
        User::instance().setUsername(QString::fromUtf8("Zo\xC3\xAB\xF0\x9F\x98\x80"));
        f.open().invWhats();
        QCOMPARE(f.urls().opened.size(), 1);
        const QUrl& opened = f.urls().opened[0];
        QVERIFY(opened.isValid());
        const QByteArray link = opened.toEncoded();
        QVERIFY2(link.contains("ist%3A%20Zo%EB%25uD83D%25uDE00%0A%0AZur%20App%3A%20https%3A//"),
                 link.constData());
        QVERIFY(link.startsWith("whatsapp://send?text=Hallo%2C%20lade%20dir"));
        QVERIFY(!link.contains("%252C"));
        QVERIFY(!link.contains("%2520"));
        QCOMPARE(QString::fromLatin1(link).replace("%25u", "%u"),
                 "whatsapp://send?text=" + classicUrlEscape(InviteView::body()));
    }

    void aWhatsAppLinkTheProbeRefusesOnlyReportsThePage() {
        InviteFixture f;
        f.urls().schemes.append("whatsapp");
        auto& view = f.open();
        f.urls().schemes.clear();  // gone since the screen opened
        view.invWhats();
        QVERIFY(f.urls().opened.isEmpty());
        QCOMPARE(f.pages().last(), PiwikConstants::INVITE_WHATSAPP);
    }

    void theFacebookButtonsShareThroughTheManager() {
        InviteFixture f;
        f.facebook().supported = true;
        User::instance().setUsername("anna");
        auto& view = f.open();
        view.invWall();
        view.invFbMsg();
        QCOMPARE(f.facebook().shares.size(), 1);
        QCOMPARE(f.facebook().messages.size(), 1);
        // Their own text, not the invitation's.
        QCOMPARE(f.facebook().shares[0].description,
                 QStringLiteral("Lasst uns zanfolino spielen. Ihr findet mich unter dem Namen "
                                "anna!"));
        QCOMPARE(f.pages().mid(1), (QStringList{PiwikConstants::INVITE_FACEBOOK,
                                                PiwikConstants::INVITE_FACEBOOK_MSG}));
    }

    // The page stacks the buttons shown one below the other: a hidden one leaves no gap.
    void hiddenButtonsLeaveNoGap_data() {
        QTest::addColumn<bool>("facebook");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("without Facebook") << false << QStringList{"invSMS", "invMail"};
        QTest::newRow("with Facebook") << true << QStringList{"invSMS", "invMail", "invWall"};
    }
    void hiddenButtonsLeaveNoGap() {
        QFETCH(bool, facebook);
        QFETCH(QStringList, shown);
        InviteFixture f;
        f.facebook().supported = facebook;
        auto& view = f.open();
        PageHost host(*f.platform);
        QString error;
        std::unique_ptr<QObject> object(
            host.create(Main::instance().pageFor("InviteView"),
                        {{"view", QVariant::fromValue<QObject*>(&view)}}, &error));
        QVERIFY2(object, qPrintable(error));
        auto* page = qobject_cast<QQuickItem*>(object.get());
        page->setWidth(640);

        QList<QQuickItem*> visible;
        for (const QString name : {"invSMS", "invMail", "invWhats", "invWall", "invFbMsg"}) {
            auto* button = page->findChild<QQuickItem*>(name);
            QVERIFY2(button != nullptr, qPrintable(name));
            if (button->isVisible()) {
                visible.append(button);
            }
        }
        QStringList names;
        for (auto* button : visible) {
            names.append(button->objectName());
        }
        QCOMPARE(names, shown);
        const qreal spacing = visible[1]->y() - visible[0]->y() - visible[0]->height();
        QVERIFY(spacing >= 0);
        for (qsizetype i = 1; i < visible.size(); ++i) {
            QCOMPARE(visible[i]->y(), visible[i - 1]->y() + visible[i - 1]->height() + spacing);
        }
        QVERIFY(spacing < visible[0]->height());  // no room left for a hidden button
    }

    void theClassicEscape_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("kept") << "AZaz09@*_+-./"
                              << "AZaz09@*_+-./";
        QTest::newRow("space and line feed") << " \n"
                                             << "%20%0A";
        QTest::newRow("other ASCII") << "!#%&=?:~,\"'"
                                     << "%21%23%25%26%3D%3F%3A%7E%2C%22%27";
        QTest::newRow("umlauts and sharp s, upper-case digits") << "äöüÄß"
                                                                << "%E4%F6%FC%C4%DF";
        QTest::newRow("the last code of two digits") << QString(QChar(0xFF)) << "%FF";
        QTest::newRow("the first code of four") << QString(QChar(0x100)) << "%u0100";
        QTest::newRow("euro sign") << "€"
                                   << "%u20AC";
        QTest::newRow("outside the 16 bits: both halves")
            << QString::fromUtf8("\xF0\x9F\x98\x80") << "%uD83D%uDE00";
        QTest::newRow("empty") << ""
                               << "";
    }
    void theClassicEscape() {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(classicUrlEscape(text), escaped);
    }
};

QTEST_MAIN(InvitationsTest)
#include "tst_invitations.moc"
