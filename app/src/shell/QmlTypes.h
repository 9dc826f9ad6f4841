#pragma once

// What QML sees of the C++ side, module "Zanfolino.Core": the single instances, the types the
// screens hand to their pages, and every screen class (a page takes its screen as a typed
// required property). Declared here, at the top, so that the layers below know nothing of QML;
// qmllint and the QML tooling read the same declarations.
//
// A class QML sees names a base class of ours with its namespace (public zanfolino::View):
// Qt 6.4's type registrar does not find the base otherwise, and the tooling would not know
// the members the class inherits.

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
#include "core/Configuration.h"
#include "core/LabeledTextInput.h"
#include "core/ScreenChrome.h"
#include "core/SearchInput.h"
#include "core/View.h"
#include "core/ViewHandler.h"
#include "core/ViewNavigator.h"
#include "core/ZanfolinoTransitionFactory.h"
#include "duel/Category.h"
#include "duel/CategoryManager.h"
#include "duel/CategorySelectionButton.h"
#include "duel/CategorySelectionView.h"
#include "duel/ChallengeManager.h"
#include "duel/Duel.h"
#include "duel/DuelCollection.h"
#include "duel/DuelList.h"
#include "duel/DuelManager.h"
#include "duel/DuelRound.h"
#include "duel/GameSummaryView.h"
#include "duel/PointIndicator.h"
#include "duel/Question.h"
#include "duel/QuestionView.h"
#include "duel/RoundOverview.h"
#include "duel/StatusIndicator.h"
#include "learn/LearnManager.h"
#include "learn/LearnView.h"
#include "media/AvatarProvider.h"
#include "media/BannerProvider.h"
#include "media/CategoryProvider.h"
#include "media/CorporateProvider.h"
#include "media/ImageProvider.h"
#include "media/SoundManager.h"
#include "media/Sponsor.h"
#include "media/SponsorLogo.h"
#include "media/SponsorManager.h"
#include "media/SponsorProvider.h"
#include "media/SponsorsView.h"
#include "net/WebserviceConnector.h"
#include "platform/ListModel.h"
#include "platform/NativeDialogs.h"
#include "platform/QmlDialogs.h"
#include "shell/AppStartup.h"
#include "shell/Main.h"
#include "shell/MainNavigation.h"
#include "shell/SplashView.h"
#include "shell/StartView.h"
#include "social/HighscoreManager.h"
#include "social/HighscoreView.h"
#include "social/InviteView.h"
#include "social/NewGameView.h"
#include "social/SearchView.h"

#include <QtQml/qqml.h>
#include <QQmlEngine>

namespace zanfolino {

// Makes the single instances, in the order the app has always made them, and the module's
// types known; the dialog facility is the one the QML dialog host draws.
void registerQmlTypes(QmlDialogs* dialogs);
// What every engine of the app needs: the modules in the resources, the picture provider.
void setUpEngine(QQmlEngine& engine);

namespace qml {

// The single instances stay the app's: an engine that goes does not take them along.
template <typename T>
T* cppOwned(T* object) {
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}
QmlDialogs* dialogs();
ZanfolinoTransitionFactory* transitions();

struct ConfigurationSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::Configuration)
    QML_NAMED_ELEMENT(Configuration)
    QML_SINGLETON
public:
    static zanfolino::Configuration* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&Configuration::instance());
    }
};

struct ScreenChromeSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::ScreenChrome)
    QML_NAMED_ELEMENT(ScreenChrome)
    QML_SINGLETON
public:
    static zanfolino::ScreenChrome* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&ScreenChrome::instance());
    }
};

struct StartupRetrySingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::StartupRetry)
    QML_NAMED_ELEMENT(StartupRetry)
    QML_SINGLETON
public:
    static zanfolino::StartupRetry* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&AppStartup::instance().retry());
    }
};

struct ViewHandlerSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::ViewHandler)
    QML_NAMED_ELEMENT(ViewHandler)
    QML_SINGLETON
public:
    static zanfolino::ViewHandler* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&ViewHandler::instance());
    }
};

struct WebserviceConnectorSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::WebserviceConnector)
    QML_NAMED_ELEMENT(WebserviceConnector)
    QML_SINGLETON
public:
    static zanfolino::WebserviceConnector* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&WebserviceConnector::instance());
    }
};

struct UserSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::User)
    QML_NAMED_ELEMENT(User)
    QML_SINGLETON
public:
    static zanfolino::User* create(QQmlEngine*, QJSEngine*) { return cppOwned(&User::instance()); }
};

struct DuelManagerSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::DuelManager)
    QML_NAMED_ELEMENT(DuelManager)
    QML_SINGLETON
