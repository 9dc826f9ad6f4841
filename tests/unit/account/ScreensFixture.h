#pragma once

#include "AccountFixture.h"
#include "account/AccountScreens.h"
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
    registerAccountScreens(navigator);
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

    // Signed in as anna with the password "geheim", on the start screen.
    void signedIn() {
        signIn();
        newPaths();
    }

private:
    qsizetype _seen = 0;
};

}  // namespace zanfolino::test
