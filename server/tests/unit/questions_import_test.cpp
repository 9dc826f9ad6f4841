/*
 * Runs importQuestions against a private copy of the shipped question bank and compares the
 * folder's bytes before and after. A good import has to append its entries to the category's file
 * and leave the other files alone; a faulty one has to throw a std::runtime_error that names the
 * culprit and change nothing. Both tests take a snapshot with bankFiles first, write new.json
 * beside the bank, import it, then look at the bytes again and count folders to catch leftovers.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "questions/catalog.h"
#include "questions/picture_library.h"
#include "questions/question_bank.h"
#include "questions/question_import.h"
#include "temp_dir.h"

namespace zanfolino::server {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json question(const std::string& id, const std::string& text = "Wie viele Beine hat eine Spinne?") {
    return {{"id", id},
            {"question", text},
            {"answers", {"Acht", "Sechs", "Zehn", "Vier"}},
            {"correct", 1},
            {"explanation", "Spinnen haben acht Beine."}};
}

// The temporary stream closes at the end of the statement, so the bytes are written out before the
// import opens the file. An existing file is truncated, which lets one test write new.json again
// and again.
void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class QuestionImport : public ::testing::Test {
protected:
    // Copies just the .json files into a fresh temporary folder, so an import into bank() works on
    // copies of the source content.
    QuestionImport()
        : content(ZANFOLINO_SERVER_SOURCE_CONTENT),
          pictures(content / "pictures"),
          catalog(content / "catalog.json", pictures) {
        fs::create_directory(bank());
        for (const auto& entry : fs::directory_iterator(content / "questions")) {
            if (entry.path().extension() == ".json") {
                fs::copy_file(entry.path(), bank() / entry.path().filename());
            }
        }
    }

    fs::path bank() const { return dir / "questions"; }

    // Every file of the bank folder and its bytes.
    std::map<std::string, std::string> bankFiles() const {
        // The map sorts by file name, so two snapshots compare equal whatever order the directory
        // was listed in.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(bank())) {
            files[entry.path().filename().string()] = readFile(entry.path());
        }
        return files;
    }

    // Nothing but the bank folder and the import files beside it: no staging left.
    std::size_t foldersBesideTheBank() const {
        std::size_t folders = 0;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            folders += entry.is_directory() ? 1 : 0;
        }
        return folders;
    }

    // The order of declaration matters: content is initialised before pictures, and both before
    // catalog, which reads them.
    testing::TempDir dir;
    fs::path content;
    PictureLibrary pictures;
    Catalog catalog;
};

TEST_F(QuestionImport, NewQuestionsJoinTheirCategorysFileAndTheRestStaysAsItWas) {
    const auto before = bankFiles();
    const std::size_t shipped = QuestionBank::load(bank(), catalog).questions(1).size();
    writeFile(
        dir / "new.json",
        json{{"category_id", 1}, {"questions", {question("1-901"), question("1-902")}}}.dump());

    const ImportedQuestions imported = importQuestions(dir / "new.json", bank(), catalog);
    EXPECT_EQ(imported.questions, 2u);
    EXPECT_EQ(imported.categories, (std::vector<std::int64_t>{1}));

    const QuestionBank loaded = QuestionBank::load(bank(), catalog);
    ASSERT_EQ(loaded.questions(1).size(), shipped + 2);
    EXPECT_EQ(loaded.questions(1).back().id, "1-902");
    EXPECT_EQ(loaded.questions(1).front().id, "1-001");
    const auto after = bankFiles();
    // The entries there keep their text; the new ones follow.
    const std::string& old = before.at("01.json");
    // These closing 7 characters are left out of the comparison, since the new entries go in
    // between the last old one and this ending.
    const std::string end = "\n  ]\n}\n";
    ASSERT_GT(old.size(), end.size());
    EXPECT_EQ(after.at("01.json").substr(0, old.size() - end.size()),
              old.substr(0, old.size() - end.size()));
    for (const auto& [name, text] : before) {
        if (name != "01.json") {
            EXPECT_EQ(after.at(name), text) << name;
        }
    }
    EXPECT_EQ(foldersBesideTheBank(), 1u);
}

// A fault anywhere leaves every file of the bank as it was and names the file and entry.
TEST_F(QuestionImport, AFaultChangesNothing) {
    const auto before = bankFiles();
    // Used for entry 2-902. The entry before it, 2-901, is good, so finding it in the bank would
    // show a partly done import.
    const std::string overlong(141, 'x');
    const struct {
        std::string name;
        std::string file;
        std::string message;
    } cases[] = {
        {"an id the bank has", json{{"category_id", 1}, {"questions", {question("1-001")}}}.dump(),
         "1-001"},
        {"one good, one overlong",
         json{{"category_id", 2}, {"questions", {question("2-901"), question("2-902", overlong)}}}
             .dump(),
         "2-902"},
        {"a category the catalog lacks",
         json{{"category_id", 99}, {"questions", {question("99-001")}}}.dump(), "99"},
        {"not JSON", "{\"category_id\": 1, \"questions\": [", "not a question file"},
        {"no questions", json{{"category_id", 1}, {"questions", json::array()}}.dump(),
         "no questions"},
    };
    for (const auto& c : cases) {
        writeFile(dir / "new.json", c.file);
        try {
            importQuestions(dir / "new.json", bank(), catalog);
            ADD_FAILURE() << c.name << ": imported";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.name << ": " << e.what();
            EXPECT_EQ(std::string(e.what()).find(".import-"), std::string::npos)
                << c.name << ": names the staging folder: " << e.what();
        }
        // Checked after each case, not once at the end, so that a change is blamed on the case
        // that made it and the next one starts from the same bank.
        EXPECT_EQ(bankFiles(), before) << c.name;
        EXPECT_EQ(foldersBesideTheBank(), 1u) << c.name;
    }
}

}  // namespace
}  // namespace zanfolino::server
