#include "social/SearchView.h"

#include "media/SoundManager.h"
#include "platform/PropertyChange.h"
#include "social/PlayerRecords.h"
#include "social/PlayerSearch.h"
#include "social/SocialRequests.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

namespace zanfolino {

SearchView::SearchView() {
    _searchInput.setPlaceholder(QStringLiteral("Benutzername"));
    _searchInput.setReturnLabel(QStringLiteral("search"));
    connect(&_searchInput, &SearchInput::okInput, this, [this] {
        _searchInput.releaseFocus();
        search();
    });
    listen(&PlayerSearch::instance(), &PlayerSearch::resultsChanged, [this] { showResults(); });
    listen(&PlayerSearch::instance(), &PlayerSearch::resultsArrived, [this] {
        _answered = true;
        showResults();
    });
}

void SearchView::initialize() {
    PlayerSearch::instance().clear();
    SoundManager::instance().play(SoundManager::GAME);
}

void SearchView::showResults() {
    QList<PlayerRow> players;
    for (const QVariant& record : PlayerSearch::instance().results()) {
        players.append(PlayerRow{record.toMap()});
    }
    if (players != _playerList.rows()) {
        _playerList.replace(std::move(players));
    }
    const QString empty = _answered && _playerList.count() == 0 ? NOBODY_FOUND : QString();
    assignChanged(_emptyText, empty, [this] { emit emptyTextChanged(); });
}

void SearchView::search() {
    PiwikTracker::instance().trackPageView(PiwikConstants::DUEL_SEARCH);
    SocialRequests::instance().searchForPlayer(_searchInput.value());
}

void SearchView::playerTapped(int row) {
    if (row < 0 || row >= _playerList.count()) {
        return;
    }
    if (PlayerRecords::challenge(_playerList.at(row).record)) {
        SoundManager::instance().play(SoundManager::GAME);
    }
}

}  // namespace zanfolino
