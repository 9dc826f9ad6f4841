#include "net/NetHooks.h"

namespace zanfolino {

namespace {
NetHooks& holder() {
    static NetHooks hooks;
    return hooks;
}
}  // namespace

const NetHooks& NetHooks::current() {
    return holder();
}

void NetHooks::install(NetHooks hooks) {
    holder() = std::move(hooks);
}

}  // namespace zanfolino
