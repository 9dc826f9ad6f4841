#include "bots/bot_runner.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "duels/duel_service.h"
#include "storage/storage.h"

namespace zanfolino::server {

namespace {

// Rows looked at in one step: the rest wait for the next.
constexpr std::size_t kPlannedPerStep = 100;
constexpr std::size_t kSearchesPerStep = 20;
constexpr std::size_t kMovesPerStep = 20;

std::int64_t claimId() {
    std::random_device device;
    std::int64_t id = 0;
    while (id == 0) {
        id = static_cast<std::int64_t>((std::uint64_t{device()} << 32) ^ device()) & INT64_MAX;
    }
    return id;
}

const char* describe(BotMoveResult result) {
    switch (result) {
        case BotMoveResult::Nothing:
            return "nothing to do";
        case BotMoveResult::Accepted:
            return "accepted";
        case BotMoveResult::Declined:
            return "declined";
        case BotMoveResult::Played:
            return "played";
    }
    return "";
}

}  // namespace

BotRunner::BotRunner(Storage& storage, DuelService& duels, const Clock& clock,
                     std::vector<Bot> bots, Options options, std::uint64_t seed)
    : storage_(storage),
      duels_(duels),
      clock_(clock),
      bots_(std::move(bots)),
      options_(options),
      player_(storage, duels, clock),
      random_(seed),
      claim_(claimId()) {
    for (std::size_t i = 0; i < bots_.size(); ++i) {
        byAccount_[bots_[i].row.accountId] = i;
    }
    if (options_.singleProcess) {
        storage_.transact([](Tx& tx) { tx.bots().releaseClaims(); });
    }
}

BotRunner::~BotRunner() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void BotRunner::start(std::chrono::milliseconds period) {
    thread_ = std::thread([this, period] {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            lock.unlock();
            try {
                step();
            } catch (const std::exception& e) {
                // The storage is down or busy: the next step tries again.
                std::fprintf(stderr, "computer players: %s\n", e.what());
            }
            lock.lock();
            wake_.wait_for(lock, period, [this] { return stopping_; });
        }
    });
}

std::int64_t BotRunner::delayMs() {
    std::uniform_int_distribution<std::int64_t> delay(options_.bots.moveMinMs,
                                                      options_.bots.moveMaxMs);
    return delay(random_);
}

std::int64_t BotRunner::retryDelayMs(int attempts) {
    // 5 s, 10 s, 20 s, … up to 10 minutes.
    const int doublings = std::clamp(attempts, 0, 7);
    return std::min<std::int64_t>(5'000LL << doublings, 600'000);
}

const Bot* BotRunner::botOf(std::int64_t accountId) const {
    const auto it = byAccount_.find(accountId);
    return it == byAccount_.end() ? nullptr : &bots_[it->second];
}

BotRunner::Done BotRunner::step() {
    Done done;
    done.planned = plan();
    done.paired = pair();
    makeDue(done);
    return done;
}

int BotRunner::plan() {
    // Most passes owe nothing: a read tells without taking the writer's lock.
    if (storage_.read([](Tx& tx) { return tx.bots().unplanned(1).empty(); })) {
        return 0;
    }
    return storage_.transact([&](Tx& tx) {
        const auto owed = tx.bots().unplanned(kPlannedPerStep);
        for (const OwedMove& move : owed) {
            // The delay counts from the move before, as a person's would.
            tx.bots().plan(move.duelId, move.botId, move.updatedMs + delayMs());
        }
        return static_cast<int>(owed.size());
    });
}

int BotRunner::pair() {
    const std::int64_t now = clock_.nowMs();
    const std::int64_t lonelySince = now - std::int64_t{options_.bots.pairingSeconds} * 1000;
    const auto searches = storage_.read([&](Tx& tx) {
        return tx.duels().waitingSearches(0, now - options_.challengeExpiryMs, kSearchesPerStep);
    });
    std::vector<const Bot*> candidates;
    for (const Bot& bot : bots_) {
        if (bot.row.slot <= options_.bots.count) {
            candidates.push_back(&bot);
        }
    }
    int paired = 0;
    for (const DuelRecord& search : searches) {
        if (search.state.createdMs > lonelySince) {
            break;  // oldest first: the rest have waited less
        }
        std::shuffle(candidates.begin(), candidates.end(), random_);
        for (const Bot* bot : candidates) {
            if (duels_.joinSearch(search.id, bot->row.accountId)) {
                ++paired;
                if (options_.log) {
                    std::printf("computer player %s joined the search %lld\n", bot->name.c_str(),
                                static_cast<long long>(search.id));
                }
                break;
            }
        }
    }
    return paired;
}

void BotRunner::makeDue(Done& done) {
    const std::int64_t now = clock_.nowMs();
    // Most passes find nothing due: a read tells without taking the writer's lock.
    if (!storage_.read([&](Tx& tx) { return tx.bots().anyDue(now); })) {
        return;
    }
    const auto claimed = storage_.transact([&](Tx& tx) {
        return tx.bots().claimDue(now, now + options_.claimMs, claim_, kMovesPerStep);
    });
    for (const ClaimedMove& move : claimed) {
        const Bot* bot = botOf(move.botId);
        try {
            if (bot == nullptr) {
                // Made by another process since this one started; it will make the move.
                throw std::runtime_error("computer player " + std::to_string(move.botId) +
                                         " is not known to this process");
            }
            int round = 0;
            const BotMoveResult result = player_.move(*bot, move.duelId, random_, &round);
            storage_.transact([&](Tx& tx) { tx.bots().finish(move.duelId, claim_); });
            ++done.moves;
            if (options_.log && result != BotMoveResult::Nothing) {
                std::printf("computer player %s %s duel %lld", bot->name.c_str(), describe(result),
                            static_cast<long long>(move.duelId));
                if (result == BotMoveResult::Played) {
                    std::printf(" round %d", round);
                }
                std::printf("\n");
            }
        } catch (const std::exception& e) {
            ++done.failed;
            std::fprintf(stderr, "computer player move in duel %lld failed (attempt %d): %s\n",
                         static_cast<long long>(move.duelId), move.attempts + 1, e.what());
            try {
                storage_.transact([&](Tx& tx) {
                    tx.bots().retry(move.duelId, claim_,
                                    clock_.nowMs() + retryDelayMs(move.attempts));
                });
            } catch (const std::exception&) {
                // The claim lapses and the move is claimed again.
            }
        }
    }
}

}  // namespace zanfolino::server
