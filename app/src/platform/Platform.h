#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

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
};

}  // namespace zanfolino
