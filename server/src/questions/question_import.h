#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "questions/catalog.h"

namespace zanfolino::server {

struct ImportedQuestions {
    std::size_t questions = 0;             // new questions added
    std::vector<std::int64_t> categories;  // the categories they joined, ascending
    std::size_t bankQuestions = 0;         // the bank's questions afterwards
};

// Adds the questions of `source` (a question file as in content/questions/README.md, or a folder
// of them) to the bank in `bank`: each category's new entries follow its file's entries. The
// bank as it would be afterwards passes the checks of a start (QuestionBank::load and
// requireEveryCategory against `catalog`; a repeated id is refused, so shipped ids are never
// reused) before any file of `bank` changes; then each changed file is replaced by a rename, so
// that a service reading the folder sees the old file or the new one, never half of one. Throws
// std::runtime_error naming the file and entry at fault, with `bank` as it was.
ImportedQuestions importQuestions(const std::filesystem::path& source,
                                  const std::filesystem::path& bank, const Catalog& catalog);

}  // namespace zanfolino::server
