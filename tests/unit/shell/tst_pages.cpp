// Every screen's page, loaded from the app's own QML module with its real screen object: it
// must come up without a single QML warning (unknown properties, type errors, bindings that
// fail), signed out and signed in.
#include "PageHost.h"
#include "TestPlatform.h"
#include "account/User.h"
#include "core/ViewHandler.h"
#include "media/AvatarProvider.h"
#include "shell/Main.h"
#include "shell/Screens.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

QStringList messages;

void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
        messages.append(message);
    }
}

// Pictures in the avatar cache, as after the start-up.
void putAvatars(TestPlatform& platform, const QStringList& names) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG");
    auto& avatars = AvatarProvider::instance();
    avatars.init();
    for (const QString& name : names) {
        platform.files.write(QDir(avatars.folder()).filePath(name + ".png"), png);
    }
    avatars.loadFiles();
    do {
        ImageProvider::decoderPool().waitForDone();
        QCoreApplication::sendPostedEvents();
    } while (ImageProvider::decoderPool().activeThreadCount() > 0);
}

// The app's screens as the shell registers them.
QStringList screenNames() {
    TestPlatform platform;
    registerScreens(*ViewHandler::instance().navigator());
    return ViewHandler::instance().navigator()->registeredNames();
}

}  // namespace

class PagesTest : public QObject {
    Q_OBJECT
private slots:
    void everyPageComesUpWithoutWarnings_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QVariant>("data");
        QTest::addColumn<bool>("signedIn");
        const QStringList screens = screenNames();
        QVERIFY(screens.size() >= 9);
        for (const QString& screen : screens) {
            for (const bool signedIn : {false, true}) {
                const char* who = signedIn ? "signed in" : "signed out";
                QTest::addRow("%s, %s", qPrintable(screen), who)
                    << screen << QVariant() << signedIn;
            }
        }
        // The screens that show differently by their data.
        for (const char* data : {"registration", "change"}) {
            QTest::addRow("RegistrationPasswordView, %s", data)
                << "RegistrationPasswordView" << QVariant(data) << true;
            QTest::addRow("RegistrationUserView, %s", data)
                << "RegistrationUserView" << QVariant(data) << false;
        }
    }
    void everyPageComesUpWithoutWarnings() {
        QFETCH(QString, screen);
        QFETCH(QVariant, data);
        QFETCH(bool, signedIn);
        TestPlatform platform;
        PageHost host(platform);
        auto* navigator = ViewHandler::instance().navigator();
        registerScreens(*navigator);
        putAvatars(platform, {"0", "7"});
        if (signedIn) {
            User::instance().setId(42);
            User::instance().setUsername("anna");
            User::instance().setAccessToken("token");
            User::instance().setLoginStatus(User::LOGGEDIN);
        }
        navigator->pushView(screen, data);
        View* view = navigator->activeView();
        QVERIFY(view);

        messages.clear();
        const auto previous = qInstallMessageHandler(collect);
        {
            QString error;
            std::unique_ptr<QObject> page(
                host.create(Main::instance().pageFor(screen),
                            {{QStringLiteral("view"), QVariant::fromValue(view)}}, &error));
            if (auto* item = qobject_cast<QQuickItem*>(page.get())) {
                item->setWidth(640);  // the stage's width
            }
            QCoreApplication::processEvents();
            if (!page) {
                messages.append(error);
            }
        }
        qInstallMessageHandler(previous);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    }
};

QTEST_MAIN(PagesTest)
#include "tst_pages.moc"
