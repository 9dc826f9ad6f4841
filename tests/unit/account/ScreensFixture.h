#pragma once

#include "AccountFixture.h"
#include "account/LoginView.h"
#include "account/RegistrationAvatarView.h"
#include "account/RegistrationPasswordView.h"
#include "account/RegistrationUserView.h"
#include "account/RestoreView.h"
#include "account/SettingsView.h"
#include "account/SignIn.h"
#include "shell/StartView.h"

#include <QSignalSpy>

namespace zanfolino::test {

// The real account screens, known before the fixture's start pushes the first ones.
inline void realAccountScreens(ViewNavigator& navigator) {
    navigator.registerView<StartView>();
    navigator.registerView<LoginView>();
    navigator.registerView<RestoreView>();
    navigator.registerView<RegistrationAvatarView>();
    navigator.registerView<RegistrationUserView>();
    navigator.registerView<RegistrationPasswordView>();
    navigator.registerView<SettingsView>();
}

// A signed-out app on the real account screens: the start screen with the login screen on top.
struct ScreensFixture : AccountFixture {
    ScreensFixture() : AccountFixture(realAccountScreens) {}

    template <typename T>
    T& active() {
        auto* view = qobject_cast<T*>(navigator().activeView());
        if (view == nullptr) {
            qFatal("the active screen is %s", qPrintable(navigator().activeViewName()));
        }
        return *view;
    }

    // Service paths of the requests sent since the last call.
    QStringList newPaths() {
        const QStringList all = paths();
        const QStringList fresh = all.mid(_seen);
        _seen = all.size();
        return fresh;
    }

    // The newest open alert's title, empty when none is open.
    QString topAlertTitle() const {
        const auto* alert = platform->dialogs.topAlert();
        return alert != nullptr ? alert->title : QString();
    }

    // Answers the analytics requests that wait before the oldest open service request.
    void skipAnalytics() {
        for (const auto* open = http().firstOpen();
             open != nullptr && !open->path().startsWith("/apiv2/"); open = http().firstOpen()) {
            http().answer({});
        }
    }
    // Answers the oldest open service request.
    bool answerService(const QByteArray& body) {
        skipAnalytics();
        return http().answer(body);
    }
    bool failService(const QByteArray& body, int status) {
        skipAnalytics();
        return http().fail(body, status);
    }

    // Signed in as anna with the password "geheim", on the start screen.
    void signedIn() {
        SignIn::instance().checkLogin("anna", "geheim");
        answerService(
            json("{'player_id':'42','avatar_id':7,'username':'anna',"
                 "'email':'anna@example.org','access_token':'tok-42'}"));
        answerOpen("[]");  // the friends list and the duel lists
        newPaths();
    }

private:
    qsizetype _seen = 0;
};

}  // namespace zanfolino::test
