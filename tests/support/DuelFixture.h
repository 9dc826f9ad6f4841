#pragma once

#include "AvatarPictures.h"
#include "FakeAudioPlayer.h"
#include "ServiceRequests.h"
#include "TestPlatform.h"
#include "account/User.h"
#include "core/ViewHandler.h"
#include "duel/CheatBuster.h"
#include "duel/DuelManager.h"
#include "duel/DuelRequests.h"
#include "media/AvatarProvider.h"
#include "media/SoundManager.h"
#include "net/WebserviceConnector.h"
#include "platform/FileStore.h"
#include "platform/SingleInstance.h"
#include "shell/AppStartup.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

namespace zanfolino::test {

// JSON written with single quotes, for readable tables.
inline QByteArray json(const char* text) {
    return QByteArray(text).replace('\'', '"');
}
inline QJsonObject object(const char* text) {
    return QJsonDocument::fromJson(json(text)).object();
}

inline const QString GAME_SOUND = QStringLiteral("sounds/game.mp3");
inline const QString WON_SOUND = QStringLiteral("sounds/won.mp3");
inline const QString LOST_SOUND = QStringLiteral("sounds/lost.mp3");
inline const QString BACK_SOUND = QStringLiteral("sounds/back.mp3");

// The app on test doubles, online, signed in as player 42 on the start screen, past the
// duel lists' guard, with nothing sent yet. The platform's files (or a folder on disk given
// to it) outlive restart(), as a device's do.
struct DuelFixture {
    static constexpr quint32 ME = 42;

    FakeAudioPlayer audio;  // outlives the sound effects, which the platform's end destroys
    std::unique_ptr<TestPlatform> platform = std::make_unique<TestPlatform>();
    FileStore* disk = nullptr;

    using Screens = std::function<void(ViewNavigator&)>;
    Screens screens;

    explicit DuelFixture(FileStore* files = nullptr, Screens own = {})
        : disk(files), screens(std::move(own)) {
        start();
    }

    // The app ends (killed) and starts again on the same device.
    void restart() {
        InstanceRegistry::destroyAll();
        platform->http.clear();
        platform->dialogs.clearHistory();
        start();
    }

    WebserviceConnector& connector() { return WebserviceConnector::instance(); }
    DuelManager& duels() { return DuelManager::instance(); }
    CheatBuster& journal() { return CheatBuster::instance(); }
    ViewNavigator& navigator() { return *ViewHandler::instance().navigator(); }
    FakeHttpClient& http() { return platform->http; }
    FakeDialogs& dialogs() { return platform->dialogs; }
    ManualScheduler& scheduler() { return platform->scheduler; }

    // Service paths requested, analytics left out.
    QStringList paths() const { return platform->http.servicePaths(); }
    // The request in flight, after the analytics requests before it were answered.
    const FakeHttpClient::Sent* inFlight() { return serviceInFlight(platform->http); }
    // Answers the request in flight, which must go to `path`.
    bool reply(const QString& path, const QByteArray& body) {
        return replyToService(platform->http, path, body);
    }
    // Lets time pass (virtual), past the duel lists' guard.
    void later(qint64 ms = 2000) { platform->scheduler.advance(ms); }

    // Puts one picture per name into the avatar folder and loads the cache's names.
    void setAvatarNames(const QStringList& names) { test::putAvatarPictures(names); }

    // The duel lists answered with these entries and the duel of `gameId` opened from them,
    // its status answered with `status`.
    void openDuel(const QByteArray& lists, const QString& gameId, const QByteArray& status) {
        DuelRequests::instance().loadActiveGames();
        reply("games/get/activegames", lists);
        for (DuelCollection* list :
             {duels().waitfor(), duels().waiton(), duels().finishedDuels()}) {
            for (Duel* duel : list->duels()) {
                if (duel->gameId() == gameId) {
                    duels().setActiveDuel(duel);
                }
            }
        }
        DuelRequests::instance().getGameStatus(gameId);
        reply("games/get/status", status);
    }

private:
    void start() {
        if (disk != nullptr) {
            platform->platform().files = disk;
        }
        platform->platform().audio = &audio;
        AppStartup::instance();
        // The screens the duel code goes to, still to come: plain stand-ins, or a test's own.
        TestPlatform::standIns(
            {"StartView", "GameSummaryView", "CategorySelectionView", "QuestionView"});
        if (screens) {
            screens(navigator());
        }
        SoundManager::instance().init();
        SoundManager::instance().mute(false);
        connector().setIsOnline(true);
        navigator().pushView(QStringLiteral("StartView"));
        User& user = User::instance();
        user.setId(ME);
        user.setAccessToken(QStringLiteral("token-42"));
        user.setLoginStatus(User::LOGGEDIN);
        reply("friends/get/friends", "[]");
        // The sign-in loads the duel lists too, unless it comes within 1500 ms of the start.
        if (const auto* sent = inFlight();
            sent != nullptr && sent->path().endsWith(QLatin1String("games/get/activegames"))) {
            reply("games/get/activegames", "{}");
        }
        duels().setMaxRounds(6);
        duels().setRoundTime(20);
        later();
        platform->http.clear();
        audio.played.clear();
    }
};

}  // namespace zanfolino::test
