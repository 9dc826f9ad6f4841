#include <gtest/gtest.h>

#include "form.h"
#include "text.h"

namespace zanfolino::server {
namespace {

TEST(PercentDecode, DecodesFormEncoding) {
    const struct {
        const char* in;
        std::optional<std::string> out;
    } cases[] = {
        {"a+b", "a b"},          // "+" is a space in form data
        {"a%2Bb", "a+b"},        // the app encodes a real plus
        {"%C3%A4%c3%b6", "äö"},  // either hex case
        {"%", std::nullopt},     // truncated escapes
        {"%4", std::nullopt},
        {"ab%zz", std::nullopt},  // not hex
        {"%00", std::string(1, '\0')},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percentDecode(c.in), c.out) << c.in;
    }
}

TEST(ParseForm, SplitsFieldsAndRefusesAmbiguity) {
    const auto form = parseForm("b=2&a=1&&empty=&bare");
    ASSERT_EQ(form.error, FormError::None);
    EXPECT_EQ(form.fields, (FormFields{{"a", "1"}, {"b", "2"}, {"empty", ""}, {"bare", ""}}));

    EXPECT_EQ(parseForm("a=1&a=2").error, FormError::DuplicateName);
    EXPECT_EQ(parseForm("a=1&%61=2").error, FormError::DuplicateName);  // same name once decoded
    EXPECT_EQ(parseForm("=1").error, FormError::EmptyName);
    EXPECT_EQ(parseForm("a=%G0").error, FormError::BadEncoding);
}

TEST(ParseForm, RoundTripsThroughEncodeForm) {
    const FormFields fields{{"name", "Jörg & Söhne+1 = 100%"}, {"x y", "a/b?c"}};
    EXPECT_EQ(parseForm(encodeForm(fields)).fields, fields);
}

TEST(Utf8, AcceptsWellFormedAndRefusesMalformed) {
    EXPECT_TRUE(isValidUtf8("Grüße, ÄÖÜ ß €"));
    EXPECT_TRUE(isValidUtf8("\xF0\x9F\x98\x80"));  // U+1F600
    for (const char* bad :
         {"\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3", "\xFF",
          "a\x80z",  // a lone continuation byte
          "\xF5\x80\x80\x80"}) {
        EXPECT_FALSE(isValidUtf8(bad)) << ::testing::PrintToString(std::string(bad));
    }
    EXPECT_EQ(utf8Length("Jörg"), 4u);
}

TEST(FoldCase, FoldsAsciiAndUmlautsOnly) {
    EXPECT_EQ(foldCase("ÄrGER Über Ö"), "ärger über ö");
    EXPECT_EQ(foldCase("ß{}[]"), "ß{}[]");
    EXPECT_EQ(foldCase("A@B.DE"), "a@b.de");
}

TEST(ControlCharacters, FindsC0C1AndDelete) {
    EXPECT_FALSE(hasControlCharacters("normal Text ä"));
    EXPECT_TRUE(hasControlCharacters("tab\there"));
    EXPECT_TRUE(hasControlCharacters("del\x7F"));
    EXPECT_TRUE(hasControlCharacters("c1\xC2\x85"));
}

}  // namespace
}  // namespace zanfolino::server
