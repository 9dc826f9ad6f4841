#include <gtest/gtest.h>

#include "api/api_error.h"
#include "api/signature.h"
#include "common/crypto.h"
#include "fake_clock.h"

namespace zanfolino::server {
namespace {

using testing::FakeClock;
using testing::kTestSecret;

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

FormFields withHash(FormFields fields, const std::string& hash) {
    fields["hash"] = hash;
    return fields;
}

ErrorCode failure(SignatureVerifier& verifier, const FormFields& fields) {
    try {
        verifier.verify(fields);
    } catch (const ApiError& e) {
        return e.code();
    }
    return ErrorCode::Internal;  // stands for "accepted" in these tests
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
        SignatureVerifier verifier(kTestSecret, clock);
        EXPECT_EQ(failure(verifier, withHash(*example, hash)), ErrorCode::Internal);
        for (const auto& [name, value] : *example) {
            FormFields changed = withHash(*example, hash);
            changed[name] = value + "0";
            SignatureVerifier fresh(kTestSecret, clock);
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
    SignatureVerifier verifier(kTestSecret, clock);
    FormFields moved{{"zAvatar", "7"}, {"timestamp", "1500000000000"}, {"app_id", "2"}};
    EXPECT_EQ(failure(verifier, withHash(moved, kAvatarHash)), ErrorCode::BadSignature);
    // Names are not part of the signed text, so a rename that keeps the order passes the hash;
    // the endpoint then misses its field (checked over the wire in the API tests).
    FormFields kept{{"newAvatarIdx", "7"}, {"timestamp", "1500000000000"}, {"app_id", "2"}};
    EXPECT_EQ(signedText(kept), signedText(kAvatar));
    // Renaming the identity fields is caught by name.
    SignatureVerifier other(kTestSecret, clock);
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
    SignatureVerifier verifier(kTestSecret, clock);
    for (const auto& c : cases) {
        FormFields fields{
            {"x", "1"}, {"app_id", "2"}, {"timestamp", std::to_string(clock.nowMs() + c.offsetMs)}};
        const auto result = failure(verifier, withHash(fields, signFields(fields, kTestSecret)));
        EXPECT_EQ(result, c.accepted ? ErrorCode::Internal : ErrorCode::StaleTimestamp)
            << c.offsetMs;
    }
}

TEST_F(SignatureTest, APairIsAcceptedOnceAndForgottenAfterTheWindow) {
    FakeClock clock;
    SignatureVerifier verifier(kTestSecret, clock);
    FormFields fields{{"x", "1"}, {"app_id", "2"}, {"timestamp", std::to_string(clock.nowMs())}};
    fields = withHash(fields, signFields(fields, kTestSecret));
    EXPECT_EQ(failure(verifier, fields), ErrorCode::Internal);
    clock.advance(4 * kMinute);
    EXPECT_EQ(failure(verifier, fields), ErrorCode::Replayed);
    clock.advance(2 * kMinute);
    EXPECT_EQ(failure(verifier, fields), ErrorCode::StaleTimestamp);

    ReplayGuard guard(5 * kMinute);
    EXPECT_TRUE(guard.accept(1000, "h", 1000));
    EXPECT_TRUE(guard.accept(1000, "other", 1000));
    EXPECT_TRUE(guard.accept(2000, "h", 1000));
    EXPECT_FALSE(guard.accept(1000, "h", 2000));
    guard.accept(10 * kMinute, "new", 10 * kMinute);
    EXPECT_EQ(guard.size(), 1u);  // the old entries are gone: memory stays bounded
}

TEST_F(SignatureTest, RefusesMissingOrForeignIdentity) {
    FakeClock clock;
    SignatureVerifier verifier(kTestSecret, clock);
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
