#include "api/signature.h"

#include "api/api_error.h"
#include "api/form_reader.h"
#include "common/crypto.h"
#include "common/text.h"
#include "protocol/fields.h"

namespace zanfolino::server {

namespace field = protocol::field;

namespace {

bool isUnsigned(const std::string& name) {
    return name == field::kHash || name == field::kAccessToken;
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

SignatureVerifier::SignatureVerifier(std::string secret, const Clock& clock, Storage& storage)
    : secret_(std::move(secret)),
      clock_(clock),
      storage_(storage),
      replays_(storage, kTimestampWindowMs) {}

void SignatureVerifier::accept(Tx& tx, const SignedRequestKey& key, std::int64_t accountId) {
    replays_.record(tx, key);
    if (accountId != 0 && tx.sessions().accountFor(key.tokenHash, clock_.nowMs()) != accountId) {
        throw errors::invalidToken();
    }
}

void SignatureVerifier::refuseRepeat(Tx& tx, const SignedRequestKey& key) {
    if (tx.replays().known(key)) {
        throw errors::replayed();
    }
}

void SignatureVerifier::acceptAlone(const SignedRequestKey& key, std::int64_t accountId) {
    storage_.transact([&](Tx& tx) { accept(tx, key, accountId); });
}

SignedRequestKey SignatureVerifier::verify(const FormFields& fields, const std::string& path,
                                           const std::string& accessToken) {
    const FormReader form(fields);
    const std::string& hash = form.text(field::kHash);
    const std::string& appId = form.text(field::kAppId);
    const std::string& timestampText = form.text(field::kTimestamp);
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
    return {path, accessToken.empty() ? std::string() : sha256Hex(accessToken), hash, *timestamp};
}

}  // namespace zanfolino::server
