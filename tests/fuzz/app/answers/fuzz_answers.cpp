// Any bytes as the answer of any endpoint, through the real pipeline on the test doubles: the
// first byte chooses the endpoint, the second how the answer arrives (success, or an HTTP error
// with that status), the rest is the body. Nothing may crash, and once the time-out has passed
// the pipeline is no longer busy with this request.
#include "TestPlatform.h"
#include "account/User.h"
#include "core/Configuration.h"
#include "core/ViewHandler.h"
#include "net/Endpoints.h"
#include "net/WebserviceConnector.h"
#include "shell/AppStartup.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // Expected complaints of the app about bad answers would flood the fuzzer's output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg) {
            fprintf(stderr, "%s\n", qPrintable(text));
            std::abort();
        }
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zanfolino;
    if (size < 2) {
        return 0;
    }
    const Endpoint& endpoint = *ALL_ENDPOINTS.at(data[0] % ENDPOINT_COUNT);
    const int mode = data[1];
    const QByteArray body(reinterpret_cast<const char*>(data + 2),
                          static_cast<qsizetype>(size - 2));

    test::TestPlatform platform;
    AppStartup::instance();
    test::TestPlatform::standIns({"CategorySelectionView", "GameSummaryView", "HighscoreView",
                                  "InviteView", "LearnView", "LoginView", "QuestionView",
                                  "RegistrationAvatarView", "RegistrationPasswordView",
                                  "RegistrationUserView", "RestoreView", "SettingsView",
                                  "SplashView", "SponsorsView", "StartView"});
    auto* navigator = ViewHandler::instance().navigator();
    navigator->pushView(QStringLiteral("StartView"));
    navigator->pushView(QStringLiteral("HighscoreView"));
    auto& connector = WebserviceConnector::instance();
    connector.setIsOnline(true);
    User::instance().setId(42);
    User::instance().setAccessToken(QStringLiteral("token-1"));
    User::instance().setLoginStatus(User::LOGGEDIN);
    platform.http.answer("[]");
    platform.http.clear();

    connector.send(endpoint, {{QStringLiteral("game_id"), 7}, {QStringLiteral("round_id"), 1}});
    if (platform.http.firstOpen() == nullptr) {
        return 0;
    }
    if (mode < 128) {
        platform.http.answer(body);
    } else {
        const int status = mode == 128 ? 0 : 300 + (mode - 129) * 3;
        platform.http.fail(body, status);
    }
    // Whatever the handler started next stays unanswered; the time-out ends that busy period.
    platform.scheduler.advance(qint64{Configuration::instance().requestTimeout()} * 1000 + 1000);
    if (connector.busy()) {
        std::abort();
    }
    return 0;
}
