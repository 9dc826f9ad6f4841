#include "media/CategoryProvider.h"

#include "platform/SingleInstance.h"

namespace zanfolino {

CategoryProvider& CategoryProvider::instance() {
    return SingleInstance<CategoryProvider>::get();
}

CategoryProvider::CategoryProvider() : ImageProvider(QStringLiteral("categories")) {}

}  // namespace zanfolino
