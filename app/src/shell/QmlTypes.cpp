#include "shell/QmlTypes.h"

#include "media/PictureImageProvider.h"

// The registration of the module's types, generated from the declarations in QmlTypes.h.
void qml_register_types_Zanfolino_Core();

namespace zanfolino {

namespace {
QmlDialogs* gDialogs = nullptr;
}  // namespace

namespace qml {
QmlDialogs* dialogs() {
    return cppOwned(gDialogs);
}

ZanfolinoTransitionFactory* transitions() {
    static ZanfolinoTransitionFactory factory;
    return &factory;
}
}  // namespace qml

void registerQmlTypes(QmlDialogs* dialogs) {
    gDialogs = dialogs;
    // Made at once and in this order, as the rest of the start-up expects, not when a page
    // first reads one.
    Configuration::instance();
    ViewHandler::instance();
    ScreenChrome::instance();
    WebserviceConnector::instance();
    User::instance();
    DuelManager::instance();
    ChallengeManager::instance();
    CategoryManager::instance();
    Main::instance();
    MainNavigation::instance();
    FacebookManager::instance();
    AvatarProvider::instance();
    SponsorProvider::instance();
    CategoryProvider::instance();
    CorporateProvider::instance();
    BannerProvider::instance();
    SponsorManager::instance();
    SoundManager::instance();
    qml_register_types_Zanfolino_Core();
}

void setUpEngine(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImageProvider(ImageProvider::IMAGE_PROVIDER_ID, new PictureImageProvider());
}

}  // namespace zanfolino
