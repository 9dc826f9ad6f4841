#pragma once

#include <memory>

#include "common/config.h"
#include "http/http_server.h"
#include "http/router.h"

namespace zanfolino::server {

class Clock;
class PushHub;
class PushNotifier;

// The whole game service behind the HTTP layer: storage, accounts, pictures, the question bank,
// analytics and the routes that reach them, built from the configuration. Throws when the
// content is broken (a question file, the catalog, a missing picture).
class Service {
public:
    Service(const ServerConfig& config, const Clock& clock);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    const Router& router() const;
    // The HTTP front's options for this configuration and this service (what a password hash
    // costs here, so that the queue for hashing judges a burst right).
    HttpServerOptions httpOptions(const ServerConfig& config) const;
    // What the duel services push through; reachable here for tests and tools.
    PushNotifier& pushNotifier();
    PushHub& pushHub();
    // Takes over what changes without a restart from a configuration read again: the question
    // bank (read again from its folder, checked as at start, and keeping every question the
    // running one has) and the limits on login failures and reset mails. The HTTP front's log
    // switch is the caller's. Throws, changing nothing, when the bank fails a check. The bank's
    // questions now.
    std::size_t reload(const ServerConfig& config);
    // True when the storage completes a transaction now (the health check).
    bool storageAnswers();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// The folder with the shipped content (catalog.json, pictures/, questions/): next to the
// executable when installed (or ../share/zanfolino-server, as the Debian package has it), else
// the source tree's server/content.
std::filesystem::path defaultContentDir();

}  // namespace zanfolino::server
