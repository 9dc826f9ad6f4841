#pragma once

#include "AvatarPictures.h"
#include "SignedInFixture.h"
#include "duel/CheatBuster.h"
#include "duel/DuelRequests.h"
#include "media/AvatarProvider.h"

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

// The signed-in app for the duel's code: no player name, duels of six rounds, the question
// screen a stand-in too, and the open requests after the sign-in forgotten but the duel lists'.
struct DuelFixture : SignedInFixture {
    static Options duelOptions(FileStore* files, Screens screens) {
        Options options;
        options.screens = std::move(screens);
        options.standIns = {"StartView", "GameSummaryView", "CategorySelectionView",
                            "QuestionView"};
        options.username.clear();
        options.maxRounds = 6;
        options.files = files;
        options.open = OpenRequests::AnswerDuelLists;
        return options;
    }

    explicit DuelFixture(FileStore* files = nullptr, Screens own = {})
        : SignedInFixture(duelOptions(files, std::move(own))) {}

    DuelManager& duels() { return DuelManager::instance(); }
    CheatBuster& journal() { return CheatBuster::instance(); }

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
};

}  // namespace zanfolino::test
