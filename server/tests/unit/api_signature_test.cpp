#include <gtest/gtest.h>

#include <thread>

#include "api/api_error.h"
#include "api/replay_guard.h"
#include "api/signature.h"
#include "common/crypto.h"
#include "fake_clock.h"
#include "storage/sqlite_storage.h"
#include "temp_dir.h"

namespace zanfolino::server {
namespace {

using testing::FakeClock;
using testing::kTestSecret;
using testing::TempDir;

constexpr std::int64_t kMinute = 60 * 1000;

// The avatar change at 1500000000000 with avatar 7, and the accepted challenge of game 123.
const FormFields kAvatar{{"newAvatarId", "7"}, {"timestamp", "1500000000000"}, {"app_id", "2"}};
const FormFields kChallenge{
    {"game_id", "123"}, {"accept", "true"}, {"timestamp", "1500000000000"}, {"app_id", "2"}};

// Reference values computed independently (openssl dgst -sha256 -hmac) with kTestSecret.
constexpr const char* kAvatarHash =
    "4f2119e37ca25c15e472deb5e35eb2a934ad9985a6f4ac12fc68d318e2bfc3bc";
constexpr const char* kChallengeHash =
    "04d599a0244a3e7ae08145432b2a3ad6b6e373d03e9b5c7ece23a2aada92c26d";

// The authentication of a signed request without an access token.
const auto kNoToken = [] { return std::int64_t{0}; };

FormFields withHash(FormFields fields, const std::string& hash) {
    fields["hash"] = hash;
    return fields;
}

ErrorCode failure(SignatureVerifier& verifier, const FormFields& fields,
                  const std::string& path = {}) {
    try {
        const SignedRequestKey key = verifier.verify(fields, path);
        verifier.acceptWith(key, kNoToken, [] { return 0; });
    } catch (const ApiError& e) {
        return e.code();
    }
    return ErrorCode::Internal;  // stands for "accepted" in these tests
}

// Records the key as the endpoints do; false when it was there.
bool accepted(Storage& storage, ReplayGuard& guard, const SignedRequestKey& key,
              std::int64_t nowMs) {
    try {
        storage.transact([&](Tx& tx) { guard.record(tx, key); });
    } catch (const ApiError& e) {
        EXPECT_EQ(e.code(), ErrorCode::Replayed);
        return false;
    }
    guard.forgetExpiredNowAndThen(nowMs);
    return true;
}

class SignatureTest : public ::testing::Test {
protected:
    void SetUp() override { initCrypto(); }
};

TEST_F(SignatureTest, WorkedExamplesSignTheirValuesInNameOrder) {
    EXPECT_EQ(signedText(kAvatar), "2 7 1500000000000");
    EXPECT_EQ(signedText(kChallenge), "true 2 123 1500000000000");
    EXPECT_EQ(signFields(kAvatar, kTestSecret), kAvatarHash);
    EXPECT_EQ(signFields(kChallenge, kTestSecret), kChallengeHash);
}

TEST_F(SignatureTest, SortsByCharacterCodeAndKeepsEmptyValues) {
    // Capitals, then "_", then small letters; digits before letters.
    const FormFields fields{{"b", "3"}, {"_x", "2"}, {"Z", "1"}, {"a1", "4"}, {"a", ""}};
    EXPECT_EQ(signedText(fields), "1 2  4 3");
    // hash and the access token are not signed.
    EXPECT_EQ(signedText(withHash({{"a", "1"}, {"access-token", "t"}}, "h")), "1");
}

TEST_F(SignatureTest, WorkedExamplesVerifyAndAnyChangedValueBreaksThem) {
    FakeClock clock(1'500'000'000'000);
    for (const auto* example : {&kAvatar, &kChallenge}) {
        const std::string hash = signFields(*example, kTestSecret);
        SqliteStorage verifierStorage(":memory:");
        SignatureVerifier verifier(kTestSecret, clock, verifierStorage);
        EXPECT_EQ(failure(verifier, withHash(*example, hash)), ErrorCode::Internal);
        for (const auto& [name, value] : *example) {
            FormFields changed = withHash(*example, hash);
            changed[name] = value + "0";
            SqliteStorage freshStorage(":memory:");
            SignatureVerifier fresh(kTestSecret, clock, freshStorage);
            // A changed app_id is an unknown app, a changed timestamp leaves the window.
            const ErrorCode expected = name == "app_id"      ? ErrorCode::UnknownApp
                                       : name == "timestamp" ? ErrorCode::StaleTimestamp
                                                             : ErrorCode::BadSignature;
            EXPECT_EQ(failure(fresh, changed), expected) << name;
        }
    }
}

TEST_F(SignatureTest, RenamingAFieldBreaksTheHashOrTheRequest) {
    FakeClock clock(1'500'000'000'000);
    // Renamed so that it sorts elsewhere: the values come in another order.
    SqliteStorage verifierStorage(":memory:");
    SignatureVerifier verifier(kTestSecret, clock, verifierStorage);
    FormFields moved{{"zAvatar", "7"}, {"timestamp", "1500000000000"}, {"app_id", "2"}};
    EXPECT_EQ(failure(verifier, withHash(moved, kAvatarHash)), ErrorCode::BadSignature);
    // Names are not part of the signed text, so a rename that keeps the order passes the hash;
    // the endpoint then misses its field (checked over the wire in the API tests).
    FormFields kept{{"newAvatarIdx", "7"}, {"timestamp", "1500000000000"}, {"app_id", "2"}};
    EXPECT_EQ(signedText(kept), signedText(kAvatar));
    // Renaming the identity fields is caught by name.
    SqliteStorage otherStorage(":memory:");
    SignatureVerifier other(kTestSecret, clock, otherStorage);
    FormFields noApp{{"newAvatarId", "7"}, {"timestamp", "1500000000000"}, {"app_idx", "2"}};
    EXPECT_EQ(failure(other, withHash(noApp, kAvatarHash)), ErrorCode::MissingField);
}

TEST_F(SignatureTest, TimestampMustLieWithinFiveMinutes) {
    const struct {
        std::int64_t offsetMs;
        bool accepted;
    } cases[] = {{0, true},
                 {5 * kMinute, true},
                 {-5 * kMinute, true},
                 {5 * kMinute + 1, false},
                 {-5 * kMinute - 1, false},
                 {-60 * kMinute, false}};
    FakeClock clock;
    SqliteStorage verifierStorage(":memory:");
    SignatureVerifier verifier(kTestSecret, clock, verifierStorage);
    for (const auto& c : cases) {
        FormFields fields{
            {"x", "1"}, {"app_id", "2"}, {"timestamp", std::to_string(clock.nowMs() + c.offsetMs)}};
        const auto result = failure(verifier, withHash(fields, signFields(fields, kTestSecret)));
        EXPECT_EQ(result, c.accepted ? ErrorCode::Internal : ErrorCode::StaleTimestamp)
            << c.offsetMs;
    }
}

TEST_F(SignatureTest, ARequestIsAcceptedOnceWhileItsTimestampIsValid) {
    FakeClock clock;
    SqliteStorage verifierStorage(":memory:");
    SignatureVerifier verifier(kTestSecret, clock, verifierStorage);
    FormFields fields{{"x", "1"}, {"app_id", "2"}, {"timestamp", std::to_string(clock.nowMs())}};
    fields = withHash(fields, signFields(fields, kTestSecret));
    EXPECT_EQ(failure(verifier, fields), ErrorCode::Internal);
    clock.advance(4 * kMinute);
    EXPECT_EQ(failure(verifier, fields), ErrorCode::Replayed);
    clock.advance(2 * kMinute);
    EXPECT_EQ(failure(verifier, fields), ErrorCode::StaleTimestamp);
}

// The replay record is written in the transaction of the request's work: a request whose work
// was refused, or never committed (a crash), leaves no record and is done when it comes again;
// one whose work committed is refused as a repeat, its work not run again.
TEST_F(SignatureTest, ARequestIsRecordedWithItsWorkOrNotAtAll) {
    FakeClock clock;
    SqliteStorage storage(":memory:");
    SignatureVerifier verifier(kTestSecret, clock, storage);
    FormFields fields{{"x", "1"}, {"app_id", "2"}, {"timestamp", std::to_string(clock.nowMs())}};
    const SignedRequestKey key = verifier.verify(withHash(fields, signFields(fields, kTestSecret)));
    const auto records = [&] { return storage.read([](Tx& tx) { return tx.replays().size(); }); };
    int done = 0;
    const auto work = [&](bool refused) {
        return [&, refused] {
            storage.transact([&](Tx& tx) {
                tx.pageViews();  // the work's own rows would be written here
                if (refused) {
                    throw ApiError(409, ErrorCode::GameRunning, "refused");
                }
            });
            return ++done;
        };
    };
    EXPECT_THROW(verifier.acceptWith(key, kNoToken, work(true)), ApiError);
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(verifier.acceptWith(key, kNoToken, work(false)), 1);
    EXPECT_EQ(records(), 1);
    EXPECT_EQ(failure(verifier, withHash(fields, signFields(fields, kTestSecret))),
              ErrorCode::Replayed);
    try {
        verifier.acceptWith(key, kNoToken, work(false));
        ADD_FAILURE() << "a repeat was done";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.code(), ErrorCode::Replayed);
    }
    EXPECT_EQ(done, 1);
}

// The player of a signed request's token is looked up in the request's first transaction,
// which refuses a repeat as well, and the session is checked again in the transaction of the
// work, with the replay record: a session ended in between refuses the work and leaves no record.
TEST_F(SignatureTest, ASignedRequestsSessionIsCheckedWithItsWorkAndItsRepeatWithTheLookup) {
    FakeClock clock;
    SqliteStorage storage(":memory:");
    SignatureVerifier verifier(kTestSecret, clock, storage);
    std::int64_t account = 0;
    storage.transact([&](Tx& tx) {
        tx.accounts().create({"hans", "hans", "", "", 0, "", "", clock.nowMs()}, account);
        tx.sessions().add(account,
                          {sha256Hex("token"), clock.nowMs(), clock.nowMs() + kMinute, {}});
    });
    FormFields fields{{"x", "1"}, {"app_id", "2"}, {"timestamp", std::to_string(clock.nowMs())}};
    const SignedRequestKey key = verifier.verify(withHash(fields, signFields(fields, kTestSecret)),
                                                 "players/set/avatar", "token");
    int lookups = 0;
    const auto lookUp = [&] {
        return storage.read([&](Tx& tx) {
            ++lookups;
            return tx.sessions().accountFor(key.tokenHash, clock.nowMs()).value_or(0);
        });
    };
    const auto views = [&] {
        return storage.read([](Tx& tx) { return tx.pageViews().recent(10).size(); });
    };
    const auto records = [&] { return storage.read([](Tx& tx) { return tx.replays().size(); }); };
    const auto work = [&](bool signOutFirst) {
        return [&, signOutFirst] {
            if (signOutFirst) {
                std::thread other([&] {  // another device's sign-out, outside this request
                    storage.transact([&](Tx& tx) { tx.sessions().remove(key.tokenHash); });
                });
                other.join();
            }
            storage.transact([&](Tx& tx) {
                tx.pageViews().record({0, clock.nowMs(), "v", "page", "", "{}", ""});
            });
            return 1;
        };
    };
    try {
        verifier.acceptWith(key, lookUp, work(true));
        ADD_FAILURE() << "a move without a session was done";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.code(), ErrorCode::InvalidToken);
    }
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(views(), 0u);
    EXPECT_EQ(records(), 0);

