#include "platform/Platform.h"

namespace zanfolino {

namespace {
Platform& holder() {
    static Platform platform;
    return platform;
}
}  // namespace

Platform& Platform::current() {
    return holder();
}

void Platform::install(const Platform& platform) {
    holder() = platform;
}

}  // namespace zanfolino
