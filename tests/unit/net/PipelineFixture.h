#pragma once

#include "TestPlatform.h"
#include "account/User.h"
#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "core/ViewHandler.h"
#include "net/WebserviceConnector.h"
#include "shell/AppStartup.h"

#include <memory>

namespace zanfolino::test {

// A connector on test doubles, online, with a signed-in user and a stack of two screens.
struct PipelineFixture {
    std::unique_ptr<TestPlatform> platform = std::make_unique<TestPlatform>();
    WebserviceConnector& connector = WebserviceConnector::instance();

    PipelineFixture() {
        AppStartup::instance();
        auto* navigator = ViewHandler::instance().navigator();
        TestPlatform::standIns(
            {"StartView", "HighscoreView", "RegistrationAvatarView", "GameSummaryView"});
        navigator->pushView(QStringLiteral("StartView"));
        navigator->pushView(QStringLiteral("HighscoreView"));
        connector.setIsOnline(true);
        User::instance().setId(42);
        User::instance().setAccessToken(QStringLiteral("token-1"));
        User::instance().setLoginStatus(User::LOGGEDIN);
        platform->http.answer("[]");  // the friends list that signing in loads
        platform->http.clear();
    }

    FakeHttpClient& http() { return platform->http; }
    FakeDialogs& dialogs() { return platform->dialogs; }
    ManualScheduler& scheduler() { return platform->scheduler; }
    QString url(const Endpoint& endpoint) const { return connector.endpointUrl(endpoint); }
    ViewNavigator& navigator() { return *ViewHandler::instance().navigator(); }
    QString topAlertMessage() const {
        const auto* alert = platform->dialogs.topAlert();
        return alert != nullptr ? alert->message : QString();
    }
};

}  // namespace zanfolino::test
