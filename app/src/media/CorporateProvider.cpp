#include "media/CorporateProvider.h"

#include "platform/SingleInstance.h"

namespace zanfolino {

CorporateProvider& CorporateProvider::instance() {
    return SingleInstance<CorporateProvider>::get();
}

CorporateProvider::CorporateProvider() : ImageProvider(QStringLiteral("corporate")) {}

}  // namespace zanfolino
