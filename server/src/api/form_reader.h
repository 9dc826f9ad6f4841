#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "api/api_error.h"
#include "api/form.h"

namespace zanfolino::server {

// Reads the fields of a decoded request form, one rule per kind of field, so that every endpoint
// treats a missing or odd field alike. The required readers throw the error answer themselves: a
// missing field is code 7; an over-long text or one with control characters is code 6; a number
// that is not one throws what the caller names, since that is the endpoint's own error (an
// unknown avatar, an unknown player). Values are valid UTF-8 already (ApiEndpointFactory).
class FormReader {
public:
    explicit FormReader(const FormFields& fields) : fields_(fields) {}
    // It keeps a reference: a temporary form would be gone before the first read.
    explicit FormReader(FormFields&&) = delete;

    bool has(std::string_view name) const;

    // The text as sent; throws errors::missingField when absent.
    const std::string& text(std::string_view name) const;
    // The text, or `fallback` when absent.
    std::string textOr(std::string_view name, std::string_view fallback = {}) const;
    // Absent and empty are the same: nullopt. For choices such as "facebook_token".
    std::optional<std::string> nonEmptyText(std::string_view name) const;
    // A required text that is stored without further checks: at most `maxBytes`, no control
    // characters, else errors::malformed.
    const std::string& boundedText(std::string_view name, std::size_t maxBytes) const;

    // A whole decimal number (optional minus sign, nothing else) in the 64-bit range. Missing:
    // errors::missingField; anything else that is not such a number: `invalid`.
    std::int64_t integer(std::string_view name, const ApiError& invalid) const;
    // Nullopt when absent or not a number: for lenient fields such as a list's limit.
    std::optional<std::int64_t> optionalInteger(std::string_view name) const;
    // The id of a stored thing: a positive integer. Zero, negatives and non-numbers throw
    // `invalid`, since none of them can name anything.
    std::int64_t id(std::string_view name, const ApiError& invalid) const;

private:
    const std::string* find(std::string_view name) const;

    const FormFields& fields_;
};

}  // namespace zanfolino::server
