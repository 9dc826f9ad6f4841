// zanfolino_pg_template make|remove: the PostgreSQL cluster that the test processes of one run
// copy (PgTestServer::makeTemplate). Where PostgreSQL is not installed there is nothing to make;
// the tests on PostgreSQL skip themselves, saying why.
#include <cstdio>
#include <exception>
#include <string>

#include "pg_test_server.h"

int main(int argc, char** argv) {
    using zanfolino::server::testing::PgTestServer;
    const std::string command = argc == 2 ? argv[1] : "";
    try {
        if (command == "make") {
            if (const auto reason = PgTestServer::unavailable()) {
                std::printf("no template: %s\n", reason->c_str());
                return 0;
            }
            PgTestServer::makeTemplate();
            return 0;
        }
        if (command == "remove") {
            PgTestServer::removeTemplate();
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zanfolino_pg_template %s: %s\n", command.c_str(), e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: zanfolino_pg_template make|remove\n");
    return 2;
}
