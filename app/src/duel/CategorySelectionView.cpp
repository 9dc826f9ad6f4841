#include "duel/CategorySelectionView.h"

#include "duel/DuelRoad.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

namespace zanfolino {

CategorySelectionView::CategorySelectionView() {
    for (int i = 0; i < BUTTONS; ++i) {
        auto* button = new CategorySelectionButton();
        if (i < TOP_BUTTONS) {
            button->setPosition(CategorySelectionButton::TOP);
        }
        // A screen that has left (its page still sliding out) starts nothing.
        listen(button, &CategorySelectionButton::chosen,
               [this](Category* category) { choose(category); });
        _buttons.append(button);
    }
}

void CategorySelectionView::initialize() {
    // Nothing to leave by but a choice.
    setChrome(Chrome{}.withoutBar().withoutBack().withoutScrolling());
    PiwikTracker::instance().trackPageView(PiwikConstants::DUEL_CATEGORY);
    const DuelRoad::RoundInPlay opened = DuelRoad::instance().inPlay();
    _duel.reset(opened.duel);
    _round = opened.round;
    // One category per button in the order offered; more than four stay out, buttons beyond
    // the offered ones stay empty.
    const QVariantList categories = arguments<Arguments>().categories;
    for (qsizetype i = 0; i < _buttons.rows().size() && i < categories.size(); ++i) {
        _buttons.at(i)->setCategory(qobject_cast<Category*>(categories.at(i).value<QObject*>()));
    }
}

}  // namespace zanfolino

namespace zanfolino {

void CategorySelectionView::choose(Category* category) {
    DuelRoad::instance().chooseCategory(_duel.get(), _round, category->id());
}

}  // namespace zanfolino
