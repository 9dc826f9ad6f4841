#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <type_traits>

namespace zanfolino {

class Clock;
class Scheduler;
class Random;
class HttpClient;
class ReachabilityMonitor;
class NativeDialogs;
class FileStore;
class DeviceInfo;
class KeyValueStore;
class CredentialStore;
class AudioPlayer;
class FacebookSdk;
class PushService;
class LocalNotifications;
class MessageComposer;
class UrlLauncher;

// The app's view of everything outside it. main() installs the real implementations,
// tests install doubles. The holder owns nothing; whoever installs it keeps the objects alive.
struct Platform {
    Clock* clock = nullptr;
    Scheduler* scheduler = nullptr;
    Random* random = nullptr;
    HttpClient* http = nullptr;
    NativeDialogs* dialogs = nullptr;
    FileStore* files = nullptr;
    DeviceInfo* device = nullptr;
    CredentialStore* credentials = nullptr;
    AudioPlayer* audio = nullptr;
    FacebookSdk* facebook = nullptr;
    PushService* push = nullptr;
    LocalNotifications* localNotifications = nullptr;
    MessageComposer* messageComposer = nullptr;
    UrlLauncher* urlLauncher = nullptr;
    // Opens the persistent key-value store of that name; the caller owns it.
    std::function<std::unique_ptr<KeyValueStore>(const QString& name)> openKeyValueStore;
    // Creates the monitor that watches one URL; the caller owns it.
    std::function<std::unique_ptr<ReachabilityMonitor>(const QUrl&)> makeReachabilityMonitor;

    static Platform& current();
    static void install(const Platform& platform);

    // The services no build goes without: Clock, Scheduler, Random, HttpClient, NativeDialogs,
    // DeviceInfo. A missing one stops the app with its name, since it is a fault of the
    // start-up or of a test's set-up, not a case to handle. The other entries may be empty
    // (no sound output, no credential store, …); their users check.
    template <typename T>
    static T& get() {
        constexpr auto entry = entryOf<T>();
        T* service = current().*entry.field;
        if (service == nullptr) {
            missing(entry.name);
        }
        return *service;
    }

private:
    template <typename T>
    struct Entry {
        T* Platform::*field;
        const char* name;
    };
    [[noreturn]] static void missing(const char* service);
    template <typename T>
    static constexpr Entry<T> entryOf() {
        if constexpr (std::is_same_v<T, Clock>) {
            return {&Platform::clock, "clock"};
        } else if constexpr (std::is_same_v<T, Scheduler>) {
            return {&Platform::scheduler, "scheduler"};
        } else if constexpr (std::is_same_v<T, Random>) {
            return {&Platform::random, "random source"};
        } else if constexpr (std::is_same_v<T, HttpClient>) {
            return {&Platform::http, "HTTP client"};
        } else if constexpr (std::is_same_v<T, NativeDialogs>) {
            return {&Platform::dialogs, "dialogs"};
        } else {
            static_assert(std::is_same_v<T, DeviceInfo>, "not a required platform service");
            return {&Platform::device, "device information"};
        }
    }
};

}  // namespace zanfolino
