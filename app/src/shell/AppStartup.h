#pragma once

#include <QObject>
#include <QString>

namespace zanfolino {

// The settings answer of the service.
struct ServiceSettings {
    int questionTime = 0;     // seconds allowed per question
    int rounds = 0;           // rounds per duel
    int sponsorsPerSite = 0;  // sponsor logos per page of the sponsor screen
    QString appLink;          // the app's download link, used in invitations
    int requestTimeout = 20;  // seconds a busy period may last
};

// The app's start-up wiring, made once before anything is sent (Main::preinitialize; tests
// make it the same way): each feature registers the handlers of its endpoints' answers with
// the connector and listens to its signals for as long as this object lives; the subsystems
// start on the first connectivity report; the settings answer configures them.
class AppStartup : public QObject {
    Q_OBJECT
public:
    static AppStartup& instance();
    AppStartup();

    // Starts the subsystems, in order: the picture caches, the sounds, the connector (which
    // asks for the settings), the answer journal, the analytics tracker.
    static void initSubsystems();
    // Applies the service's settings, then asks for the picture lists.
    static void applySettings(const ServiceSettings& settings);
};

}  // namespace zanfolino