public:
    static zanfolino::DuelManager* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&DuelManager::instance());
    }
};

struct ChallengeManagerSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::ChallengeManager)
    QML_NAMED_ELEMENT(ChallengeManager)
    QML_SINGLETON
public:
    static zanfolino::ChallengeManager* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&ChallengeManager::instance());
    }
};

struct CategoryManagerSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::CategoryManager)
    QML_NAMED_ELEMENT(CategoryManager)
    QML_SINGLETON
public:
    static zanfolino::CategoryManager* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&CategoryManager::instance());
    }
};

struct MainSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::Main)
    QML_NAMED_ELEMENT(Main)
    QML_SINGLETON
public:
    static zanfolino::Main* create(QQmlEngine*, QJSEngine*) { return cppOwned(&Main::instance()); }
};

struct MainNavigationSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::MainNavigation)
    QML_NAMED_ELEMENT(MainNavigationActions)
    QML_SINGLETON
public:
    static zanfolino::MainNavigation* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&MainNavigation::instance());
    }
};

struct FacebookManagerSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::FacebookManager)
    QML_NAMED_ELEMENT(FacebookManager)
    QML_SINGLETON
public:
    static zanfolino::FacebookManager* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&FacebookManager::instance());
    }
};

struct AvatarProviderSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::AvatarProvider)
    QML_NAMED_ELEMENT(AvatarProvider)
    QML_SINGLETON
public:
    static zanfolino::AvatarProvider* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&AvatarProvider::instance());
    }
};

struct SponsorProviderSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::SponsorProvider)
    QML_NAMED_ELEMENT(SponsorProvider)
    QML_SINGLETON
public:
    static zanfolino::SponsorProvider* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&SponsorProvider::instance());
    }
};

struct CategoryProviderSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::CategoryProvider)
    QML_NAMED_ELEMENT(CategoryProvider)
    QML_SINGLETON
public:
    static zanfolino::CategoryProvider* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&CategoryProvider::instance());
    }
};

struct CorporateProviderSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::CorporateProvider)
    QML_NAMED_ELEMENT(CorporateProvider)
    QML_SINGLETON
public:
    static zanfolino::CorporateProvider* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&CorporateProvider::instance());
    }
};

struct BannerProviderSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::BannerProvider)
    QML_NAMED_ELEMENT(BannerProvider)
    QML_SINGLETON
public:
    static zanfolino::BannerProvider* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&BannerProvider::instance());
    }
};

struct SponsorManagerSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::SponsorManager)
    QML_NAMED_ELEMENT(SponsorManager)
    QML_SINGLETON
public:
    static zanfolino::SponsorManager* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&SponsorManager::instance());
    }
};

struct SoundManagerSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::SoundManager)
    QML_NAMED_ELEMENT(SoundManager)
    QML_SINGLETON
public:
    static zanfolino::SoundManager* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&SoundManager::instance());
    }
};

struct QmlDialogsSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::QmlDialogs)
    QML_NAMED_ELEMENT(Dialogs)
    QML_SINGLETON
public:
    static zanfolino::QmlDialogs* create(QQmlEngine*, QJSEngine*) { return cppOwned(dialogs()); }
};

struct ZanfolinoTransitionFactorySingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::ZanfolinoTransitionFactory)
    QML_NAMED_ELEMENT(ZanfolinoTransitionFactory)
    QML_SINGLETON
public:
    static zanfolino::ZanfolinoTransitionFactory* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(transitions());
    }
};

// Base classes, known to the tooling by their members only.
struct ImageProviderBase {
    Q_GADGET
    QML_FOREIGN(zanfolino::ImageProvider)
    QML_ANONYMOUS
};

struct NativeDialogsBase {
    Q_GADGET
    QML_FOREIGN(zanfolino::NativeDialogs)
    QML_ANONYMOUS
};

struct ViewType {
    Q_GADGET
    QML_FOREIGN(zanfolino::View)
    QML_NAMED_ELEMENT(View)
    QML_UNCREATABLE("made by the navigator")
};

struct ViewNavigatorType {
    Q_GADGET
    QML_FOREIGN(zanfolino::ViewNavigator)
    QML_NAMED_ELEMENT(ViewNavigator)
    QML_UNCREATABLE("one per app")
};

struct ListModelBaseType {
    Q_GADGET
    QML_FOREIGN(zanfolino::ListModelBase)
    QML_NAMED_ELEMENT(ListModel)
    QML_UNCREATABLE("made by its owner")
};

