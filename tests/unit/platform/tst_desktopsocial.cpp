// The desktop's ways out for invitations and Facebook: the handler registry behind the URL
// probe, the sms: and mailto: URLs of the composers, and the Facebook sign-in in the browser
// with its loopback redirect.
#include "FakeHttpClient.h"
#include "FakeUrlLauncher.h"
#include "ManualClock.h"
#include "ManualScheduler.h"
#include "platform/BrowserFacebookSdk.h"
#include "platform/DesktopMessageComposer.h"
#include "platform/DesktopUrlLauncher.h"
#include "platform/XdgSchemeHandlers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A user folder and a system folder of configuration and data, as the desktop has them.
struct Desktop {
    QTemporaryDir dir;
    QString userConfig() const { return dir.path() + "/home/config"; }
    QString systemConfig() const { return dir.path() + "/etc/xdg"; }
    QString userData() const { return dir.path() + "/home/share"; }
    QString systemData() const { return dir.path() + "/usr/share"; }
    XdgSchemeHandlers handlers() const {
        return XdgSchemeHandlers({{userConfig(), systemConfig()}, {userData(), systemData()}});
    }
    void install(const QString& id) {
        write(systemData() + "/applications/" + id, "[Desktop Entry]\nType=Application\n");
    }
};

// The browser's side of the redirect: one request to the loopback address, and the page it
// answers, read until the app closes the connection.
QByteArray visit(const QUrl& url) {
    QTcpSocket socket;
    QByteArray answer;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::connected, [&] {
        socket.write("GET " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
                     " HTTP/1.1\r\nHost: " + url.authority().toLatin1() + "\r\n\r\n");
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);  // only when the app never answers
    socket.connectToHost(url.host(), static_cast<quint16>(url.port()));
    loop.exec();
    return answer + socket.readAll();
}

// A desktop with a Facebook app id, and the sign-in started.
struct BrowserLogin {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    FakeHttpClient http;
    FakeUrlLauncher browser;
    BrowserFacebookSdk sdk{"1234", browser, http, scheduler};
    QList<FacebookSdk::SessionEvent> events;

    BrowserLogin() {
        browser.schemes = QStringList{"https"};
        QObject::connect(&sdk, &FacebookSdk::sessionEvent,
                         [this](const FacebookSdk::SessionEvent& event) { events.append(event); });
        sdk.start();
        sdk.openSession({"public_profile", "email"});
    }
    QUrlQuery dialog() const { return QUrlQuery(browser.opened.last()); }
    QString param(const QString& key) const {
        return dialog().queryItemValue(key, QUrl::FullyDecoded);
    }
    // Where Facebook sends the browser back, with these query items and the right state.
    QUrl redirect(const QList<QPair<QString, QString>>& items, bool withState = true) const {
        QUrl url(param("redirect_uri"));
        QUrlQuery query;
        for (const auto& [key, value] : items) {
            query.addQueryItem(key, QUrl::toPercentEncoding(value));
        }
        if (withState) {
            query.addQueryItem("state", param("state"));
        }
        url.setQuery(query);
        return url;
    }
};

}  // namespace

class DesktopSocialTest : public QObject {
    Q_OBJECT
private slots:
    void theRegistryNamesInstalledHandlers() {
        Desktop d;
        write(d.systemData() + "/applications/mimeinfo.cache",
              "[MIME Cache]\nx-scheme-handler/whatsapp=whatsie.desktop;gone.desktop;\n");
        write(d.userConfig() + "/mimeapps.list",
              "# the user's choice\n[Default Applications]\n"
              "x-scheme-handler/fb-messenger=caprine.desktop\n");
        write(d.systemConfig() + "/mimeapps.list",
              "[Added Associations]\nx-scheme-handler/whatsapp=zapzap.desktop;\n");
        d.install("whatsie.desktop");
        d.install("zapzap.desktop");
        QCOMPARE(d.handlers().handlersFor("whatsapp"),
                 (QStringList{"zapzap.desktop", "whatsie.desktop"}));
        // Chosen but not installed.
        QCOMPARE(d.handlers().handlersFor("fb-messenger"), QStringList{});
        d.install("caprine.desktop");
        QCOMPARE(d.handlers().handlersFor("FB-Messenger"), QStringList{"caprine.desktop"});
        QCOMPARE(d.handlers().handlersFor("sms"), QStringList{});

        DesktopUrlLauncher launcher(d.handlers());
        QVERIFY(launcher.canOpen(QUrl("whatsapp://send?text=thread")));
        QVERIFY(launcher.canOpen(QUrl("fb-messenger://thread")));
        QVERIFY(!launcher.canOpen(QUrl("sms:?body=x")));
        QVERIFY(!launcher.canOpen(QUrl()));
    }

