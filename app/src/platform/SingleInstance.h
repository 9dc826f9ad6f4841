#pragma once

#include <functional>

namespace zanfolino {

// The app's managers are single instances created on first use. The registry remembers them
// so that they can be destroyed in reverse order of creation: at exit, and between tests.
class InstanceRegistry {
public:
    static void add(std::function<void()> destroy);
    static void destroyAll();
};

template <typename T>
class SingleInstance {
public:
    static T& get() {
        if (_instance == nullptr) {
            _instance = new T();
            InstanceRegistry::add([] {
                T* doomed = _instance;
                _instance = nullptr;
                delete doomed;
            });
        }
        return *_instance;
    }
    static bool exists() { return _instance != nullptr; }

private:
    static inline T* _instance = nullptr;
};

}  // namespace zanfolino
