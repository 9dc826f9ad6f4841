#pragma once

#include <QtGlobal>

namespace zanfolino {

// The `code` of the service's error answers that the app acts on, beyond showing the message.
namespace ServiceError {
// The error answer carried no code.
inline constexpr qint64 NONE = -1;
// The service ended the session, without a message of its own.
inline constexpr qint64 SESSION_ENDED = 0;
// The access token is no longer valid: the session ended, the message says why.
inline constexpr qint64 INVALID_TOKEN = 1;
// A signed request the service has taken already.
inline constexpr qint64 REPLAYED = 10;
// A Facebook login of a user the service does not know.
inline constexpr qint64 FACEBOOK_UNKNOWN = 47;
// The duel is gone: back to the start screen.
inline constexpr qint64 GAME_GONE = 59;
}  // namespace ServiceError

}  // namespace zanfolino
