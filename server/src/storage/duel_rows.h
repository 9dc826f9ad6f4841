#pragma once

// What the duel store writes into its rows: the codes of the duel's phase and finish reason,
// the active round, the duel columns in the order the store reads them, and the finished duels
// a list keeps.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "rules/state.h"
#include "storage/duel_store.h"

namespace zanfolino::server::duel_rows {

using rules::DuelPhase;
using rules::DuelState;
using rules::FinishReason;

// The numbers the database keeps; fixed here, whatever order the enumerations have.
inline std::int64_t phaseCode(DuelPhase phase) {
    switch (phase) {
        case DuelPhase::Seeking:
            return 0;
        case DuelPhase::Challenged:
            return 1;
        case DuelPhase::Running:
            return 2;
        case DuelPhase::Finished:
            return 3;
    }
    throw std::logic_error("unknown duel phase");
}

inline DuelPhase phaseOf(std::int64_t code) {
    switch (code) {
        case 0:
            return DuelPhase::Seeking;
        case 1:
            return DuelPhase::Challenged;
        case 2:
            return DuelPhase::Running;
        case 3:
            return DuelPhase::Finished;
        default:
            throw std::runtime_error("a duel with the unknown phase " + std::to_string(code));
    }
}

inline std::int64_t reasonCode(FinishReason reason) {
    switch (reason) {
        case FinishReason::None:
            return 0;
        case FinishReason::Played:
            return 1;
        case FinishReason::Surrendered:
            return 2;
        case FinishReason::TimedOut:
            return 3;
    }
    throw std::logic_error("unknown finish reason");
}

inline FinishReason reasonOf(std::int64_t code) {
    switch (code) {
        case 0:
            return FinishReason::None;
        case 1:
            return FinishReason::Played;
        case 2:
            return FinishReason::Surrendered;
        case 3:
            return FinishReason::TimedOut;
        default:
            throw std::runtime_error("a duel with the unknown finish reason " +
                                     std::to_string(code));
    }
}

// The round on turn from 1; the last round once the duel is finished; 0 before it runs.
inline std::int64_t activeRoundOf(const DuelState& duel) {
    if (const auto round = rules::roundOnTurn(duel)) {
        return static_cast<std::int64_t>(*round) + 1;
    }
    return duel.phase == DuelPhase::Finished ? static_cast<std::int64_t>(duel.rounds.size()) : 0;
}

inline constexpr const char* kDuelColumns =
    "id, phase, player0, player1, created_ms, updated_ms, round_count, finish_reason, gave_up, "
    "dismissed0, dismissed1, result_counts";

// The rows from `open` on are both sides' finished duels, each side's query capped on its own:
// keeps the latest `limit` of them, newest first.
inline void keepLatestFinished(std::vector<DuelListRow>& rows, std::size_t open,
                               std::size_t limit) {
    const auto finished = rows.begin() + static_cast<std::ptrdiff_t>(open);
    std::sort(finished, rows.end(), [](const DuelListRow& a, const DuelListRow& b) {
        return a.updatedMs > b.updatedMs || (a.updatedMs == b.updatedMs && a.id > b.id);
    });
    if (rows.size() - open > limit) {
        rows.resize(open + limit);
    }
}

}  // namespace zanfolino::server::duel_rows
