#pragma once

#include <QLatin1StringView>
#include <array>

namespace zanfolino {

// One endpoint of the web service, under base URL + "apiv2/".
struct Endpoint {
    QLatin1StringView path;
    bool post;      // POST, else GET
    bool isSigned;  // carries timestamp, app_id and hash
    bool device;    // carries device_type, device_key and app_version
    bool token;     // sends the user's access token
    bool unique;    // a second request is not queued while one waits
    bool vital;     // waiting while offline keeps the connection warning coming back

    const char* method() const { return post ? "POST" : "GET"; }
};

namespace endpoint_flags {
inline constexpr bool GET = false, POST = true, y = true, n = false;
}

// clang-format off
#define ZANFOLINO_ENDPOINT(name, path, method, sig, dev, tok, uni, vit)                          \
    inline constexpr Endpoint name{QLatin1StringView(path), endpoint_flags::method,               \
                                   endpoint_flags::sig, endpoint_flags::dev, endpoint_flags::tok, \
                                   endpoint_flags::uni, endpoint_flags::vit}
//                                                                    sig dev tok uni vit
ZANFOLINO_ENDPOINT(ENDPOINT_SETTINGS,          "apps/get/settings",         GET,  n, n, n, y, y);
ZANFOLINO_ENDPOINT(ENDPOINT_IMAGES,            "photos/get/list",           GET,  n, n, n, n, n);
ZANFOLINO_ENDPOINT(ENDPOINT_REGISTER,          "players/do/register",       POST, y, y, n, y, n);
ZANFOLINO_ENDPOINT(ENDPOINT_CHECKUSERNAME,     "players/do/checkusername",  GET,  n, n, n, y, n);
ZANFOLINO_ENDPOINT(ENDPOINT_CHECKEMAIL,        "players/do/checkemail",     GET,  n, n, n, y, n);
ZANFOLINO_ENDPOINT(ENDPOINT_LOGIN,             "players/do/login",          POST, y, y, n, y, n);
ZANFOLINO_ENDPOINT(ENDPOINT_LOGOUT,            "players/do/logout",         POST, n, n, y, y, n);
ZANFOLINO_ENDPOINT(ENDPOINT_CHANGEPASSWORD,    "players/do/changepassword", POST, y, n, y, n, n);
ZANFOLINO_ENDPOINT(ENDPOINT_AVATAR,            "players/set/avatar",        POST, y, n, y, n, n);
ZANFOLINO_ENDPOINT(ENDPOINT_CHANGEEMAIL,       "players/set/email",         POST, y, n, y, n, n);
ZANFOLINO_ENDPOINT(ENDPOINT_RESTORE,           "players/do/forgetpassword", POST, y, n, n, y, n);
ZANFOLINO_ENDPOINT(ENDPOINT_STARTGAME,         "games/do/startgame",        POST, y, n, y, n, n);
ZANFOLINO_ENDPOINT(ENDPOINT_RESPONDCHALLENGE,  "games/do/answergame",       POST, y, n, y, n, n);
ZANFOLINO_ENDPOINT(ENDPOINT_ACTIVE,            "games/get/activegames",     GET,  n, n, y, y, y);
ZANFOLINO_ENDPOINT(ENDPOINT_GAMESTATUS,        "games/get/status",          GET,  n, n, y, n, n);
ZANFOLINO_ENDPOINT(ENDPOINT_DISMISSGAME,       "games/get/dismissgame",     GET,  n, n, y, n, n);
ZANFOLINO_ENDPOINT(ENDPOINT_SURRENDER,         "games/do/cancel",           GET,  n, n, y, n, n);
ZANFOLINO_ENDPOINT(ENDPOINT_CATEGORIES,        "categories/get/random",     GET,  n, n, y, y, n);
ZANFOLINO_ENDPOINT(ENDPOINT_STARTROUND,        "rounds/do/startround",      POST, y, n, y, n, n);
ZANFOLINO_ENDPOINT(ENDPOINT_ANSWERROUND,       "rounds/do/answerround",     POST, y, n, y, n, n);
ZANFOLINO_ENDPOINT(ENDPOINT_ROUNDSTATUS,       "rounds/get/status",         GET,  n, n, y, n, n);
ZANFOLINO_ENDPOINT(ENDPOINT_ADDFRIEND,         "friends/set/friend",        POST, y, n, y, n, n);
ZANFOLINO_ENDPOINT(ENDPOINT_REMOVEFRIEND,      "friends/set/unfriend",      POST, y, n, y, n, n);
ZANFOLINO_ENDPOINT(ENDPOINT_GETFRIENDS,        "friends/get/friends",       GET,  n, n, y, y, n);
ZANFOLINO_ENDPOINT(ENDPOINT_SEARCH,            "players/get/search",        GET,  n, n, y, y, n);
ZANFOLINO_ENDPOINT(ENDPOINT_HIGHSCORE,         "players/get/highscore",     GET,  n, n, y, y, n);
ZANFOLINO_ENDPOINT(ENDPOINT_LEARN_STATUS,      "learnings/get/status",      GET,  n, n, y, n, n);
ZANFOLINO_ENDPOINT(ENDPOINT_LEARN_START,       "learnings/do/start",        GET,  n, n, y, y, y);
ZANFOLINO_ENDPOINT(ENDPOINT_LEARN_CONTINUE,    "learnings/do/continue",     POST, y, n, y, n, n);
ZANFOLINO_ENDPOINT(ENDPOINT_LEARN_ANSWERROUND, "learnings/do/answer",       POST, y, n, y, n, n);
ZANFOLINO_ENDPOINT(ENDPOINT_LEARN_END,         "learnings/do/end",          POST, y, n, y, y, n);
#undef ZANFOLINO_ENDPOINT
// clang-format on

inline constexpr std::array ALL_ENDPOINTS{
    &ENDPOINT_SETTINGS,         &ENDPOINT_IMAGES,         &ENDPOINT_REGISTER,
    &ENDPOINT_CHECKUSERNAME,    &ENDPOINT_CHECKEMAIL,     &ENDPOINT_LOGIN,
    &ENDPOINT_LOGOUT,           &ENDPOINT_CHANGEPASSWORD, &ENDPOINT_AVATAR,
    &ENDPOINT_CHANGEEMAIL,      &ENDPOINT_RESTORE,        &ENDPOINT_STARTGAME,
    &ENDPOINT_RESPONDCHALLENGE, &ENDPOINT_ACTIVE,         &ENDPOINT_GAMESTATUS,
    &ENDPOINT_DISMISSGAME,      &ENDPOINT_SURRENDER,      &ENDPOINT_CATEGORIES,
    &ENDPOINT_STARTROUND,       &ENDPOINT_ANSWERROUND,    &ENDPOINT_ROUNDSTATUS,
    &ENDPOINT_ADDFRIEND,        &ENDPOINT_REMOVEFRIEND,   &ENDPOINT_GETFRIENDS,
    &ENDPOINT_SEARCH,           &ENDPOINT_HIGHSCORE,      &ENDPOINT_LEARN_STATUS,
    &ENDPOINT_LEARN_START,      &ENDPOINT_LEARN_CONTINUE, &ENDPOINT_LEARN_ANSWERROUND,
    &ENDPOINT_LEARN_END,
};

}  // namespace zanfolino