struct PlayerType {
    Q_GADGET
    QML_FOREIGN(zanfolino::Player)
    QML_NAMED_ELEMENT(Player)
    QML_UNCREATABLE("made by the record and the lists")
};

struct DuelType {
    Q_GADGET
    QML_FOREIGN(zanfolino::Duel)
    QML_NAMED_ELEMENT(Duel)
    QML_UNCREATABLE("made from the service's answers")
};

struct DuelRoundType {
    Q_GADGET
    QML_FOREIGN(zanfolino::DuelRound)
    QML_NAMED_ELEMENT(DuelRound)
    QML_UNCREATABLE("made from the service's answers")
};

struct QuestionType {
    Q_GADGET
    QML_FOREIGN(zanfolino::Question)
    QML_NAMED_ELEMENT(Question)
    QML_UNCREATABLE("made from the service's answers")
};

struct AnswerEntryType {
    Q_GADGET
    QML_FOREIGN(zanfolino::AnswerEntry)
    QML_VALUE_TYPE(answerEntry)
};

struct AnswerButtonType {
    Q_GADGET
    QML_FOREIGN(zanfolino::AnswerButton)
    QML_NAMED_ELEMENT(AnswerButtonModel)
    QML_UNCREATABLE("owned by its screen")
};

struct PointIndicatorType {
    Q_GADGET
    QML_FOREIGN(zanfolino::PointIndicator)
    QML_NAMED_ELEMENT(PointIndicatorModel)
    QML_UNCREATABLE("owned by its screen")
};

// Not "Timer": that would hide the Timer of QtQuick from the pages.
struct TimerType {
    Q_GADGET
    QML_FOREIGN(zanfolino::Timer)
    QML_NAMED_ELEMENT(TimerModel)
    QML_UNCREATABLE("owned by its screen")
};

struct CategoryType {
    Q_GADGET
    QML_FOREIGN(zanfolino::Category)
    QML_NAMED_ELEMENT(Category)
    QML_UNCREATABLE("made from the service's answers")
};

struct DuelCollectionType {
    Q_GADGET
    QML_FOREIGN(zanfolino::DuelCollection)
    QML_NAMED_ELEMENT(DuelCollection)
    QML_UNCREATABLE("made from the service's answers")
};

struct DuelListType {
    Q_GADGET
    QML_FOREIGN(zanfolino::DuelList)
    QML_NAMED_ELEMENT(DuelListModel)
    QML_UNCREATABLE("owned by its screen")
};

struct CategorySelectionButtonType {
    Q_GADGET
    QML_FOREIGN(zanfolino::CategorySelectionButton)
    QML_NAMED_ELEMENT(CategorySelectionButtonModel)
    QML_UNCREATABLE("owned by its screen")
};

struct RoundOverviewType {
    Q_GADGET
    QML_FOREIGN(zanfolino::RoundOverview)
    QML_NAMED_ELEMENT(RoundOverviewModel)
    QML_UNCREATABLE("owned by its screen")
};

struct StatusIndicatorType {
    Q_GADGET
    QML_FOREIGN(zanfolino::StatusIndicator)
    QML_NAMED_ELEMENT(StatusIndicatorModel)
    QML_UNCREATABLE("owned by its screen")
};

struct FormViewType {
    Q_GADGET
    QML_FOREIGN(zanfolino::FormView)
    QML_NAMED_ELEMENT(FormView)
    QML_UNCREATABLE("owned by its screen")
};

struct LabeledTextInputType {
    Q_GADGET
    QML_FOREIGN(zanfolino::LabeledTextInput)
    QML_NAMED_ELEMENT(LabeledTextInputModel)
    QML_UNCREATABLE("owned by its screen")
};

struct AvatarSelectionType {
    Q_GADGET
    QML_FOREIGN(zanfolino::AvatarSelection)
    QML_NAMED_ELEMENT(AvatarSelectionModel)
    QML_UNCREATABLE("owned by its screen")
};

struct SponsorLogoType {
    Q_GADGET
    QML_FOREIGN(zanfolino::SponsorLogo)
    QML_NAMED_ELEMENT(SponsorLogo)
    QML_UNCREATABLE("made by the sponsor splash")
};

struct SponsorType {
    Q_GADGET
    QML_FOREIGN(zanfolino::Sponsor)
    QML_NAMED_ELEMENT(Sponsor)
    QML_UNCREATABLE("made by the sponsor registry")
};

// The social and learn features: their single instances, the search field, their screens.
struct HighscoreManagerSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::HighscoreManager)
    QML_NAMED_ELEMENT(HighscoreManager)
    QML_SINGLETON
public:
    static zanfolino::HighscoreManager* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&HighscoreManager::instance());
    }
};

