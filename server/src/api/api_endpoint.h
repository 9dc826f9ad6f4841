#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "api/caller.h"
#include "api/form.h"
#include "http/http_types.h"
#include "http/refusal.h"
#include "protocol/endpoints.h"
#include "storage/replay_store.h"

namespace zanfolino::server {

class ApiError;
class SignatureVerifier;

// What an endpoint demands of a request before its handler runs: what the protocol says of it.
struct EndpointRules {
    const char* method = "GET";
    bool requiresAppId = false;  // unsigned requests that still name the app ("app_id" = "2")
    bool isSigned = false;       // timestamp, app_id and hash, checked by SignatureVerifier
    bool needsToken = false;     // the player's access token, "access-token"

    static constexpr EndpointRules of(const protocol::Endpoint& endpoint) {
        return {endpoint.methodName(), endpoint.appId, endpoint.isSigned, endpoint.token};
    }
};

// The router's path of an endpoint: "apiv2/" and the endpoint's path.
std::string routePath(const protocol::Endpoint& endpoint);

// A request that passed its endpoint's checks.
struct ApiCall {
    FormFields fields;        // the form fields without the access token
    std::string accessToken;  // when the endpoint takes one
    std::int64_t accountId = 0;
    Caller caller;
};

using ApiHandler = std::function<nlohmann::json(const ApiCall&)>;
// A handler that renders its JSON answer as text itself.
using ApiTextHandler = std::function<std::string(const ApiCall&)>;
using Authenticator = std::function<std::int64_t(const std::string& accessToken)>;

// Wraps an endpoint's handler with the checks every web API request goes through: method,
// form decoding (body for POST, query for GET; the token of a POST travels in the query),
// UTF-8, signature and token. Every failure becomes a JSON error answer with its HTTP status.
class ApiEndpointFactory {
public:
    ApiEndpointFactory(SignatureVerifier& verifier, Authenticator authenticate);

    // The handler of an endpoint, with the checks its entry in the protocol's table names.
    Handler make(const protocol::Endpoint& endpoint, ApiHandler handler) const;
    // For answers asked for so often that building them as JSON values would cost more than
    // the rest of the request: the handler returns the JSON text.
    Handler makeText(const protocol::Endpoint& endpoint, ApiTextHandler handler) const;
    // An endpoint whose answer never changes: rendered once, sent after the checks.
    Handler makeFixed(const protocol::Endpoint& endpoint, const nlohmann::json& answer) const;

private:
    // Runs the checks and `answer`, turning every failure into an error answer.
    HttpResponse handle(const EndpointRules& rules, const HttpRequest& request,
                        const std::function<HttpResponse(const ApiCall&)>& answer) const;
    // The checks but the token's; for a signed request also its key, accepted once its work
    // is done.
    ApiCall accept(const EndpointRules& rules, const HttpRequest& request,
                   std::optional<SignedRequestKey>& key) const;
    // Finds the token's player and runs the answer of a checked call, with a signed request's
    // acceptance in its work's transaction.
    HttpResponse run(const EndpointRules& rules, ApiCall& call,
                     const std::optional<SignedRequestKey>& key,
                     const std::function<HttpResponse(const ApiCall&)>& answer) const;

    SignatureVerifier& verifier_;
    Authenticator authenticate_;
};

// Renders an answer object as the JSON body of a 200 response.
HttpResponse jsonAnswer(const nlohmann::json& answer);

// Renders an error as its JSON answer, with Retry-After when the error has a retry time.
HttpResponse errorAnswer(const ApiError& error);

// The error answer of a request the transport refused (see Router::refuseWith).
HttpResponse refusalAnswer(const Refusal& refusal);

// The code-4 answer for a method the route does not take, naming those it does (`allow`, as
// in "GET, HEAD").
HttpResponse methodNotAllowed(const char* allow);

}  // namespace zanfolino::server
