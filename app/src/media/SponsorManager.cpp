#include "media/SponsorManager.h"

#include "media/SponsorProvider.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

SponsorManager& SponsorManager::instance() {
    return SingleInstance<SponsorManager>::get();
}

Sponsor* SponsorManager::add(const QString& id, const QString& name) {
    if (Sponsor* known = _sponsors.value(id)) {
        return known;
    }
    auto* sponsor = new Sponsor(this);
    sponsor->setId(id);
    sponsor->setName(name);
    sponsor->setImage(SponsorProvider::instance().sponsorById(id));
    _sponsors.insert(id, sponsor);
    return sponsor;
}

}  // namespace zanfolino
