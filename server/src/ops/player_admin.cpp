#include "ops/player_admin.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <stdexcept>

#include "common/text.h"

namespace zanfolino::server {

namespace {

std::string dayUtc(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

// `text` left-aligned in `width` characters (not bytes: names hold umlauts).
std::string padded(const std::string& text, std::size_t width) {
    const std::size_t length = utf8Length(text);
    return text + std::string(length < width ? width - length : 0, ' ');
}

}  // namespace

std::vector<Account> PlayerAdmin::list(std::size_t limit) {
    return storage_.read([&](Tx& tx) { return tx.accounts().byNamePart("", limit); });
}

std::vector<Account> PlayerAdmin::find(const std::string& text, std::size_t limit) {
    std::int64_t id = 0;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, id);
    const bool isId = !text.empty() && parsed.ec == std::errc() && parsed.ptr == end && id > 0;
    return storage_.read([&](Tx& tx) {
        std::vector<Account> found;
        if (isId) {
            if (auto account = tx.accounts().byId(id)) {
                found.push_back(std::move(*account));
            }
        }
        for (Account& account : tx.accounts().byNamePart(foldCase(text), limit)) {
            if (found.size() >= limit) {
                break;
            }
            if (account.id != id || !isId) {
                found.push_back(std::move(account));
            }
        }
        return found;
    });
}

Account PlayerAdmin::block(std::int64_t id) {
    return setBlocked(id, true);
}

Account PlayerAdmin::unblock(std::int64_t id) {
    return setBlocked(id, false);
}

Account PlayerAdmin::setBlocked(std::int64_t id, bool blocked) {
    const std::int64_t now = clock_.nowMs();
    return storage_.transact([&](Tx& tx) {
        auto account = tx.accounts().byId(id);
        if (!account || account->deletedMs != 0) {
            throw std::invalid_argument("no player with id " + std::to_string(id));
        }
        if (blocked == (account->blockedMs != 0)) {
            return *account;  // as it was: a block keeps its first date
        }
        tx.accounts().setBlocked(id, blocked ? now : 0);
        if (blocked) {
            tx.sessions().removeAllOf(id);
        }
        return *tx.accounts().byId(id);
    });
}

Account PlayerAdmin::erase(std::int64_t id) {
    const std::int64_t now = clock_.nowMs();
    return storage_.transact([&](Tx& tx) {
        const auto account = tx.accounts().byId(id);
        if (!account || account->deletedMs != 0) {
            throw std::invalid_argument("no player with id " + std::to_string(id));
        }
        if (account->computer) {
            throw std::invalid_argument("player " + std::to_string(id) +
                                        " is a computer player; the roster (--bots) keeps those");
        }
        tx.accounts().erase(id, now);
        return *tx.accounts().byId(id);
    });
}

std::string stateOf(const Account& account) {
    if (account.deletedMs != 0) {
        return "deleted " + dayUtc(account.deletedMs);
    }
    if (account.blockedMs != 0) {
        return "blocked since " + dayUtc(account.blockedMs);
    }
    return "";
}

std::string playerTable(const std::vector<Account>& accounts) {
    if (accounts.empty()) {
        return "no players\n";
    }
    std::size_t idWidth = 2;
    std::size_t nameWidth = 4;
    std::size_t emailWidth = 6;
    for (const Account& a : accounts) {
        idWidth = std::max(idWidth, std::to_string(a.id).size());
        nameWidth = std::max(nameWidth, utf8Length(a.username));
        emailWidth = std::max(emailWidth, utf8Length(a.email));
    }
    const auto line = [&](const std::string& id, const std::string& name, const std::string& email,
                          const std::string& since, const std::string& kind,
                          const std::string& state) {
        std::string text = std::string(idWidth - std::min(idWidth, id.size()), ' ') + id + "  " +
                           padded(name, nameWidth) + "  " + padded(email, emailWidth) + "  " +
                           padded(since, 10) + "  " + padded(kind, 8) + "  " + state;
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        return text + "\n";
    };
    std::string table = line("id", "name", "e-mail", "since", "kind", "state");
    for (const Account& a : accounts) {
        table += line(std::to_string(a.id), a.username, a.email, dayUtc(a.createdMs),
                      a.computer ? "computer" : "player", stateOf(a));
    }
    return table;
}

}  // namespace zanfolino::server
