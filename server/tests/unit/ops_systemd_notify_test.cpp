/*
 * Checks that notifySystemd delivers each state whole and in order to the socket NOTIFY_SOCKET
 * names, and returns false when it cannot send.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "fake_notify_socket.h"
#include "ops/systemd_notify.h"
#include "temp_dir.h"

namespace zanfolino::server {
namespace {

using testing::FakeNotifySocket;
using testing::TempDir;

TEST(SystemdNotify, TheStateReachesTheSocketNamedByTheEnvironment) {
    TempDir dir;
    const FakeNotifySocket systemd(dir / "notify");
    ASSERT_EQ(::setenv("NOTIFY_SOCKET", systemd.path().c_str(), 1), 0);
    EXPECT_TRUE(notifySystemd("READY=1\nSTATUS=serving"));
    EXPECT_TRUE(notifySystemd("STOPPING=1"));
    ::unsetenv("NOTIFY_SOCKET");
    // Both messages are read only after both were sent, so the fake has to keep them apart and in
    // order.
    EXPECT_EQ(systemd.next(), "READY=1\nSTATUS=serving");
    EXPECT_EQ(systemd.next(), "STOPPING=1");
}

TEST(SystemdNotify, WithoutSystemdOrAUsableSocketNothingIsSent) {
    ::unsetenv("NOTIFY_SOCKET");
    EXPECT_FALSE(notifySystemd("READY=1"));
    TempDir dir;
    // The last path has 201 characters, more than the 108 bytes a Unix socket address holds on
    // Linux.
    for (const std::string& socket :
         {std::string(), std::string("relative/path"), std::string("@"), std::string("/"),
          (dir / "nobody-listens").string(), "/" + std::string(200, 'x')}) {
        EXPECT_FALSE(notifySystemdAt(socket, "READY=1")) << socket;
    }
}

}  // namespace
}  // namespace zanfolino::server
