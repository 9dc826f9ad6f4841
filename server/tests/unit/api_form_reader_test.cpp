#include <gtest/gtest.h>

#include "api/api_error.h"
#include "api/form_reader.h"

namespace zanfolino::server {
namespace {

ApiError notAPlayer() {
    return {404, ErrorCode::PlayerUnknown, "Diesen Spieler gibt es nicht."};
}

// The code of the error a read throws, or 0 when it does not throw.
template <typename Read>
int codeOf(Read read) {
    try {
        read();
    } catch (const ApiError& e) {
        return static_cast<int>(e.code());
    }
    return 0;
}

constexpr int kMissing = static_cast<int>(ErrorCode::MissingField);
constexpr int kMalformed = static_cast<int>(ErrorCode::MalformedRequest);
constexpr int kInvalid = static_cast<int>(ErrorCode::PlayerUnknown);

TEST(FormReader, TextsRequiredOptionalAndBounded) {
    const FormFields fields{{"name", "Jörg"}, {"empty", ""}, {"tab", "a\tb"}};
    const FormReader form(fields);
    EXPECT_EQ(form.text("name"), "Jörg");
    EXPECT_EQ(form.text("empty"), "");
    EXPECT_EQ(codeOf([&] { form.text("absent"); }), kMissing);
    EXPECT_EQ(form.textOr("absent"), "");
    EXPECT_EQ(form.textOr("absent", "x"), "x");
    EXPECT_EQ(form.textOr("name", "x"), "Jörg");
    EXPECT_TRUE(form.has("empty"));
    EXPECT_FALSE(form.has("absent"));
    EXPECT_EQ(form.nonEmptyText("name"), "Jörg");
    EXPECT_EQ(form.nonEmptyText("empty"), std::nullopt);
    EXPECT_EQ(form.nonEmptyText("absent"), std::nullopt);

    EXPECT_EQ(form.boundedText("name", 5), "Jörg");  // five bytes
    EXPECT_EQ(codeOf([&] { form.boundedText("name", 4); }), kMalformed);
    EXPECT_EQ(codeOf([&] { form.boundedText("tab", 10); }), kMalformed);
    EXPECT_EQ(codeOf([&] { form.boundedText("absent", 10); }), kMissing);
    try {
        form.text("absent");
    } catch (const ApiError& e) {
        EXPECT_NE(e.message().find("absent"), std::string::npos) << "names the field";
    }
}

TEST(FormReader, NumbersAndIds) {
    const struct {
        const char* text;
        int integerCode;  // what integer() throws, 0 for a value
        int idCode;       // what id() throws
        std::optional<std::int64_t> value;
    } cases[] = {
        {"12", 0, 0, 12},
        {"9223372036854775807", 0, 0, INT64_MAX},
        {"0", 0, kInvalid, 0},
        {"-3", 0, kInvalid, -3},
        {"9223372036854775808", kInvalid, kInvalid, std::nullopt},  // out of range
        {"", kInvalid, kInvalid, std::nullopt},
        {"12abc", kInvalid, kInvalid, std::nullopt},  // no leading-digits leniency
        {" 12", kInvalid, kInvalid, std::nullopt},
        {"+12", kInvalid, kInvalid, std::nullopt},
        {"1.5", kInvalid, kInvalid, std::nullopt},
    };
    for (const auto& c : cases) {
        const FormFields fields{{"n", c.text}};
        const FormReader form(fields);
        EXPECT_EQ(codeOf([&] { form.integer("n", notAPlayer()); }), c.integerCode) << c.text;
        EXPECT_EQ(codeOf([&] { form.id("n", notAPlayer()); }), c.idCode) << c.text;
        EXPECT_EQ(form.optionalInteger("n"), c.value) << c.text;
        if (c.integerCode == 0) {
            EXPECT_EQ(form.integer("n", notAPlayer()), *c.value);
        }
    }
    const FormFields empty;
    const FormReader none(empty);
    EXPECT_EQ(codeOf([&] { none.integer("n", notAPlayer()); }), kMissing);
    EXPECT_EQ(codeOf([&] { none.id("n", notAPlayer()); }), kMissing);
    EXPECT_EQ(none.optionalInteger("n"), std::nullopt);
}

}  // namespace
}  // namespace zanfolino::server
