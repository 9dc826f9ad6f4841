#pragma once

#include "shell/StartupRetry.h"

#include <QObject>
#include <QString>
#include <optional>

namespace zanfolino {

// The settings answer of the service. What it lacks keeps its current value.
struct ServiceSettings {
    std::optional<int> questionTime;     // seconds allowed per question
    std::optional<int> rounds;           // rounds per duel
    std::optional<int> sponsorsPerSite;  // sponsor logos per page of the sponsor screen
    std::optional<QString> appLink;      // the app's download link, used in invitations
    int requestTimeout = 20;             // seconds a busy period may last
};

// The app's start-up wiring, made once before anything is sent (Main::preinitialize; tests
// make it the same way): it makes the features' requests objects, which register the handlers
// of their endpoints' answers with the connector and listen to its signals; the subsystems
// start on the first connectivity report; the settings answer configures them; the launch
// screen gives way to the sponsor splash when the image caches are done, and the splash to
// the start screen when it is finished; the settings and the picture list are asked for again
// until they got through.
class AppStartup : public QObject {
    Q_OBJECT
public:
    static AppStartup& instance();
    AppStartup();

    // Starts the subsystems, in order: the picture caches, the sounds, the settings request,
    // the answer journal, the analytics tracker.
    static void initSubsystems();
    // Asks the service for its settings; their answer asks for the pictures.
    static void fetchSettings();
    // Applies the service's settings, then asks for the picture lists (also when the answer
    // held none: the app cannot leave the launch screen without them).
    static void applySettings(const ServiceSettings& settings);

    // Asks again for what the start-up needs and failed; the launch image's words.
    StartupRetry& retry() { return *_retry; }

private:
    StartupRetry* _retry;
};

}  // namespace zanfolino
