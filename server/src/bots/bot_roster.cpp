#include "bots/bot_roster.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "common/text.h"
#include "storage/storage.h"

namespace zanfolino::server {

namespace {

struct Profile {
    const char* name;
    int skillPerMille;  // right answers where the stored plays say too little
};

// Append-only: a slot keeps its name and skill from one start to the next.
constexpr std::array<Profile, 24> kProfiles = {{
    {"Lena_Hoffmann", 720},   {"Jonas.Becker", 640},   {"Greta_Schulz", 580},
    {"Felix_Wagner", 690},    {"Mia.Fischer", 540},    {"Paul_Schneider", 610},
    {"Hanna_Weber", 660},     {"Lukas.Meyer", 520},    {"Clara_Köhler", 700},
    {"Emil_Schäfer", 560},    {"Sophie.Braun", 630},   {"Moritz_Krüger", 590},
    {"Frieda_Wolf", 680},     {"Anton.Richter", 550},  {"Ida_Neumann", 650},
    {"Theo_Zimmermann", 600}, {"Marie.Hartmann", 710}, {"Jakob_Lange", 530},
    {"Emma_Krause", 620},     {"Oskar.Vogel", 570},    {"Lotte_Schmitt", 670},
    {"Karl_Sommer", 510},     {"Luise.Roth", 690},     {"Ben_Fuchs", 600},
}};

// The avatar of a slot: spread over the avatars there are, the same on every start.
std::int64_t avatarOf(int slot, const std::set<std::string>& avatarIds) {
    std::vector<std::int64_t> ids;
    for (const std::string& id : avatarIds) {
        if (const auto n = parseInteger(id); n && *n > 0) {
            ids.push_back(*n);
        }
    }
    if (ids.empty()) {
        throw std::runtime_error("the content has no avatar for the computer players");
    }
    return ids[static_cast<std::size_t>(slot * 7) % ids.size()];
}

Bot make(Tx& tx, int slot, const std::set<std::string>& avatarIds, std::int64_t nowMs) {
    const Profile& profile = kProfiles[static_cast<std::size_t>(slot - 1)];
    NewAccount account;
    account.avatarId = avatarOf(slot, avatarIds);
    account.createdMs = nowMs;
    // No password, address or Facebook id: nobody can sign in as a computer player.
    for (int variant = 1; variant <= 99; ++variant) {
        account.username = variant == 1 ? profile.name : profile.name + std::to_string(variant);
        account.usernameKey = foldCase(account.username);
        std::int64_t id = 0;
        const Conflict conflict = tx.accounts().create(account, id);
        if (conflict == Conflict::None) {
            const BotRow row{slot, id, profile.skillPerMille};
            tx.bots().add(row);
            return {row, account.username};
        }
        if (conflict != Conflict::Username) {
            throw std::runtime_error("a computer player's account conflicts with another one");
        }
    }
    throw std::runtime_error(std::string("no free name for the computer player ") + profile.name);
}

}  // namespace

int BotRoster::capacity() {
    return static_cast<int>(kProfiles.size());
}

std::vector<Bot> BotRoster::ensure(Storage& storage, int count,
                                   const std::set<std::string>& avatarIds, std::int64_t nowMs) {
    if (count > capacity()) {
        throw std::invalid_argument("at most " + std::to_string(capacity()) + " computer players");
    }
    return storage.transact([&](Tx& tx) {
        tx.bots().lockRoster();
        std::vector<Bot> bots;
        const auto rows = tx.bots().roster();
        for (int slot = 1; slot <= count; ++slot) {
            const auto known = std::find_if(rows.begin(), rows.end(),
                                            [&](const BotRow& row) { return row.slot == slot; });
            if (known == rows.end()) {
                bots.push_back(make(tx, slot, avatarIds, nowMs));
                continue;
            }
            const auto account = tx.accounts().byId(known->accountId);
            bots.push_back({*known, account ? account->username : std::string()});
        }
        // Those of a larger count before: they play the duels they have.
        for (const BotRow& row : rows) {
            if (row.slot > count) {
                const auto account = tx.accounts().byId(row.accountId);
                bots.push_back({row, account ? account->username : std::string()});
            }
        }
        return bots;
    });
}

}  // namespace zanfolino::server
