#pragma once

// What the fair-play store writes into its rows: an offer as text, the share check's sums
// in millionths (whole numbers travel alike through both databases).
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/text.h"
#include "rules/plausibility.h"

namespace zanfolino::server::fair_play_rows {

// "1,4,9,11".
inline std::string offerText(const std::vector<rules::CategoryId>& offer) {
    std::string text;
    for (const rules::CategoryId category : offer) {
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(category);
    }
    return text;
}

inline std::vector<rules::CategoryId> offerOf(const std::string& text) {
    std::vector<rules::CategoryId> offer;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const auto number = parseInteger(std::string_view(text).substr(start, end - start));
        if (!number || *number <= 0) {
            throw std::runtime_error("a category offer of \"" + text + "\"");
        }
        offer.push_back(*number);
        start = end + 1;
    }
    return offer;
}

inline std::int64_t micro(double value) {
    return std::llround(value * 1e6);
}

inline double fromMicro(std::int64_t value) {
    return static_cast<double>(value) / 1e6;
}

}  // namespace zanfolino::server::fair_play_rows
