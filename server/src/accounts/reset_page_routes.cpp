#include <cstdio>

#include "accounts/account_routes.h"
#include "accounts/account_service.h"
#include "api/api_error.h"
#include "api/form.h"
#include "api/form_reader.h"
#include "common/text.h"
#include "http/router.h"

namespace zanfolino::server {

namespace {

HttpResponse page(int status, const std::string& body) {
    HttpResponse r;
    r.status = status;
    r.contentType = "text/html; charset=utf-8";
    r.body =
        "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>zanfolino – neues Passwort</title></head><body><h1>zanfolino</h1>" +
        body + "</body></html>\n";
    r.headers.emplace_back("Cache-Control", "no-store");
    r.headers.emplace_back("Referrer-Policy", "no-referrer");  // the link holds the token
    return r;
}

std::string form(const std::string& token, const std::string& message) {
    std::string body;
    if (!message.empty()) {
        body += "<p><strong>" + escapeHtml(message) + "</strong></p>";
    }
    body +=
        "<form method=\"post\" action=\"resetpassword\">"
        "<input type=\"hidden\" name=\"token\" value=\"" +
        escapeHtml(token) +
        "\">"
        "<p><label>Neues Passwort<br><input type=\"password\" name=\"password\" "
        "autocomplete=\"new-password\" required></label></p>"
        "<p><label>Passwort wiederholen<br><input type=\"password\" name=\"password2\" "
        "autocomplete=\"new-password\" required></label></p>"
        "<p><button type=\"submit\">Passwort ändern</button></p></form>";
    return body;
}

HttpResponse resetPassword(AccountService& accounts, const HttpRequest& request) {
    const bool post = request.method == "POST";
    if (!post && request.method != "GET") {
        return page(405, "<p>Diese Anfrage ist hier nicht erlaubt.</p>");
    }
    const ParsedForm fields = parseForm(post ? request.body : request.query);
    const FormReader reader(fields.fields);
    const auto get = [&](const char* name) { return reader.textOr(name); };
    const std::string token = get("token");
    if (fields.error != FormError::None || !isValidUtf8(token)) {
        return page(400, "<p>Die Anfrage ist ungültig.</p>");
    }
    if (!post) {
        return page(200, form(token, ""));
    }
    const std::string password = get("password");
    if (password != get("password2")) {
        return page(422, form(token, "Deine Eingaben sind nicht identisch!"));
    }
    try {
        accounts.resetPassword(token, password, {request.remoteAddress, request.clientGone});
    } catch (const ApiError& e) {
        const bool retry = e.code() == ErrorCode::PasswordInvalid;
        HttpResponse r = page(e.httpStatus(), retry ? form(token, e.message())
                                                    : "<p>" + escapeHtml(e.message()) + "</p>");
        if (const auto seconds = e.retryAfterSeconds()) {
            r.headers.emplace_back("Retry-After", std::to_string(*seconds));
        }
        return r;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "password reset: %s\n", e.what());
        return page(500, "<p>" + escapeHtml(errors::internal().message()) + "</p>");
    }
    return page(200,
                "<p>Dein Passwort wurde geändert. Du kannst dich jetzt in der App mit dem neuen "
                "Passwort anmelden.</p>");
}

}  // namespace

void addResetPageRoutes(Router& router, AccountService& accounts) {
    router.add(
        "site/resetpassword",
        [&](const HttpRequest& request) { return resetPassword(accounts, request); },
        Execution::Hashing);
}

}  // namespace zanfolino::server
