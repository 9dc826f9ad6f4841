#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zanfolino::server {

// An operator command given as the first word on the command line ("zanfolino-server backup
// --to FILE --config /etc/zanfolino/server.conf"), with its own options split off; the rest are
// the service's settings, read as for a start (so the command finds the same database).
struct OperatorCommand {
    // backup, restore, list-flags, clear-flags, schema, migrate, check-questions, list-players,
    // find-player, block, unblock, delete-player, import-questions; empty: serve
    std::string name;
    // backup --to, restore --from, the folder of check-questions, the source of import-questions
    std::filesystem::path file;
    std::filesystem::path into;  // import-questions --into: the bank folder
    bool replace = false;        // restore --replace
    std::string target;          // the id or name part of find-player
    std::size_t limit = 100;     // list-players, find-player --limit
    std::int64_t player = 0;     // the id of block, unblock, delete-player
    bool confirmed = false;      // delete-player --yes
    std::vector<std::string> settings;
};

// Throws std::invalid_argument with a message for the operator on an unknown command or a
// missing or stray option of it.
OperatorCommand splitOperatorCommand(const std::vector<std::string>& args);

// The commands, for --help.
std::string operatorUsage();

}  // namespace zanfolino::server
