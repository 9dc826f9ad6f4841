#include <cstdio>

#include "analytics/analytics_capture.h"
#include "analytics/analytics_routes.h"
#include "api/api_endpoint.h"
#include "api/api_error.h"
#include "api/form.h"
#include "api/form_reader.h"
#include "common/clock.h"
#include "common/text.h"
#include "http/router.h"
#include "storage/storage.h"

namespace zanfolino::server {

namespace {

// The transparent 1x1 GIF that tracking endpoints answer with.
constexpr unsigned char kPixel[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
    0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

constexpr std::size_t kMaxViewsListed = 1000;
constexpr unsigned kPruneEvery = 100;  // recorded views
constexpr std::int64_t kMinuteMs = 60 * 1000;
constexpr std::int64_t kDayMs = 24 * 60 * kMinuteMs;

HttpResponse error(const ApiError& e) {
    return errorAnswer(e);
}

}  // namespace

AnalyticsCapture::AnalyticsCapture(Storage& storage, const Clock& clock, AnalyticsPolicy policy)
    : storage_(storage),
      clock_(clock),
      policy_(policy),
      byAddress_(policy.viewsPerAddressPerMinute, kMinuteMs) {
    prune();
}

void AnalyticsCapture::prune() {
    const std::int64_t before = clock_.nowMs() - std::int64_t{policy_.keepDays} * kDayMs;
    storage_.transact([&](Tx& tx) { tx.pageViews().prune(before, policy_.keepRows); });
}

HttpResponse AnalyticsCapture::track(const HttpRequest& request) {
    if (request.method != "GET" && request.method != "POST") {
        return methodNotAllowed("GET, HEAD, POST");
    }
    if (request.query.size() + request.body.size() > policy_.maxBytes) {
        return error(errors::tooLarge());
    }
    if (const auto wait = byAddress_.take(request.remoteAddress, clock_.nowMs()); wait > 0) {
        return error(retryLater(429, ErrorCode::TooManyAttempts,
                                "Zu viele Anfragen. Bitte versuche es {wait} noch einmal.", wait));
    }
    // Matomo's tracking API takes the parameters in the query, and for POST also in the body.
    ParsedForm form = parseForm(request.query);
    if (request.method == "POST" && form.error == FormError::None) {
        ParsedForm body = parseForm(request.body);
        form.error = body.error;
        form.fields.merge(body.fields);
    }
    if (form.error != FormError::None) {
        return error(errors::malformed());
    }
    nlohmann::json parameters = nlohmann::json::object();
    for (const auto& [name, value] : form.fields) {
        if (!isValidUtf8(name) || !isValidUtf8(value)) {
            return error(errors::malformed());
        }
        parameters[name] = value;
    }
    PageView view;
    view.receivedMs = clock_.nowMs();
    const FormReader fields(form.fields);
    view.visitorId = fields.textOr("_id");
    view.actionName = fields.textOr("action_name");
    view.customVariables = fields.textOr("_cvar");
    view.parametersJson = parameters.dump();
    view.remoteAddress = request.remoteAddress;
    try {
        storage_.transact([&](Tx& tx) { tx.pageViews().record(view); });
        if (++recordedSincePrune_ % kPruneEvery == 0) {
            prune();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "analytics: %s\n", e.what());
        return error(errors::internal());
    }
    HttpResponse r;
    r.contentType = "image/gif";
    r.body.assign(reinterpret_cast<const char*>(kPixel), sizeof kPixel);
    r.headers.emplace_back("Cache-Control", "no-store");
    return r;
}

HttpResponse AnalyticsCapture::list(const HttpRequest& request) {
    if (request.method != "GET") {
        return methodNotAllowed("GET, HEAD");
    }
    // What players' apps reported is for the developer at this machine, not for the network.
    if (!request.remoteIsLoopback) {
        return error({403, ErrorCode::Forbidden, "Kein Zugriff."});
    }
    const ParsedForm form = parseForm(request.query);
    std::size_t limit = 100;
    if (const auto n = FormReader(form.fields).optionalInteger("limit"); n && *n > 0) {
        limit = std::min<std::size_t>(static_cast<std::size_t>(*n), kMaxViewsListed);
    }
    nlohmann::json list = nlohmann::json::array();
    const auto views = storage_.read([&](Tx& tx) { return tx.pageViews().recent(limit); });
    for (const auto& v : views) {
        nlohmann::json cvar = nullptr;
        if (!v.customVariables.empty()) {
            cvar = nlohmann::json::parse(v.customVariables, nullptr, false);
            if (cvar.is_discarded()) {
                cvar = v.customVariables;  // shown as sent when it is not JSON
            }
        }
        list.push_back({{"id", v.id},
                        {"received_ms", v.receivedMs},
                        {"visitor_id", v.visitorId},
                        {"action_name", v.actionName},
                        {"cvar", cvar},
                        {"parameters", nlohmann::json::parse(v.parametersJson, nullptr, false)},
                        {"remote_address", v.remoteAddress}});
    }
    return HttpResponse::json(200,
                              list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

void addAnalyticsRoutes(Router& router, AnalyticsCapture& capture) {
    router.add(
        "analytics/piwik.php", [&](const HttpRequest& request) { return capture.track(request); },
        Execution::Blocking);
    router.add(
        "analytics/views.json", [&](const HttpRequest& request) { return capture.list(request); },
        Execution::Blocking);
}

}  // namespace zanfolino::server
