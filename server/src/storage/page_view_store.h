#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zanfolino::server {

struct PageView {
    std::int64_t id = 0;
    std::int64_t receivedMs = 0;
    std::string visitorId;
    std::string actionName;
    std::string customVariables;  // the `_cvar` text as sent
    std::string parametersJson;   // every query parameter, as a JSON object
    std::string remoteAddress;
};

// What the app's tracker reported. Used inside a storage transaction.
class PageViewStore {
public:
    virtual ~PageViewStore() = default;

    virtual void record(const PageView& view) = 0;
    // Newest first.
    virtual std::vector<PageView> recent(std::size_t limit) = 0;
    // Deletes the views received before `beforeMs`, and the oldest beyond the newest
    // `keepRows`.
    virtual void prune(std::int64_t beforeMs, std::int64_t keepRows) = 0;
};

}  // namespace zanfolino::server
