#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zanfolino::server {

class Catalog;

struct Question {
    std::string id;  // "<category>-<three digits>", e.g. "1-007"
    // The id as one number, category × 1000 + the three digits ("1-007" is 1007): how duels and
    // learn games keep the question. As stable as the id itself.
    std::int64_t number = 0;
    std::int64_t categoryId = 0;
    std::string text;
    std::array<std::string, 4> answers;
    int correct = 0;  // 1 to 4: the position of the right answer in `answers`
    std::string explanation;
};

// The questions of every category, read once from the files of a folder (see
// content/questions/README.md). Immutable once loaded.
class QuestionBank {
public:
    static constexpr std::size_t kMinimumPerCategory = 30;
    // In characters (code points): the texts must fit the phone's question area and buttons.
    static constexpr std::size_t kMaxQuestionLength = 140;
    static constexpr std::size_t kMaxAnswerLength = 40;
    static constexpr std::size_t kMaxExplanationLength = 160;

    // Reads every *.json file of `folder`. Throws std::runtime_error naming the file and the
    // entry ("<file>: <entry id>: <what is wrong>") at the first fault: unreadable or malformed
    // JSON, a missing or mistyped field, not four distinct answers, `correct` out of range, a
    // repeated id, a category the catalog does not know, an overlong text, or a category with
    // fewer than kMinimumPerCategory questions. Categories without a file are simply absent.
    static QuestionBank load(const std::filesystem::path& folder, const Catalog& catalog);
    static QuestionBank load(const std::filesystem::path& folder,
                             const std::set<std::int64_t>& knownCategoryIds);

    // The category's questions in file order; empty for a category without questions.
    const std::vector<Question>& questions(std::int64_t categoryId) const;
    const Question* byId(const std::string& id) const;
    const Question* byNumber(std::int64_t number) const;
    // The categories that have questions, ascending.
    std::vector<std::int64_t> categoryIds() const;

    // Throws std::runtime_error naming the first category of the catalog with fewer than
    // kMinimumPerCategory questions (no file at all included) and the file it needs, so that
    // the service never offers a category it cannot fill.
    void requireEveryCategory(const Catalog& catalog, const std::filesystem::path& folder) const;

private:
    std::map<std::int64_t, std::vector<Question>> byCategory_;
    std::map<std::string, std::pair<std::int64_t, std::size_t>> index_;  // id → category, slot
    std::map<std::int64_t, std::pair<std::int64_t, std::size_t>> byNumber_;
};

}  // namespace zanfolino::server
