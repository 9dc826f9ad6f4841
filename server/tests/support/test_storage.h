#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/config.h"
#include "pg_test_server.h"
#include "storage/pg_storage.h"
#include "storage/sqlite_db.h"
#include "storage/sqlite_storage.h"
#include "temp_dir.h"

namespace zanfolino::server::testing {

// Storage tests run once on each storage: TEST_P on a fixture derived from this one, and
// INSTANTIATE_TEST_SUITE_P(Storages, Fixture, kBothStorages, storageName). The PostgreSQL half
// is skipped, saying why, where PostgreSQL is not installed.
class StorageTest : public ::testing::TestWithParam<StorageKind> {
protected:
    void SetUp() override {
        if (GetParam() == StorageKind::Postgresql) {
            if (const auto reason = PgTestServer::unavailable()) {
                GTEST_SKIP() << *reason;
            }
        }
    }

    // A fresh, empty storage of the test's kind: an SQLite file of its own, or a schema of its
    // own on the test server. It lives as long as the test.
    Storage& fresh() {
        if (GetParam() == StorageKind::Postgresql) {
            storages_.push_back(std::make_unique<PgStorage>(PgTestServer::get().database(), 4));
        } else {
            storages_.push_back(std::make_unique<SqliteStorage>(
                (dir_ / ("db" + std::to_string(storages_.size()))).string()));
        }
        last_ = GetParam() == StorageKind::Postgresql
                    ? static_cast<PgStorage&>(*storages_.back()).conninfo()
                    : (dir_ / ("db" + std::to_string(storages_.size() - 1))).string();
        return *storages_.back();
    }

    // Another storage on the database of the last fresh() one, as a second service process
    // opens it.
    Storage& alongside() {
        if (GetParam() == StorageKind::Postgresql) {
            storages_.push_back(std::make_unique<PgStorage>(last_, 4));
        } else {
            storages_.push_back(std::make_unique<SqliteStorage>(last_));
        }
        return *storages_.back();
    }

    // Runs statements on the database of the last fresh() one behind its storages' back, as an
    // older service would have left it.
    void executeOnLast(const std::string& sql) {
        if (GetParam() == StorageKind::Postgresql) {
            PgTestServer::get().query(last_, sql);
        } else {
            SqliteDb db(last_);
            db.execute(sql.c_str());
        }
    }

private:
    std::string last_;
    TempDir dir_;
    std::vector<std::unique_ptr<Storage>> storages_;
};

inline const auto kBothStorages = ::testing::Values(StorageKind::Sqlite, StorageKind::Postgresql);

inline std::string storageName(const ::testing::TestParamInfo<StorageKind>& info) {
    return info.param == StorageKind::Postgresql ? "Postgresql" : "Sqlite";
}

}  // namespace zanfolino::server::testing
