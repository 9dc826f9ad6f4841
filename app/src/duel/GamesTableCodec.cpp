#include "duel/GamesTableCodec.h"

#include "duel/Amf3Reader.h"
#include "duel/Amf3Writer.h"

#include <cmath>
#include <limits>

namespace zanfolino {

namespace {

// The entries of an array used as a map: the associative pairs, then the dense values keyed
// by their positions.
template <typename Visit>
void forEachEntry(const Amf3Array& array, Visit&& visit) {
    for (const auto& [key, value] : array.associative) {
        visit(key, value);
    }
    for (qsizetype i = 0; i < array.dense.size(); ++i) {
        visit(QString::number(i), array.dense.at(i));
    }
}

std::optional<quint32> roundIdOf(const QString& key) {
    if (key.isEmpty() || key.size() > 10) {
        return std::nullopt;
    }
    for (const QChar c : key) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    const qulonglong id = key.toULongLong();
    if (id > std::numeric_limits<quint32>::max()) {
        return std::nullopt;
    }
    return static_cast<quint32>(id);
}

std::optional<qint32> answerOf(const Amf3Value& value) {
    if (value.type == Amf3Value::Type::Integer) {
        return value.integer;
    }
    if (value.type == Amf3Value::Type::Double && std::isfinite(value.number) &&
        std::trunc(value.number) == value.number &&
        value.number >= std::numeric_limits<qint32>::min() &&
        value.number <= std::numeric_limits<qint32>::max()) {
        return static_cast<qint32>(value.number);
    }
    return std::nullopt;
}

// The answers at positions 0, 1, … as far as they run unbroken: an answer after a gap or
// after a value that is no number would be taken for the wrong question.
QList<qint32> answersOf(const Amf3Array& array, bool& complete) {
    QList<std::optional<qint32>> byPosition;
    qsizetype entries = 0;
    forEachEntry(array, [&](const QString& key, const Amf3Value& value) {
        ++entries;
        const auto position = roundIdOf(key);
        // Positions beyond the entries' count cannot be part of an unbroken run.
        if (!position || *position >= static_cast<quint64>(array.dense.size()) +
                                          static_cast<quint64>(array.associative.size())) {
            complete = false;
            return;
        }
        if (byPosition.size() <= static_cast<qsizetype>(*position)) {
            byPosition.resize(*position + 1);
        }
        byPosition[*position] = answerOf(value);
    });
    QList<qint32> answers;
    for (const auto& answer : byPosition) {
        if (!answer) {
            break;
        }
        answers.append(*answer);
    }
    if (answers.size() != entries) {
        complete = false;
    }
    return answers;
}

QList<GamesTable::Round> roundsOf(const Amf3Array& array, bool& complete) {
    QList<GamesTable::Round> rounds;
    forEachEntry(array, [&](const QString& key, const Amf3Value& value) {
        const auto id = roundIdOf(key);
        if (!id || !value.isArray()) {
            complete = false;
            return;
        }
        QList<qint32> answers = answersOf(*value.array, complete);
        for (auto& round : rounds) {
            if (round.id == *id) {
                round.answers = std::move(answers);
                return;
            }
        }
        rounds.append({*id, std::move(answers)});
    });
    return rounds;
}

void writeRound(Amf3Writer& out, const GamesTable::Round& round) {
    out.writeKey(QString::number(round.id));
    out.beginArray(round.answers.size());
    out.endAssociative();
    for (const qint32 answer : round.answers) {
        out.writeInteger(answer);
    }
}

}  // namespace

QByteArray GamesTableCodec::encode(const GamesTable& table) {
    Amf3Writer out;
    out.beginArray(0);
    for (const GamesTable::Game& game : table.games()) {
        out.writeKey(game.id);
        if (game.removed) {
            out.writeNull();
            continue;
        }
        out.beginArray(0);
        for (const GamesTable::Round& round : game.rounds) {
            writeRound(out, round);
        }
        out.endAssociative();
    }
    out.endAssociative();
    return out.bytes();
}

std::optional<GamesTableCodec::Decoded> GamesTableCodec::decode(QByteArrayView bytes) {
    Amf3Reader reader(bytes);
    const auto value = reader.read();
    if (!value || !value->isArray()) {
        return std::nullopt;
    }
    Decoded decoded;
    decoded.complete = reader.atEnd();
    forEachEntry(*value->array, [&](const QString& key, const Amf3Value& entry) {
        if (key.isEmpty()) {
            decoded.complete = false;
            return;
        }
        if (entry.isNull()) {
            decoded.table.appendGame({key, true, {}});
        } else if (entry.isArray()) {
            decoded.table.appendGame({key, false, roundsOf(*entry.array, decoded.complete)});
        } else {
            decoded.complete = false;
        }
    });
    return decoded;
}

}  // namespace zanfolino
