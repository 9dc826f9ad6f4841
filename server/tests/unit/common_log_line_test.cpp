/*
 * Checks how LogLine renders key=value pairs and how nextRequestId builds its ids; the two tests
 * share no state, and the id test only assumes one process prefix, not where its counter starts.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "common/log_line.h"

namespace zanfolino::server {
namespace {

TEST(LogLine, KeyValueFieldsWithQuotesWhereAValueCouldBreakTheLine) {
    struct Case {
        std::string value;
        const char* written;
    };
    const Case cases[] = {
        {"/apiv2/apps/get/settings", "/apiv2/apps/get/settings"},
        {"", R"("")"},
        {"two words", R"("two words")"},
        {"a=b", R"("a=b")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(back\slash)", R"("back\\slash")"},
        {"line\nevent=forged", R"("line\x0aevent=forged")"},
        {"tab\there\r", R"("tab\x09here\x0d")"},
        {"Jörg", "Jörg"},  // UTF-8 stays readable
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogLine("request").add("path", c.value).text(),
                  std::string("event=request path=") + c.written)
            << c.value;
    }
    // 3.25 has an exact binary form, a true tie at one decimal, and it goes to the even digit:
    // 3.2, not 3.3.
    EXPECT_EQ(LogLine("reload").add("status", 200).addMs("ms", 3.25).add("n", -1).text(),
              "event=reload status=200 ms=3.2 n=-1");
}

TEST(LogLine, RequestIdsAreUniqueWithOneProcessPrefix) {
    std::set<std::string> ids;
    for (int i = 0; i < 100; ++i) {
        ids.insert(nextRequestId());
    }
    EXPECT_EQ(ids.size(), 100u);
    const std::regex form("([0-9a-f]{8})-[0-9]+");
    std::smatch first;
    std::smatch last;
    // The set sorts as text, so the prefix is compared first: if the smallest and greatest ids
    // share it, those between do too.
    const std::string a = *ids.begin();
    const std::string b = *ids.rbegin();
    ASSERT_TRUE(std::regex_match(a, first, form)) << a;
    ASSERT_TRUE(std::regex_match(b, last, form)) << b;
    EXPECT_EQ(first[1], last[1]);
}

}  // namespace
}  // namespace zanfolino::server
