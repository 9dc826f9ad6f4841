#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "storage/account_store.h"
#include "storage/bot_store.h"
#include "storage/duel_store.h"
#include "storage/fair_play_store.h"
#include "storage/friend_store.h"
#include "storage/learn_store.h"
#include "storage/page_view_store.h"
#include "storage/player_store.h"
#include "storage/push_device_store.h"
#include "storage/replay_store.h"
#include "storage/session_store.h"

namespace zanfolino::server {

// The stores as one transaction sees them. Only valid inside the work given to Storage.
class Tx {
public:
    virtual ~Tx() = default;

    virtual AccountStore& accounts() = 0;
    virtual SessionStore& sessions() = 0;
    virtual FriendStore& friends() = 0;
    virtual PageViewStore& pageViews() = 0;
    virtual DuelStore& duels() = 0;
    virtual PlayerStore& players() = 0;
    virtual LearnStore& learn() = 0;
    virtual ReplayStore& replays() = 0;
    virtual PushDeviceStore& pushDevices() = 0;
    virtual FairPlayStore& fairPlay() = 0;
    virtual BotStore& bots() = 0;
};

// Work that the next write transaction begun on this thread does first, in the same
// transaction: a signed request's replay record and its session check, which must commit with
// the request's work or not at all (a refused move leaves no record, a crash loses neither).
// Set for the span of one request by a TransactionPrelude::Scope.
class TransactionPrelude {
public:
    virtual ~TransactionPrelude() = default;
    virtual void run(Tx& tx) = 0;
    // What a reading transaction does first until a write carried run(): refuse early what
    // run() would refuse.
    virtual void check(Tx& tx) = 0;

    // While it lives, the thread's first write transaction that commits carries the prelude.
    class Scope {
    public:
        explicit Scope(TransactionPrelude& prelude) : outer_(pending_) {
            pending_ = &prelude;
            prelude.done_ = false;
        }
        ~Scope() { pending_ = outer_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TransactionPrelude* outer_;
    };

    // True once a committed transaction carried it.
    bool done() const { return done_; }

private:
    friend class Storage;
    inline static thread_local TransactionPrelude* pending_ = nullptr;
    bool done_ = false;
};

// Everything the service keeps, one store per subject, reached only through a transaction, so
// that another database can replace SQLite when several service processes share the state.
//
// A request is: decode → one transaction { load → rules → save } → render. The work runs
// atomically against every other transaction, in this process and in any other one on the same
// database; returning commits, an exception (an ApiError of the rules, too) rolls everything
// back and leaves the call. When the database is contended the work may run again from the
// start, so it does nothing but storage work and pure computation: no password hashing, mail or
// other I/O, and no transaction inside a transaction.
class Storage {
public:
    virtual ~Storage() = default;

    // Loads, decides and writes as one atomic step; returns what the work returns.
    template <typename Work>
    std::invoke_result_t<Work&, Tx&> transact(Work&& work) {
        return runAs(Access::Write, work);
    }

    // Reads a consistent snapshot without writing; cheaper when other processes write.
    template <typename Work>
    std::invoke_result_t<Work&, Tx&> read(Work&& work) {
        return runAs(Access::Read, work);
    }

protected:
    enum class Access { Read, Write };

    // Runs `work` in one transaction of the given access, again while the database reports a
    // transient conflict, and commits when it returns.
    virtual void run(Access access, const std::function<void(Tx&)>& work) = 0;

private:
    template <typename Work>
    std::invoke_result_t<Work&, Tx&> runAs(Access access, Work& work) {
        using Result = std::invoke_result_t<Work&, Tx&>;
        TransactionPrelude* pending = TransactionPrelude::pending_;
        if (pending != nullptr && pending->done_) {
            pending = nullptr;
        }
        TransactionPrelude* prelude = access == Access::Write ? pending : nullptr;
        const auto begin = [pending, access](Tx& tx) {
            if (pending == nullptr) {
                return;
            }
            if (access == Access::Write) {
                pending->run(tx);
            } else {
                pending->check(tx);
            }
        };
        if constexpr (std::is_void_v<Result>) {
            run(access, [&](Tx& tx) {
                begin(tx);
                work(tx);
            });
            if (prelude != nullptr) {
                prelude->done_ = true;
            }
        } else {
            std::optional<Result> result;
            run(access, [&](Tx& tx) {
                begin(tx);
                result.emplace(work(tx));
            });
            if (prelude != nullptr) {
                prelude->done_ = true;
            }
            return std::move(*result);
        }
    }
};

}  // namespace zanfolino::server
