#include <gtest/gtest.h>

#include "common/text.h"

namespace zanfolino::server {
namespace {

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

TEST(GermanDelay, RoundsUpToWholeUnits) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "in einer Sekunde"},    {1, "in einer Sekunde"},    {30, "in 30 Sekunden"},
        {59, "in 59 Sekunden"},     {60, "in einer Minute"},    {61, "in 2 Minuten"},
        {90 * 60, "in 90 Minuten"}, {2 * 3600, "in 2 Stunden"}, {2 * 3600 + 1, "in 3 Stunden"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(germanDelay(seconds), text) << seconds;
    }
}

}  // namespace
}  // namespace zanfolino::server
