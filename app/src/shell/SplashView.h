#pragma once

#include <QtQml/qqml.h>
#include "core/View.h"

namespace zanfolino {

// The first screen: the app's skin and nothing else, while the image caches start up.
class SplashView : public zanfolino::View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
public:
    void initialize() override;
};

}  // namespace zanfolino
