#include "http/connection_registry.h"

namespace zanfolino::server {

ConnectionRegistry::ConnectionRegistry(Limits limits) : limits_(limits) {}

ConnectionRegistry::Id ConnectionRegistry::admit(const std::string& address, Closer closer,
                                                 TimePoint now) {
    std::vector<Closer> replaced;
    Id id = 0;
    {
        const std::lock_guard lock(mutex_);
        Address& from = addresses_[address];
        if (from.open >= limits_.perAddress) {
            if (from.idleOrder.empty()) {
                forgetAddressIfEmptyLocked(address);
                return 0;
            }
            replaced.push_back(closeLocked(from.idleOrder.front()));
        }
        if (open_ >= limits_.total) {
            if (ranks_.empty()) {
                forgetAddressIfEmptyLocked(address);
                for (auto& close : replaced) {
                    close();  // already taken out of the counts: it goes either way
                }
                return 0;
            }
            const Address& most = addresses_.at(ranks_.begin()->address);
            replaced.push_back(closeLocked(most.idleOrder.front()));
        }
        id = nextId_++;
        Connection& c = connections_[id];
        c.address = address;
        c.closer = std::move(closer);
        Address& a = addresses_[address];
        ++a.open;
        ++open_;
        rankLocked(address, a);
        makeIdleLocked(id, c, now);
    }
    for (auto& close : replaced) {
        close();
    }
    return id;
}

void ConnectionRegistry::busy(Id id) {
    const std::lock_guard lock(mutex_);
    const auto it = connections_.find(id);
    if (it != connections_.end() && it->second.idle && !it->second.closing) {
        leaveIdleLocked(it->second);
    }
}

void ConnectionRegistry::idle(Id id, TimePoint now) {
    const std::lock_guard lock(mutex_);
    const auto it = connections_.find(id);
    if (it == connections_.end() || it->second.closing) {
        return;
    }
    if (it->second.idle) {
        leaveIdleLocked(it->second);  // idle again: now the newest
    }
    makeIdleLocked(id, it->second, now);
}

void ConnectionRegistry::remove(Id id) {
    const std::lock_guard lock(mutex_);
    const auto it = connections_.find(id);
    if (it == connections_.end()) {
        return;
    }
    if (!it->second.closing) {
        closeLocked(id);
    }
    connections_.erase(id);
    if (connections_.empty()) {
        emptied_.notify_all();
    }
}

void ConnectionRegistry::setCloser(Id id, Closer closer) {
    const std::lock_guard lock(mutex_);
    const auto it = connections_.find(id);
    if (it != connections_.end() && !it->second.closing) {
        it->second.closer = std::move(closer);
    }
}

std::size_t ConnectionRegistry::closeIdle(TimePoint before) {
    std::vector<Closer> closers;
    {
        const std::lock_guard lock(mutex_);
        while (!idleOrder_.empty() && connections_.at(idleOrder_.front()).idleSince < before) {
            closers.push_back(closeLocked(idleOrder_.front()));
        }
    }
    for (auto& close : closers) {
        close();
    }
    return closers.size();
}

std::size_t ConnectionRegistry::relievePressure(TimePoint before) {
    std::vector<Closer> closers;
    {
        const std::lock_guard lock(mutex_);
        // Only ever from the address holding the most: while its connections are too new to
        // go, the others' wait too (a flood's newcomers must not make a player's channel go).
        while (open_ * 4 > limits_.total * 3 && !ranks_.empty() &&
               ranks_.begin()->idleSince < before) {
            closers.push_back(
                closeLocked(addresses_.at(ranks_.begin()->address).idleOrder.front()));
        }
    }
    for (auto& close : closers) {
        close();
    }
    return closers.size();
}

std::size_t ConnectionRegistry::size() const {
    const std::lock_guard lock(mutex_);
    return connections_.size();
}

bool ConnectionRegistry::underPressure() const {
    const std::lock_guard lock(mutex_);
    return open_ * 4 > limits_.total * 3;
}

bool ConnectionRegistry::waitUntilEmpty(TimePoint deadline) {
    std::unique_lock lock(mutex_);
    return emptied_.wait_until(lock, deadline, [&] { return connections_.empty(); });
}

void ConnectionRegistry::makeIdleLocked(Id id, Connection& c, TimePoint now) {
    c.idle = true;
    c.idleSince = now;
    c.inAll = idleOrder_.insert(idleOrder_.end(), id);
    Address& a = addresses_[c.address];
    c.inAddress = a.idleOrder.insert(a.idleOrder.end(), id);
    rankLocked(c.address, a);
}

void ConnectionRegistry::leaveIdleLocked(Connection& c) {
    c.idle = false;
    idleOrder_.erase(c.inAll);
    Address& a = addresses_[c.address];
    a.idleOrder.erase(c.inAddress);
    rankLocked(c.address, a);
}

void ConnectionRegistry::rankLocked(const std::string& address, Address& a) {
    std::optional<Rank> now;
    if (!a.idleOrder.empty()) {
        now = Rank{a.open, connections_.at(a.idleOrder.front()).idleSince, address};
    }
    if (a.ranked && now && !(*a.ranked < *now) && !(*now < *a.ranked)) {
        return;  // unchanged
    }
    if (a.ranked) {
        ranks_.erase(*a.ranked);
    }
    if (now) {
        ranks_.insert(*now);
    }
    a.ranked = std::move(now);
}

ConnectionRegistry::Closer ConnectionRegistry::closeLocked(Id id) {
    Connection& c = connections_.at(id);
    if (c.idle) {
        leaveIdleLocked(c);
    }
    c.closing = true;
    --open_;
    Address& a = addresses_[c.address];
    --a.open;
    rankLocked(c.address, a);
    forgetAddressIfEmptyLocked(c.address);
    return std::move(c.closer);
}

void ConnectionRegistry::forgetAddressIfEmptyLocked(const std::string& address) {
    const auto it = addresses_.find(address);
    if (it != addresses_.end() && it->second.open == 0) {
        addresses_.erase(it);
    }
}

}  // namespace zanfolino::server
