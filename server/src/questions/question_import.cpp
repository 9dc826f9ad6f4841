#include "questions/question_import.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "questions/question_bank.h"

namespace zanfolino::server {

namespace {

namespace fs = std::filesystem;

nlohmann::ordered_json readJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error(file.string() + ": cannot be read");
    }
    std::stringstream text;
    text << in.rdbuf();
    auto json = nlohmann::ordered_json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("category_id") ||
        !json["category_id"].is_number_integer() || !json.contains("questions") ||
        !json["questions"].is_array()) {
        throw std::runtime_error(file.string() +
                                 ": not a question file (an object with \"category_id\" and "
                                 "\"questions\")");
    }
    return json;
}

std::vector<fs::path> jsonFilesOf(const fs::path& source) {
    std::vector<fs::path> files;
    if (fs::is_directory(source)) {
        for (const auto& entry : fs::directory_iterator(source)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(source);
    }
    if (files.empty()) {
        throw std::runtime_error(source.string() + ": no question files (*.json)");
    }
    return files;
}

std::string fileNameOf(std::int64_t category) {
    char name[32];
    std::snprintf(name, sizeof name, "%02lld.json", static_cast<long long>(category));
    return name;
}

// An entry in the layout of the shipped files (three lines), so that the entries already there
// keep their text; an entry with other fields on one line.
std::string renderEntry(const nlohmann::ordered_json& q) {
    const bool usual = q.size() == 5 && q.contains("id") && q.contains("question") &&
                       q.contains("answers") && q["answers"].is_array() && q.contains("correct") &&
                       q.contains("explanation");
    if (!usual) {
        return q.dump();
    }
    std::string answers;
    for (const auto& answer : q["answers"]) {
        answers += (answers.empty() ? "" : ", ") + answer.dump();
    }
    return "{\"id\": " + q["id"].dump() + ", \"question\": " + q["question"].dump() +
           ",\n     \"answers\": [" + answers + "], \"correct\": " + q["correct"].dump() +
           ",\n     \"explanation\": " + q["explanation"].dump() + "}";
}

// The layout of the shipped files.
std::string render(const nlohmann::ordered_json& file) {
    std::string text =
        "{\n  \"category_id\": " + file["category_id"].dump() + ",\n  \"questions\": [\n";
    const auto& questions = file["questions"];
    for (std::size_t i = 0; i < questions.size(); ++i) {
        text += "    " + renderEntry(questions[i]) + (i + 1 < questions.size() ? ",\n" : "\n");
    }
    return text + "  ]\n}\n";
}

void write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        throw std::runtime_error(file.string() + ": cannot be written");
    }
}

// A folder beside the bank (the same file system, so that a rename moves a file in one step),
// removed when it goes.
class Staging {
public:
    explicit Staging(const fs::path& bank)
        : path_(bank.parent_path() /
                ("." + bank.filename().string() + ".import-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directory(path_);
    }
    ~Staging() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

ImportedQuestions importQuestions(const fs::path& source, const fs::path& bank,
                                  const Catalog& catalog) {
    if (!fs::is_directory(bank)) {
        throw std::runtime_error(bank.string() + ": no question bank folder");
    }
    const fs::path bankFolder = fs::absolute(bank).lexically_normal();
    // The bank's files with the new entries after each category's own.
    std::map<std::string, nlohmann::ordered_json> changed;
    ImportedQuestions result;
    for (const fs::path& file : jsonFilesOf(source)) {
        const nlohmann::ordered_json imported = readJson(file);
        const std::int64_t category = imported["category_id"].get<std::int64_t>();
        const std::string name = fileNameOf(category);
        auto slot = changed.find(name);
        if (slot == changed.end()) {
            const fs::path current = bankFolder / name;
            nlohmann::ordered_json start =
                fs::exists(current)
                    ? readJson(current)
                    : nlohmann::ordered_json{{"category_id", category},
                                             {"questions", nlohmann::ordered_json::array()}};
            slot = changed.emplace(name, std::move(start)).first;
        }
        for (const auto& question : imported["questions"]) {
            slot->second["questions"].push_back(question);
            ++result.questions;
        }
        result.categories.push_back(category);
    }
    if (result.questions == 0) {
        throw std::runtime_error(source.string() + ": no questions to import");
    }
    std::sort(result.categories.begin(), result.categories.end());
    result.categories.erase(std::unique(result.categories.begin(), result.categories.end()),
                            result.categories.end());

    const Staging staging(bankFolder);
    for (const auto& entry : fs::directory_iterator(bankFolder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            fs::copy_file(entry.path(), staging.path() / entry.path().filename());
        }
    }
    for (const auto& [name, file] : changed) {
        write(staging.path() / name, render(file));
    }
    // The checks of a start; a fault names the bank's file, which the staged copy stands for.
    try {
        const QuestionBank checked = QuestionBank::load(staging.path(), catalog);
        checked.requireEveryCategory(catalog, bankFolder);
        for (const std::int64_t category : checked.categoryIds()) {
            result.bankQuestions += checked.questions(category).size();
        }
    } catch (const std::exception& e) {
        std::string message = e.what();
        const std::string staged = staging.path().string();
        for (auto at = message.find(staged); at != std::string::npos;
             at = message.find(staged, at)) {
            message.replace(at, staged.size(), bankFolder.string());
        }
        throw std::runtime_error("nothing imported: " + message);
    }
    for (const auto& [name, file] : changed) {
        fs::rename(staging.path() / name, bankFolder / name);
    }
    return result;
}

}  // namespace zanfolino::server
