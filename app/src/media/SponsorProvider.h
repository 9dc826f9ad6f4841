#pragma once

#include "media/ImageProvider.h"

namespace zanfolino {

// Sponsor logos, by sponsor photo id; shown on the categories and the sponsor splash.
class SponsorProvider : public zanfolino::ImageProvider {
    Q_OBJECT
public:
    static SponsorProvider& instance();
    SponsorProvider();

    // The logo with that id; a fully transparent 1 × 1 picture when there is none.
    QImage getSponsorByID(const QString& id) const;
    static QImage transparent();
};

}  // namespace zanfolino
