#include "platform/Platform.h"

#include <QtGlobal>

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

void Platform::missing(const char* service) {
    qFatal("The platform has no %s installed", service);
}

}  // namespace zanfolino
