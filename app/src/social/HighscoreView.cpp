#include "social/HighscoreView.h"

#include "platform/PropertyChange.h"
#include "social/HighscoreManager.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

namespace zanfolino {

HighscoreView::HighscoreView() {
    _placeText = placeOf(HighscoreManager::instance());
    _emptyText = emptyOf(HighscoreManager::instance());
    const auto update = [this] {
        const auto& manager = HighscoreManager::instance();
        assignChanged(_placeText, placeOf(manager), [this] { emit placeTextChanged(); });
        assignChanged(_emptyText, emptyOf(manager), [this] { emit emptyTextChanged(); });
    };
    auto* manager = &HighscoreManager::instance();
    listen(manager, &HighscoreManager::rankChanged, update);
    listen(manager, &HighscoreManager::totalChanged, update);
    listen(manager, &HighscoreManager::toplistChanged, update);
    // The bar's info button tells how points are earned.
    setChrome(Chrome{}.withInfo());
}

void HighscoreView::shown() {
    PiwikTracker::instance().trackPageView(PiwikConstants::HIGHSCORE);
}

ListModelBase* HighscoreView::toplist() {
    return HighscoreManager::instance().toplist();
}

QString HighscoreView::placeOf(const HighscoreManager& manager) {
    const quint32 total = manager.total();
    const quint32 rank = manager.rank();
    if (total == 0) {
        return QStringLiteral("Noch steht niemand in der Bestenliste.");
    }
    // A player who has not played yet may be told a place behind everyone listed.
    if (rank == 0 || rank > total) {
        return total == 1 ? QStringLiteral(
                                "Du hast noch keinen Platz: 1 Spieler steht schon in "
                                "der Bestenliste.")
                          : QStringLiteral(
                                "Du hast noch keinen Platz: %1 Spieler stehen schon "
                                "in der Bestenliste.")
                                .arg(total);
    }
    return QStringLiteral("Du bist auf Platz %1 von %2 %3.")
        .arg(rank)
        .arg(total)
        .arg(total == 1 ? QStringLiteral("Spieler") : QStringLiteral("Spielern"));
}

QString HighscoreView::emptyOf(const HighscoreManager& manager) {
    return manager.players().isEmpty() ? EMPTY_LIST : QString();
}

}  // namespace zanfolino
