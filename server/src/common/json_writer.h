#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zanfolino::server {

// Writes JSON text straight into a string, for answers built so often that making them JSON
// values first would cost more than the rest of the request. The caller nests the calls
// correctly; the writer places the commas and escapes the texts.
class JsonWriter {
public:
    explicit JsonWriter(std::size_t reserve = 1024) { out_.reserve(reserve); }

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // A member's name inside an object; its value follows.
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::int64_t number);
    JsonWriter& value(std::string_view text);
    JsonWriter& value(bool flag);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    template <typename T>
    JsonWriter& member(std::string_view name, const T& v) {
        key(name);
        return value(v);
    }

    std::string take() { return std::move(out_); }

private:
    // Before a value or a key: the comma after the previous element of the container.
    void next();

    std::string out_;
    std::vector<bool> empty_;  // per open container: nothing written into it yet
    bool afterKey_ = false;
};

}  // namespace zanfolino::server
