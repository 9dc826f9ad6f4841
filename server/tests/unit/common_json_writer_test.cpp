#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/json_writer.h"

namespace zanfolino::server {
namespace {

TEST(JsonWriter, WritesWhatAJsonParserReadsBack) {
    JsonWriter out;
    out.beginObject()
        .member("name", "Grüße \"Hans\" \\ \x01\n\t")
        .member("id", std::int64_t{-42})
        .member("ok", true)
        .key("empty")
        .beginArray()
        .endArray()
        .key("list")
        .beginArray()
        .beginObject()
        .endObject()
        .beginObject()
        .member("a", std::int64_t{1})
        .member("b", false)
        .endObject()
        .value("x")
        .endArray()
        .endObject();
    const std::string text = out.take();
    const auto parsed = nlohmann::json::parse(text);
    EXPECT_EQ(parsed,
              (nlohmann::json{{"name", "Grüße \"Hans\" \\ \x01\n\t"},
                              {"id", -42},
                              {"ok", true},
                              {"empty", nlohmann::json::array()},
                              {"list", {nlohmann::json::object(), {{"a", 1}, {"b", false}}, "x"}}}))
        << text;
}

}  // namespace
}  // namespace zanfolino::server
