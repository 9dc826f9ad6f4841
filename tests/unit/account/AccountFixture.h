#pragma once

#include "AvatarPictures.h"
#include "TestPlatform.h"
#include "account/SignIn.h"
#include "account/User.h"
#include "core/Configuration.h"
#include "core/ViewHandler.h"
#include "media/AvatarProvider.h"
#include "net/WebserviceConnector.h"
#include "platform/SingleInstance.h"
#include "shell/AppStartup.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <memory>
#include <optional>

namespace zanfolino::test {

// JSON written with single quotes, for readable tables.
inline QByteArray json(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

// The screens the account's code and its tests go to.
inline const QStringList ACCOUNT_SCREENS{"StartView",
                                         "LoginView",
                                         "RestoreView",
                                         "RegistrationAvatarView",
                                         "RegistrationUserView",
                                         "RegistrationPasswordView",
                                         "SettingsView"};

// A signed-out app on test doubles, online, on the start screen with the login screen on top.
// The screens are plain stand-ins unless the fixture is given the screens to make known.
// The files and the credential store outlive restart(), as a device's do.
struct AccountFixture {
    using Screens = std::function<void(ViewNavigator&)>;
    std::unique_ptr<TestPlatform> platform = std::make_unique<TestPlatform>();
    Screens screens;

    explicit AccountFixture(Screens real = {}) : screens(std::move(real)) { start(); }

    // A new start of the app on the same device.
    void restart() {
        platform->http.clear();
        InstanceRegistry::destroyAll();
        platform->credentials.restart();
        start();
    }

    User& user() { return User::instance(); }
    WebserviceConnector& connector() { return WebserviceConnector::instance(); }
    ViewNavigator& navigator() { return *ViewHandler::instance().navigator(); }
    FakeHttpClient& http() { return platform->http; }
    FakeDialogs& dialogs() { return platform->dialogs; }
    MemoryFileStore& files() { return platform->files; }
    MemoryCredentialStore& credentials() { return platform->credentials; }

    // Puts one picture per name into the avatar folder and loads the cache's names.
    void setAvatarNames(const QStringList& names) { test::putAvatarPictures(names); }

    QString userFile() const { return User::instance().userFile(); }
    // The JSON object of the user file; none when there is no file or it cannot be read.
    std::optional<QJsonObject> fileObject() {
        const auto bytes = files().read(userFile());
        if (!bytes || bytes->size() < 2) {
            return std::nullopt;
        }
        const auto length = qFromBigEndian<quint16>(bytes->constData());
        const QJsonDocument document = QJsonDocument::fromJson(bytes->mid(2, length));
        if (!document.isObject()) {
            return std::nullopt;
        }
        return document.object();
    }
    // Writes a user file as an older app would have.
    void writeUserFile(const QByteArray& text) {
        QByteArray bytes(2, '\0');
        qToBigEndian(static_cast<quint16>(text.size()), bytes.data());
        files().write(userFile(), bytes + text);
    }

    // The service paths (after "apiv2/") of the requests sent, analytics left out.
    QStringList paths() const { return platform->http.servicePaths(); }
    // The last request sent to that service path.
    const FakeHttpClient::Sent* lastTo(const QString& path) const {
        const auto& sent = platform->http.sent();
        for (qsizetype i = sent.size() - 1; i >= 0; --i) {
            if (sent[i].path() == "/apiv2/" + path) {
                return &sent[i];
            }
        }
        return nullptr;
    }
    // Page views reported to the analytics server.
    int pageViews(const QString& page) const { return platform->http.pageViews(page); }
    // Answers open service requests in order until none is open; the analytics requests
    // are answered with an empty body.
    void answerOpen(const QByteArray& body) {
        while (const auto* open = platform->http.firstOpen()) {
            platform->http.answer(open->path().startsWith("/apiv2/") ? body : QByteArray());
        }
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

    // Signs in as anna with the password "geheim" through the login screen and the service's
    // answer.
    void signIn(const QByteArray& answer = json("{'player_id':'42','avatar_id':7,"
                                                "'username':'anna','email':'anna@example.org',"
                                                "'access_token':'tok-42'}")) {
        SignIn::instance().checkLogin("anna", "geheim");
        answerService(answer);
        answerOpen("[]");  // the friends list, the duel lists and anything else that follows
    }

    QString topAlertMessage() const {
        const auto* alert = platform->dialogs.topAlert();
        return alert != nullptr ? alert->message : QString();
    }

private:
    void start() {
        AppStartup::instance();
        if (screens) {
            screens(navigator());
        } else {
            TestPlatform::standIns(ACCOUNT_SCREENS);
        }
        connector().setIsOnline(true);
        navigator().pushView("StartView");
        navigator().pushView("LoginView");
    }
};

}  // namespace zanfolino::test
