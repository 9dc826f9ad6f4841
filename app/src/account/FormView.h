#pragma once

#include <QtQml/qqml.h>
#include "core/View.h"

namespace zanfolino {

// A screen with text inputs: it can take the keyboard focus away from them, which closes the
// on-screen keyboard.
class FormView : public zanfolino::View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by its screen")
public:
    using View::View;

signals:
    // The page is to take the keyboard focus from its inputs.
    void focusCleared();

protected:
    void clearFocus() { emit focusCleared(); }
};

}  // namespace zanfolino
