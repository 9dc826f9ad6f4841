#pragma once

#include "duel/GamesTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace zanfolino {

// The file form of the answer journal: one AMF3 array used as a map from game id to the
// game's round table (AMF3 null for a removed game); a round table maps the round id, in
// decimal digits, to the answer list; an answer list is a dense array of AMF3 integers.
// Maps are written with an empty dense part; a reader also takes dense entries as keys
// (position 0 is the key "0"), doubles for integers, and string and object references.
class GamesTableCodec {
public:
    struct Decoded {
        GamesTable table;
        // False when parts of the file were not a journal's (entries of other kinds, keys
        // that are no round ids, bytes after the value): the rest was taken.
        bool complete = true;
    };

    static QByteArray encode(const GamesTable& table);
    // None when the bytes are no AMF3 array at all.
    static std::optional<Decoded> decode(QByteArrayView bytes);
};

}  // namespace zanfolino
