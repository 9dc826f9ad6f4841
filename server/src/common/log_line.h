#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zanfolino::server {

// One event of the service's log as one line of key=value fields, "event=<name>" first, so that
// journald, grep and log shippers read it alike: a value with a space, a quote, an "=" or a
// control character is quoted, its quotes and backslashes escaped and control characters
// written as \xNN, so a value can never end the line or forge a field. Secrets never go in.
class LogLine {
public:
    explicit LogLine(std::string_view event);

    LogLine& add(std::string_view key, std::string_view value);
    LogLine& add(std::string_view key, const char* value) {
        return add(key, std::string_view(value));
    }
    LogLine& add(std::string_view key, const std::string& value) {
        return add(key, std::string_view(value));
    }
    LogLine& add(std::string_view key, std::int64_t value);
    LogLine& add(std::string_view key, int value) { return add(key, std::int64_t{value}); }
    // Milliseconds with one decimal: "ms=3.2".
    LogLine& addMs(std::string_view key, double ms);

    const std::string& text() const { return text_; }
    // Writes the line and its newline to stdout in one call (lines of threads never mix).
    void print() const;

private:
    std::string text_;
};

// A request's id in the log: unique across the service's processes (a random prefix per
// process, then a count), e.g. "3fa2c91e-17".
std::string nextRequestId();

}  // namespace zanfolino::server
