// Any text as a restrict text and as the text it filters: the filter must neither crash nor keep
// a character it refuses, and filtering twice changes nothing.
#include "core/RestrictFilter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte splits the input into the restrict text and the typed text, both UTF-16.
    if (size == 0) {
        return 0;
    }
    const std::size_t split = std::min<std::size_t>(data[0], size - 1) & ~std::size_t{1};
    const auto* units = reinterpret_cast<const char16_t*>(data + 1);
    const auto count = static_cast<qsizetype>((size - 1) / 2);
    const auto restrictLength = std::min<qsizetype>(static_cast<qsizetype>(split / 2), count);
    QString restrict(restrictLength, Qt::Uninitialized);
    QString text(count - restrictLength, Qt::Uninitialized);
    std::memcpy(restrict.data(), units, static_cast<std::size_t>(restrictLength) * 2);
    std::memcpy(text.data(), units + restrictLength,
                static_cast<std::size_t>(count - restrictLength) * 2);

    const zanfolino::RestrictFilter filter(restrict);
    const QString kept = filter.filter(text);
    for (const QChar c : kept) {
        if (!filter.accepts(c)) {
            std::abort();
        }
    }
    if (filter.filter(kept) != kept || (restrict.isEmpty() && kept != text)) {
        std::abort();
    }
    return 0;
}
