#include "social/NewGameView.h"

#include "account/AccountRequests.h"
#include "account/User.h"
#include "core/DialogManager.h"
#include "core/ViewHandler.h"
#include "media/SoundManager.h"
#include "platform/PropertyChange.h"
#include "social/DuelStarter.h"
#include "social/InviteView.h"
#include "social/PlayerRecords.h"
#include "social/SearchView.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

namespace zanfolino {

NewGameView::NewGameView() {
    _emptyText = friendsText();
    listen(&User::instance(), &User::friendsChanged, [this] {
        assignChanged(_emptyText, friendsText(), [this] { emit emptyTextChanged(); });
    });
}

ListModelBase* NewGameView::playerList() {
    return User::instance().friendList();
}

QString NewGameView::friendsText() {
    return User::instance().friends().isEmpty() ? NO_FRIENDS : QString();
}

QString NewGameView::editLabel() const {
    return _friendDelete ? EDIT_DONE : EDIT;
}

void NewGameView::random() {
    PiwikTracker::instance().trackPageView(PiwikConstants::DUEL_RANDOM);
    DuelStarter::instance().random();
    DialogManager::instance().toast(RANDOM_TOAST);
    ViewHandler::instance().navigator()->popToFirstView();
}

void NewGameView::search() {
    ViewHandler::instance().navigator()->push<SearchView>();
}

void NewGameView::invite() {
    ViewHandler::instance().navigator()->push<InviteView>();
}

QVariantMap NewGameView::friendAt(int row) const {
    const QList<QVariantMap> friends = User::instance().friends();
    return row >= 0 && row < friends.size() ? friends.at(row) : QVariantMap();
}

void NewGameView::playerTapped(int row) {
    const QVariantMap record = friendAt(row);
    if (!record.isEmpty()) {
        PlayerRecords::challenge(record);
    }
}

void NewGameView::edit() {
    SoundManager::instance().play(SoundManager::BACK);
    _friendDelete = !_friendDelete;
    if (_friendDelete) {
        PiwikTracker::instance().trackPageView(PiwikConstants::FRIEND_EDIT);
    }
    emit friendDeleteChanged();
    emit editLabelChanged();
}

void NewGameView::removeFriend(int row) {
    const QString id = PlayerRecords::playerId(friendAt(row));
    if (id.isEmpty()) {
        return;
    }
    PiwikTracker::instance().trackPageView(PiwikConstants::FRIEND_DELETE);
    AccountRequests::instance().removeFriend(id);
}

}  // namespace zanfolino
