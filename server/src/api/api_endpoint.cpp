#include "api/api_endpoint.h"

#include <cstdio>

#include "api/api_error.h"
#include "api/form_reader.h"
#include "api/signature.h"
#include "common/text.h"
#include "protocol/fields.h"

namespace zanfolino::server {

namespace field = protocol::field;

namespace {

bool isFormContentType(const std::string& contentType) {
    static const std::string kForm = "application/x-www-form-urlencoded";
    if (contentType.empty()) {
        return true;  // some clients leave it out for an empty body
    }
    if (contentType.size() < kForm.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kForm.size(); ++i) {
        const char c = contentType[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kForm[i]) {
            return false;
        }
    }
    return contentType.size() == kForm.size() || contentType[kForm.size()] == ';' ||
           contentType[kForm.size()] == ' ';
}

FormFields decode(const std::string& text) {
    ParsedForm form = parseForm(text);
    if (form.error != FormError::None) {
        throw errors::malformed();
    }
    for (const auto& [name, value] : form.fields) {
        if (!isValidUtf8(name) || !isValidUtf8(value)) {
            throw errors::malformed();
        }
    }
    return std::move(form.fields);
}

std::string takeToken(FormFields& fields) {
    const auto it = fields.find(field::kAccessToken);
    if (it == fields.end()) {
        return {};
    }
    std::string token = std::move(it->second);
    fields.erase(it);
    return token;
}

}  // namespace

HttpResponse errorAnswer(const ApiError& e) {
    HttpResponse r = HttpResponse::json(e.httpStatus(), e.toJson());
    if (const auto seconds = e.retryAfterSeconds()) {
        r.headers.emplace_back("Retry-After", std::to_string(*seconds));
    }
    return r;
}

HttpResponse refusalAnswer(const Refusal& refusal) {
    switch (refusal.reason) {
        case Refusal::Reason::TooLarge:
            return errorAnswer(errors::tooLarge());
        case Refusal::Reason::Malformed:
            return errorAnswer(errors::malformed());
        case Refusal::Reason::UnknownPath:
            return errorAnswer(errors::unknownEndpoint());
        case Refusal::Reason::Failed:
            return errorAnswer(errors::internal());
        case Refusal::Reason::Busy:
            return errorAnswer(errors::busy(refusal.retryAfter.count()));
        case Refusal::Reason::Stopping:
            return errorAnswer(errors::stopping());
        case Refusal::Reason::Abandoned:
            return errorAnswer(errors::abandoned());
    }
    return errorAnswer(errors::internal());
}

HttpResponse methodNotAllowed(const char* allow) {
    HttpResponse r = errorAnswer(errors::methodNotAllowed());
    r.headers.emplace_back("Allow", allow);
    return r;
}

HttpResponse jsonAnswer(const nlohmann::json& answer) {
    return HttpResponse::json(
        200, answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

ApiEndpointFactory::ApiEndpointFactory(SignatureVerifier& verifier, Authenticator authenticate)
    : verifier_(verifier), authenticate_(std::move(authenticate)) {}

std::string routePath(const protocol::Endpoint& endpoint) {
    return std::string(protocol::kApiPrefix) + std::string(endpoint.path);
}

Handler ApiEndpointFactory::make(const protocol::Endpoint& endpoint, ApiHandler handler) const {
    return [this, rules = EndpointRules::of(endpoint),
            handler = std::move(handler)](const HttpRequest& request) {
        return handle(rules, request,
                      [&handler](const ApiCall& call) { return jsonAnswer(handler(call)); });
    };
}

Handler ApiEndpointFactory::makeText(const protocol::Endpoint& endpoint,
                                     ApiTextHandler handler) const {
    return [this, rules = EndpointRules::of(endpoint),
            handler = std::move(handler)](const HttpRequest& request) {
        return handle(rules, request, [&handler](const ApiCall& call) {
            return HttpResponse::json(200, handler(call));
        });
    };
}

Handler ApiEndpointFactory::makeFixed(const protocol::Endpoint& endpoint,
                                      const nlohmann::json& answer) const {
    return [this, rules = EndpointRules::of(endpoint),
            rendered = jsonAnswer(answer)](const HttpRequest& request) {
        return handle(rules, request, [&rendered](const ApiCall&) { return rendered; });
    };
}

HttpResponse ApiEndpointFactory::run(
    const EndpointRules& rules, ApiCall& call, const std::optional<SignedRequestKey>& key,
    const std::function<HttpResponse(const ApiCall&)>& answer) const {
    if (!key) {
        if (rules.needsToken) {
            call.accountId = authenticate_(call.accessToken);
        }
        return answer(call);
    }
    // The session lookup of a signed request is its first transaction, which refuses a repeat
    // as well; the move's transaction checks the session again with the replay record.
    return verifier_.acceptWith(
        *key,
        [&] {
            if (rules.needsToken) {
                call.accountId = authenticate_(call.accessToken);
            }
            return call.accountId;
        },
        [&] { return answer(call); });
}

ApiCall ApiEndpointFactory::accept(const EndpointRules& rules, const HttpRequest& request,
                                   std::optional<SignedRequestKey>& key) const {
    if (request.method != rules.method) {
        throw errors::methodNotAllowed();
    }
    ApiCall call;
    call.caller = {request.remoteAddress, request.clientGone};
    if (request.method == "POST") {
        if (!isFormContentType(request.contentType)) {
            throw errors::malformed();
        }
        call.fields = decode(request.body);
        FormFields query = decode(request.query);
        call.accessToken = takeToken(query);
    } else {
        call.fields = decode(request.query);
        call.accessToken = takeToken(call.fields);
    }
    // A token field in the body of a POST is not where the app puts it; keep it out of the way.
    call.fields.erase(field::kAccessToken);
    if (rules.requiresAppId) {
        if (FormReader(call.fields).text(field::kAppId) != kAppId) {
            throw errors::unknownApp();
        }
    }
    if (rules.isSigned) {
        key = verifier_.verify(call.fields, request.path, call.accessToken);
    }
    return call;
}

HttpResponse ApiEndpointFactory::handle(
    const EndpointRules& rules, const HttpRequest& request,
    const std::function<HttpResponse(const ApiCall&)>& answer) const {
    try {
        std::optional<SignedRequestKey> key;
        ApiCall call = accept(rules, request, key);
        return run(rules, call, key, answer);
    } catch (const ApiError& e) {
        return errorAnswer(e);
    } catch (const std::exception& e) {
        // Only the path: field values may hold passwords.
        std::fprintf(stderr, "error in %s: %s\n", request.path.c_str(), e.what());
        return errorAnswer(errors::internal());
    }
}

}  // namespace zanfolino::server
