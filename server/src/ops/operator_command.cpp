/*
 * Splits the command line into an operator command with its own arguments and the remaining
 * settings, which parseConfig reads later. The first argument decides: a flag or nothing means a
 * plain start. Otherwise the command's fixed argument is taken first, then its options in any
 * order, and last comes the check that nothing required is missing. Wrong input throws
 * std::invalid_argument, whose text reaches the operator; nothing is opened or changed here.
 */
#include "ops/operator_command.h"

#include <charconv>
#include <stdexcept>

namespace zanfolino::server {

namespace {

// The value of --name VALUE or --name=VALUE at args[i] (advancing i), or nothing.
bool takeOption(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
                std::string& value) {
    const std::string& arg = args[i];
    // Tests the whole argument, so a longer option that merely starts with the same letters does
    // not match.
    if (arg == "--" + name) {
        if (i + 1 >= args.size()) {
            throw std::invalid_argument("--" + name + " needs a value");
        }
        // Steps onto the value, and the caller's loop then steps past it: in "backup --to x.db" i
        // goes from 1 to 2 here and to 3 there.
        value = args[++i];
        return true;
    }
    if (arg.rfind("--" + name + "=", 0) == 0) {
        // The 3 counts the two dashes and the equals sign: for "--to=x.db" the value starts at 2 +
        // 3 = 5. "--to=" gives an empty value and still counts as found.
        value = arg.substr(name.size() + 3);
        return true;
    }
    return false;
}

std::size_t limitOf(const std::string& value) {
    std::size_t limit = 0;
    const char* end = value.data() + value.size();
    // from_chars throws nothing and skips no blanks. It reports an empty or too large number in
    // ec, and stops at the first other character, so "10x" is refused because ptr is not at the
    // end.
    const auto parsed = std::from_chars(value.data(), end, limit);
    if (parsed.ec != std::errc() || parsed.ptr != end || limit < 1 || limit > 100000) {
        throw std::invalid_argument("--limit takes a number from 1 to 100000, not " + value);
    }
    return limit;
}

std::int64_t playerIdOf(const std::string& value) {
    std::int64_t id = 0;
    const char* end = value.data() + value.size();
    const auto parsed = std::from_chars(value.data(), end, id);
    // Checked as strictly as the limit, so a name or "12a" is refused instead of acting on player
    // 12.
    if (parsed.ec != std::errc() || parsed.ptr != end || id < 1) {
        throw std::invalid_argument("a player's id is a number from 1, not " + value +
                                    " (find-player finds it)");
    }
    return id;
}

// A flag, not a command's argument.
bool isFlag(const std::string& arg) {
    // An empty argument is no flag, so commands that cannot use an empty one have to refuse it
    // themselves.
    return !arg.empty() && arg.front() == '-';
}

}  // namespace

OperatorCommand splitOperatorCommand(const std::vector<std::string>& args) {
    OperatorCommand command;
    // The name stays empty, which tells run() to serve.
    if (args.empty() || isFlag(args[0])) {
        command.settings = args;
        return command;
    }
    command.name = args[0];
    // A new command has to be added here as well as in the branches below and in the usage text. A
    // mistyped name is refused rather than handed on as a setting.
    const bool known =
        command.name == "backup" || command.name == "restore" || command.name == "list-flags" ||
        command.name == "clear-flags" || command.name == "schema" || command.name == "migrate" ||
        command.name == "check-questions" || command.name == "list-players" ||
        command.name == "find-player" || command.name == "block" || command.name == "unblock" ||
        command.name == "delete-player" || command.name == "import-questions";
    if (!known) {
        throw std::invalid_argument("unknown command " + command.name + " (see --help)");
    }
    std::size_t i = 1;
    if (command.name == "clear-flags") {
        if (args.size() < 2 || isFlag(args[1])) {
            throw std::invalid_argument("clear-flags needs the player's id");
        }
        // Becomes a setting, since the flag commands are run from the ServerConfig; the id is not
        // checked here but left to whoever reads the setting. list-flags takes the same way.
        command.settings.push_back("--clear-flags=" + args[1]);
        // Each command with a fixed argument goes on at 2, the others at 1, right after the name.
        i = 2;
    } else if (command.name == "check-questions") {
        if (args.size() < 2 || isFlag(args[1])) {
            throw std::invalid_argument("check-questions needs the folder of question files");
        }
        command.file = args[1];
        i = 2;
    } else if (command.name == "import-questions") {
        if (args.size() < 2 || isFlag(args[1])) {
            throw std::invalid_argument(
                "import-questions needs the question file or folder of the new questions");
        }
        command.file = args[1];
        i = 2;
    } else if (command.name == "find-player") {
        // An empty text is refused too, because it is part of every name and would find everyone.
        if (args.size() < 2 || isFlag(args[1]) || args[1].empty()) {
            throw std::invalid_argument("find-player needs the player's id or a part of his name");
        }
        command.target = args[1];
        i = 2;
    } else if (command.name == "block" || command.name == "unblock" ||
               command.name == "delete-player") {
        if (args.size() < 2 || isFlag(args[1])) {
            throw std::invalid_argument(command.name + " needs the player's id");
        }
        // Converted here, so a bad id stops the command before any storage is opened.
        command.player = playerIdOf(args[1]);
        i = 2;
    } else if (command.name == "list-flags") {
        command.settings.push_back("--list-flags");
    }
    for (; i < args.size(); ++i) {
        std::string value;
        // The command's name is tested before takeOption, which may advance i, so an option is
        // taken only by a command that has it. Given twice, the last one counts.
        if ((command.name == "backup" && takeOption(args, i, "to", value)) ||
            (command.name == "restore" && takeOption(args, i, "from", value))) {
            command.file = value;
        } else if (command.name == "restore" && args[i] == "--replace") {
            command.replace = true;
        } else if (command.name == "import-questions" && takeOption(args, i, "into", value)) {
            command.into = value;
        } else if (command.name == "delete-player" && args[i] == "--yes") {
            command.confirmed = true;
        } else if ((command.name == "list-players" || command.name == "find-player") &&
                   takeOption(args, i, "limit", value)) {
            command.limit = limitOf(value);
        } else {
            // Whatever the command does not know goes on to parseConfig unchanged, such as
            // --config and its value as two entries in their order.
            command.settings.push_back(args[i]);
        }
    }
    // Checked after the loop, so --yes may stand anywhere behind the id, as in "delete-player 12
    // --config x --yes".
    if (command.name == "delete-player" && !command.confirmed) {
        throw std::invalid_argument("delete-player deletes player " +
                                    std::to_string(command.player) +
                                    " and his data for good: give --yes to do it");
    }
    // Also catches "--to=" with nothing behind it, as the file is empty then too.
    if (command.name == "backup" && command.file.empty()) {
        throw std::invalid_argument("backup needs --to FILE");
    }
    if (command.name == "restore" && command.file.empty()) {
        throw std::invalid_argument("restore needs --from FILE");
    }
    return command;
}

std::string operatorUsage() {
    // The raw text starts with a line break, which sets it apart from usage(), printed just before
    // it by main.
    return R"(
Operator commands (the settings as for a start, e.g. --config /etc/zanfolino/server.conf):

  zanfolino-server backup --to FILE      copy the SQLite database while the service runs
                                         (for PostgreSQL: pg_dump, see README)
  zanfolino-server restore --from FILE [--replace]
                                         make the database of the stopped service the backup
  zanfolino-server list-flags            the open flags on players' plays
  zanfolino-server clear-flags ID        clear the open flags of player ID
  zanfolino-server schema                the database's schema version
  zanfolino-server migrate               bring the schema up to date, then exit
  zanfolino-server check-questions DIR   check a folder of question files as a start would
  zanfolino-server import-questions FILE|DIR [--into BANK]
                                         add new questions to the bank folder (the configured
                                         content's questions unless told), checked as a start
                                         checks them; nothing changes when a check fails
  zanfolino-server list-players [--limit N]
                                         the accounts by id (the first 100 unless told)
  zanfolino-server find-player TEXT [--limit N]
                                         the account of id TEXT and those whose name holds TEXT
  zanfolino-server block ID              block player ID: no sign-in, his sessions end
  zanfolino-server unblock ID            lift the block of player ID
  zanfolino-server delete-player ID --yes
                                         delete player ID with his data; his opponents' duels
                                         stay and show "Gelöschter Spieler"
)";
}

}  // namespace zanfolino::server
