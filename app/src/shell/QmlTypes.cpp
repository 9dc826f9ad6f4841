#include "shell/QmlTypes.h"

#include "account/AvatarSelection.h"
#include "account/FacebookManager.h"
#include "account/FormView.h"
#include "account/LoginView.h"
#include "account/Player.h"
#include "account/RegistrationAvatarView.h"
#include "account/RegistrationPasswordView.h"
#include "account/RegistrationUserView.h"
#include "account/RestoreView.h"
#include "account/SettingsView.h"
#include "account/User.h"
#include "duel/CategoryManager.h"
#include "duel/ChallengeManager.h"
#include "duel/Duel.h"
#include "duel/DuelList.h"
#include "duel/DuelManager.h"
#include "duel/StartView.h"
#include "media/AvatarProvider.h"
#include "media/BannerProvider.h"
#include "media/CategoryProvider.h"
#include "media/CorporateProvider.h"
#include "media/SoundManager.h"
#include "media/SponsorManager.h"
#include "media/SponsorProvider.h"
#include "media/SponsorsView.h"
#include "net/WebserviceConnector.h"
#include "platform/QmlDialogs.h"
#include "shell/Configuration.h"
#include "shell/LabeledTextInput.h"
#include "shell/Main.h"
#include "shell/MainNavigation.h"
#include "shell/SplashView.h"
#include "shell/View.h"
#include "shell/ViewHandler.h"
#include "shell/ViewNavigator.h"
#include "shell/ZanfolinoTransitionFactory.h"

#include <QQmlEngine>

namespace zanfolino {

namespace {
constexpr const char* kUri = "Zanfolino.Core";

template <typename T>
void single(const char* name, T* object) {
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    qmlRegisterSingletonInstance<T>(kUri, 1, 0, name, object);
}

void registerViews() {
    ViewNavigator::registerView<SplashView>(QStringLiteral("SplashView"));
    ViewNavigator::registerView<SponsorsView>(QStringLiteral("SponsorsView"));
    ViewNavigator::registerView<StartView>(QStringLiteral("StartView"));
    ViewNavigator::registerView<LoginView>(QStringLiteral("LoginView"));
    ViewNavigator::registerView<RestoreView>(QStringLiteral("RestoreView"));
    ViewNavigator::registerView<RegistrationAvatarView>(QStringLiteral("RegistrationAvatarView"));
    ViewNavigator::registerView<RegistrationUserView>(QStringLiteral("RegistrationUserView"));
    ViewNavigator::registerView<RegistrationPasswordView>(
        QStringLiteral("RegistrationPasswordView"));
    ViewNavigator::registerView<SettingsView>(QStringLiteral("SettingsView"));
}

// Types that the screens hand to their pages.
void registerScreenParts() {
    const QString reason = QStringLiteral("owned by its screen");
    qmlRegisterUncreatableType<FormView>(kUri, 1, 0, "FormView", reason);
    qmlRegisterUncreatableType<LabeledTextInput>(kUri, 1, 0, "LabeledTextInputModel", reason);
    qmlRegisterUncreatableType<AvatarSelection>(kUri, 1, 0, "AvatarSelectionModel", reason);
}

// The duel data: made by the duel manager, the connector and the category registry.
void registerDuelTypes() {
    const QString reason = QStringLiteral("made from the service's answers");
    qmlRegisterUncreatableType<Duel>(kUri, 1, 0, "Duel", reason);
    qmlRegisterUncreatableType<DuelRound>(kUri, 1, 0, "DuelRound", reason);
    qmlRegisterUncreatableType<Question>(kUri, 1, 0, "Question", reason);
    qmlRegisterUncreatableType<Category>(kUri, 1, 0, "Category", reason);
    qmlRegisterUncreatableType<DuelList>(kUri, 1, 0, "DuelList", reason);
    single("DuelManager", &DuelManager::instance());
    single("ChallengeManager", &ChallengeManager::instance());
    single("CategoryManager", &CategoryManager::instance());
}
}  // namespace

void registerQmlTypes(QmlDialogs* dialogs) {
    registerViews();
    qmlRegisterUncreatableType<View>(kUri, 1, 0, "View", QStringLiteral("made by the navigator"));
    qmlRegisterUncreatableType<ViewNavigator>(kUri, 1, 0, "ViewNavigator",
                                              QStringLiteral("one per app"));
    single("Configuration", &Configuration::instance());
    single("ViewHandler", &ViewHandler::instance());
    single("WebserviceConnector", &WebserviceConnector::instance());
    single("User", &User::instance());
    qmlRegisterUncreatableType<Player>(kUri, 1, 0, "Player",
                                       QStringLiteral("made by the record and the lists"));
    registerDuelTypes();
    single("Main", &Main::instance());
    single("MainNavigationActions", &MainNavigation::instance());
    single("FacebookManager", &FacebookManager::instance());
    registerScreenParts();
    qmlRegisterUncreatableType<SponsorLogo>(kUri, 1, 0, "SponsorLogo",
                                            QStringLiteral("made by the sponsor splash"));
    qmlRegisterUncreatableType<Sponsor>(kUri, 1, 0, "Sponsor",
                                        QStringLiteral("made by the sponsor registry"));
    single("AvatarProvider", &AvatarProvider::instance());
    single("SponsorProvider", &SponsorProvider::instance());
    single("CategoryProvider", &CategoryProvider::instance());
    single("CorporateProvider", &CorporateProvider::instance());
    single("BannerProvider", &BannerProvider::instance());
    single("SponsorManager", &SponsorManager::instance());
    single("SoundManager", &SoundManager::instance());
    single("Dialogs", dialogs);
    static ZanfolinoTransitionFactory transitions;
    single("ZanfolinoTransitionFactory", &transitions);
}

}  // namespace zanfolino
