#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zanfolino::protocol {

// Every endpoint lies under the service's base URL + this prefix.
inline constexpr std::string_view kApiPrefix = "apiv2/";

// The value of "app_id" in signed requests and in the unsigned ones that name the app.
inline constexpr const char* kAppId = "2";

enum class Method { Get, Post };

// One endpoint of the web API, as both sides must see it.
struct Endpoint {
    std::size_t index = 0;  // its place in ZANFOLINO_PROTOCOL_ENDPOINTS
    std::string_view path;  // below kApiPrefix
    Method method = Method::Get;
    bool isSigned = false;  // carries timestamp, app_id and hash
    bool device = false;    // carries device_type, device_key and app_version
    bool token = false;     // carries the player's access token ("access-token")
    bool appId = false;     // unsigned, yet names the app ("app_id" = kAppId)

    constexpr const char* methodName() const { return method == Method::Post ? "POST" : "GET"; }
    friend constexpr bool operator==(const Endpoint& a, const Endpoint& b) {
        return a.index == b.index;
    }
};

// The one list of endpoints. GET requests carry their fields (and the token) in the query;
// POST requests carry them in the form body and the token in the query. Two GET endpoints
// change a duel (dismissgame, cancel) and one starts a learn game: the app has always sent
// them so.
// clang-format off
//  name              path                         method sig  dev  tok  app_id
#define ZANFOLINO_PROTOCOL_ENDPOINTS(X) \
    X(Settings,         "apps/get/settings",         Get,  n, n, n, y) \
    X(Images,           "photos/get/list",           Get,  n, n, n, y) \
    X(Register,         "players/do/register",       Post, y, y, n, n) \
    X(CheckUsername,    "players/do/checkusername",  Get,  n, n, n, y) \
    X(CheckEmail,       "players/do/checkemail",     Get,  n, n, n, y) \
    X(Login,            "players/do/login",          Post, y, y, n, n) \
    X(Logout,           "players/do/logout",         Post, n, n, y, n) \
    X(ChangePassword,   "players/do/changepassword", Post, y, n, y, n) \
    X(Avatar,           "players/set/avatar",        Post, y, n, y, n) \
    X(ChangeEmail,      "players/set/email",         Post, y, n, y, n) \
    X(Restore,          "players/do/forgetpassword", Post, y, n, n, n) \
    X(StartGame,        "games/do/startgame",        Post, y, n, y, n) \
    X(RespondChallenge, "games/do/answergame",       Post, y, n, y, n) \
    X(CancelRandom,     "games/do/cancelrandom",     Post, y, n, y, n) \
    X(Active,           "games/get/activegames",     Get,  n, n, y, n) \
    X(GameStatus,       "games/get/status",          Get,  n, n, y, n) \
    X(DismissGame,      "games/get/dismissgame",     Get,  n, n, y, n) \
    X(Surrender,        "games/do/cancel",           Get,  n, n, y, n) \
    X(Categories,       "categories/get/random",     Get,  n, n, y, n) \
    X(StartRound,       "rounds/do/startround",      Post, y, n, y, n) \
    X(AnswerRound,      "rounds/do/answerround",     Post, y, n, y, n) \
    X(RoundStatus,      "rounds/get/status",         Get,  n, n, y, n) \
    X(AddFriend,        "friends/set/friend",        Post, y, n, y, n) \
    X(RemoveFriend,     "friends/set/unfriend",      Post, y, n, y, n) \
    X(GetFriends,       "friends/get/friends",       Get,  n, n, y, n) \
    X(Search,           "players/get/search",        Get,  n, n, y, n) \
    X(Highscore,        "players/get/highscore",     Get,  n, n, y, n) \
    X(LearnStatus,      "learnings/get/status",      Get,  n, n, y, n) \
    X(LearnStart,       "learnings/do/start",        Get,  n, n, y, n) \
    X(LearnContinue,    "learnings/do/continue",     Post, y, n, y, n) \
    X(LearnAnswerRound, "learnings/do/answer",       Post, y, n, y, n) \
    X(LearnEnd,         "learnings/do/end",          Post, y, n, y, n)
// clang-format on

namespace endpoint_index {
#define ZANFOLINO_PROTOCOL_ENDPOINT_INDEX(name, path, method, sig, dev, tok, app) name,
enum : std::size_t { ZANFOLINO_PROTOCOL_ENDPOINTS(ZANFOLINO_PROTOCOL_ENDPOINT_INDEX) Count };
#undef ZANFOLINO_PROTOCOL_ENDPOINT_INDEX
}  // namespace endpoint_index

inline constexpr std::size_t kEndpointCount = endpoint_index::Count;

namespace endpoint_flags {
inline constexpr bool y = true, n = false;
inline constexpr Method Get = Method::Get, Post = Method::Post;
}  // namespace endpoint_flags

// The endpoints by name: protocol::kLogin, protocol::kStartGame, …
#define ZANFOLINO_PROTOCOL_ENDPOINT_CONSTANT(name, path, method, sig, dev, tok, app) \
    inline constexpr Endpoint k##name{endpoint_index::name,   path,                  \
                                      endpoint_flags::method, endpoint_flags::sig,   \
                                      endpoint_flags::dev,    endpoint_flags::tok,   \
                                      endpoint_flags::app};
ZANFOLINO_PROTOCOL_ENDPOINTS(ZANFOLINO_PROTOCOL_ENDPOINT_CONSTANT)
#undef ZANFOLINO_PROTOCOL_ENDPOINT_CONSTANT

#define ZANFOLINO_PROTOCOL_ENDPOINT_ENTRY(name, path, method, sig, dev, tok, app) k##name,
inline constexpr std::array<Endpoint, kEndpointCount> kEndpoints{
    ZANFOLINO_PROTOCOL_ENDPOINTS(ZANFOLINO_PROTOCOL_ENDPOINT_ENTRY)};
#undef ZANFOLINO_PROTOCOL_ENDPOINT_ENTRY

// The endpoint at `path` (below kApiPrefix), or null.
constexpr const Endpoint* findEndpoint(std::string_view path) {
    for (const Endpoint& endpoint : kEndpoints) {
        if (endpoint.path == path) {
            return &endpoint;
        }
    }
    return nullptr;
}

}  // namespace zanfolino::protocol
