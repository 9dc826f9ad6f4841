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
    // A mail written under a temporary name: publish() puts it where a reader picks it up;
    // dropped without that, it is deleted. So a mail can be written before the change it
    // reports is stored, and be published only once that is done.
    class Draft {
    public:
        Draft(std::filesystem::path temporary, std::filesystem::path final);
        Draft(Draft&& other) noexcept;
        Draft& operator=(Draft&&) = delete;
        ~Draft();
        // Returns the file. Throws std::runtime_error when it cannot be renamed.
        std::filesystem::path publish();

    private:
        std::filesystem::path temporary_;
        std::filesystem::path final_;
    };

    explicit Outbox(std::filesystem::path folder);

    // Creates the folder and writes and deletes a file in it; throws std::runtime_error naming
    // the folder when that fails. At start, so that a broken outbox is found before a player
    // asks for a mail.
    void check();

    // Throws std::runtime_error when the folder cannot be written.
    Draft prepare(const Mail& mail, std::int64_t nowMs);
    // prepare() and publish(); returns the file written.
    std::filesystem::path send(const Mail& mail, std::int64_t nowMs);

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::mutex mutex_;
};

}  // namespace zanfolino::server
