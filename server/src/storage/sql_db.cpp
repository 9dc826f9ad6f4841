#include "storage/sql_db.h"

namespace zanfolino::server {

SqlValues& SqlValues::add(std::int64_t value) {
    values_.emplace_back(value);
    return *this;
}

SqlValues& SqlValues::add(std::string_view text) {
    values_.emplace_back(std::string(text));
    return *this;
}

SqlValues& SqlValues::addNull() {
    values_.emplace_back(std::monostate{});
    return *this;
}

SqlValues& SqlValues::addOptional(const std::string& text) {
    return text.empty() ? addNull() : add(text);
}

SqlValues& SqlValues::addOptional(const std::optional<std::int64_t>& value) {
    return value ? add(*value) : addNull();
}

SqlValues& SqlValues::addBytes(std::string_view bytes) {
    values_.emplace_back(Bytes{std::string(bytes)});
    return *this;
}

}  // namespace zanfolino::server
