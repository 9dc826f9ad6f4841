#pragma once

#include <QLatin1StringView>
#include <array>
#include <cstddef>

#include "protocol/endpoints.h"

namespace zanfolino {

// One endpoint of the web service, under base URL + "apiv2/": what the protocol says of it,
// and how the app's queue treats its requests. Requests, the answer handlers and the queue's
// rules know an endpoint by its index in ZANFOLINO_ENDPOINTS.
struct Endpoint {
    std::size_t index = 0;
    QLatin1StringView path;
    bool post = false;      // POST, else GET
    bool isSigned = false;  // carries timestamp, app_id and hash
    bool device = false;    // carries device_type, device_key and app_version
    bool token = false;     // sends the user's access token
    bool unique = false;    // a second request is not queued while one waits
    bool vital = false;     // waiting while offline keeps the connection warning coming back
    bool appId = false;     // unsigned, yet names the app ("app_id" = "2")

    const char* method() const { return post ? "POST" : "GET"; }
    friend constexpr bool operator==(const Endpoint& a, const Endpoint& b) {
        return a.index == b.index;
    }
};

// The app's list of endpoints: each protocol endpoint (protocol/endpoints.h, in its order)
// with the queue's flags. It makes the constants ENDPOINT_<name>, their indexes and
// ALL_ENDPOINTS; a protocol endpoint missing here, or out of order, does not compile.
// clang-format off
//  name                          protocol          uni vit
#define ZANFOLINO_ENDPOINTS(X) \
    X(ENDPOINT_SETTINGS,          Settings,         y, y) \
    X(ENDPOINT_IMAGES,            Images,           n, n) \
    X(ENDPOINT_REGISTER,          Register,         y, n) \
    X(ENDPOINT_CHECKUSERNAME,     CheckUsername,    y, n) \
    X(ENDPOINT_CHECKEMAIL,        CheckEmail,       y, n) \
    X(ENDPOINT_LOGIN,             Login,            y, n) \
    X(ENDPOINT_LOGOUT,            Logout,           y, n) \
    X(ENDPOINT_CHANGEPASSWORD,    ChangePassword,   n, n) \
    X(ENDPOINT_AVATAR,            Avatar,           n, n) \
    X(ENDPOINT_CHANGEEMAIL,       ChangeEmail,      n, n) \
    X(ENDPOINT_RESTORE,           Restore,          y, n) \
    X(ENDPOINT_STARTGAME,         StartGame,        n, n) \
    X(ENDPOINT_RESPONDCHALLENGE,  RespondChallenge, n, n) \
    X(ENDPOINT_CANCELRANDOM,      CancelRandom,     y, n) \
    X(ENDPOINT_ACTIVE,            Active,           y, y) \
    X(ENDPOINT_GAMESTATUS,        GameStatus,       n, n) \
    X(ENDPOINT_DISMISSGAME,       DismissGame,      n, n) \
    X(ENDPOINT_SURRENDER,         Surrender,        n, n) \
    X(ENDPOINT_CATEGORIES,        Categories,       y, n) \
    X(ENDPOINT_STARTROUND,        StartRound,       n, n) \
    X(ENDPOINT_ANSWERROUND,       AnswerRound,      n, n) \
    X(ENDPOINT_ROUNDSTATUS,       RoundStatus,      n, n) \
    X(ENDPOINT_ADDFRIEND,         AddFriend,        n, n) \
    X(ENDPOINT_REMOVEFRIEND,      RemoveFriend,     n, n) \
    X(ENDPOINT_GETFRIENDS,        GetFriends,       y, n) \
    X(ENDPOINT_SEARCH,            Search,           y, n) \
    X(ENDPOINT_HIGHSCORE,         Highscore,        y, n) \
    X(ENDPOINT_LEARN_STATUS,      LearnStatus,      n, n) \
    X(ENDPOINT_LEARN_START,       LearnStart,       y, y) \
    X(ENDPOINT_LEARN_CONTINUE,    LearnContinue,    n, n) \
    X(ENDPOINT_LEARN_ANSWERROUND, LearnAnswerRound, n, n) \
    X(ENDPOINT_LEARN_END,         LearnEnd,         y, n)
// clang-format on

namespace endpoint_index {
#define ZANFOLINO_ENDPOINT_INDEX(name, shared, uni, vit) name,
enum : std::size_t { ZANFOLINO_ENDPOINTS(ZANFOLINO_ENDPOINT_INDEX) COUNT };
#undef ZANFOLINO_ENDPOINT_INDEX
}  // namespace endpoint_index

inline constexpr std::size_t ENDPOINT_COUNT = endpoint_index::COUNT;
static_assert(ENDPOINT_COUNT == protocol::kEndpointCount,
              "every protocol endpoint has its entry in ZANFOLINO_ENDPOINTS");

namespace endpoint_flags {
inline constexpr bool y = true, n = false;

constexpr Endpoint make(std::size_t index, const protocol::Endpoint& shared, bool unique,
                        bool vital) {
    return {index,
            QLatin1StringView(shared.path.data(), static_cast<qsizetype>(shared.path.size())),
            shared.method == protocol::Method::Post,
            shared.isSigned,
            shared.device,
            shared.token,
            unique,
            vital,
            shared.appId};
}
}  // namespace endpoint_flags

#define ZANFOLINO_ENDPOINT_CONSTANT(name, shared, uni, vit)                             \
    static_assert(protocol::k##shared.index == endpoint_index::name,                    \
                  "ZANFOLINO_ENDPOINTS follows the order of the protocol's endpoints"); \
    inline constexpr Endpoint name = endpoint_flags::make(                              \
        endpoint_index::name, protocol::k##shared, endpoint_flags::uni, endpoint_flags::vit);
ZANFOLINO_ENDPOINTS(ZANFOLINO_ENDPOINT_CONSTANT)
#undef ZANFOLINO_ENDPOINT_CONSTANT

#define ZANFOLINO_ENDPOINT_ENTRY(name, shared, uni, vit) &name,
inline constexpr std::array<const Endpoint*, ENDPOINT_COUNT> ALL_ENDPOINTS{
    ZANFOLINO_ENDPOINTS(ZANFOLINO_ENDPOINT_ENTRY)};
#undef ZANFOLINO_ENDPOINT_ENTRY

}  // namespace zanfolino
