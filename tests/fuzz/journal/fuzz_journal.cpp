// Any bytes as the answer journal's file: the AMF3 reader must neither crash nor grow without
// bound, and a table it reads must come back unchanged from being written and read again.
#include "duel/Amf3Reader.h"
#include "duel/GamesTableCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    zanfolino::Amf3Reader reader(bytes);
    while (!reader.atEnd() && reader.read()) {
    }

    const auto decoded = zanfolino::GamesTableCodec::decode(bytes);
    if (decoded) {
        const QByteArray written = zanfolino::GamesTableCodec::encode(decoded->table);
        const auto again = zanfolino::GamesTableCodec::decode(written);
        if (!again || !again->complete || !(again->table == decoded->table) ||
            zanfolino::GamesTableCodec::encode(again->table) != written) {
            std::abort();
        }
    }
    return 0;
}
