#pragma once

#include "core/View.h"
#include "duel/CategorySelectionButton.h"
#include "duel/DuelHold.h"
#include "platform/ListModel.h"

#include <QtQml/qqml.h>
#include <QList>
#include <QPointer>
#include <QVariantList>

namespace zanfolino {

// The choice of the category of a new round, from the categories the service offered at
// random (the screen's data, a list of Category): four buttons, the upper two "top". The round
// is the one opened when the screen opens; a chosen category starts that round whatever
// reloads come meanwhile.
class CategorySelectionView : public zanfolino::View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
    // Four CategorySelectionButton.
    Q_PROPERTY(zanfolino::ListModelBase* buttons READ buttons CONSTANT)

public:
    static constexpr int BUTTONS = 4;
    static constexpr int TOP_BUTTONS = 2;

    CategorySelectionView();

    struct Arguments {
        QVariantList categories;  // the categories to choose from (Category)
    };

    void initialize() override;

    ListModelBase* buttons() { return &_buttons; }
    CategorySelectionButton* button(int i) const { return _buttons.at(i); }

private:
    void choose(Category* category);

    ListModel<CategorySelectionButton*> _buttons;
    DuelHold _duel;
    QPointer<DuelRound> _round;
};

}  // namespace zanfolino