struct LearnManagerSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::LearnManager)
    QML_NAMED_ELEMENT(LearnManager)
    QML_SINGLETON
public:
    static zanfolino::LearnManager* create(QQmlEngine*, QJSEngine*) {
        return cppOwned(&LearnManager::instance());
    }
};

struct SearchInputType {
    Q_GADGET
    QML_FOREIGN(zanfolino::SearchInput)
    QML_NAMED_ELEMENT(SearchInputModel)
    QML_UNCREATABLE("owned by its screen")
};

struct NewGameViewScreen {
    Q_GADGET
    QML_FOREIGN(zanfolino::NewGameView)
    QML_NAMED_ELEMENT(NewGameView)
    QML_UNCREATABLE("made by the navigator")
};

struct SearchViewScreen {
    Q_GADGET
    QML_FOREIGN(zanfolino::SearchView)
    QML_NAMED_ELEMENT(SearchView)
    QML_UNCREATABLE("made by the navigator")
};

struct HighscoreViewScreen {
    Q_GADGET
    QML_FOREIGN(zanfolino::HighscoreView)
    QML_NAMED_ELEMENT(HighscoreView)
    QML_UNCREATABLE("made by the navigator")
};

struct LearnViewScreen {
    Q_GADGET
    QML_FOREIGN(zanfolino::LearnView)
    QML_NAMED_ELEMENT(LearnView)
    QML_UNCREATABLE("made by the navigator")
};

struct SplashViewScreen {
    Q_GADGET
    QML_FOREIGN(zanfolino::SplashView)
    QML_NAMED_ELEMENT(SplashView)
    QML_UNCREATABLE("made by the navigator")
};

struct SponsorsViewScreen {
    Q_GADGET
    QML_FOREIGN(zanfolino::SponsorsView)
    QML_NAMED_ELEMENT(SponsorsView)
    QML_UNCREATABLE("made by the navigator")
};

struct StartViewScreen {
    Q_GADGET
    QML_FOREIGN(zanfolino::StartView)
    QML_NAMED_ELEMENT(StartView)
    QML_UNCREATABLE("made by the navigator")
};

struct LoginViewScreen {
    Q_GADGET
    QML_FOREIGN(zanfolino::LoginView)
    QML_NAMED_ELEMENT(LoginView)
    QML_UNCREATABLE("made by the navigator")
};

struct RestoreViewScreen {
    Q_GADGET
    QML_FOREIGN(zanfolino::RestoreView)
    QML_NAMED_ELEMENT(RestoreView)
    QML_UNCREATABLE("made by the navigator")
};

struct InviteViewScreen {
    Q_GADGET
    QML_FOREIGN(zanfolino::InviteView)
    QML_NAMED_ELEMENT(InviteView)
    QML_UNCREATABLE("made by the navigator")
};

struct RegistrationAvatarViewScreen {
    Q_GADGET
    QML_FOREIGN(zanfolino::RegistrationAvatarView)
    QML_NAMED_ELEMENT(RegistrationAvatarView)
    QML_UNCREATABLE("made by the navigator")
};

struct RegistrationUserViewScreen {
    Q_GADGET
    QML_FOREIGN(zanfolino::RegistrationUserView)
    QML_NAMED_ELEMENT(RegistrationUserView)
    QML_UNCREATABLE("made by the navigator")
};

struct RegistrationPasswordViewScreen {
    Q_GADGET
    QML_FOREIGN(zanfolino::RegistrationPasswordView)
    QML_NAMED_ELEMENT(RegistrationPasswordView)
    QML_UNCREATABLE("made by the navigator")
};

struct SettingsViewScreen {
    Q_GADGET
    QML_FOREIGN(zanfolino::SettingsView)
    QML_NAMED_ELEMENT(SettingsView)
    QML_UNCREATABLE("made by the navigator")
};

struct CategorySelectionViewScreen {
    Q_GADGET
    QML_FOREIGN(zanfolino::CategorySelectionView)
    QML_NAMED_ELEMENT(CategorySelectionView)
    QML_UNCREATABLE("made by the navigator")
};

struct GameSummaryViewScreen {
    Q_GADGET
    QML_FOREIGN(zanfolino::GameSummaryView)
    QML_NAMED_ELEMENT(GameSummaryView)
    QML_UNCREATABLE("made by the navigator")
};

struct QuestionViewScreen {
    Q_GADGET
    QML_FOREIGN(zanfolino::QuestionView)
    QML_NAMED_ELEMENT(QuestionView)
    QML_UNCREATABLE("made by the navigator")
};

}  // namespace qml

}  // namespace zanfolino
