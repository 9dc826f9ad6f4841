#pragma once

#include "FakeAudioPlayer.h"
#include "ServiceRequests.h"
#include "TestPlatform.h"
#include "account/User.h"
#include "core/ViewHandler.h"
#include "duel/DuelManager.h"
#include "media/SoundManager.h"
#include "net/WebserviceConnector.h"
#include "platform/FileStore.h"
#include "platform/SingleInstance.h"
#include "shell/AppStartup.h"
#include "shell/Main.h"

#include <QJsonDocument>
#include <functional>
#include <memory>

namespace zanfolino::test {

// The app on test doubles, online, signed in as player 42 with the start screen (a stand-in
// unless the test makes the real one known) at the bottom, past the duel lists' guard, with
// nothing sent and no sound played yet. The start-up of every signed-in page and screen test;
// `Options` says what differs between them. The platform's files (or a folder on disk given
// to it) outlive restart(), as a device's do.
struct SignedInFixture {
    static constexpr quint32 ME = 42;
    static inline const QString GAME_SOUND = QStringLiteral("sounds/game.mp3");
    static inline const QString BACK_SOUND = QStringLiteral("sounds/back.mp3");

    using Screens = std::function<void(ViewNavigator&)>;

    // The requests still open once signed in.
    enum class OpenRequests {
        AnswerAll,       // each answered with "{}"
        AnswerDuelLists  // only the duel lists answered (with "{}"), the rest forgotten
    };
    struct Options {
        // Makes the screens under test known before the start.
        Screens screens;
        // The screens the code goes to that the test does not look at.
        QStringList standIns{"StartView", "GameSummaryView", "CategorySelectionView"};
        // The player's name; empty: the record has none.
        QString username = QStringLiteral("anna");
        // The rounds of a duel; 0: the duel manager's own.
        int maxRounds = 0;
        // A folder on disk in place of the platform's files in memory.
        FileStore* files = nullptr;
        OpenRequests open = OpenRequests::AnswerAll;
    };

    FakeAudioPlayer audio;  // outlives the sound effects, which the platform's end destroys
    std::unique_ptr<TestPlatform> platform = std::make_unique<TestPlatform>();
    Options options;

    explicit SignedInFixture(Options given) : options(std::move(given)) { start(); }
    explicit SignedInFixture(const Screens& screens) : SignedInFixture(Options{screens}) {}

    // The app ends (killed) and starts again on the same device.
    void restart() {
        InstanceRegistry::destroyAll();
        platform->http.clear();
        platform->dialogs.clearHistory();
        start();
    }

    WebserviceConnector& connector() { return WebserviceConnector::instance(); }
    ViewNavigator& navigator() { return *ViewHandler::instance().navigator(); }
    FakeHttpClient& http() { return platform->http; }
    FakeDialogs& dialogs() { return platform->dialogs; }
    ManualScheduler& scheduler() { return platform->scheduler; }

    template <typename T>
    T& active() {
        auto* view = qobject_cast<T*>(navigator().activeView());
        if (view == nullptr) {
            qFatal("the active screen is %s", qPrintable(navigator().activeViewName()));
        }
        return *view;
    }

    // Forgets what was sent, shown and played so far.
    void settle() {
        while (inFlight() != nullptr) {
            platform->http.answer("{}");
        }
        platform->http.clear();
        platform->dialogs.clearHistory();
        audio.played.clear();
    }
    // Service paths requested, analytics left out.
    QStringList paths() const { return platform->http.servicePaths(); }
    // Pages reported to the analytics server, in order.
    QStringList pages() const {
        QStringList names;
        for (const auto& sent : platform->http.sent()) {
            if (sent.path().endsWith(QLatin1String("piwik.php"))) {
                names.append(sent.field(QStringLiteral("action_name")).section('/', 1));
            }
        }
        return names;
    }
    // The request in flight, after the analytics requests before it were answered.
    const FakeHttpClient::Sent* inFlight() { return serviceInFlight(platform->http); }
    // Answers the request in flight, which must go to `path`.
    bool reply(const QString& path, const QByteArray& body) {
        return replyToService(platform->http, path, body);
    }
    // An error answer of the service to the request in flight.
    bool fail(const QString& path, const QByteArray& body, int status = 400) {
        const auto* open = inFlight();
        if (open == nullptr || open->path() != "/apiv2/" + path) {
            return false;
        }
        return platform->http.fail(body, status);
    }
    // The last request sent to that service path, or null.
    const FakeHttpClient::Sent* lastTo(const QString& path) const {
        const auto& sent = platform->http.sent();
        for (qsizetype i = sent.size() - 1; i >= 0; --i) {
            if (sent[i].path() == "/apiv2/" + path) {
                return &sent[i];
            }
        }
        return nullptr;
    }
    // The values of that field in the requests to that path, sent or still queued, in order.
    QStringList fieldsTo(const QString& path, const QString& field) {
        QStringList values;
        for (const auto& sent : platform->http.sent()) {
            if (sent.path() == "/apiv2/" + path) {
                values.append(sent.field(field));
            }
        }
        for (const SendRequest& waiting : connector().queue().requests()) {
            if (waiting.endpoint.path == path) {
                values.append(waiting.data.value(field).toString());
            }
        }
        return values;
    }
    // Lets time pass (virtual), past the duel lists' guard.
    void later(qint64 ms = 2000) { platform->scheduler.advance(ms); }
    QStringList toasts() const { return platform->dialogs.toasts(); }

private:
    void start() {
        if (options.files != nullptr) {
            platform->platform().files = options.files;
        }
        platform->platform().audio = &audio;
        AppStartup::instance();
        Main::instance();  // the shell's reset of the per-screen flags
        TestPlatform::standIns(options.standIns);
        if (options.screens) {
            options.screens(navigator());
        }
        SoundManager::instance().init();
        SoundManager::instance().mute(false);
        connector().setIsOnline(true);
        navigator().pushView(QStringLiteral("StartView"));
        User& user = User::instance();
        user.setId(ME);
        if (!options.username.isEmpty()) {
            user.setUsername(options.username);
        }
        user.setAccessToken(QStringLiteral("token-42"));
        user.setLoginStatus(User::LOGGEDIN);
        reply("friends/get/friends", "[]");
        if (options.open == OpenRequests::AnswerDuelLists) {
            // The sign-in loads the duel lists too, unless it comes within 1500 ms of the start.
            if (const auto* sent = inFlight();
                sent != nullptr && sent->path().endsWith(QLatin1String("games/get/activegames"))) {
                reply("games/get/activegames", "{}");
            }
        }
        if (options.maxRounds > 0) {
            DuelManager::instance().setMaxRounds(options.maxRounds);
        }
        DuelManager::instance().setRoundTime(20);
        later();
        if (options.open == OpenRequests::AnswerAll) {
            settle();
        } else {
            platform->http.clear();
            platform->dialogs.clearHistory();
            audio.played.clear();
        }
    }
};

// JSON written with single quotes, for readable tables.
inline QByteArray quoted(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

}  // namespace zanfolino::test
