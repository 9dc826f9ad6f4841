#include "platform/AppSettings.h"

#include "buildsettings.h"

namespace zanfolino {

namespace {
AppSettings& holder() {
    static AppSettings settings = AppSettings::fromBuild();
    return settings;
}
}  // namespace

AppSettings AppSettings::fromBuild() {
    AppSettings s;
    s.baseUrl = QString::fromUtf8(buildsettings::BASE_URL);
    s.appSecret = QString::fromUtf8(buildsettings::APP_SECRET);
    s.gcmSenderId = QString::fromUtf8(buildsettings::GCM_SENDER_ID);
    s.piwikUrl = QString::fromUtf8(buildsettings::PIWIK_URL);
    s.appUrlBase = QString::fromUtf8(buildsettings::APP_URL_BASE);
    s.piwikSiteId = buildsettings::PIWIK_SITE_ID;
    s.facebookAppId = QString::fromUtf8(buildsettings::FACEBOOK_APP_ID);
    s.caFile = QString::fromUtf8(buildsettings::CA_FILE);
    s.version = QString::fromUtf8(buildsettings::VERSION);
    return s;
}

const AppSettings& AppSettings::current() {
    return holder();
}

void AppSettings::install(const AppSettings& settings) {
    holder() = settings;
}

}  // namespace zanfolino
