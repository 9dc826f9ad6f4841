#include "accounts/outbox.h"

#include <ctime>
#include <fstream>
#include <stdexcept>

#include "common/crypto.h"

namespace zanfolino::server {

namespace {

std::string rfc5322Date(std::int64_t nowMs) {
    const auto seconds = static_cast<std::time_t>(nowMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return buffer;
}

// RFC 2047 encoded word, so the German subject survives any mail transport.
std::string encodedWord(const std::string& text) {
    static constexpr char kBase64[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out = "=?UTF-8?B?";
    std::size_t i = 0;
    for (; i + 2 < text.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(text[i]) << 16) |
                           (static_cast<unsigned char>(text[i + 1]) << 8) |
                           static_cast<unsigned char>(text[i + 2]);
        out += {kBase64[v >> 18], kBase64[(v >> 12) & 63], kBase64[(v >> 6) & 63], kBase64[v & 63]};
    }
    if (i + 1 == text.size()) {
        const unsigned v = static_cast<unsigned char>(text[i]) << 16;
        out += {kBase64[v >> 18], kBase64[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == text.size()) {
        const unsigned v = (static_cast<unsigned char>(text[i]) << 16) |
                           (static_cast<unsigned char>(text[i + 1]) << 8);
        out += {kBase64[v >> 18], kBase64[(v >> 12) & 63], kBase64[(v >> 6) & 63], '='};
    }
    return out + "?=";
}

}  // namespace

Outbox::Draft::Draft(std::filesystem::path temporary, std::filesystem::path final)
    : temporary_(std::move(temporary)), final_(std::move(final)) {}

Outbox::Draft::Draft(Draft&& other) noexcept
    : temporary_(std::move(other.temporary_)), final_(std::move(other.final_)) {
    other.temporary_.clear();
}

Outbox::Draft::~Draft() {
    if (!temporary_.empty()) {
        std::error_code ec;
        std::filesystem::remove(temporary_, ec);
    }
}

std::filesystem::path Outbox::Draft::publish() {
    std::error_code ec;
    std::filesystem::rename(temporary_, final_, ec);
    if (ec) {
        throw std::runtime_error("cannot put mail into " + final_.parent_path().string() + ": " +
                                 ec.message());
    }
    temporary_.clear();
    return final_;
}

Outbox::Outbox(std::filesystem::path folder) : folder_(std::move(folder)) {}

void Outbox::check() {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const auto probe = folder_ / (".check-" + randomHex(6));
    bool written = false;
    if (!ec) {
        std::ofstream out(probe, std::ios::binary);
        out << "zanfolino";
        out.flush();
        written = static_cast<bool>(out);
    }
    std::filesystem::remove(probe, ec);
    if (!written) {
        throw std::runtime_error("the outbox folder " + folder_.string() +
                                 " cannot be written; mails would be lost");
    }
}

Outbox::Draft Outbox::prepare(const Mail& mail, std::int64_t nowMs) {
    const std::lock_guard lock(mutex_);
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::string name = std::to_string(nowMs) + "-" + randomHex(6);
    Draft draft(folder_ / ("." + name + ".tmp"), folder_ / (name + ".eml"));
    std::ofstream out(folder_ / ("." + name + ".tmp"), std::ios::binary);
    out << "Date: " << rfc5322Date(nowMs) << "\r\n"
        << "From: zanfolino <noreply@zanfolino.local>\r\n"
        << "To: " << mail.to << "\r\n"
        << "Subject: " << encodedWord(mail.subject) << "\r\n"
        << "MIME-Version: 1.0\r\n"
        << "Content-Type: text/plain; charset=UTF-8\r\n"
        << "Content-Transfer-Encoding: 8bit\r\n\r\n"
        << mail.body;
    out.flush();
    if (!out) {
        throw std::runtime_error("cannot write mail into " + folder_.string());
    }
    return draft;
}

std::filesystem::path Outbox::send(const Mail& mail, std::int64_t nowMs) {
    return prepare(mail, nowMs).publish();
}

}  // namespace zanfolino::server