    // The user's removal hides the system's association; names that are no desktop file ids
    // count as none.
    void removalsAndStrangeNamesCountAsNone() {
        Desktop d;
        write(d.userConfig() + "/mimeapps.list",
              "[Removed Associations]\nx-scheme-handler/whatsapp=whatsie.desktop\n");
        write(d.systemData() + "/applications/mimeinfo.cache",
              "[MIME Cache]\nx-scheme-handler/whatsapp=whatsie.desktop;../evil.desktop;"
              "readme.txt\n");
        d.install("whatsie.desktop");
        write(d.systemData() + "/applications/readme.txt", "");
        QCOMPARE(d.handlers().handlersFor("whatsapp"), QStringList{});
    }

    void theSmsAndMailtoUrls() {
        const QString body = "Hallo Jörg & co: 1+1=2?\n\nZur App: https://x.test/a?b=c#d";
        QCOMPARE(DesktopMessageComposer::smsUrl(" ", body).toEncoded(),
                 "sms:?body=Hallo%20J%C3%B6rg%20%26%20co%3A%201%2B1%3D2%3F%0A%0AZur%20App%3A%20"
                 "https%3A%2F%2Fx.test%2Fa%3Fb%3Dc%23d");
        QCOMPARE(DesktopMessageComposer::smsUrl("+49 170", "x").toEncoded(),
                 "sms:+49%20170?body=x");
        // RFC 6068: line breaks of the body as CR LF.
        QCOMPARE(DesktopMessageComposer::mailtoUrl("", "Lass uns zanfolino spielen!", "a\nb")
                     .toEncoded(),
                 "mailto:?subject=Lass%20uns%20zanfolino%20spielen%21&body=a%0D%0Ab");
        QCOMPARE(DesktopMessageComposer::mailtoUrl("anna@example.org", "", "").toEncoded(),
                 "mailto:anna@example.org?subject=&body=");

        FakeUrlLauncher launcher;
        DesktopMessageComposer composer(launcher);
        composer.composeSms(" ", "x");
        composer.composeEmail("", "s", "b");
        QCOMPARE(launcher.opened,
                 (QList<QUrl>{QUrl("sms:?body=x"), QUrl("mailto:?subject=s&body=b")}));
    }

