#include "api/api_error.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/text.h"
#include "protocol/fields.h"

namespace zanfolino::server {

using protocol::codeOf;
namespace field = protocol::field;

ApiError::ApiError(int httpStatus, ErrorCode code, std::string message)
    : std::runtime_error(message),
      httpStatus_(httpStatus),
      code_(code),
      message_(std::move(message)) {}

std::string ApiError::toJson() const {
    nlohmann::json body = {
        {field::kStatus, httpStatus_}, {field::kCode, codeOf(code_)}, {field::kMessage, message_}};
    if (retryAfter_) {
        body[field::kRetryAfter] = *retryAfter_;
    }
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

ApiError retryLater(int httpStatus, ErrorCode code, const std::string& message,
                    std::int64_t waitMs) {
    const std::int64_t seconds = std::max<std::int64_t>(1, (waitMs + 999) / 1000);
    std::string text = message;
    if (const auto at = text.find("{wait}"); at != std::string::npos) {
        text.replace(at, 6, germanDelay(seconds));
    }
    ApiError e(httpStatus, code, text);
    e.retryAfter_ = seconds;
    return e;
}

namespace errors {

ApiError invalidToken() {
    return {401, ErrorCode::InvalidToken,
            "Deine Anmeldung ist abgelaufen. Bitte melde dich erneut an."};
}

ApiError internal() {
    return {500, ErrorCode::Internal,
            "Ups, da ist etwas schief gelaufen. Bitte versuche es später noch einmal."};
}

ApiError unknownEndpoint() {
    return {404, ErrorCode::UnknownEndpoint, "Diese Funktion gibt es nicht."};
}

ApiError methodNotAllowed() {
    return {405, ErrorCode::MethodNotAllowed, "Diese Anfrage ist hier nicht erlaubt."};
}

ApiError tooLarge() {
    return {413, ErrorCode::TooLarge, "Die Anfrage ist zu groß."};
}

ApiError malformed() {
    return {400, ErrorCode::MalformedRequest, "Die Anfrage ist ungültig."};
}

ApiError missingField(const std::string& name) {
    return {400, ErrorCode::MissingField, "Die Anfrage ist unvollständig (" + name + " fehlt)."};
}

ApiError badSignature() {
    return {403, ErrorCode::BadSignature,
            "Die Anfrage konnte nicht bestätigt werden. Bitte aktualisiere die App."};
}

ApiError staleTimestamp() {
    return {403, ErrorCode::StaleTimestamp,
            "Die Uhrzeit deines Geräts weicht zu stark ab. Bitte prüfe Datum und Uhrzeit."};
}

ApiError replayed() {
    return {403, ErrorCode::Replayed, "Diese Anfrage wurde bereits bearbeitet."};
}

ApiError unknownApp() {
    return {403, ErrorCode::UnknownApp, "Diese App wird nicht unterstützt."};
}

ApiError busy(std::int64_t waitMs) {
    return retryLater(503, ErrorCode::Busy,
                      "Gerade ist sehr viel los. Bitte versuche es {wait} noch einmal.", waitMs);
}

ApiError stopping() {
    return retryLater(503, ErrorCode::Busy,
                      "zanfolino wird gerade neu gestartet. Bitte versuche es {wait} noch einmal.",
                      30'000);
}

ApiError abandoned() {
    return {503, ErrorCode::Busy, "Die Anfrage wurde abgebrochen."};
}

}  // namespace errors

}  // namespace zanfolino::server
