#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace zanfolino::server {

// Keeps count of the open connections, in total and per network address, and which of them are
// idle (waiting for a request, or still in their handshake) since when. A new connection beyond
// a cap takes the place of an idle one, so that the service keeps accepting while idle
// connections fill it: beyond its address's cap, that address's oldest idle one; beyond the
// total cap, the oldest idle one of the address that holds the most connections (a flood from a
// few addresses makes room with its own connections, not with a player's channel). When every
// connection in the way is busy, the newcomer is refused. Thread-safe; closing is asked of a
// connection through its closer, which the registry calls with no lock held.
class ConnectionRegistry {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Closer = std::function<void()>;
    using Id = std::uint64_t;

    struct Limits {
        std::size_t total = 5'000;
        std::size_t perAddress = 256;
    };

    explicit ConnectionRegistry(Limits limits);

    // A new, idle connection; 0 when it is refused. Closes the connections it replaces.
    Id admit(const std::string& address, Closer closer, TimePoint now);
    // The connection works on a request (it cannot be closed to make room) or waits again.
    void busy(Id id);
    void idle(Id id, TimePoint now);
    // The connection has closed.
    void remove(Id id);
    // Another object took the connection over (a WebSocket after its upgrade) and closes it.
    void setCloser(Id id, Closer closer);

    // Closes the connections idle since before `before`; all idle ones without an argument.
    std::size_t closeIdle(TimePoint before = TimePoint::max());

    // Under pressure: closes connections idle since before `before` of the address that holds
    // the most, until the pressure is gone or that address has none so old; how many.
    std::size_t relievePressure(TimePoint before);

    std::size_t size() const;
    // More than three quarters of the total cap are open: idle connections get less time.
    bool underPressure() const;
    // Waits until no connection is left or the deadline has passed; true when none is left.
    bool waitUntilEmpty(TimePoint deadline);

private:
    struct Connection {
        std::string address;
        Closer closer;
        bool idle = true;
        bool closing = false;  // asked to close: no longer counted, no longer a candidate
        TimePoint idleSince;
        std::list<Id>::iterator inAll;      // place in idleOrder_ while idle
        std::list<Id>::iterator inAddress;  // place in its address's idle order while idle
    };
    // Where an address with idle connections stands when room must be made: the most open
    // connections first, at equal counts the one idle the longest.
    struct Rank {
        std::size_t open = 0;
        TimePoint idleSince;  // of its oldest idle connection
        std::string address;
        bool operator<(const Rank& other) const {
            if (open != other.open) {
                return open > other.open;
            }
            if (idleSince != other.idleSince) {
                return idleSince < other.idleSince;
            }
            return address < other.address;
        }
    };
    struct Address {
        std::size_t open = 0;
        std::list<Id> idleOrder;     // oldest first
        std::optional<Rank> ranked;  // its place in ranks_ while it has idle connections
    };

    void makeIdleLocked(Id id, Connection& c, TimePoint now);
    void leaveIdleLocked(Connection& c);
    // Takes the connection out of the counts and the idle orders; returns its closer.
    Closer closeLocked(Id id);
    void forgetAddressIfEmptyLocked(const std::string& address);
    // Puts the address where its counts place it now.
    void rankLocked(const std::string& address, Address& a);

    const Limits limits_;
    mutable std::mutex mutex_;
    std::condition_variable emptied_;
    std::unordered_map<Id, Connection> connections_;
    std::unordered_map<std::string, Address> addresses_;
    std::list<Id> idleOrder_;  // oldest first, over all addresses
    std::set<Rank> ranks_;     // the addresses with idle connections, the first to make room first
    std::size_t open_ = 0;     // counted connections (not closing)
    Id nextId_ = 1;
};

}  // namespace zanfolino::server
