#pragma once

#include <QLatin1StringView>
#include <array>
#include <cstddef>

namespace zanfolino {

// One endpoint of the web service, under base URL + "apiv2/". Requests, the answer handlers
// and the queue's rules know an endpoint by its index in ZANFOLINO_ENDPOINTS.
struct Endpoint {
    std::size_t index = 0;
    QLatin1StringView path;
    bool post = false;      // POST, else GET
    bool isSigned = false;  // carries timestamp, app_id and hash
    bool device = false;    // carries device_type, device_key and app_version
    bool token = false;     // sends the user's access token
    bool unique = false;    // a second request is not queued while one waits
    bool vital = false;     // waiting while offline keeps the connection warning coming back

    const char* method() const { return post ? "POST" : "GET"; }
    friend constexpr bool operator==(const Endpoint& a, const Endpoint& b) {
        return a.index == b.index;
    }
};

// The one list of endpoints: it makes the constants ENDPOINT_<name>, their indexes and
// ALL_ENDPOINTS, so that no endpoint can exist without its entry in the table.
// clang-format off
//  name                          path                         method sig dev tok uni vit
#define ZANFOLINO_ENDPOINTS(X) \
    X(ENDPOINT_SETTINGS,          "apps/get/settings",         GET,  n, n, n, y, y) \
    X(ENDPOINT_IMAGES,            "photos/get/list",           GET,  n, n, n, n, n) \
    X(ENDPOINT_REGISTER,          "players/do/register",       POST, y, y, n, y, n) \
    X(ENDPOINT_CHECKUSERNAME,     "players/do/checkusername",  GET,  n, n, n, y, n) \
    X(ENDPOINT_CHECKEMAIL,        "players/do/checkemail",     GET,  n, n, n, y, n) \
    X(ENDPOINT_LOGIN,             "players/do/login",          POST, y, y, n, y, n) \
    X(ENDPOINT_LOGOUT,            "players/do/logout",         POST, n, n, y, y, n) \
    X(ENDPOINT_CHANGEPASSWORD,    "players/do/changepassword", POST, y, n, y, n, n) \
    X(ENDPOINT_AVATAR,            "players/set/avatar",        POST, y, n, y, n, n) \
    X(ENDPOINT_CHANGEEMAIL,       "players/set/email",         POST, y, n, y, n, n) \
    X(ENDPOINT_RESTORE,           "players/do/forgetpassword", POST, y, n, n, y, n) \
    X(ENDPOINT_STARTGAME,         "games/do/startgame",        POST, y, n, y, n, n) \
    X(ENDPOINT_RESPONDCHALLENGE,  "games/do/answergame",       POST, y, n, y, n, n) \
    X(ENDPOINT_CANCELRANDOM,      "games/do/cancelrandom",     POST, y, n, y, y, n) \
    X(ENDPOINT_ACTIVE,            "games/get/activegames",     GET,  n, n, y, y, y) \
    X(ENDPOINT_GAMESTATUS,        "games/get/status",          GET,  n, n, y, n, n) \
    X(ENDPOINT_DISMISSGAME,       "games/get/dismissgame",     GET,  n, n, y, n, n) \
    X(ENDPOINT_SURRENDER,         "games/do/cancel",           GET,  n, n, y, n, n) \
    X(ENDPOINT_CATEGORIES,        "categories/get/random",     GET,  n, n, y, y, n) \
    X(ENDPOINT_STARTROUND,        "rounds/do/startround",      POST, y, n, y, n, n) \
    X(ENDPOINT_ANSWERROUND,       "rounds/do/answerround",     POST, y, n, y, n, n) \
    X(ENDPOINT_ROUNDSTATUS,       "rounds/get/status",         GET,  n, n, y, n, n) \
    X(ENDPOINT_ADDFRIEND,         "friends/set/friend",        POST, y, n, y, n, n) \
    X(ENDPOINT_REMOVEFRIEND,      "friends/set/unfriend",      POST, y, n, y, n, n) \
    X(ENDPOINT_GETFRIENDS,        "friends/get/friends",       GET,  n, n, y, y, n) \
    X(ENDPOINT_SEARCH,            "players/get/search",        GET,  n, n, y, y, n) \
    X(ENDPOINT_HIGHSCORE,         "players/get/highscore",     GET,  n, n, y, y, n) \
    X(ENDPOINT_LEARN_STATUS,      "learnings/get/status",      GET,  n, n, y, n, n) \
    X(ENDPOINT_LEARN_START,       "learnings/do/start",        GET,  n, n, y, y, y) \
    X(ENDPOINT_LEARN_CONTINUE,    "learnings/do/continue",     POST, y, n, y, n, n) \
    X(ENDPOINT_LEARN_ANSWERROUND, "learnings/do/answer",       POST, y, n, y, n, n) \
    X(ENDPOINT_LEARN_END,         "learnings/do/end",          POST, y, n, y, y, n)
// clang-format on

namespace endpoint_index {
#define ZANFOLINO_ENDPOINT_INDEX(name, path, method, sig, dev, tok, uni, vit) name,
enum : std::size_t { ZANFOLINO_ENDPOINTS(ZANFOLINO_ENDPOINT_INDEX) COUNT };
#undef ZANFOLINO_ENDPOINT_INDEX
}  // namespace endpoint_index

inline constexpr std::size_t ENDPOINT_COUNT = endpoint_index::COUNT;

namespace endpoint_flags {
inline constexpr bool GET = false, POST = true, y = true, n = false;
}

#define ZANFOLINO_ENDPOINT_CONSTANT(name, path, method, sig, dev, tok, uni, vit)    \
    inline constexpr Endpoint name{endpoint_index::name,   QLatin1StringView(path), \
                                   endpoint_flags::method, endpoint_flags::sig,     \
                                   endpoint_flags::dev,    endpoint_flags::tok,     \
                                   endpoint_flags::uni,    endpoint_flags::vit};
ZANFOLINO_ENDPOINTS(ZANFOLINO_ENDPOINT_CONSTANT)
#undef ZANFOLINO_ENDPOINT_CONSTANT

#define ZANFOLINO_ENDPOINT_ENTRY(name, path, method, sig, dev, tok, uni, vit) &name,
inline constexpr std::array<const Endpoint*, ENDPOINT_COUNT> ALL_ENDPOINTS{
    ZANFOLINO_ENDPOINTS(ZANFOLINO_ENDPOINT_ENTRY)};
#undef ZANFOLINO_ENDPOINT_ENTRY

}  // namespace zanfolino
