#pragma once
// A set of words, each once: their bytes one after the other in one string, found through
// an open-addressed table of word number + 1 (0 is free) that grows at half full.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tindral_index {

class word_set {
  public:
    // The slot of word: the one that holds it, else the free one where it goes, with room
    // made for one more word first, so that the slot stays good for an insert right after.
    std::size_t place(std::string_view word) {
        if (2 * (spans_.size() + 1) > slots_.size()) grow();
        return slot_of(word);
    }
    bool holds(std::size_t slot) const { return slots_[slot] != 0; }
    // The number of the word that a slot holds, counting from 0 in the order added.
    std::size_t number_at(std::size_t slot) const { return slots_[slot] - 1; }
    // Adds word at its free slot, as place found it.
    void insert(std::size_t slot, std::string_view word) {
        spans_.push_back(
            {static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(word.size())});
        bytes_ += word;
        slots_[slot] = static_cast<std::uint32_t>(spans_.size());
    }
    bool contains(std::string_view word) const {
        return !slots_.empty() && slots_[slot_of(word)] != 0;
    }
    std::size_t size() const { return spans_.size(); }
    // The words in the order they were added; views good until the next insert.
    std::string_view word(std::size_t i) const {
        return std::string_view(bytes_).substr(spans_[i].at, spans_[i].size);
    }

  private:
    struct span {
        std::uint32_t at, size;
    };
    static std::uint64_t hash(std::string_view w) {
        std::uint64_t h = 0xcbf29ce484222325ull; // FNV-1a
        for (char c : w) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        return h ^ h >> 29;
    }
    std::size_t slot_of(std::string_view w) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = static_cast<std::size_t>(hash(w)) & mask;
        while (slots_[at] != 0 && word(slots_[at] - 1) != w) at = (at + 1) & mask;
        return at;
    }
    void grow() {
        std::vector<std::uint32_t> old(slots_.empty() ? 256 : 2 * slots_.size(), 0);
        old.swap(slots_);
        for (std::uint32_t n = 1; n <= spans_.size(); ++n) slots_[slot_of(word(n - 1))] = n;
    }

    std::vector<std::uint32_t> slots_;
    std::vector<span> spans_;
    std::string bytes_;
};

} // namespace tindral_index
