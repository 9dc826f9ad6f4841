#pragma once

#include "core/View.h"
#include "duel/CategorySelectionButton.h"
#include "platform/ListModel.h"

#include <QList>

namespace zanfolino {

// The choice of the category of a new round, from the categories the service offered at
// random (the screen's data, a list of Category): four buttons, the upper two "top".
class CategorySelectionView : public zanfolino::View {
    Q_OBJECT
    // Four CategorySelectionButton.
    Q_PROPERTY(zanfolino::ListModelBase* buttons READ buttons CONSTANT)

public:
    static constexpr int BUTTONS = 4;
    static constexpr int TOP_BUTTONS = 2;

    CategorySelectionView();

    void initialize() override;

    ListModelBase* buttons() { return &_buttons; }
    CategorySelectionButton* button(int i) const { return _buttons.at(i); }

private:
    ListModel<CategorySelectionButton*> _buttons;
};

}  // namespace zanfolino
