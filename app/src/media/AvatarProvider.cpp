#include "media/AvatarProvider.h"

#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/SingleInstance.h"

#include <algorithm>
#include <cmath>

namespace zanfolino {

AvatarProvider& AvatarProvider::instance() {
    return SingleInstance<AvatarProvider>::get();
}

AvatarProvider::AvatarProvider() : ImageProvider(QStringLiteral("avatars")) {}

QString AvatarProvider::randomAvatarId() const {
    const QStringList all = names();
    Random* random = Platform::current().random;
    if (all.isEmpty() || random == nullptr) {
        return {};
    }
    const auto position = static_cast<qsizetype>(std::floor(random->next() * all.size()));
    return all[std::clamp<qsizetype>(position, 0, all.size() - 1)];
}

}  // namespace zanfolino