    void withoutAnAppIdFacebookIsNotSupported() {
        ManualClock clock;
        ManualScheduler scheduler(clock);
        FakeHttpClient http;
        FakeUrlLauncher browser;
        BrowserFacebookSdk sdk("", browser, http, scheduler);
        QList<FacebookSdk::SessionEvent> events;
        connect(&sdk, &FacebookSdk::sessionEvent,
                [&](const FacebookSdk::SessionEvent& event) { events.append(event); });
        QVERIFY(!sdk.start());
        QVERIFY(!sdk.canShowLinkContent());
        sdk.openSession({"email"});
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].kind, FacebookSdk::SessionEvent::OpenError);
        sdk.showShareDialog({"t", "d", QUrl("https://x.test/")});
        sdk.showMessageDialog({"t", "d", QUrl("https://x.test/")});
        QVERIFY(browser.opened.isEmpty());
        QVERIFY(http.sent().isEmpty());
    }

    void theLoginDialogAsksWithAPkceChallenge() {
        BrowserLogin login;
        const QUrl dialog = login.browser.opened.last();
        QCOMPARE(dialog.toString(QUrl::RemoveQuery), BrowserFacebookSdk::DIALOG_URL);
        QCOMPARE(login.param("client_id"), QStringLiteral("1234"));
        QCOMPARE(login.param("response_type"), QStringLiteral("code"));
        QCOMPARE(login.param("scope"), QStringLiteral("public_profile,email"));
        QCOMPARE(login.param("code_challenge_method"), QStringLiteral("S256"));
        QVERIFY(login.param("state").size() >= 32);
        const QUrl redirect(login.param("redirect_uri"));
        QCOMPARE(redirect.scheme(), QStringLiteral("http"));
        QCOMPARE(redirect.host(), QStringLiteral("127.0.0.1"));
        QVERIFY(redirect.port() > 0);
        QCOMPARE(redirect.path(), QStringLiteral("/"));

        // Each opening has a state and a verifier of its own.
        const QString state = login.param("state");
        login.sdk.openSession({"email"});
        QVERIFY(login.param("state") != state);
        QVERIFY(login.events.isEmpty());
    }

    void theCodeBecomesTheToken() {
        BrowserLogin login;
        const QString challenge = login.param("code_challenge");
        const QByteArray page = visit(login.redirect({{"code", "c/0+de"}}));
        QVERIFY2(page.startsWith("HTTP/1.1 200"), page.constData());
        QVERIFY(page.contains("zanfolino"));
        QCOMPARE(login.http.sent().size(), 1);
        const auto& exchange = login.http.sent()[0];
        QCOMPARE(exchange.request.url.toString(QUrl::RemoveQuery), BrowserFacebookSdk::TOKEN_URL);
        QCOMPARE(exchange.field("client_id"), QStringLiteral("1234"));
        QCOMPARE(exchange.field("code"), QStringLiteral("c/0+de"));
        QCOMPARE(exchange.field("redirect_uri"), login.param("redirect_uri"));
        // The verifier matches the challenge the dialog showed; the app secret is not sent.
        QCOMPARE(QCryptographicHash::hash(exchange.field("code_verifier").toLatin1(),
                                          QCryptographicHash::Sha256)
                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
                 challenge.toLatin1());
        QVERIFY(!exchange.fields().hasQueryItem("client_secret"));
        QVERIFY(login.events.isEmpty());

        QVERIFY(login.http.answer("{\"access_token\":\"fb-tok\",\"token_type\":\"bearer\"}"));
        QCOMPARE(login.events.size(), 1);
        QCOMPARE(login.events[0].kind, FacebookSdk::SessionEvent::Opened);
        QCOMPARE(login.events[0].accessToken, QStringLiteral("fb-tok"));
        // The address took its one answer and is closed.
        QTcpSocket again;
        again.connectToHost("127.0.0.1", static_cast<quint16>(login.redirect({}).port()));
        QVERIFY(!again.waitForConnected(1000));
    }

    // Requests that are not Facebook's answer to this opening are turned away; the opening
    // goes on.
    void foreignRequestsAreTurnedAway_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withState");
        QTest::newRow("another page") << "/favicon.ico" << true;
        QTest::newRow("no state") << "/" << false;
    }
    void foreignRequestsAreTurnedAway() {
        QFETCH(QString, path);
        QFETCH(bool, withState);
        BrowserLogin login;
        QUrl url = login.redirect({{"code", "abc"}}, withState);
        url.setPath(path);
        QVERIFY(visit(url).startsWith("HTTP/1.1 404"));
        QUrl wrongState = login.redirect({{"code", "abc"}}, false);
        wrongState.setQuery("code=abc&state=guessed");
        QVERIFY(visit(wrongState).startsWith("HTTP/1.1 404"));
        QVERIFY(login.http.sent().isEmpty());
        QVERIFY(login.events.isEmpty());
        visit(login.redirect({{"code", "abc"}}));
        QCOMPARE(login.http.sent().size(), 1);
    }

    void refusalsAndFailures_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("kind");
        QTest::newRow("the player said no")
            << "access_denied"
            << "user_denied" << int(FacebookSdk::SessionEvent::OpenCancelled);
        QTest::newRow("Facebook's error") << "server_error"
                                          << "" << int(FacebookSdk::SessionEvent::OpenError);
    }
    void refusalsAndFailures() {
        QFETCH(QString, error);
        QFETCH(QString, reason);
        QFETCH(int, kind);
        BrowserLogin login;
        QVERIFY(visit(login.redirect({{"error", error}, {"error_reason", reason}}))
                    .startsWith("HTTP/1.1 200"));
        QCOMPARE(login.events.size(), 1);
        QCOMPARE(int(login.events[0].kind), kind);
        QVERIFY(login.http.sent().isEmpty());
    }

    void aFailedExchangeIsAnError() {
        BrowserLogin login;
        visit(login.redirect({{"code", "abc"}}));
        QVERIFY(login.http.fail("{\"error\":{\"message\":\"Invalid code verifier\",\"code\":100}}",
                                400));
        QCOMPARE(login.events.size(), 1);
        QCOMPARE(login.events[0].kind, FacebookSdk::SessionEvent::OpenError);
        QCOMPARE(login.events[0].message, QStringLiteral("Invalid code verifier"));
    }

    void aBrowserLeftAloneCountsAsCancelled() {
        BrowserLogin login;
        login.scheduler.advance(BrowserFacebookSdk::LOGIN_TIMEOUT_MS - 1);
        QVERIFY(login.events.isEmpty());
        login.scheduler.advance(1);
        QCOMPARE(login.events.size(), 1);
        QCOMPARE(login.events[0].kind, FacebookSdk::SessionEvent::OpenCancelled);
    }

    // The time-out also ends a code exchange that takes too long; its late answer is dropped.
    void theTimeOutEndsASlowExchange() {
        BrowserLogin login;
        visit(login.redirect({{"code", "abc"}}));
        login.scheduler.advance(BrowserFacebookSdk::LOGIN_TIMEOUT_MS);
        QCOMPARE(login.events.size(), 1);
        QCOMPARE(login.events[0].kind, FacebookSdk::SessionEvent::OpenCancelled);
        QVERIFY(login.http.sent()[0].aborted);
    }

    // Closing ends the opening without an event, also while the code is being exchanged.
    void closingEndsTheOpeningSilently() {
        BrowserLogin login;
        visit(login.redirect({{"code", "abc"}}));
        login.sdk.closeSession();
        QVERIFY(login.http.sent()[0].aborted);
        login.scheduler.advance(BrowserFacebookSdk::LOGIN_TIMEOUT_MS);
        QVERIFY(login.events.isEmpty());
    }

    void sharingOpensFacebooksPages() {
        BrowserLogin login;
        QVERIFY(login.sdk.canShowLinkContent());
        const FacebookSdk::LinkContent content{"zanfolino", "Lasst uns spielen",
                                               QUrl("https://zanfolino.test/site/store?id=2")};
        login.sdk.showShareDialog(content);
        QCOMPARE(login.browser.opened.last().toEncoded(),
                 "https://www.facebook.com/sharer/sharer.php"
                 "?u=https%3A%2F%2Fzanfolino.test%2Fsite%2Fstore%3Fid%3D2");
        login.sdk.showMessageDialog(content);
        QCOMPARE(login.browser.opened.last().toEncoded(),
                 "https://www.facebook.com/dialog/send?app_id=1234"
                 "&link=https%3A%2F%2Fzanfolino.test%2Fsite%2Fstore%3Fid%3D2"
                 "&redirect_uri=https%3A%2F%2Fzanfolino.test%2Fsite%2Fstore%3Fid%3D2");
    }
};

QTEST_GUILESS_MAIN(DesktopSocialTest)
#include "tst_desktopsocial.moc"
