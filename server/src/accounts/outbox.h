#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

namespace zanfolino::server {

struct Mail {
    std::string to;
    std::string subject;
    std::string body;
};

// Where the service puts the mails it sends: one RFC 5322 file per mail in a folder, written to a
// temporary name and renamed, so a reader never sees half a mail. A mail relay (or a developer)
// picks them up from there.
class Outbox {
public:
    explicit Outbox(std::filesystem::path folder);

    // Returns the file written. Throws std::runtime_error when the folder cannot be written.
    std::filesystem::path send(const Mail& mail, std::int64_t nowMs);

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::mutex mutex_;
};

}  // namespace zanfolino::server
