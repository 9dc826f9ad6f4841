#pragma once

#include <cstdint>
#include <string>

#include "api/form.h"
#include "api/replay_guard.h"
#include "common/clock.h"
#include "protocol/endpoints.h"
#include "storage/storage.h"

namespace zanfolino::server {

class Storage;

inline constexpr const char* kAppId = protocol::kAppId;
inline constexpr std::int64_t kTimestampWindowMs = std::int64_t{5} * 60 * 1000;

// The text a request's `hash` is computed over: the values of every field except `hash` (and the
// access token, which travels outside the signed fields), ordered by field name byte by byte and
// joined by single spaces.
std::string signedText(const FormFields& fields);

// Computes `hash` for the fields (used by tests and tools that play the app).
std::string signFields(const FormFields& fields, const std::string& secret);

// Checks `app_id`, the timestamp window and the HMAC, and that the request is new (see
// ReplayGuard). Throws ApiError on any failure.
class SignatureVerifier {
public:
    SignatureVerifier(std::string secret, const Clock& clock, Storage& storage);

    // Checks everything but newness; the request's key. `path` and `accessToken` are the
    // request's: with the fields they make it distinct.
    SignedRequestKey verify(const FormFields& fields, const std::string& path = {},
                            const std::string& accessToken = {});
    // Records the verified request as accepted, in the transaction of its work: refused when
    // it came before, and, for a request with an access token (`accountId` not 0), when that
    // session has ended since it was checked.
    void accept(Tx& tx, const SignedRequestKey& key, std::int64_t accountId);
    // Refuses a request accepted before (in a reading transaction of its work).
    void refuseRepeat(Tx& tx, const SignedRequestKey& key);
    // Runs `work`, the request's handling, after `authenticate` (the player of the request's
    // access token, 0 for a request without one), whose session lookup is the request's first
    // transaction and refuses a repeat in it too. The acceptance (the replay record and the
    // session's check) is made in the work's first write transaction, or in one of its own
    // when the work wrote nothing.
    template <typename Authenticate, typename Work>
    auto acceptWith(const SignedRequestKey& key, Authenticate&& authenticate, Work&& work);

private:
    class Acceptance;
    void acceptAlone(const SignedRequestKey& key, std::int64_t accountId);

    const std::string secret_;
    const Clock& clock_;
    Storage& storage_;
    ReplayGuard replays_;
};

class SignatureVerifier::Acceptance final : public TransactionPrelude {
public:
    Acceptance(SignatureVerifier& verifier, const SignedRequestKey& key)
        : verifier_(verifier), key_(key) {}
    void run(Tx& tx) override { verifier_.accept(tx, key_, accountId_); }
    // Only the request's first reading transaction asks: the record made with its work decides
    // in the end, and the early refusal needs asking once.
    void check(Tx& tx) override {
        if (!checked_) {
            verifier_.refuseRepeat(tx, key_);
            checked_ = true;
        }
    }

    std::int64_t accountId() const { return accountId_; }
    void setAccountId(std::int64_t accountId) { accountId_ = accountId; }

private:
    SignatureVerifier& verifier_;
    const SignedRequestKey& key_;
    std::int64_t accountId_ = 0;
    bool checked_ = false;
};

template <typename Authenticate, typename Work>
auto SignatureVerifier::acceptWith(const SignedRequestKey& key, Authenticate&& authenticate,
                                   Work&& work) {
    Acceptance acceptance(*this, key);
    auto result = [&] {
        const TransactionPrelude::Scope scope(acceptance);
        acceptance.setAccountId(authenticate());
        return work();
    }();
    if (!acceptance.done()) {
        acceptAlone(key, acceptance.accountId());
    }
    replays_.forgetExpiredNowAndThen(clock_.nowMs());
    return result;
}

}  // namespace zanfolino::server
