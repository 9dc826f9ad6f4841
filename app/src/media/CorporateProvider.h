#pragma once

#include "media/ImageProvider.h"

namespace zanfolino {

// The game's own logos; they fill up the pages of the sponsor splash.
class CorporateProvider : public zanfolino::ImageProvider {
    Q_OBJECT
public:
    static CorporateProvider& instance();
    CorporateProvider();
};

}  // namespace zanfolino
