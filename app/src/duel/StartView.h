#pragma once

#include "shell/View.h"

namespace zanfolino {

// The start screen, for now only its part in start-up: when shown it sets its flags, lets the
// sound effects be heard and takes the start-up splash overlay away. The sign-in face and the
// duel lists come with the account and duel screens.
class StartView : public View {
    Q_OBJECT
public:
    void shown() override;
};

}  // namespace zanfolino
