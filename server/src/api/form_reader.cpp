#include "api/form_reader.h"

#include "common/text.h"

namespace zanfolino::server {

const std::string* FormReader::find(std::string_view name) const {
    const auto it = fields_.find(std::string(name));
    return it == fields_.end() ? nullptr : &it->second;
}

bool FormReader::has(std::string_view name) const {
    return find(name) != nullptr;
}

const std::string& FormReader::text(std::string_view name) const {
    const std::string* value = find(name);
    if (value == nullptr) {
        throw errors::missingField(std::string(name));
    }
    return *value;
}

std::string FormReader::textOr(std::string_view name, std::string_view fallback) const {
    const std::string* value = find(name);
    return value == nullptr ? std::string(fallback) : *value;
}

std::optional<std::string> FormReader::nonEmptyText(std::string_view name) const {
    const std::string* value = find(name);
    if (value == nullptr || value->empty()) {
        return std::nullopt;
    }
    return *value;
}

const std::string& FormReader::boundedText(std::string_view name, std::size_t maxBytes) const {
    const std::string& value = text(name);
    if (value.size() > maxBytes || hasControlCharacters(value)) {
        throw errors::malformed();
    }
    return value;
}

std::int64_t FormReader::integer(std::string_view name, const ApiError& invalid) const {
    const auto number = parseInteger(text(name));
    if (!number) {
        throw invalid;
    }
    return *number;
}

std::optional<std::int64_t> FormReader::optionalInteger(std::string_view name) const {
    const std::string* value = find(name);
    return value == nullptr ? std::nullopt : parseInteger(*value);
}

std::int64_t FormReader::id(std::string_view name, const ApiError& invalid) const {
    const std::int64_t number = integer(name, invalid);
    if (number <= 0) {
        throw invalid;
    }
    return number;
}

}  // namespace zanfolino::server
