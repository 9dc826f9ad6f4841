#include <gtest/gtest.h>

#include <map>

#include "http/connection_registry.h"

namespace zanfolino::server {
namespace {

using namespace std::chrono_literals;

// Opens connections by name ("A1" from address A) and notes which ones were asked to close.
class Connections {
public:
    explicit Connections(ConnectionRegistry::Limits limits) : registry(limits) {}

    bool open(const std::string& name) {
        const auto id = registry.admit(
            name.substr(0, 1), [this, name] { closed.push_back(name); }, now);
        if (id != 0) {
            ids[name] = id;
        }
        now += 1s;
        return id != 0;
    }
    void busy(const std::string& name) { registry.busy(ids.at(name)); }
    void idle(const std::string& name) {
        registry.idle(ids.at(name), now);
        now += 1s;
    }
    // The connection has gone, as a closed one does soon after its closer ran.
    void gone(const std::string& name) { registry.remove(ids.at(name)); }

    ConnectionRegistry registry;
    ConnectionRegistry::TimePoint now{};
    std::map<std::string, ConnectionRegistry::Id> ids;
    std::vector<std::string> closed;
};

TEST(ConnectionRegistry, ANewConnectionOverTheAddressCapReplacesTheAddresssOldestIdleOne) {
    Connections c({10, 2});
    EXPECT_TRUE(c.open("A1"));
    EXPECT_TRUE(c.open("A2"));
    EXPECT_TRUE(c.open("A3"));
    EXPECT_EQ(c.closed, std::vector<std::string>{"A1"});
    c.gone("A1");
    c.busy("A2");
    c.busy("A3");
    EXPECT_FALSE(c.open("A4"));  // nothing of A's is idle: refused
    EXPECT_TRUE(c.open("B1"));   // other addresses are not affected
    c.idle("A2");
    EXPECT_TRUE(c.open("A5"));
    EXPECT_EQ(c.closed, (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(c.registry.size(), 4u);  // A2 is closing, not yet gone
    c.gone("A2");
    EXPECT_EQ(c.registry.size(), 3u);
}

TEST(ConnectionRegistry, AtTheTotalCapTheOldestIdleConnectionMakesRoom) {
    Connections c({3, 10});
    c.open("A1");
    c.open("B1");
    c.open("C1");
    c.busy("A1");
    c.busy("B1");
    c.idle("A1");  // idle again, after C1: C1 is now the oldest idle one
    EXPECT_TRUE(c.open("D1"));
    EXPECT_EQ(c.closed, std::vector<std::string>{"C1"});
    c.gone("C1");
    c.busy("A1");
    c.busy("D1");
    EXPECT_FALSE(c.open("E1"));  // all three busy
    EXPECT_EQ(c.closed.size(), 1u);
}

// A flood from a few addresses makes room with its own connections: at the total cap the
// address holding the most gives its oldest idle one, however long a player's channel idles.
TEST(ConnectionRegistry, AtTheTotalCapTheAddressHoldingTheMostMakesRoom) {
    Connections c({6, 10});
    for (const char* name : {"P1", "A1", "A2", "A3", "B1", "B2"}) {
        c.open(name);
    }
    EXPECT_TRUE(c.open("C1"));
    EXPECT_EQ(c.closed, std::vector<std::string>{"A1"});
    c.gone("A1");
    // A and B hold two each: the one whose idle connection waits the longest.
    EXPECT_TRUE(c.open("C2"));
    EXPECT_EQ(c.closed.back(), "A2");
    c.gone("A2");
    // Busy connections stay: B's are busy, so C, the next biggest, makes room.
    c.busy("B1");
    c.busy("B2");
    EXPECT_TRUE(c.open("D1"));
    EXPECT_EQ(c.closed.back(), "C1");
    c.gone("C1");
    EXPECT_EQ(c.closed, (std::vector<std::string>{"A1", "A2", "C1"}));  // never P1
}

// Under pressure the idle connections go from the addresses holding the most, and only until
// the pressure is gone: a player's channel stays while a flood holds more.
TEST(ConnectionRegistry, PressureIsRelievedFromTheAddressesHoldingTheMost) {
    Connections c({8, 10});
    c.open("P1");
    for (const char* name : {"A1", "A2", "A3", "A4", "B1", "B2", "B3"}) {
        c.open(name);
    }
    EXPECT_TRUE(c.registry.underPressure());
    EXPECT_EQ(c.registry.relievePressure(c.now), 2u);
    EXPECT_EQ(c.closed, (std::vector<std::string>{"A1", "A2"}));
    EXPECT_FALSE(c.registry.underPressure());
    // Only connections idle since before the given time go.
    c.gone("A1");
    c.gone("A2");
    c.open("C1");
    c.open("C2");
    // B holds three; then A, B and C two each, C's too new: A's, idle the longest.
    EXPECT_EQ(c.registry.relievePressure(c.now - 2s), 2u);
    EXPECT_EQ(c.closed, (std::vector<std::string>{"A1", "A2", "B1", "A3"}));
    // A flood's newcomers: while they are too new to go, the player's old channel stays too.
    c.gone("B1");
    c.gone("A3");
    c.open("C3");
    c.open("C4");
    EXPECT_EQ(c.registry.relievePressure(c.now - 10s), 0u);
}

TEST(ConnectionRegistry, ClosesConnectionsIdleSinceBeforeAGivenTime) {
    Connections c({8, 8});
    c.open("A1");  // idle since 0 s
    c.open("A2");  // 1 s
    c.open("A3");  // 2 s
    c.busy("A2");
    EXPECT_FALSE(c.registry.underPressure());
    c.open("B1");  // 3 s
    c.open("B2");  // 4 s
    c.open("B3");  // 5 s
    EXPECT_FALSE(c.registry.underPressure());
    c.open("B4");  // 6 s: more than 3/4 of 8 open
    EXPECT_TRUE(c.registry.underPressure());
    EXPECT_EQ(c.registry.closeIdle(ConnectionRegistry::TimePoint{} + 3s), 2u);
    EXPECT_EQ(c.closed, (std::vector<std::string>{"A1", "A3"}));
    EXPECT_FALSE(c.registry.underPressure());
    EXPECT_EQ(c.registry.closeIdle(), 4u);  // all idle ones, but not the busy A2
    for (const char* name : {"A1", "A3", "B1", "B2", "B3", "B4"}) {
        c.gone(name);
    }
    EXPECT_FALSE(c.registry.waitUntilEmpty(std::chrono::steady_clock::now()));
    c.gone("A2");
    EXPECT_TRUE(c.registry.waitUntilEmpty(std::chrono::steady_clock::now()));
}

}  // namespace
}  // namespace zanfolino::server
