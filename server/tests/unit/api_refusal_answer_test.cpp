#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "api/api_endpoint.h"
#include "http/refusal.h"

namespace zanfolino::server {
namespace {

using namespace std::chrono_literals;

std::optional<std::string> header(const HttpResponse& r, const std::string& name) {
    for (const auto& [key, value] : r.headers) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

// What the transport refuses reaches the app as the web API's error answers, and without the
// API's answer the transport still answers with the status alone.
TEST(ApiRefusalAnswer, TheTransportsRefusalsBecomeTheErrorAnswersTheAppReads) {
    struct Case {
        Refusal refusal;
        int status;
        int code;
        std::optional<std::string> retryAfter;
        std::string message;
    };
    const Case cases[] = {
        {{Refusal::Reason::TooLarge}, 413, 5, {}, "Die Anfrage ist zu groß."},
        {{Refusal::Reason::Malformed}, 400, 6, {}, "Die Anfrage ist ungültig."},
        {{Refusal::Reason::UnknownPath}, 404, 3, {}, "Diese Funktion gibt es nicht."},
        {{Refusal::Reason::Failed},
         500,
         2,
         {},
         "Ups, da ist etwas schief gelaufen. Bitte versuche es später noch einmal."},
        {{Refusal::Reason::Busy, 16s},
         503,
         14,
         "16",
         "Gerade ist sehr viel los. Bitte versuche es in 16 Sekunden noch einmal."},
        {{Refusal::Reason::Stopping},
         503,
         14,
         "30",
         "zanfolino wird gerade neu gestartet. Bitte versuche es in 30 Sekunden noch einmal."},
        {{Refusal::Reason::Abandoned}, 503, 14, {}, "Die Anfrage wurde abgebrochen."},
    };
    for (const Case& c : cases) {
        const HttpResponse answer = refusalAnswer(c.refusal);
        const auto body = nlohmann::json::parse(answer.body);
        EXPECT_EQ(answer.status, c.status) << c.message;
        EXPECT_EQ(body["status"], c.status) << c.message;
        EXPECT_EQ(body["code"], c.code) << c.message;
        EXPECT_EQ(body["message"], c.message);
        EXPECT_EQ(header(answer, "Retry-After"), c.retryAfter) << c.message;

        const HttpResponse plain = plainRefusal(c.refusal);
        EXPECT_EQ(plain.status, c.status) << c.message;
        EXPECT_EQ(header(plain, "Retry-After").has_value(), c.refusal.retryAfter.count() > 0);
    }
}

}  // namespace
}  // namespace zanfolino::server
