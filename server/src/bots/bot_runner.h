#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bots/bot_player.h"
#include "bots/bot_roster.h"
#include "common/config.h"

namespace zanfolino::server {

class Clock;
class DuelService;
class Storage;

// What the computer players do, step by step: plan the moves they owe (a due time in the
// database, a human-like delay after the duel's last change), pair the searches for a random
// opponent that nobody joined within the pairing time with one of them, and make the moves
// that are due. A process claims due moves for a while before it makes them, so that with
// several processes on one database each move is made by one; a process that dies leaves its
// claims to lapse and the moves to be claimed again, and a move made twice changes nothing the
// second time (BotPlayer). A failed move is tried again later, ever less often; the duel's
// move time-out holds for computer players as for people.
class BotRunner {
public:
    struct Options {
        BotSettings bots;
        bool singleProcess = false;  // SQLite: claims left by an earlier run are freed at start
        bool log = false;            // one line per move made
        std::int64_t claimMs = 60'000;
        std::int64_t challengeExpiryMs = 0;  // searches older than this are gone
    };

    BotRunner(Storage& storage, DuelService& duels, const Clock& clock, std::vector<Bot> bots,
              Options options, std::uint64_t seed);
    ~BotRunner();
    BotRunner(const BotRunner&) = delete;
    BotRunner& operator=(const BotRunner&) = delete;

    // Runs step() every `period` on a thread of its own until destroyed.
    void start(std::chrono::milliseconds period);

    // One pass: plans, pairs, then makes the moves due now. What it made, for tests and logs.
    struct Done {
        int planned = 0;
        int paired = 0;
        int moves = 0;  // made (or found to be nothing left to do)
        int failed = 0;
    };
    Done step();

    // The delay before a move, drawn from the configured range.
    std::int64_t delayMs();
    // When a move that failed `attempts` times before is tried again, from now.
    static std::int64_t retryDelayMs(int attempts);

private:
    int plan();
    int pair();
    void makeDue(Done& done);
    const Bot* botOf(std::int64_t accountId) const;

    Storage& storage_;
    DuelService& duels_;
    const Clock& clock_;
    const std::vector<Bot> bots_;
    std::unordered_map<std::int64_t, std::size_t> byAccount_;
    const Options options_;
    BotPlayer player_;
    std::mt19937_64 random_;
    const std::int64_t claim_;  // this process's claims

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace zanfolino::server
