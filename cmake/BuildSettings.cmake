# Settings of the build. They are written into a generated header (buildsettings.h) for the app
# and are read by the local game service from the same local configuration file.
#
# The application secret has no default here: scripts/setup-local writes a generated one into
# config/local/local.conf (untracked), which is read below unless ZANFOLINO_APP_SECRET is given.

set(ZANFOLINO_LOCAL_CONFIG "${CMAKE_SOURCE_DIR}/config/local/local.conf"
    CACHE FILEPATH "Local configuration file holding app_secret=...")

set(ZANFOLINO_BASE_URL "https://localhost:8443/" CACHE STRING
    "Base URL of the web service (HTTPS, ending in /)")
set(ZANFOLINO_APP_SECRET "" CACHE STRING
    "Application secret: 60 letters and digits; read from the local configuration when empty")
set(ZANFOLINO_GCM_SENDER_ID "000000000000" CACHE STRING "Push service sender ID (12 digits)")
set(ZANFOLINO_PIWIK_URL "https://localhost:8443/analytics/" CACHE STRING
    "Base URL of the analytics server (piwik.php is appended)")
set(ZANFOLINO_APP_URL_BASE "http://app.zanfolino.local/" CACHE STRING
    "App URL base reported to the analytics server")
set(ZANFOLINO_PIWIK_SITE_ID "7" CACHE STRING "Analytics site id")
set(ZANFOLINO_FACEBOOK_APP_ID "" CACHE STRING
    "Id of the Facebook app for sign-in and sharing; empty: Facebook is not offered")
set(ZANFOLINO_CA_FILE "" CACHE FILEPATH
    "Extra CA certificate the desktop build trusts by default (development against a local service)")

set(zanfolino_secret "${ZANFOLINO_APP_SECRET}")
if(zanfolino_secret STREQUAL "" AND EXISTS "${ZANFOLINO_LOCAL_CONFIG}")
  file(STRINGS "${ZANFOLINO_LOCAL_CONFIG}" _lines REGEX "^app_secret=")
  if(_lines)
    list(GET _lines 0 _line)
    string(REGEX REPLACE "^app_secret=" "" zanfolino_secret "${_line}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ZANFOLINO_LOCAL_CONFIG}")
endif()
if(NOT zanfolino_secret MATCHES "^[A-Za-z0-9]+$")
  message(FATAL_ERROR "No application secret: run scripts/setup-local or pass -DZANFOLINO_APP_SECRET=...")
endif()
if(NOT ZANFOLINO_BASE_URL MATCHES "/$")
  message(FATAL_ERROR "ZANFOLINO_BASE_URL must end in /")
endif()
set(ZANFOLINO_RESOLVED_APP_SECRET "${zanfolino_secret}")
