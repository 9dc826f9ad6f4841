#pragma once

#include "media/ImageProvider.h"

namespace zanfolino {

// Category photos, by category photo id.
class CategoryProvider : public zanfolino::ImageProvider {
    Q_OBJECT
public:
    static CategoryProvider& instance();
    CategoryProvider();

    // The photo with that id; a null image when there is none.
    QImage getCategoryByID(const QString& id) const { return imageByName(id); }
};

}  // namespace zanfolino
