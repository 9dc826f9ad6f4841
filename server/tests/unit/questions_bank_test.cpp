#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "questions/catalog.h"
#include "questions/picture_library.h"
#include "questions/question_bank.h"
#include "temp_dir.h"

namespace zanfolino::server {
namespace {

using nlohmann::json;
using testing::TempDir;

const std::set<std::int64_t> kCatalogIds{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

// A sound category file with `count` questions.
json categoryFile(std::int64_t category, int count = 30) {
    json questions = json::array();
    for (int i = 1; i <= count; ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "%lld-%03d", static_cast<long long>(category), i);
        questions.push_back({{"id", id},
                             {"question", "Frage " + std::to_string(i) + "?"},
                             {"answers", {"Äpfel", "Birnen", "Kirschen", "Pflaumen"}},
                             {"correct", 1 + i % 4},
                             {"explanation", "Weil es so ist."}});
    }
    return {{"category_id", category}, {"questions", questions}};
}

void write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string loadError(const std::filesystem::path& folder) {
    try {
        QuestionBank::load(folder, kCatalogIds);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(loaded without error)";
}

TEST(QuestionBank, LoadsEveryCategoryFileOfTheFolder) {
    TempDir dir;
    auto history = categoryFile(1, 31);
    history["questions"][0]["question"] = repeat("ä", 140);  // 280 bytes, 140 characters
    history["questions"][0]["answers"][0] = repeat("ß", 40);
    history["questions"][0]["explanation"] = repeat("ö", 160);
    write(dir / "01.json", history.dump());
    write(dir / "12.json", categoryFile(12).dump());
    write(dir / "README.md", "not a question file");
    std::filesystem::create_directory(dir / "old.json");  // a folder, not a file

    const auto bank = QuestionBank::load(dir.path(), kCatalogIds);

    EXPECT_EQ(bank.categoryIds(), (std::vector<std::int64_t>{1, 12}));
    ASSERT_EQ(bank.questions(1).size(), 31u);
    EXPECT_EQ(bank.questions(12).size(), 30u);
    EXPECT_TRUE(bank.questions(5).empty());
    const auto& first = bank.questions(1).front();
    EXPECT_EQ(first.id, "1-001");
    EXPECT_EQ(first.categoryId, 1);
    EXPECT_EQ(first.text, repeat("ä", 140));
    EXPECT_EQ(bank.questions(1)[30].id, "1-031");  // file order

    const auto* q = bank.byId("12-007");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->categoryId, 12);
    EXPECT_EQ(q->text, "Frage 7?");
    EXPECT_EQ(q->answers, (std::array<std::string, 4>{"Äpfel", "Birnen", "Kirschen", "Pflaumen"}));
    EXPECT_EQ(q->correct, 4);
    EXPECT_EQ(q->explanation, "Weil es so ist.");
    EXPECT_EQ(bank.byId("12-031"), nullptr);
    EXPECT_EQ(bank.byId(""), nullptr);

    EXPECT_EQ(first.number, 1001);
    EXPECT_EQ(q->number, 12007);
    EXPECT_EQ(bank.byNumber(12007), q);
    EXPECT_EQ(bank.byNumber(12031), nullptr);
    EXPECT_EQ(bank.byNumber(7), nullptr);
}

TEST(QuestionBank, EmptyFolderGivesAnEmptyBankAndAMissingFolderAnError) {
    TempDir dir;
    EXPECT_TRUE(QuestionBank::load(dir.path(), kCatalogIds).categoryIds().empty());
    const auto missing = dir / "nowhere";
    const auto error = loadError(missing);
    EXPECT_NE(error.find(missing.string() + ": question folder cannot be read"), std::string::npos)
        << error;
}

struct BrokenFile {
    const char* fault;
    std::function<void(json&)> change;  // applied to a sound file of category 1
    std::string expected;               // the message after "<folder>/01.json: "
    std::string fileName = "01.json";
};

TEST(QuestionBank, BrokenFileStopsLoadingAndNamesFileAndEntry) {
    const auto entry = [](int i) -> std::function<json&(json&)> {
        return [i](json& doc) -> json& { return doc["questions"][i]; };
    };
    const auto fifth = entry(4);
    const std::vector<BrokenFile> cases{
        {"top level is a list", [](json& d) { d = json::array({d}); }, "not a JSON object"},
        {"category missing", [](json& d) { d.erase("category_id"); }, "category_id: missing"},
        {"category as text", [](json& d) { d["category_id"] = "1"; },
         "category_id: must be a whole number"},
        {"category unknown", [](json& d) { d = categoryFile(13); },
         "category_id: 13 is not in the catalog", "13.json"},
        {"category in another category's file", [](json& d) { d = categoryFile(2); },
         "category_id: 2 belongs in 02.json"},
        {"questions missing", [](json& d) { d.erase("questions"); }, "questions: missing"},
        {"questions not a list", [](json& d) { d["questions"] = json::object(); },
         "questions: must be a list"},
        {"too few questions", [](json& d) { d["questions"].erase(29); },
         "questions: 29 questions, at least 30 are needed"},
        {"entry not an object", [&](json& d) { fifth(d) = "Frage?"; },
         "entry 5: not a JSON object"},
        {"id missing", [&](json& d) { fifth(d).erase("id"); }, "entry 5: \"id\" is missing"},
        {"id a number", [&](json& d) { fifth(d)["id"] = 5; }, "entry 5: \"id\" must be a text"},
        {"id of another category", [&](json& d) { fifth(d)["id"] = "2-005"; },
         "2-005: \"id\" must be \"1-\" and three digits"},
        {"id without three digits", [&](json& d) { fifth(d)["id"] = "1-5"; },
         "1-5: \"id\" must be \"1-\" and three digits"},
        {"id repeated", [&](json& d) { fifth(d)["id"] = "1-002"; }, "1-002: id used twice"},
        {"question missing", [&](json& d) { fifth(d).erase("question"); },
         "1-005: \"question\" is missing"},
        {"question a number", [&](json& d) { fifth(d)["question"] = 42; },
         "1-005: \"question\" must be a text"},
        {"question blank", [&](json& d) { fifth(d)["question"] = "  "; },
         "1-005: \"question\" is empty"},
        {"question too long", [&](json& d) { fifth(d)["question"] = repeat("ä", 141); },
         "1-005: \"question\" has 141 characters, at most 140 fit"},
        {"question with a line break", [&](json& d) { fifth(d)["question"] = "Wer\nwar es?"; },
         "1-005: \"question\" contains a control character"},
        {"answers missing", [&](json& d) { fifth(d).erase("answers"); },
         "1-005: \"answers\" is missing"},
        {"answers a text", [&](json& d) { fifth(d)["answers"] = "A, B, C, D"; },
         "1-005: \"answers\" must be a list"},
        {"three answers", [&](json& d) { fifth(d)["answers"].erase(3); },
         "1-005: \"answers\" has 3 answers, not 4"},
        {"five answers", [&](json& d) { fifth(d)["answers"].push_back("Quitten"); },
         "1-005: \"answers\" has 5 answers, not 4"},
        {"answer a number", [&](json& d) { fifth(d)["answers"][1] = 1989; },
         "1-005: answer 2 must be a text"},
        {"answer empty", [&](json& d) { fifth(d)["answers"][2] = ""; }, "1-005: answer 3 is empty"},
        {"answer too long", [&](json& d) { fifth(d)["answers"][3] = repeat("ü", 41); },
         "1-005: answer 4 has 41 characters, at most 40 fit"},
        {"answers repeated", [&](json& d) { fifth(d)["answers"][2] = "Äpfel"; },
         "1-005: answers 1 and 3 are the same (\"Äpfel\")"},
        {"answers repeated but for spaces", [&](json& d) { fifth(d)["answers"][3] = "Birnen "; },
         "1-005: answers 2 and 4 are the same"},
        {"correct missing", [&](json& d) { fifth(d).erase("correct"); },
         "1-005: \"correct\" is missing"},
        {"correct zero", [&](json& d) { fifth(d)["correct"] = 0; },
         "1-005: \"correct\" is 0, not 1 to 4"},
        {"correct five", [&](json& d) { fifth(d)["correct"] = 5; },
         "1-005: \"correct\" is 5, not 1 to 4"},
        {"correct negative", [&](json& d) { fifth(d)["correct"] = -1; },
         "1-005: \"correct\" is -1, not 1 to 4"},
        {"correct huge", [&](json& d) { fifth(d)["correct"] = 18446744073709551615u; },
         "1-005: \"correct\" is 18446744073709551615, not 1 to 4"},
        {"correct as text", [&](json& d) { fifth(d)["correct"] = "2"; },
         "1-005: \"correct\" must be a whole number"},
        {"correct as fraction", [&](json& d) { fifth(d)["correct"] = 2.0; },
         "1-005: \"correct\" must be a whole number"},
        {"explanation missing", [&](json& d) { fifth(d).erase("explanation"); },
         "1-005: \"explanation\" is missing"},
        {"explanation too long", [&](json& d) { fifth(d)["explanation"] = repeat("x", 161); },
         "1-005: \"explanation\" has 161 characters, at most 160 fit"},
        {"fault in the last entry", [](json& d) { d["questions"][29]["correct"] = 7; },
         "1-030: \"correct\" is 7, not 1 to 4"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        auto doc = categoryFile(1);
        c.change(doc);
        const auto file = dir / c.fileName;
        write(file, doc.dump(2));
        const auto error = loadError(dir.path());
        EXPECT_NE(error.find(file.string() + ": " + c.expected), std::string::npos)
            << c.fault << ": " << error;
    }
}

TEST(QuestionBank, FileThatIsNotJsonStopsLoading) {
    for (const std::string& text :
         {std::string("{\"category_id\": 1, \"questions\": ["), std::string(""),
          std::string("{\"category_id\": 1, \"questions\": [\"\xC3\x28\"]}"),  // broken UTF-8
          categoryFile(1).dump() + "}"}) {
        TempDir dir;
        write(dir / "01.json", text);
        const auto error = loadError(dir.path());
        EXPECT_NE(error.find((dir / "01.json").string() + ": not valid JSON"), std::string::npos)
            << error;
    }
}

TEST(QuestionBank, BrokenSecondFileStopsLoadingToo) {
    TempDir dir;
    write(dir / "01.json", categoryFile(1).dump());
    auto sport = categoryFile(3);
    sport["questions"][11]["answers"][0] = "Birnen";
    write(dir / "03.json", sport.dump());
    const auto error = loadError(dir.path());
    EXPECT_NE(error.find((dir / "03.json").string() + ": 3-012: answers 1 and 2 are the same"),
              std::string::npos)
        << error;
}

// The shipped questions: every file loads against the real catalog, each category present has
// enough questions, and the right answer is not always in the same place.
TEST(QuestionBank, ShippedQuestionsLoad) {
    const std::filesystem::path content = ZANFOLINO_SERVER_SOURCE_CONTENT;
    const PictureLibrary pictures(content / "pictures");
    const Catalog catalog(content / "catalog.json", pictures);
    const auto folder = content / "questions";

    const auto bank = QuestionBank::load(folder, catalog);
    EXPECT_NO_THROW(bank.requireEveryCategory(catalog, folder));

    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        files += e.path().extension() == ".json" ? 1 : 0;
    }
    EXPECT_EQ(bank.categoryIds().size(), files);
    EXPECT_GE(files, 1u);
    for (const auto id : bank.categoryIds()) {
        const auto& questions = bank.questions(id);
        EXPECT_GE(questions.size(), QuestionBank::kMinimumPerCategory) << "category " << id;
        std::array<std::size_t, 4> positions{};
        for (const auto& q : questions) {
            ++positions[static_cast<std::size_t>(q.correct - 1)];
        }
        for (std::size_t p = 0; p < positions.size(); ++p) {
            EXPECT_GE(positions[p] * 8, questions.size())
                << "category " << id << ": the right answer is rarely at position " << p + 1;
        }
    }
}

}  // namespace
}  // namespace zanfolino::server
