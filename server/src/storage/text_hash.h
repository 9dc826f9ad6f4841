#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zanfolino::server {

// Hashes std::string keys and std::string_view or const char* lookups alike, so that looking a
// statement's text up by a literal builds no string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

}  // namespace zanfolino::server
