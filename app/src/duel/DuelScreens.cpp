#include "duel/DuelScreens.h"

#include "core/ViewNavigator.h"
#include "duel/CategorySelectionView.h"
#include "duel/GameSummaryView.h"
#include "duel/QuestionView.h"

namespace zanfolino {

void registerDuelScreens(ViewNavigator& navigator) {
    navigator.registerView<QuestionView>();
    navigator.registerView<CategorySelectionView>();
    navigator.registerView<GameSummaryView>();
}

}  // namespace zanfolino
