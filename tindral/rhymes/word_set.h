#pragma once
// A set of words, each once: their bytes one after the other in one string, found through
// the tree's table of numbers, which grows at half full.
#include "platform/files/prefault.h"
#include "tindral/format/number_slots.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rhymes {

class word_set {
  public:
    // Room for about words words of bytes bytes in all, made at once.
    void reserve(std::size_t words, std::size_t bytes) {
        std::size_t slots = 256;
        while (slots < 2 * words + 2) slots *= 2;
        if (slots > slots_.size()) rebuild(slots);
        spans_.reserve(words);
        bytes_.reserve(bytes);
        dos::prefault(spans_.data(), words * sizeof(span));
        dos::prefault(bytes_.data(), bytes);
    }
    // The slot of word: the one that holds it, else the free one where it goes, with room
    // made for one more word first, so that the slot stays good for an insert right after.
    std::size_t place(std::string_view word) {
        if (2 * (spans_.size() + 1) > slots_.size()) grow();
        return slot_of(word);
    }
    bool holds(std::size_t slot) const { return slots_.held(slot); }
    // The number of the word that a slot holds, counting from 0 in the order added.
    std::size_t number_at(std::size_t slot) const { return slots_.number_at(slot); }
    // Adds word at its free slot, as place found it.
    void insert(std::size_t slot, std::string_view word) {
        spans_.push_back(
            {static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(word.size())});
        bytes_ += word;
        slots_.put(slot, spans_.size() - 1);
    }
    bool contains(std::string_view word) const {
        return !slots_.empty() && slots_.held(slot_of(word));
    }
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    // The number of a word, or none; fnv is its FNV-1a hash (fnv_of), made already.
    std::size_t find(std::string_view word, std::uint64_t fnv) const {
        if (slots_.empty()) return none;
        const std::size_t at = slot_of(word, fnv);
        return slots_.held(at) ? slots_.number_at(at) : none;
    }
    std::size_t find(std::string_view word) const { return find(word, fnv_of(word)); }
    static constexpr std::uint64_t fnv_basis = 0xcbf29ce484222325ull, fnv_prime = 0x100000001b3ull;
    static std::uint64_t fnv_of(std::string_view w) {
        std::uint64_t h = fnv_basis;
        for (char c : w) h = (h ^ static_cast<unsigned char>(c)) * fnv_prime;
        return h;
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
    std::size_t slot_of(std::string_view w) const { return slot_of(w, fnv_of(w)); }
    std::size_t slot_of(std::string_view w, std::uint64_t fnv) const {
        return slots_.find(fnv ^ fnv >> 29, [&](std::size_t n) { return word(n) == w; });
    }
    void grow() { rebuild(slots_.empty() ? 256 : 2 * slots_.size()); }
    void rebuild(std::size_t slots) {
        slots_.rebuild(
            slots, spans_.size(),
            [this](std::size_t n) {
                const std::uint64_t fnv = fnv_of(word(n));
                return fnv ^ fnv >> 29;
            },
            [](void* at, std::size_t bytes) { dos::prefault(at, bytes); });
    }

    tindral::format::number_slots<std::uint32_t> slots_;
    std::vector<span> spans_;
    std::string bytes_;
};

} // namespace rhymes
