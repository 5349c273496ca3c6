#include "query/matching.h"

#include "tindral/words/uniform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace query {

namespace {

// A little room for values printed and read back at 3 decimals.
constexpr double slack = 1e-9;

// The values of measure m of words, NaN where unknown (looked up one by one where they were
// not looked up before).
std::vector<double> values_of(const std::vector<int>& words, measure m, measure_source& measures) {
    std::vector<double> v;
    v.reserve(words.size());
    for (int n : words) v.push_back(measures.value(n, m).value_or(std::nan("")));
    return v;
}

// Whether each word of the pool has the letters of some target, within tolerance: letters
// cost no table, so the words that no target admits are passed over before the tables are
// asked about the others.
std::vector<char> open_words(const std::vector<int>& targets, const std::vector<int>& pool,
                             const std::vector<tolerance>& on, measure_source& measures) {
    std::vector<char> open(pool.size(), 1);
    for (const tolerance& t : on) {
        if (t.on != measure::letters) continue;
        std::vector<double> lengths = values_of(targets, t.on, measures);
        std::sort(lengths.begin(), lengths.end());
        for (std::size_t c = 0; c < pool.size(); ++c) {
            const double v = *measures.value(pool[c], measure::letters);
            const auto at = std::lower_bound(lengths.begin(), lengths.end(), v - t.within - slack);
            const bool admitted = at != lengths.end() && *at <= v + t.within + slack;
            if (!admitted) open[c] = 0;
        }
    }
    return open;
}

// The pool's open words by bins of the first measure as wide as its tolerance (1 for a
// tolerance of 0), so that a target's candidates lie in the bins that its range touches: a
// counting sort into one array, each bin in pool order.
class bins {
  public:
    bins(const std::vector<double>& values, const std::vector<char>& open, double within)
        : width_(within > 0 ? within : 1) {
        bool any = false;
        long high = 0;
        for (std::size_t c = 0; c < values.size(); ++c) {
            if (!open[c] || std::isnan(values[c])) continue;
            const long b = bin_of(values[c]);
            low_ = any ? std::min(low_, b) : b;
            high = any ? std::max(high, b) : b;
            any = true;
        }
        if (!any) return;
        starts_.assign(static_cast<std::size_t>(high - low_) + 2, 0);
        for (std::size_t c = 0; c < values.size(); ++c)
            if (open[c] && !std::isnan(values[c])) ++starts_[index_of(values[c]) + 1];
        for (std::size_t b = 1; b < starts_.size(); ++b) starts_[b] += starts_[b - 1];
        words_.resize(static_cast<std::size_t>(starts_.back()));
        std::vector<int> next(starts_.begin(), starts_.end() - 1);
        for (std::size_t c = 0; c < values.size(); ++c)
            if (open[c] && !std::isnan(values[c]))
                words_[static_cast<std::size_t>(next[index_of(values[c])]++)] = static_cast<int>(c);
    }
    // Calls each(c) for every word of the bins from that of low to that of high.
    template <class F> void each_in(double low, double high, F each) const {
        if (starts_.empty()) return;
        const long last = static_cast<long>(starts_.size()) - 2 + low_;
        const long from = std::max(bin_of(low), low_), to = std::min(bin_of(high), last);
        if (from > to) return;
        for (int i = starts_[static_cast<std::size_t>(from - low_)];
             i < starts_[static_cast<std::size_t>(to - low_) + 1]; ++i)
            each(words_[static_cast<std::size_t>(i)]);
    }

  private:
    long bin_of(double v) const { return static_cast<long>(std::floor(v / width_)); }
    std::size_t index_of(double v) const { return static_cast<std::size_t>(bin_of(v) - low_); }
    double width_;
    long low_ = 0;
    std::vector<int> starts_; // bin b holds words_[starts_[b] .. starts_[b + 1])
    std::vector<int> words_;
};

// The pool's indexes within tolerance of each target, by bins of the first measure.
std::vector<std::vector<int>> candidates_of(const std::vector<int>& targets,
                                            const std::vector<int>& pool,
                                            const std::vector<tolerance>& on,
                                            measure_source& measures) {
    std::vector<std::vector<int>> found(targets.size());
    if (on.empty()) return found;
    const std::vector<char> open = open_words(targets, pool, on, measures);
    // The open words and the targets, looked up in one pass over each table.
    std::vector<int> asked;
    asked.reserve(pool.size() + targets.size());
    for (std::size_t c = 0; c < pool.size(); ++c)
        if (open[c]) asked.push_back(pool[c]);
    asked.insert(asked.end(), targets.begin(), targets.end());
    std::vector<std::vector<double>> of_pool, of_targets;
    for (const tolerance& t : on) {
        measures.look_up(asked, t.on);
        std::vector<double> v(pool.size(), std::nan(""));
        for (std::size_t c = 0; c < pool.size(); ++c)
            if (open[c]) v[c] = measures.value(pool[c], t.on).value_or(std::nan(""));
        of_pool.push_back(std::move(v));
        of_targets.push_back(values_of(targets, t.on, measures));
    }
    const bins by_first(of_pool[0], open, on[0].within);
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const double v = of_targets[0][t];
        if (std::isnan(v)) continue;
        by_first.each_in(v - on[0].within - slack, v + on[0].within + slack, [&](int c) {
            for (std::size_t k = 0; k < on.size(); ++k)
                if (!(std::fabs(of_pool[k][static_cast<std::size_t>(c)] - of_targets[k][t]) <=
                      on[k].within + slack))
                    return;
            found[t].push_back(c);
        });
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