    storage.transact([&](Tx& tx) {
        tx.sessions().add(account, {key.tokenHash, clock.nowMs(), clock.nowMs() + kMinute, {}});
    });
    EXPECT_EQ(verifier.acceptWith(key, lookUp, work(false)), 1);
    EXPECT_EQ(views(), 1u);
    EXPECT_EQ(records(), 1);
    // The repeat is refused by the lookup's transaction, before the lookup.
    EXPECT_THROW(verifier.acceptWith(key, lookUp, work(false)), ApiError);
    EXPECT_EQ(lookups, 2);
    EXPECT_EQ(views(), 1u);
}

TEST_F(SignatureTest, ARequestIsKeyedByPathTokenHashAndTimestamp) {
    SqliteStorage storage(":memory:");
    ReplayGuard guard(storage, 5 * kMinute);
    const SignedRequestKey first{"players/set/avatar", "token1", "h", 1000};
    EXPECT_TRUE(accepted(storage, guard, first, 1000));
    EXPECT_FALSE(accepted(storage, guard, first, 2000));
    // Two players sending the same values in the same millisecond, or one request sent to
    // another endpoint, are different requests.
    for (const SignedRequestKey& other :
         {SignedRequestKey{"players/set/avatar", "token2", "h", 1000},
          SignedRequestKey{"friends/set/friend", "token1", "h", 1000},
          SignedRequestKey{"players/set/avatar", "token1", "h2", 1000},
          SignedRequestKey{"players/set/avatar", "token1", "h", 1001}}) {
        EXPECT_TRUE(accepted(storage, guard, other, 1000))
            << other.path << other.tokenHash << other.hash;
    }
    // Once their timestamps have left the window, the keys are deleted as new ones come: the
    // five above are gone, the 300 new ones kept.
    for (int i = 0; i < 300; ++i) {
        accepted(storage, guard, {"x", "", std::to_string(i), 20 * kMinute}, 20 * kMinute);
    }
    EXPECT_EQ(storage.read([](Tx& tx) { return tx.replays().size(); }), 300);
}

