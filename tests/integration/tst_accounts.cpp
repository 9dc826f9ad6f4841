// The account core against the real game service: a temporary database, HTTPS with the local
// CA, the real HTTP client, clock and timers. Waits in real time, bounded.
#include "TestPlatform.h"
#include "account/AccountRequests.h"
#include "account/SignIn.h"
#include "account/User.h"
#include "core/ViewHandler.h"
#include "media/AvatarProvider.h"
#include "net/WebserviceConnector.h"
#include "platform/AppSettings.h"
#include "platform/QtClock.h"
#include "platform/QtHttpClient.h"
#include "platform/QtScheduler.h"
#include "shell/AppStartup.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
constexpr int kWaitMs = 15000;
const QString kLocal = QStringLiteral(ZANFOLINO_LOCAL_DIR);

QString localFile(const char* name) {
    return QDir(kLocal).filePath(QString::fromLatin1(name));
}

QString secretFromLocalConfig() {
    QFile file(localFile("local.conf"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("app_secret=")) {
            return QString::fromUtf8(line.mid(11).trimmed());
        }
    }
    return {};
}

// The port in the service's line "listening on https://127.0.0.1:<port>/", 0 before it.
quint16 listeningPort(const QByteArray& output) {
    static const QRegularExpression line(QStringLiteral("listening on https://[^/\\s]*:(\\d+)/"));
    const auto match = line.match(QString::fromUtf8(output));
    return match.hasMatch() ? match.captured(1).toUShort() : 0;
}
}  // namespace

class AccountsAgainstServiceTest : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    QProcess _server;
    QString _baseUrl;
    QString _secret;

    QtClock _clock;
    QtScheduler _scheduler;
    std::unique_ptr<QtHttpClient> _http;
    std::unique_ptr<TestPlatform> _platform;  // after the real services: destroyed first

    User& user() { return User::instance(); }
    WebserviceConnector& connector() { return WebserviceConnector::instance(); }
    ViewNavigator& navigator() { return *ViewHandler::instance().navigator(); }
    bool idle() { return !connector().busy() && connector().queue().length() == 0; }
    std::optional<QJsonObject> userFile() {
        const auto bytes = _platform->files.read(user().userFile());
        if (!bytes || bytes->size() < 2) {
            return std::nullopt;
        }
        const auto length = qFromBigEndian<quint16>(bytes->constData());
        return QJsonDocument::fromJson(bytes->mid(2, length)).object();
    }
    void setAvatarNames(int count) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(1, 1, QImage::Format_RGB32).save(&buffer, "PNG");
        auto& avatars = AvatarProvider::instance();
        avatars.init();
        for (int i = 1; i <= count; ++i) {
            _platform->files.write(QDir(avatars.folder()).filePath(QString::number(i) + ".png"),
                                   png);
        }
        avatars.loadFiles();
    }

