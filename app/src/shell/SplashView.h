#pragma once

#include "core/View.h"

namespace zanfolino {

// The first screen: the app's skin and nothing else, while the image caches start up.
class SplashView : public zanfolino::View {
    Q_OBJECT
public:
    void initialize() override;
};

}  // namespace zanfolino
