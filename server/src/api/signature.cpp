#include "api/signature.h"

#include "api/api_error.h"
#include "common/crypto.h"
#include "common/text.h"

namespace zanfolino::server {

namespace {

bool isUnsigned(const std::string& name) {
    return name == "hash" || name == "access-token";
}

const std::string& requireField(const FormFields& fields, const char* name) {
    const auto it = fields.find(name);
    if (it == fields.end()) {
        throw errors::missingField(name);
    }
    return it->second;
}

}  // namespace

std::string signedText(const FormFields& fields) {
    std::string text;
    bool first = true;
    for (const auto& [name, value] : fields) {
        if (isUnsigned(name)) {
            continue;
        }
        if (!first) {
            text.push_back(' ');
        }
        text += value;
        first = false;
    }
    return text;
}

std::string signFields(const FormFields& fields, const std::string& secret) {
    return hmacSha256Hex(secret, signedText(fields));
}

SignatureVerifier::SignatureVerifier(std::string secret, const Clock& clock)
    : secret_(std::move(secret)), clock_(clock), replays_(kTimestampWindowMs) {}

void SignatureVerifier::verify(const FormFields& fields) {
    const std::string& hash = requireField(fields, "hash");
    const std::string& appId = requireField(fields, "app_id");
    const std::string& timestampText = requireField(fields, "timestamp");
    if (appId != kAppId) {
        throw errors::unknownApp();
    }
    const auto timestamp = parseInteger(timestampText);
    if (!timestamp) {
        throw errors::malformed();
    }
    const std::int64_t now = clock_.nowMs();
    if (*timestamp < now - kTimestampWindowMs || *timestamp > now + kTimestampWindowMs) {
        throw errors::staleTimestamp();
    }
    if (!equalConstantTime(hash, signFields(fields, secret_))) {
        throw errors::badSignature();
    }
    if (!replays_.accept(*timestamp, hash, now)) {
        throw errors::replayed();
    }
}

}  // namespace zanfolino::server
