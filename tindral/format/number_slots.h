#pragma once
// The one open-addressed hash table of the tree: slots that hold item numbers + 1 (0 is a
// free slot), probed linearly over a power-of-two size. The items and their keys stay with
// the owner, in whatever form suits it (packed keys, words in one block, lines of the word
// table); the owner gives a key's hash and says whether an item has that key.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tindral::format {

template <typename Number> class number_slots {
  public:
    number_slots() = default;
    // Room of at least size slots (rounded up to a power of two, at least 8), all free.
    explicit number_slots(std::size_t size) : slots_(round_up(size), 0) {}

    std::size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }

    // The slot that holds an item of the key, else the free slot where it goes. holds(n)
    // says whether item n has the key; hash is the key's hash.
    template <typename Holds> std::size_t find(std::uint64_t hash, Holds&& holds) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = static_cast<std::size_t>(hash) & mask;
        while (slots_[at] != 0 && !holds(static_cast<std::size_t>(slots_[at] - 1)))
            at = (at + 1) & mask;
        return at;
    }
    bool held(std::size_t slot) const { return slots_[slot] != 0; }
    std::size_t number_at(std::size_t slot) const {
        return static_cast<std::size_t>(slots_[slot] - 1);
    }
    void put(std::size_t slot, std::size_t number) {
        slots_[slot] = static_cast<Number>(number + 1);
    }

    // Made anew with size slots (rounded as above), then items 0 .. count - 1 put back at
    // the homes of their hashes (hash_of(n)). prepare(data, bytes) may ready the new block's
    // pages before it is filled.
    template <typename HashOf, typename Prepare>
    void rebuild(std::size_t size, std::size_t count, HashOf&& hash_of, Prepare&& prepare) {
        size = round_up(size);
        std::vector<Number> fresh;
        fresh.reserve(size);
        prepare(fresh.data(), size * sizeof(Number));
        fresh.assign(size, 0);
        slots_.swap(fresh);
        const std::size_t mask = size - 1;
        for (std::size_t n = 0; n < count; ++n) {
            std::size_t at = static_cast<std::size_t>(hash_of(n)) & mask;
            while (slots_[at] != 0) at = (at + 1) & mask;
            slots_[at] = static_cast<Number>(n + 1);
        }
    }
    template <typename HashOf> void rebuild(std::size_t size, std::size_t count, HashOf&& hash_of) {
        rebuild(size, count, hash_of, [](void*, std::size_t) {});
    }

    // Every slot free, the room kept.
    void clear() { std::fill(slots_.begin(), slots_.end(), Number{0}); }

    static std::size_t round_up(std::size_t size) {
        std::size_t n = 8;
        while (n < size) n *= 2;
        return n;
    }

  private:
    std::vector<Number> slots_;
};

} // namespace tindral::format
