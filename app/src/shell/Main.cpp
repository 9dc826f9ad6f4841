#include "shell/Main.h"

#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "core/ViewHandler.h"
#include "duel/DuelManager.h"
#include "duel/GameSummaryView.h"
#include "duel/QuestionView.h"
#include "media/BannerProvider.h"
#include "net/NetworkManager.h"
#include "net/WebserviceConnector.h"
#include "notify/NotificationManager.h"
#include "notify/PushNotificationManager.h"
#include "platform/SingleInstance.h"
#include "shell/AppStartup.h"
#include "shell/SplashView.h"
#include "shell/StartView.h"

#include <QCoreApplication>
#include <QFile>
#include <cmath>

namespace zanfolino {

Main& Main::instance() {
    return SingleInstance<Main>::get();
}

Main::Main() : _exit([](int code) { QCoreApplication::exit(code); }) {
    connect(ViewHandler::instance().navigator(), &ViewNavigator::viewAdded, this,
            &Main::onViewAdded);
}

void Main::preinitialize() {
    AppStartup::instance();  // the features register with the connector before anything is sent
    NetworkManager::instance().init();
}

void Main::initialize(qreal width, qreal height, QObject* splash) {
    auto& configuration = Configuration::instance();
    configuration.setWidth(std::round(width));
    configuration.setHeight(std::round(height));
    configuration.setSplash(splash);
    auto* navigator = ViewHandler::instance().navigator();
    if (navigator->length() == 0) {
        navigator->push<SplashView>();
    }
}

void Main::onStage() {
    PushNotificationManager::instance().init();
    NotificationManager::instance().init();
    emit fullScreenRequested();
}

void Main::backKey() {
    // An open dialog takes the key first: it closes without an answer, the screen stays.
    if (DialogManager::instance().backKey()) {
        return;
    }
    auto* navigator = ViewHandler::instance().navigator();
    if (navigator->isActive<QuestionView>()) {
        return;  // a question cannot be left
    }
    if (navigator->isActive<GameSummaryView>()) {
        WebserviceConnector::instance().loadActiveGames();
    }
    if (navigator->length() > 1) {
        navigator->popView();
        return;
    }
    DialogManager::instance().askDialog(QStringLiteral("Willst du das Spiel wirklich verlassen?"),
                                        [this](bool yes) { exitApplication(yes); });
}

void Main::invoked() {
    reloadScreenData();
}

void Main::reloadScreenData() {
    const auto* navigator = ViewHandler::instance().navigator();
    auto& connector = WebserviceConnector::instance();
    if (navigator->isActive<StartView>()) {
        connector.loadActiveGames();
    } else if (navigator->isActive<GameSummaryView>()) {
        const QString gameId = DuelManager::instance().activeGameId();
        if (!gameId.isEmpty()) {
            connector.getGameStatus(gameId);
        }
    }
}

void Main::scrollPositionChanged(qreal y) {
    auto& connector = WebserviceConnector::instance();
    if (y < PULL_REFRESH_ARM && !connector.manualRefresh()) {
        connector.setManualRefresh(true);
    }
    if (y > PULL_REFRESH_DISARM) {
        connector.setManualRefresh(false);
    }
}

void Main::touchDown() {
    _releaseListener = true;
}

void Main::touchReleased() {
    if (!_releaseListener) {
        return;
    }
    _releaseListener = false;
    auto& connector = WebserviceConnector::instance();
    if (connector.manualRefresh() && ViewHandler::instance().navigator()->isActive<StartView>()) {
        connector.refresh();
    }
}

void Main::exitApplication(bool exit) {
    if (exit) {
        _exit(0);
    }
}

QUrl Main::pageFor(const QString& viewName) const {
    const QString path = QStringLiteral(":/Zanfolino/qml/views/%1.qml").arg(viewName);
    if (QFile::exists(path)) {
        return QUrl(QStringLiteral("qrc") + path);
    }
#ifdef ZANFOLINO_DEBUG
    qFatal("The screen \"%s\" has no page", qPrintable(viewName));
#else
    qCritical("The screen \"%s\" has no page; it shows a blank one", qPrintable(viewName));
    return QUrl(QStringLiteral("qrc:/Zanfolino/qml/views/BlankView.qml"));
#endif
}

void Main::onViewAdded(View* view) {
    Q_UNUSED(view);
    BannerProvider::instance().updateBanner();
    auto& configuration = Configuration::instance();
    configuration.setHasFriendDelete(false);
    configuration.setHasSurrender(false);
    configuration.setHasInfo(false);
    configuration.setHasBanner(false);
    emit scrollToTop();
}

}  // namespace zanfolino
