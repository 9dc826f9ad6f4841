#pragma once

#include "protocol/errors.h"

#include <QtGlobal>

namespace zanfolino {

// The `code`s of the service's error answers that the app acts on, beyond showing the message
// (the shared table is protocol/errors.h).
namespace ServiceError {
// The error answer carried no code.
inline constexpr qint64 NONE = -1;
// The service ended the session, without a message of its own.
inline constexpr qint64 SESSION_ENDED = protocol::codeOf(protocol::ErrorCode::SessionEnded);
// The access token is no longer valid: the session ended, the message says why.
inline constexpr qint64 INVALID_TOKEN = protocol::codeOf(protocol::ErrorCode::InvalidToken);
// A signed request the service has taken already.
inline constexpr qint64 REPLAYED = protocol::codeOf(protocol::ErrorCode::Replayed);
// A Facebook login of a user the service does not know.
inline constexpr qint64 FACEBOOK_UNKNOWN = protocol::codeOf(protocol::ErrorCode::FacebookUnknown);
// The duel is gone: back to the start screen.
inline constexpr qint64 GAME_GONE = protocol::codeOf(protocol::ErrorCode::GameGone);
}  // namespace ServiceError

}  // namespace zanfolino
