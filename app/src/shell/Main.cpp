#include "shell/Main.h"

#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "core/ViewHandler.h"
#include "duel/DuelRequests.h"
#include "duel/GameSummaryView.h"
#include "duel/QuestionView.h"
#include "net/NetworkManager.h"
#include "notify/NotificationManager.h"
#include "notify/PushNotificationManager.h"
#include "platform/PropertyChange.h"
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
    // A new screen starts at the top of its content.
    connect(ViewHandler::instance().navigator(), &ViewNavigator::viewAdded, this,
            [this] { emit scrollToTop(); });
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
        DuelRequests::instance().loadActiveGames();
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
    if (View* view = ViewHandler::instance().navigator()->activeView()) {
        view->reload();
    }
}

void Main::scrollPositionChanged(qreal y) {
    if (y < PULL_REFRESH_ARM && !_manualRefresh) {
        setManualRefresh(true);
    }
    if (y > PULL_REFRESH_DISARM) {
        setManualRefresh(false);
    }
}

void Main::setManualRefresh(bool value) {
    assignChanged(_manualRefresh, value, [this] { emit manualRefreshChanged(); });
}

void Main::touchDown() {
    _releaseListener = true;
}

void Main::touchReleased() {
    if (!_releaseListener) {
        return;
    }
    _releaseListener = false;
    if (_manualRefresh && ViewHandler::instance().navigator()->isActive<StartView>()) {
        DuelRequests::instance().refresh();
    }
}

void Main::exitApplication(bool exit) {
    if (exit) {
        _exit(0);
    }
}

QUrl Main::pageFor(const QString& pageName) const {
    // The screen <Name>View shows the page <Name>Page.qml of its layer's QML module.
    QString page = pageName;
    if (page.endsWith(QLatin1String("View"))) {
        page.chop(4);
    }
    for (const char* module : {"Shell", "Media", "Account", "Duel", "Learn", "Social"}) {
        const QString path =
            QStringLiteral(":/Zanfolino/%1/qml/%2Page.qml").arg(QLatin1String(module), page);
        if (QFile::exists(path)) {
            return QUrl(QStringLiteral("qrc") + path);
        }
    }
#ifdef ZANFOLINO_DEBUG
    qFatal("The screen \"%s\" has no page", qPrintable(pageName));
#else
    qCritical("The screen \"%s\" has no page; it shows a blank one", qPrintable(pageName));
    return QUrl(QStringLiteral("qrc:/Zanfolino/Shell/qml/BlankPage.qml"));
#endif
}

}  // namespace zanfolino
