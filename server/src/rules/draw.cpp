#include "rules/draw.h"

#include <algorithm>
#include <utility>

namespace zanfolino::server::rules {
namespace {

// Moves `count` random entries of `pool` to its front (a partial Fisher-Yates shuffle).
template <typename T>
void shuffleFront(std::vector<T>& pool, std::size_t count, Random& random) {
    count = std::min(count, pool.size());
    for (std::size_t i = 0; i < count; ++i) {
        const auto pick = i + static_cast<std::size_t>(random.below(pool.size() - i));
        std::swap(pool[i], pool[pick]);
    }
}

template <typename T>
std::vector<T> distinct(std::span<const T> values) {
    std::vector<T> result;
    std::unordered_set<T> seen;
    for (const T& value : values) {
        if (seen.insert(value).second) {
            result.push_back(value);
        }
    }
    return result;
}

}  // namespace

Result<std::vector<CategoryId>> drawCategories(std::span<const CategoryId> playable,
                                               std::size_t count, Random& random) {
    std::vector<CategoryId> pool = distinct(playable);
    std::erase_if(pool, [](CategoryId id) { return id <= 0; });
    if (pool.empty() || count == 0) {
        return Error::NotEnoughCategories;
    }
    shuffleFront(pool, count, random);
    pool.resize(std::min(count, pool.size()));
    return pool;
}

Result<std::array<QuestionId, kQuestionsPerRound>> drawQuestions(
    std::span<const QuestionId> candidates, const std::unordered_set<QuestionId>& alreadyAsked,
    const std::unordered_set<QuestionId>& recentlySeen, Random& random) {
    std::vector<QuestionId> fresh;
    std::vector<QuestionId> seen;
    for (const QuestionId id : distinct(candidates)) {
        if (id <= 0 || alreadyAsked.contains(id)) {
            continue;
        }
        (recentlySeen.contains(id) ? seen : fresh).push_back(id);
    }
    constexpr std::size_t kWanted = kQuestionsPerRound;
    if (fresh.size() + seen.size() < kWanted) {
        return Error::NotEnoughQuestions;
    }
    const std::size_t freshCount = std::min(fresh.size(), kWanted);
    shuffleFront(fresh, freshCount, random);
    shuffleFront(seen, kWanted - freshCount, random);
    std::vector<QuestionId> picked;
    for (std::size_t i = 0; i < kWanted; ++i) {
        picked.push_back(i < freshCount ? fresh[i] : seen[i - freshCount]);
    }
    // Shuffled once more, so that a question's place does not tell whether it is an old one.
    shuffleFront(picked, kWanted, random);
    std::array<QuestionId, kQuestionsPerRound> drawn{};
    std::copy(picked.begin(), picked.end(), drawn.begin());
    return drawn;
}

std::unordered_set<QuestionId> questionsOf(const DuelState& duel) {
    std::unordered_set<QuestionId> asked;
    for (const RoundState& round : duel.rounds) {
        if (round.category == 0) {
            continue;
        }
        for (const RoundQuestion& q : round.questions) {
            asked.insert(q.id);
        }
    }
    return asked;
}

}  // namespace zanfolino::server::rules
