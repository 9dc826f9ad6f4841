#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "protocol/errors.h"

namespace zanfolino::server {

// The numeric `code` of an error answer, as the app knows it (protocol/errors.h).
using ErrorCode = protocol::ErrorCode;

// An error answer: HTTP status, code and the message shown to the player. Thrown inside request
// handling and turned into a JSON answer at one place.
class ApiError : public std::runtime_error {
public:
    ApiError(int httpStatus, ErrorCode code, std::string message);

    int httpStatus() const { return httpStatus_; }
    ErrorCode code() const { return code_; }
    const std::string& message() const { return message_; }
    // Seconds after which trying again may succeed (limits, overload), sent as `retry_after`
    // and as the Retry-After header.
    std::optional<std::int64_t> retryAfterSeconds() const { return retryAfter_; }

    // The answer body: {"status":<http status>,"code":<code>,"message":"..."}, with
    // "retry_after":<seconds> when there is one.
    std::string toJson() const;

private:
    friend ApiError retryLater(int, ErrorCode, const std::string&, std::int64_t);

    int httpStatus_;
    ErrorCode code_;
    std::string message_;
    std::optional<std::int64_t> retryAfter_;
};

// An error that ends after a while: `message` holds "{wait}", which becomes "in 2 Minuten",
// "in 30 Sekunden" and so on, rounded up, so the player knows when to try again.
ApiError retryLater(int httpStatus, ErrorCode code, const std::string& message,
                    std::int64_t waitMs);

namespace errors {
ApiError invalidToken();
ApiError internal();
ApiError unknownEndpoint();
ApiError methodNotAllowed();
ApiError tooLarge();
ApiError malformed();
ApiError missingField(const std::string& name);
ApiError badSignature();
ApiError staleTimestamp();
ApiError replayed();
ApiError unknownApp();
// The service has more work waiting than it can do within the app's time-out.
ApiError busy(std::int64_t waitMs);
// The service is stopping and takes no new work.
ApiError stopping();
// The client closed the connection before its request changed anything; nobody reads this.
ApiError abandoned();
}  // namespace errors

}  // namespace zanfolino::server
