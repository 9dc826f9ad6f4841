#include "media/ImageLists.h"

#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "media/AvatarProvider.h"
#include "media/BannerProvider.h"
#include "media/CategoryProvider.h"
#include "media/CorporateProvider.h"
#include "media/SponsorProvider.h"

namespace zanfolino {

void ImageLists::handOver() const {
    DialogManager::instance().loading(true);
    // A cache with nothing to do completes inside checkImages; holding one waiter over the
    // hand-over keeps the count from reaching 0 before the last cache has started.
    auto& configuration = Configuration::instance();
    configuration.registerWaiter();
    AvatarProvider::instance().checkImages(avatars);
    SponsorProvider::instance().checkImages(sponsorLogos);
    CategoryProvider::instance().checkImages(categories);
    CorporateProvider::instance().checkImages(corporateLogos);
    BannerProvider::instance().checkImages(sponsorBanners);
    configuration.clearWaiter();
}

}  // namespace zanfolino
