#pragma once

#include <QJsonArray>

namespace zanfolino {

// The picture lists of the service's image list answer, one per cache; each entry an object
// with the picture's "path" (banners also "position" and "banner_id"). A missing list is
// empty: that cache's folder is emptied.
struct ImageLists {
    QJsonArray avatars;
    QJsonArray sponsorLogos;
    QJsonArray categories;
    QJsonArray corporateLogos;
    QJsonArray sponsorBanners;

    // Hands each list to its cache, in this order: avatars, sponsor logos, categories,
    // corporate logos, banners. The busy indicator shows until the last cache is done.
    void handOver() const;
};

}  // namespace zanfolino
