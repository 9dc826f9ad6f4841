#include "common/log_line.h"

#include <atomic>
#include <cstdio>
#include <random>

namespace zanfolino::server {

namespace {

bool needsQuotes(std::string_view value) {
    if (value.empty()) {
        return true;
    }
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7f || c == '"' || c == '=' || c == '\\') {
            return true;
        }
    }
    return false;
}

void appendValue(std::string& out, std::string_view value) {
    if (!needsQuotes(value)) {
        out += value;
        return;
    }
    out += '"';
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < ' ' || u == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace

LogLine::LogLine(std::string_view event) {
    text_ = "event=";
    appendValue(text_, event);
}

LogLine& LogLine::add(std::string_view key, std::string_view value) {
    text_ += ' ';
    text_ += key;
    text_ += '=';
    appendValue(text_, value);
    return *this;
}

LogLine& LogLine::add(std::string_view key, std::int64_t value) {
    return add(key, std::to_string(value));
}

LogLine& LogLine::addMs(std::string_view key, double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", ms);
    return add(key, std::string_view(text));
}

void LogLine::print() const {
    const std::string line = text_ + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

std::string nextRequestId() {
    static const std::string prefix = [] {
        char text[16];
        std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(std::random_device{}()));
        return std::string(text);
    }();
    static std::atomic<std::uint64_t> count{0};
    return prefix + "-" + std::to_string(count.fetch_add(1, std::memory_order_relaxed) + 1);
}

}  // namespace zanfolino::server
