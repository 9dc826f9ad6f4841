#include <gtest/gtest.h>

#include "api/form.h"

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

}  // namespace
}  // namespace zanfolino::server
