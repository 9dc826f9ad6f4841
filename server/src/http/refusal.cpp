#include "http/refusal.h"

#include <string>

namespace zanfolino::server {

int httpStatus(Refusal::Reason reason) {
    switch (reason) {
        case Refusal::Reason::TooLarge:
            return 413;
        case Refusal::Reason::Malformed:
            return 400;
        case Refusal::Reason::UnknownPath:
            return 404;
        case Refusal::Reason::Failed:
            return 500;
        case Refusal::Reason::Busy:
        case Refusal::Reason::Stopping:
        case Refusal::Reason::Abandoned:
            return 503;
    }
    return 500;
}

HttpResponse plainRefusal(const Refusal& refusal) {
    HttpResponse r = HttpResponse::plain(httpStatus(refusal.reason), "text/plain; charset=utf-8",
                                         std::to_string(httpStatus(refusal.reason)) + "\n");
    if (refusal.retryAfter.count() > 0) {
        const auto seconds = (refusal.retryAfter.count() + 999) / 1000;
        r.headers.emplace_back("Retry-After", std::to_string(seconds));
    }
    return r;
}

}  // namespace zanfolino::server
