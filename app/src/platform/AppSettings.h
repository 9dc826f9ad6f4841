#pragma once

#include <QString>

namespace zanfolino {

// The settings the app was built with, after the desktop's overrides (command line and
// environment) were applied in main(). Every consumer reads them here, never the generated
// build settings, so that an override reaches all of them. Tests install their own.
struct AppSettings {
    QString baseUrl;    // the web service, an HTTPS URL ending in "/"
    QString appSecret;  // key of the request signatures
    QString gcmSenderId;
    QString piwikUrl;  // the analytics server, ending in "/"
    QString appUrlBase;
    int piwikSiteId = 0;
    QString facebookAppId;  // the Facebook app of sign-in and sharing; empty: none
    QString caFile;         // extra CA certificate to trust (development against a local service)
    QString version;        // the app's version number
    // No load of the duel lists within this time of the previous one (a burst of pushes and
    // screen changes loads them once). The end-to-end runs set 0, so that no run waits for it.
    qint64 listsReloadGuardMs = 1500;

    // The build's values.
    static AppSettings fromBuild();
    static const AppSettings& current();
    static void install(const AppSettings& settings);
};

}  // namespace zanfolino