private slots:
    void initTestCase() {
        QVERIFY(_dir.isValid());
        if (!QFile::exists(localFile("server.pem")) || !QFile::exists(localFile("ca.pem"))) {
            QCOMPARE(QProcess::execute(QStringLiteral(ZANFOLINO_SETUP_LOCAL), {}), 0);
        }
        _secret = secretFromLocalConfig();
        QVERIFY2(!_secret.isEmpty(), "no application secret in config/local/local.conf");

        // The service picks a free port and names it.
        _server.setProcessChannelMode(QProcess::MergedChannels);
        _server.start(QStringLiteral(ZANFOLINO_SERVER_BIN),
                      {"--port", "0", "--cert", localFile("server.pem"), "--key",
                       localFile("server.key"), "--secret-file", localFile("local.conf"), "--db",
                       _dir.filePath("service.db"), "--outbox", _dir.filePath("outbox")});
        QVERIFY(_server.waitForStarted(kWaitMs));
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT(listeningPort(output += _server.readAllStandardOutput()) != 0 ||
                                     _server.state() != QProcess::Running,
                                 kWaitMs);
        QVERIFY2(_server.state() == QProcess::Running, output.constData());
        _baseUrl = QStringLiteral("https://localhost:%1/").arg(listeningPort(output));

        _http = std::make_unique<QtHttpClient>(localFile("ca.pem"));
        QVERIFY(_http->caLoaded());
        _platform = std::make_unique<TestPlatform>();
        Platform& platform = _platform->platform();
        platform.clock = &_clock;
        platform.scheduler = &_scheduler;
        platform.http = _http.get();
        AppSettings settings = AppSettings::current();
        settings.baseUrl = _baseUrl;
        settings.appSecret = _secret;
        settings.caFile = localFile("ca.pem");
        AppSettings::install(settings);

        setAvatarNames(20);
        AppStartup::instance();
        // The screens the account's answers lead to, as plain ones: this test is about the
        // service's answers, not the screens.
        TestPlatform::standIns({"StartView", "RegistrationAvatarView", "RegistrationUserView",
                                "RegistrationPasswordView"});
        connector().setIsOnline(true);
        navigator().pushView("StartView");
    }

    void cleanupTestCase() {
        _platform.reset();
        _http.reset();
        if (_server.state() == QProcess::Running) {
            _server.terminate();
            if (!_server.waitForFinished(kWaitMs)) {
                _server.kill();
                _server.waitForFinished(kWaitMs);
            }
        }
    }

    void aNewPlayerRegistersChangesTheAccountAndSignsInAgain() {
        const QString name = QStringLiteral("integ%1").arg(QCoreApplication::applicationPid());
        const QString email = name + QStringLiteral("@example.org");

        // The registration's two checks.
        navigator().pushView("RegistrationAvatarView");
        AccountRequests::instance().checkUsername(name);
        QTRY_COMPARE_WITH_TIMEOUT(navigator().activeViewName(),
                                  QStringLiteral("RegistrationUserView"), kWaitMs);
        AccountRequests::instance().checkEmail(email);
        QTRY_COMPARE_WITH_TIMEOUT(navigator().activeViewName(),
                                  QStringLiteral("RegistrationPasswordView"), kWaitMs);

        // Register with the preselected avatar.
        user().setAvatarId(0);
        user().setUsername(name);
        user().setEmail(email);
        user().setPassword(QStringLiteral("Geheim123"));
        SignIn::instance().registerUser();
        QTRY_COMPARE_WITH_TIMEOUT(user().loginStatus(), User::LOGGEDIN, kWaitMs);
        QCOMPARE(navigator().names(), QStringList{"StartView"});
        QVERIFY(_platform->dialogs.toasts().contains("Login erfolgreich!"));
        QVERIFY(user().id() > 0);
        QVERIFY(!user().accessToken().isEmpty());
        QCOMPARE(userFile()->value("username").toString(), name);
        QCOMPARE(_platform->credentials.entries.value(User::TOKEN_ENTRY), user().accessToken());
        QTRY_VERIFY_WITH_TIMEOUT(idle(), kWaitMs);  // the friends and duel lists

        // A taken name is refused.
        AccountRequests::instance().checkUsername(name);
        QTRY_VERIFY_WITH_TIMEOUT(idle(), kWaitMs);
        QCOMPARE(_platform->dialogs.topAlert()->message,
                 QStringLiteral("Der Benutzername wird bereits verwendet. Bitte wähle einen "
                                "anderen."));
        _platform->dialogs.dismissAll();

        // Avatar, e-mail and password.
        const quint32 position =
            static_cast<quint32>(AvatarProvider::instance().names().indexOf("5"));
        user().setAvatarPosition(position);
        AccountRequests::instance().changeAvatar(5);
        QTRY_VERIFY_WITH_TIMEOUT(idle(), kWaitMs);
        QCOMPARE(userFile()->value("avatarIndex").toDouble(), 5.0);

        const QString newEmail = QStringLiteral("neu.") + email;
        user().setEmail(newEmail);
        user().save();
        AccountRequests::instance().changeEmail(newEmail);
        QTRY_VERIFY_WITH_TIMEOUT(idle(), kWaitMs);

        const QString firstToken = user().accessToken();
        AccountRequests::instance().changePassword(QStringLiteral("Anders456"));
        QTRY_VERIFY_WITH_TIMEOUT(user().accessToken() != firstToken, kWaitMs);
        QVERIFY(_platform->dialogs.toasts().contains("Passwort geändert"));
        QTRY_VERIFY_WITH_TIMEOUT(idle(), kWaitMs);
        QCOMPARE(_platform->credentials.entries.value(User::PASSWORD_ENTRY), "Anders456");

        // Log out: the file and the entries go.
        SignIn::instance().logout();
        QCOMPARE(user().loginStatus(), User::LOGGEDOUT);
        QVERIFY(!_platform->files.exists(user().userFile()));
        QTRY_VERIFY_WITH_TIMEOUT(idle(), kWaitMs);

        // The old password no longer works; the new one does, with the changed account.
        _platform->dialogs.dismissAll();
        SignIn::instance().checkLogin(name, QStringLiteral("Geheim123"));
        QTRY_VERIFY_WITH_TIMEOUT(idle(), kWaitMs);
        QVERIFY(_platform->dialogs.topAlert() != nullptr);
        QCOMPARE(user().loginStatus(), User::LOGGEDOUT);
        _platform->dialogs.dismissAll();

        user().setEmail({});
        SignIn::instance().checkLogin(name, QStringLiteral("Anders456"));
        QTRY_COMPARE_WITH_TIMEOUT(user().loginStatus(), User::LOGGEDIN, kWaitMs);
        QCOMPARE(user().email(), newEmail);
        QCOMPARE(user().avatarId(), 5u);
        QCOMPARE(user().avatarPosition(), position);
        QTRY_VERIFY_WITH_TIMEOUT(idle(), kWaitMs);
    }
};

QTEST_GUILESS_MAIN(AccountsAgainstServiceTest)
#include "tst_accounts.moc"