TEST_F(SignatureTest, ARequestAcceptedBeforeARestartIsRefusedAfterIt) {
    TempDir dir;
    FakeClock clock;
    FormFields fields{{"x", "1"}, {"app_id", "2"}, {"timestamp", std::to_string(clock.nowMs())}};
    fields = withHash(fields, signFields(fields, kTestSecret));
    {
        SqliteStorage storage((dir / "service.db").string());
        SignatureVerifier verifier(kTestSecret, clock, storage);
        EXPECT_EQ(failure(verifier, fields, "players/set/avatar"), ErrorCode::Internal);
    }
    SqliteStorage storage((dir / "service.db").string());
    SignatureVerifier verifier(kTestSecret, clock, storage);
    EXPECT_EQ(failure(verifier, fields, "players/set/avatar"), ErrorCode::Replayed);
}

TEST_F(SignatureTest, RefusesMissingOrForeignIdentity) {
    FakeClock clock;
    SqliteStorage verifierStorage(":memory:");
    SignatureVerifier verifier(kTestSecret, clock, verifierStorage);
    const std::string now = std::to_string(clock.nowMs());
    FormFields foreign{{"app_id", "3"}, {"timestamp", now}};
    EXPECT_EQ(failure(verifier, withHash(foreign, signFields(foreign, kTestSecret))),
              ErrorCode::UnknownApp);
    EXPECT_EQ(failure(verifier, {{"app_id", "2"}, {"timestamp", now}}), ErrorCode::MissingField);
    FormFields noTime{{"app_id", "2"}};
    EXPECT_EQ(failure(verifier, withHash(noTime, "x")), ErrorCode::MissingField);
    FormFields badTime{{"app_id", "2"}, {"timestamp", "12abc"}};
    EXPECT_EQ(failure(verifier, withHash(badTime, signFields(badTime, kTestSecret))),
              ErrorCode::MalformedRequest);
    FormFields upper{{"app_id", "2"}, {"timestamp", now}};
    std::string hash = signFields(upper, kTestSecret);
    for (auto& c : hash) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(failure(verifier, withHash(upper, hash)), ErrorCode::BadSignature);
}

}  // namespace
}  // namespace zanfolino::server
