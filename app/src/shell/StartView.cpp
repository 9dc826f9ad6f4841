#include "shell/StartView.h"

#include "account/LoginView.h"
#include "account/RegistrationAvatarView.h"
#include "account/User.h"
#include "core/Configuration.h"
#include "core/ViewHandler.h"
#include "duel/DuelManager.h"
#include "duel/DuelRequests.h"
#include "duel/RandomSearch.h"
#include "learn/LearnManager.h"
#include "learn/LearnView.h"
#include "media/AvatarProvider.h"
#include "media/SoundManager.h"
#include "social/NewGameView.h"
#include "social/SocialRequests.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

namespace zanfolino {

namespace {
using Collection = DuelCollection* (DuelManager::*)() const;
using Announcement = void (DuelManager::*)();
}  // namespace

StartView::StartView()
    : _waitFor(QStringLiteral("Gerade wartet kein Duell auf dich. Starte doch ein neues Spiel!")),
      _waitOn(QStringLiteral("Gerade wartest du auf keinen Gegner.")),
      _finished(QStringLiteral("Noch keine beendeten Duelle. Hier erscheinen deine Ergebnisse."),
                true) {
    _waitFor.setLabel(QStringLiteral("Du bist am Zug"));
    _waitOn.setLabel(QStringLiteral("Dein Gegner ist am Zug"));
    _finished.setLabel(QStringLiteral("Beendete Duelle"));
    listen(&User::instance(), &User::loginStatusChanged, [this] {
        // Signed out while showing (the service ended the session): no settings button for
        // a signed-out player, even though the screen is not shown anew.
        updateChrome();
        if (_active) {
            bindLists();  // the lists exist only on the signed-in face
        }
        emit stateChanged();
    });
    listen(&AvatarProvider::instance(), &ImageProvider::imagesChanged,
           [this] { emit avatarPreviewChanged(); });
}

QString StartView::state() const {
    return User::instance().loginStatus() == User::LOGGEDIN ? LOGGEDIN : LOGGEDOUT;
}

QStringList StartView::avatarPreview() const {
    return AvatarProvider::instance().dataProvider().mid(0, AVATAR_PREVIEW);
}

void StartView::shown() {
    User& user = User::instance();
    user.init();
    const bool signedIn = state() == LOGGEDIN;
    updateChrome();
    PiwikTracker::instance().trackPageView(signedIn ? PiwikConstants::MAINMENU
                                                    : PiwikConstants::START);
    // Learn mode counts as not running until the learn screen has asked again.
    LearnManager::instance().setGameId({});
    SoundManager::instance().mute(false);
    Configuration::instance().removeSplash();
}

void StartView::updateChrome() {
    // The bottom of the stack: nothing to go back to; settings only for a signed-in player.
    setChrome(Chrome{}
                  .withoutBack()
                  .withSettings(state() == LOGGEDIN)
                  .withBanner(BannerPosition::MAINMENU));
}

View::Reloaded StartView::reload() {
    DuelRequests::instance().loadActiveGames();
    return Reloaded::DuelLists;
}

void StartView::activated() {
    _active = true;
    bindLists();
}

void StartView::deactivated() {
    _active = false;
    unbindLists();
}

void StartView::bindLists() {
    unbindLists();
    if (state() != LOGGEDIN) {
        return;
    }
    DuelManager& duels = DuelManager::instance();
    const auto bind = [this, &duels](DuelList& list, Collection collection,
                                     Announcement announcement) {
        list.setDataprovider((duels.*collection)());
        _bindings.append(connect(&duels, announcement, this, [&list, &duels, collection] {
            list.setDataprovider((duels.*collection)());
        }));
    };
    bind(_waitFor, &DuelManager::waitfor, &DuelManager::waitforChanged);
    bind(_waitOn, &DuelManager::waiton, &DuelManager::waitonChanged);
    bind(_finished, &DuelManager::finishedDuels, &DuelManager::finishedDuelsChanged);
}

void StartView::unbindLists() {
    for (const auto& binding : std::as_const(_bindings)) {
        disconnect(binding);
    }
    _bindings.clear();
    for (DuelList* list : {&_waitFor, &_waitOn, &_finished}) {
        list->setDataprovider(nullptr);
    }
}

void StartView::registerUser() {
    User& user = User::instance();
    // A new player starts from the first avatar: the picker shows it selected and its id is
    // what the registration sends unless the player picks another.
    user.setAvatarPosition(0);
    user.setEmail({});
    user.setUsername({});
    user.setPassword({});
    ViewHandler::instance().navigator()->push<RegistrationAvatarView>();
}

void StartView::login() {
    ViewHandler::instance().navigator()->push<LoginView>();
}

void StartView::newGame() {
    SoundManager::instance().play(SoundManager::GAME);
    ViewHandler::instance().navigator()->push<NewGameView>();
}

void StartView::learn() {
    SoundManager::instance().play(SoundManager::GAME);
    ViewHandler::instance().navigator()->push<LearnView>();
}

void StartView::highscore() {
    // The answer opens the highscore.
    SocialRequests::instance().getHighscore();
}

void StartView::openDuel(Duel* duel) {
    if (duel == nullptr) {
        return;
    }
    if (duel->isChallange()) {
        // A challenge has no game to show yet; the player's search can be stopped.
        if (RandomSearch::isSearch(*duel)) {
            RandomSearch::instance().offerCancel();
        }
        return;
    }
    DuelManager::instance().setActiveDuel(duel);
    DuelRequests::instance().getGameStatus(duel->gameId());
}

}  // namespace zanfolino
