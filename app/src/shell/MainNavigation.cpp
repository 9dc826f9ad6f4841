#include "shell/MainNavigation.h"

#include "account/SettingsView.h"
#include "account/User.h"
#include "core/DialogManager.h"
#include "core/ViewHandler.h"
#include "duel/DuelManager.h"
#include "media/SoundManager.h"
#include "platform/SingleInstance.h"
#include "shell/Main.h"
#include "social/HighscoreView.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

namespace zanfolino {

MainNavigation& MainNavigation::instance() {
    return SingleInstance<MainNavigation>::get();
}

void MainNavigation::placed(qreal height, qreal y) {
    ViewHandler::instance().setMainNaviHeight((height + y) / 2 + 20);
}

void MainNavigation::back() {
    auto* navigator = ViewHandler::instance().navigator();
    if (navigator->length() <= 1) {
        return;
    }
    SoundManager::instance().play(SoundManager::BACK);
    navigator->popView();
}

void MainNavigation::settings() {
    SoundManager::instance().play(SoundManager::BACK);
    PiwikTracker::instance().trackPageView(PiwikConstants::SETTINGS);
    ViewHandler::instance().navigator()->push<SettingsView>();
}

void MainNavigation::refresh() {
    if (User::instance().loginStatus() != User::LOGGEDIN) {
        return;
    }
    Main::instance().reloadScreenData();
}

void MainNavigation::surrender() {
    DialogManager::instance().askDialog(
        SURRENDER_QUESTION, [](bool yes) { DuelManager::instance().surrenderActiveDuel(yes); });
}

void MainNavigation::info() {
    if (!ViewHandler::instance().navigator()->isActive<HighscoreView>()) {
        return;
    }
    PiwikTracker::instance().trackPageView(PiwikConstants::HIGHSCORE_INFO);
    DialogManager::instance().alert(INFO_TITLE, INFO_MESSAGE);
}

}  // namespace zanfolino
