#include "query/matching.h"

#include "tindral/words/uniform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace query {

namespace {

// A little room for values printed and read back at 3 decimals.
constexpr double slack = 1e-9;

// The pool's indexes within tolerance of each target.
std::vector<std::vector<int>> candidates_of(const std::vector<int>& targets,
                                            const std::vector<int>& pool,
                                            const std::vector<tolerance>& on,
                                            measure_source& measures) {
    std::vector<const word_measures*> of_pool;
    of_pool.reserve(pool.size());
    for (int n : pool) of_pool.push_back(&measures.of(n));
    std::vector<std::vector<int>> found(targets.size());
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const word_measures& target = measures.of(targets[t]);
        for (std::size_t c = 0; c < pool.size(); ++c) {
            const bool near = std::all_of(on.begin(), on.end(), [&](const tolerance& tol) {
                return within(target, *of_pool[c], tol);
            });
            if (near) found[t].push_back(static_cast<int>(c));
        }
    }
    return found;
}

// A matching of slots (a target in a set: slot = set * targets + target) to pool indexes.
class slot_matching {
  public:
    slot_matching(const std::vector<std::vector<int>>& candidates, std::size_t pool, int k)
        : candidates_(candidates), targets_(candidates.size()), slot_of_(pool, -1),
          pool_of_(targets_ * static_cast<std::size_t>(k), -1) {}

    int pool_of(std::size_t slot) const { return pool_of_[slot]; }
    std::size_t slots() const { return pool_of_.size(); }

    // Each set in turn, its targets in random order, each takes a free candidate drawn
    // uniformly.
    void draw(std::mt19937_64& rng) {
        const int k = static_cast<int>(slots() / std::max<std::size_t>(targets_, 1));
        std::vector<int> order(targets_);
        std::vector<int> free;
        for (int s = 0; s < k; ++s) {
            for (std::size_t t = 0; t < targets_; ++t) order[t] = static_cast<int>(t);
            shuffle(order, rng);
            for (int t : order) {
                free.clear();
                for (int c : candidates_[static_cast<std::size_t>(t)])
                    if (slot_of_[static_cast<std::size_t>(c)] < 0) free.push_back(c);
                if (free.empty()) continue;
                const int c = free[static_cast<std::size_t>(
                    tindral::uniform_in(rng, 0, static_cast<int>(free.size()) - 1))];
                take(static_cast<std::size_t>(s) * targets_ + static_cast<std::size_t>(t), c);
            }
        }
    }

    // Gives every slot left empty a partner where an augmenting path allows it (Kuhn's
    // algorithm): a slot that finds no path now finds none later, so one pass over the empty
    // slots leaves a maximum matching.
    void complete(std::mt19937_64& rng) {
        std::vector<std::vector<int>> shuffled = candidates_;
        for (auto& each : shuffled) shuffle(each, rng);
        for (std::size_t slot = 0; slot < slots(); ++slot) {
            if (pool_of_[slot] >= 0) continue;
            seen_.assign(slot_of_.size(), false);
            augment(slot, shuffled);
        }
    }

  private:
    static void shuffle(std::vector<int>& v, std::mt19937_64& rng) {
        for (int i = static_cast<int>(v.size()) - 1; i > 0; --i)
            std::swap(v[static_cast<std::size_t>(i)],
                      v[static_cast<std::size_t>(tindral::uniform_in(rng, 0, i))]);
    }

    void take(std::size_t slot, int c) {
        pool_of_[slot] = c;
        slot_of_[static_cast<std::size_t>(c)] = static_cast<int>(slot);
    }

    // An augmenting path from slot, searched depth first without recursion: each step
    // moves the holder of a candidate on to another of its own.
    bool augment(std::size_t from, const std::vector<std::vector<int>>& shuffled) {
        struct step {
            std::size_t slot;
            std::size_t next = 0; // the next of its candidates to try
            int via = -1;         // the candidate it was reached through
        };
        std::vector<step> path{{from}};
        while (!path.empty()) {
            step& at = path.back();
            const auto& mine = shuffled[at.slot % targets_];
            if (at.next == mine.size()) {
                path.pop_back();
                continue;
            }
            const int c = mine[at.next++];
            if (seen_[static_cast<std::size_t>(c)]) continue;
            seen_[static_cast<std::size_t>(c)] = true;
            const int holder = slot_of_[static_cast<std::size_t>(c)];
            if (holder >= 0) {
                path.push_back({static_cast<std::size_t>(holder), 0, c});
                continue;
            }
            // Free: each slot of the path takes the candidate that the next one gave up.
            for (int given = c, i = static_cast<int>(path.size()) - 1; i >= 0; --i) {
                take(path[static_cast<std::size_t>(i)].slot, given);
                given = path[static_cast<std::size_t>(i)].via;
            }
            return true;
        }
        return false;
    }

    const std::vector<std::vector<int>>& candidates_;
    std::size_t targets_;
    std::vector<int> slot_of_; // pool index -> slot, -1 when free
    std::vector<int> pool_of_; // slot -> pool index, -1 when empty
    std::vector<bool> seen_;
};

} // namespace

bool within(const word_measures& a, const word_measures& b, const tolerance& t) {
    const auto x = a.value(t.on), y = b.value(t.on);
    return x && y && std::fabs(*x - *y) <= t.within + slack;
}

matched_sets match(const std::vector<int>& targets, const std::vector<int>& pool,
                   const std::vector<tolerance>& on, int k, measure_source& measures,
                   std::mt19937_64& rng) {
    const auto candidates = candidates_of(targets, pool, on, measures);
    slot_matching m(candidates, pool.size(), k);
    m.draw(rng);
    const auto empty = [&] {
        for (std::size_t s = 0; s < m.slots(); ++s)
            if (m.pool_of(s) < 0) return true;
        return false;
    };
    if (empty()) m.complete(rng);
    matched_sets out;
    out.partners.assign(static_cast<std::size_t>(k), std::vector<int>(targets.size(), 0));
    std::vector<bool> short_of(targets.size(), false);
    for (std::size_t s = 0; s < m.slots(); ++s) {
        const std::size_t set = s / targets.size(), t = s % targets.size();
        if (m.pool_of(s) < 0) {
            short_of[t] = true;
            continue;
        }
        out.partners[set][t] = pool[static_cast<std::size_t>(m.pool_of(s))];
        ++out.found;
    }
    for (std::size_t t = 0; t < targets.size(); ++t)
        if (short_of[t]) out.short_of.push_back(static_cast<int>(t));
    return out;
}

} // namespace query
