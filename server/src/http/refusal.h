#pragma once

#include <chrono>
#include <functional>

#include "http/http_types.h"

namespace zanfolino::server {

// A request the transport answers itself instead of its handler: the request was too large or
// did not parse, no route matched, the handler failed, or the workers cannot take it now.
struct Refusal {
    enum class Reason { TooLarge, Malformed, UnknownPath, Failed, Busy, Stopping, Abandoned };
    Reason reason = Reason::Failed;
    // Busy: the time until the workers have caught up, after which trying again may succeed.
    std::chrono::milliseconds retryAfter{0};
};

// Turns a refusal into the response sent. The layer above (the web API) supplies its own error
// bodies, so the transport needs no error table of its own.
using RefusalAnswer = std::function<HttpResponse(const Refusal&)>;

// The HTTP status of a refusal.
int httpStatus(Refusal::Reason reason);

// The answer when no layer above supplies one: the status as plain text, and Retry-After when
// there is a wait.
HttpResponse plainRefusal(const Refusal& refusal);

}  // namespace zanfolino::server
