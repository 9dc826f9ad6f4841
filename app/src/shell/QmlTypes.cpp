#include "shell/QmlTypes.h"

#include "net/WebserviceConnector.h"
#include "platform/QmlDialogs.h"
#include "shell/Configuration.h"
#include "shell/Main.h"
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
    single("Main", &Main::instance());
    single("Dialogs", dialogs);
    static ZanfolinoTransitionFactory transitions;
    single("ZanfolinoTransitionFactory", &transitions);
}

}  // namespace zanfolino
