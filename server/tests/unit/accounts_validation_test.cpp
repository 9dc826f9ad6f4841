#include <gtest/gtest.h>

#include "accounts/validation.h"

namespace zanfolino::server {
namespace {

TEST(Validation, UserNames) {
    for (const char* ok :
         {"Hans", "Jörg", "ÄÖÜäöüß", "a_b-c@d*e.f", "<x>{y}[z]^", "abc", "12345678901234567890"}) {
        EXPECT_TRUE(isValidUsername(ok)) << ok;
    }
    for (const char* bad : {"", "ab", "mit Leerzeichen", "Robert'); DROP", "semi;colon", "quote\"",
                            "123456789012345678901", "tab\tx", "é-accent", "€uro", "back\\slash"}) {
        EXPECT_FALSE(isValidUsername(bad)) << bad;
    }
    EXPECT_TRUE(isValidUsername("ßßßßßßßßßßßßßßßßßßßß"));  // 20 characters, 40 bytes
}

TEST(Validation, EmailAddresses) {
    for (const char* ok : {"hans@example.de", "a.b-c_d+e@sub.example.com", "X@Y.ORG"}) {
        EXPECT_TRUE(isValidEmail(ok)) << ok;
    }
    for (const char* bad :
         {"", "plain", "@example.de", "a@", "a@b", "a@@b.de", "a b@c.de", "a@b..de", "a@-b.de",
          "a@b.d", "a@b.d3", ".a@b.de", "a.@b.de", "jörg@b.de", "a@b.de\n", "x'--@b.de"}) {
        EXPECT_FALSE(isValidEmail(bad)) << bad;
    }
    EXPECT_FALSE(isValidEmail(std::string(250, 'a') + "@b.de"));
}

TEST(Validation, Passwords) {
    EXPECT_TRUE(isValidPassword("abcd"));
    EXPECT_TRUE(isValidPassword("Grüße mit Leerzeichen"));
    EXPECT_TRUE(isValidPassword(std::string(128, 'x')));
    EXPECT_FALSE(isValidPassword("abc"));
    EXPECT_FALSE(isValidPassword("äöü"));  // three characters, six bytes
    EXPECT_FALSE(isValidPassword(std::string(129, 'x')));
    EXPECT_FALSE(
        isValidPassword("abc\x01"
                        "def"));
    EXPECT_FALSE(
        isValidPassword("abc\xFF"
                        "def"));
}

}  // namespace
}  // namespace zanfolino::server
