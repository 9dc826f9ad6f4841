#include "platform/SingleInstance.h"

#include <vector>

namespace zanfolino {

namespace {
std::vector<std::function<void()>>& destroyers() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void InstanceRegistry::add(std::function<void()> destroy) {
    destroyers().push_back(std::move(destroy));
}

void InstanceRegistry::destroyAll() {
    // A destructor may touch another instance and so create it again: loop until none is left.
    while (!destroyers().empty()) {
        auto destroy = std::move(destroyers().back());
        destroyers().pop_back();
        destroy();
    }
}

}  // namespace zanfolino
