#include "duel/CategorySelectionButton.h"

#include "platform/PropertyChange.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

namespace zanfolino {

CategorySelectionButton::CategorySelectionButton(QObject* parent) : QObject(parent) {}

void CategorySelectionButton::setCategory(Category* category) {
    if (_category == category) {
        return;
    }
    _category = category;
    emit categoryChanged();
}

void CategorySelectionButton::setPosition(const QString& position) {
    assignChanged(_position, position, [this] { emit positionChanged(); });
}

void CategorySelectionButton::tap() {
    if (_category == nullptr) {
        return;
    }
    emit chosen(_category);
    PiwikTracker::instance().trackPageView(PiwikConstants::DUEL_PLAY_CATEGORY + _category->name());
}

}  // namespace zanfolino
