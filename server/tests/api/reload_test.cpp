#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "pg_test_server.h"
#include "questions/catalog.h"
#include "questions/picture_library.h"
#include "questions/question_import.h"
#include "service.h"
#include "temp_dir.h"
#include "test_service.h"

namespace zanfolino::server::testing {
namespace {

namespace fs = std::filesystem;

// A reload reads the question bank again: questions imported into the content folder are served
// without a restart, and a bank that fails a check or lost a question keeps the running one.
TEST(Reload, ReadsTheQuestionBankAgainAndKeepsTheRunningOneOnAFault) {
    if (testStorage() == StorageKind::Postgresql) {
        GTEST_SKIP() << "the question bank does not depend on the storage";
    }
    TempDir content;
    const fs::path shipped = defaultContentDir();
    fs::copy_file(shipped / "catalog.json", content / "catalog.json");
    fs::copy(shipped / "questions", content / "questions");
    TestService service(true, [&](ServerConfig& c) {
        c.contentDir = content.path();
        c.picturesDir = shipped / "pictures";
    });
    ServerConfig config = service.config();
    const std::size_t before = service.service().reload(config);

    const PictureLibrary pictures(shipped / "pictures");
    const Catalog catalog(content / "catalog.json", pictures);
    {
        std::ofstream(content / "new.json")
            << R"({"category_id": 2, "questions": [{"id": "2-901", "question": "Was ist neu?",
                 "answers": ["Dies", "Das", "Jenes", "Nichts"], "correct": 1,
                 "explanation": "Diese Frage kam beim Nachladen dazu."}]})";
    }
    importQuestions(content / "new.json", content / "questions", catalog);
    EXPECT_EQ(service.service().reload(config), before + 1);

    // Without its last entry, category 2 lacks a question that duels may still ask.
    const fs::path file = content / "questions" / "02.json";
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    auto json = nlohmann::ordered_json::parse(text.str());
    json["questions"].erase(json["questions"].size() - 1);
    std::ofstream(file, std::ios::trunc) << json.dump();
    EXPECT_THROW(service.service().reload(config), std::runtime_error);

    fs::remove(file);  // and now a category without its questions
    EXPECT_THROW(service.service().reload(config), std::runtime_error);

    // The running bank stays, with the new question.
    json["questions"].push_back(nlohmann::ordered_json::parse(
        R"({"id": "2-901", "question": "Was ist neu?", "answers": ["Dies", "Das", "Jenes",
            "Nichts"], "correct": 1, "explanation": "Diese Frage kam beim Nachladen dazu."})"));
    std::ofstream(file, std::ios::trunc) << json.dump();
    EXPECT_EQ(service.service().reload(config), before + 1);
}

}  // namespace
}  // namespace zanfolino::server::testing
