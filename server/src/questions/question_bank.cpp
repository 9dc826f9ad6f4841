#include "questions/question_bank.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "common/text.h"
#include "questions/catalog.h"

namespace zanfolino::server {

namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& entry,
                       const std::string& what) {
    throw std::runtime_error(file.string() + ": " + entry + ": " + what);
}

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& what) {
    throw std::runtime_error(file.string() + ": " + what);
}

// The value of a JSON whole number, clamped to int64; nullopt for anything else (2.0 included).
std::optional<std::int64_t> wholeNumber(const json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    return std::nullopt;
}

std::string_view trimmed(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

std::string twoDigits(std::int64_t id) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(id));
    return buffer;
}

// Reads one entry of a category file; `label` is how error messages name it.
class EntryReader {
public:
    EntryReader(const std::filesystem::path& file, std::string label, const json& entry)
        : file_(file), label_(std::move(label)), entry_(entry) {}

    const json& field(const char* name) const {
        const auto it = entry_.find(name);
        if (it == entry_.end()) {
            fail(file_, label_, std::string("\"") + name + "\" is missing");
        }
        return *it;
    }

    std::string text(const char* name, std::size_t maxLength) const {
        return checkedText(field(name), std::string("\"") + name + "\"", maxLength);
    }

    std::string checkedText(const json& value, const std::string& what,
                            std::size_t maxLength) const {
        if (!value.is_string()) {
            fail(file_, label_, what + " must be a text");
        }
        auto s = value.get<std::string>();
        if (trimmed(s).empty()) {
            fail(file_, label_, what + " is empty");
        }
        if (hasControlCharacters(s)) {
            fail(file_, label_, what + " contains a control character");
        }
        if (const auto length = utf8Length(s); length > maxLength) {
            fail(file_, label_,
                 what + " has " + std::to_string(length) + " characters, at most " +
                     std::to_string(maxLength) + " fit");
        }
        return s;
    }

    [[noreturn]] void fault(const std::string& what) const { fail(file_, label_, what); }

private:
    const std::filesystem::path& file_;
    std::string label_;
    const json& entry_;
};

Question readQuestion(const std::filesystem::path& file, std::int64_t categoryId,
                      std::size_t position, const json& entry) {
    std::string label = "entry " + std::to_string(position);
    if (!entry.is_object()) {
        fail(file, label, "not a JSON object");
    }
    if (const auto id = entry.find("id");
        id != entry.end() && id->is_string() && !id->get<std::string>().empty()) {
        label = id->get<std::string>();
    }
    const EntryReader in(file, label, entry);

    Question q;
    q.categoryId = categoryId;
    const auto& id = in.field("id");
    if (!id.is_string()) {
        in.fault("\"id\" must be a text");
    }
    q.id = id.get<std::string>();
    const std::string prefix = std::to_string(categoryId) + "-";
    const bool wellFormed = q.id.size() == prefix.size() + 3 && q.id.rfind(prefix, 0) == 0 &&
                            std::all_of(q.id.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                                        q.id.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!wellFormed) {
        in.fault("\"id\" must be \"" + prefix + "\" and three digits");
    }
    q.number = categoryId * 1000 + std::stoll(q.id.substr(prefix.size()));

    q.text = in.text("question", QuestionBank::kMaxQuestionLength);

    const auto& answers = in.field("answers");
    if (!answers.is_array()) {
        in.fault("\"answers\" must be a list");
    }
    if (answers.size() != q.answers.size()) {
        in.fault("\"answers\" has " + std::to_string(answers.size()) + " answers, not 4");
    }
    for (std::size_t i = 0; i < q.answers.size(); ++i) {
        q.answers[i] = in.checkedText(answers[i], "answer " + std::to_string(i + 1),
                                      QuestionBank::kMaxAnswerLength);
        for (std::size_t k = 0; k < i; ++k) {
            if (trimmed(q.answers[k]) == trimmed(q.answers[i])) {
                in.fault("answers " + std::to_string(k + 1) + " and " + std::to_string(i + 1) +
                         " are the same (\"" + q.answers[i] + "\")");
            }
        }
    }

    const auto& correctField = in.field("correct");
    const auto correct = wholeNumber(correctField);
    if (!correct) {
        in.fault("\"correct\" must be a whole number");
    }
    if (*correct < 1 || *correct > 4) {
        in.fault("\"correct\" is " + correctField.dump() + ", not 1 to 4");
    }
    q.correct = static_cast<int>(*correct);

    q.explanation = in.text("explanation", QuestionBank::kMaxExplanationLength);
    return q;
}

json parseFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        fail(file, "cannot be read");
    }
    std::stringstream content;
    content << in.rdbuf();
    try {
        return json::parse(content.str());
    } catch (const json::exception& e) {
        fail(file, std::string("not valid JSON: ") + e.what());
    }
}

}  // namespace

QuestionBank QuestionBank::load(const std::filesystem::path& folder, const Catalog& catalog) {
    std::set<std::int64_t> ids;
    for (const auto& c : catalog.categories()) {
        ids.insert(c.id);
    }
    return load(folder, ids);
}

QuestionBank QuestionBank::load(const std::filesystem::path& folder,
                                const std::set<std::int64_t>& knownCategoryIds) {
    std::vector<std::filesystem::path> files;
    try {
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            if (e.is_regular_file() && e.path().extension() == ".json") {
                files.push_back(e.path());
            }
        }
    } catch (const std::filesystem::filesystem_error& e) {
        throw std::runtime_error(folder.string() +
                                 ": question folder cannot be read: " + e.code().message());
    }
    std::sort(files.begin(), files.end());  // the same file fails first on every machine

    QuestionBank bank;
    for (const auto& file : files) {
        const auto doc = parseFile(file);
        if (!doc.is_object()) {
            fail(file, "not a JSON object");
        }
        const auto categoryField = doc.find("category_id");
        if (categoryField == doc.end()) {
            fail(file, "category_id", "missing");
        }
        const auto categoryId = wholeNumber(*categoryField);
        if (!categoryId) {
            fail(file, "category_id", "must be a whole number");
        }
        if (!knownCategoryIds.count(*categoryId)) {
            fail(file, "category_id", std::to_string(*categoryId) + " is not in the catalog");
        }
        // One file per category, named after it: a second file for a category cannot hide.
        if (file.stem().string() != twoDigits(*categoryId)) {
            fail(file, "category_id",
                 std::to_string(*categoryId) + " belongs in " + twoDigits(*categoryId) + ".json");
        }
        const auto entries = doc.find("questions");
        if (entries == doc.end()) {
            fail(file, "questions", "missing");
        }
        if (!entries->is_array()) {
            fail(file, "questions", "must be a list");
        }

        auto& questions = bank.byCategory_[*categoryId];
        for (std::size_t i = 0; i < entries->size(); ++i) {
            auto q = readQuestion(file, *categoryId, i + 1, (*entries)[i]);
            if (!bank.index_.emplace(q.id, std::pair{*categoryId, questions.size()}).second) {
                fail(file, q.id, "id used twice");
            }
            bank.byNumber_.emplace(q.number, std::pair{*categoryId, questions.size()});
            questions.push_back(std::move(q));
        }
        if (questions.size() < kMinimumPerCategory) {
            fail(file, "questions",
                 std::to_string(questions.size()) + " questions, at least " +
                     std::to_string(kMinimumPerCategory) + " are needed");
        }
    }
    return bank;
}

const std::vector<Question>& QuestionBank::questions(std::int64_t categoryId) const {
    static const std::vector<Question> none;
    const auto it = byCategory_.find(categoryId);
    return it == byCategory_.end() ? none : it->second;
}

const Question* QuestionBank::byId(const std::string& id) const {
    const auto it = index_.find(id);
    if (it == index_.end()) {
        return nullptr;
    }
    return &byCategory_.at(it->second.first)[it->second.second];
}

const Question* QuestionBank::byNumber(std::int64_t number) const {
    const auto it = byNumber_.find(number);
    if (it == byNumber_.end()) {
        return nullptr;
    }
    return &byCategory_.at(it->second.first)[it->second.second];
}

void QuestionBank::requireEveryCategory(const Catalog& catalog,
                                        const std::filesystem::path& folder) const {
    for (const Category& category : catalog.categories()) {
        const std::size_t count = questions(category.id).size();
        if (count < kMinimumPerCategory) {
            fail(folder / (twoDigits(category.id) + ".json"),
                 "category " + std::to_string(category.id) + " (" + category.name + ") has " +
                     std::to_string(count) + " questions, at least " +
                     std::to_string(kMinimumPerCategory) + " are needed");
        }
    }
}

std::vector<std::int64_t> QuestionBank::categoryIds() const {
    std::vector<std::int64_t> ids;
    for (const auto& [id, questions] : byCategory_) {
        ids.push_back(id);
    }
    return ids;
}

}  // namespace zanfolino::server
