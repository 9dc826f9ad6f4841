#pragma once

#include <functional>

#include "common/clock.h"
#include "common/config.h"
#include "fake_clock.h"
#include "test_service.h"

namespace zanfolino::server::testing {

// The service on a clock that moves only when the test says so, starting at the system's time,
// and the app's client of it: a base of the API tests' fixtures.
struct ClockedService {
    explicit ClockedService(const std::function<void(ServerConfig&)>& adjust = nullptr)
        : clock(SystemClock().nowMs()), service(true, adjust, &clock), api(service) {}

    FakeClock clock;
    TestService service;
    ApiClient api;
};

}  // namespace zanfolino::server::testing
