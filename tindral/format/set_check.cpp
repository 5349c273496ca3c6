#include "tindral/format/set_check.h"

#include "tindral/format/index_files.h"

#include <bit>
#include <cstring>
#include <vector>

namespace tindral::format {

namespace {

// An entry's key packed as packed_index_key packs a field's, or 0 (which no field's key
// is) when it has not the 6 characters of a written key.
std::uint64_t packed_entry_key(std::string_view key) {
    // The 0 given for another length makes the caller refuse the first word counted under the
    // entry.
    if (key.size() != key_width) return 0;
    std::uint64_t k = 0;
    // The first character ends in the highest of the six bytes, as in whole_line_key: "eel" and
    // three blanks give 0x65656C202020. Without the cast, a signed char above 127 would set the
    // bits over it.
    for (char c : key) k = k << 8 | static_cast<unsigned char>(c);
    return k;
}

std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out.append(text);
    out += '"';
    return out;
}

// The keys of one index's entries, met one after the other: whether a key was met before.
// Keys are packed entry keys, never 0, which marks a free slot; the slots hold the keys
// themselves, so that a probe reads one cache line, not a slot and then a table of keys.
// A check meets a key once per entry, thousands of them at every start (a rime of its own
// for every word of a full database), so this is the dearest step of the check.
class key_set {
  public:
    // The slots of one index: a key is held with the index's number in its top byte (keys
    // have 48 bits), so that a slot of another index is free and the block is cleared once
    // for the three.
    class slots {
      public:
        slots(std::uint64_t* at, std::size_t size, std::uint64_t tag)
            : at_(at), mask_(size - 1), shift_(64 - static_cast<unsigned>(__builtin_ctzll(size))),
              tag_(tag) {}
        void prefetch(std::uint64_t key) const { __builtin_prefetch(&at_[home(key)]); }
        // Adds key; false when it was there already.
        bool add(std::uint64_t key) {
            const std::uint64_t held = key | tag_;
            for (std::size_t at = home(key);; at = (at + 1) & mask_) {
                if (at_[at] == held) return false;
                if ((at_[at] & tag_mask) != tag_) {
                    at_[at] = held;
                    return true;
                }
            }
        }

      private:
        static constexpr std::uint64_t tag_mask = std::uint64_t{0xff} << 56;
        std::size_t home(std::uint64_t key) const {
            return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ull) >> shift_);
        }
        std::uint64_t* at_;
        std::size_t mask_;
        unsigned shift_;
        std::uint64_t tag_;
    };

    // Room for n keys, none held.
    slots reset(std::size_t n) {
        std::size_t size = 16;
        while (size < 2 * n) size *= 2;
        if (block_.size() < size) block_.assign(size, 0);
        ++index_;
        return slots(block_.data(), size, index_ << 56);
    }

  private:
    std::vector<std::uint64_t> block_;
    std::uint64_t index_ = 0;
};

// The entries as the set gives them, one call each.
class entries_by_call {
  public:
    entries_by_call(const set_source& set, field f) : set_(set), f_(f) {}
    entry_view operator[](std::size_t i) const { return set_.entry(f_, i); }
    static std::uint64_t key_of(const entry_view& e) { return packed_entry_key(e.key); }

  private:
    const set_source& set_;
    field f_;
};

// The entries read in place from the tables that hold them.
class entries_in_place {
  public:
    explicit entries_in_place(const entry_columns& c) : c_(c) {}
    struct entry {
        const char* key; // key_width characters, of which size are the key's
        std::size_t size;
        int count, start;
    };
    entry operator[](std::size_t i) const {
        const char* k = c_.keys + i * c_.key_stride;
        return {k, static_cast<unsigned char>(k[c_.size_at]), c_.counts[i], c_.starts[i]};
    }
    static std::uint64_t key_of(const entry& e) {
        if (e.size != key_width) return 0;
        std::uint32_t high;
        std::uint16_t low;
        std::memcpy(&high, e.key, 4);
        std::memcpy(&low, e.key + 4, 2);
        if constexpr (std::endian::native == std::endian::little) {
            high = __builtin_bswap32(high);
            low = __builtin_bswap16(low);
        }
        return std::uint64_t{high} << 16 | low;
    }

  private:
    entry_columns c_;
};

std::string_view key_text(const entry_view& e) {
    return e.key;
}
std::string_view key_text(const entries_in_place::entry& e) {
    return {e.key, e.size};
}

class index_check {
  public:
    index_check(const set_source& set, key_set& keys, std::vector<unsigned char>& marks, field f,
                const char* ndx, const char* ndi)
        : set_(set), keys_(keys), marks_(marks), f_(f), ndx_(ndx), ndi_(ndi), words_(set.words()) {}

    std::optional<set_fault> run() {
        std::size_t stride = 0;
        const char* const records = set_.records(stride);
        entry_columns columns;
        const bool in_place = set_.columns(f_, columns);
        // The key of each word, with the field known when compiled: read in place from the
        // records where the set has them, else from each line; the entries likewise.
        return with_field(f_, [&](auto k) {
            constexpr field f = decltype(k)::value;
            const auto with_keys = [&](auto key_of) {
                if (in_place) return run_with(entries_in_place(columns), key_of);
                return run_with(entries_by_call(set_, f_), key_of);
            };
            if (records)
                return with_keys(
                    [=](std::size_t word) { return whole_line_key<f>(records + word * stride); });
            return with_keys([&](std::size_t word) { return key_in_line<f>(set_.line(word)); });
        });
    }

  private:
    // Whether the .NDI holds each word number once; bit 1 of its mark is set for each.
    std::optional<set_fault> check_numbers(std::span<const std::int16_t> numbers) {
        if (numbers.size() != words_)
            return fault(ndi_, "holds " + std::to_string(numbers.size()) +
                                   " word numbers for the " + std::to_string(words_) +
                                   " words of the data file");
        for (std::int16_t n : numbers) {
            if (n < 0 || static_cast<std::size_t>(n) >= words_)
                return fault(ndi_, "holds the word number " + std::to_string(n) + ", beyond the " +
                                       std::to_string(words_) + " words of the data file");
            if (marks_[static_cast<std::size_t>(n)] & 1)
                return fault(ndi_, "holds the word number " + std::to_string(n) + " twice");
            marks_[static_cast<std::size_t>(n)] |= 1;
        }
        return std::nullopt;
    }

    // The loop reads only locals and the tables, so that the stores of its marks make it
    // reload nothing; the faults are made out of it.
    template <class Entries, class KeyOf>
    std::optional<set_fault> run_with(const Entries entry, const KeyOf key_of) {
        // Bit 1: the word number met in the .NDI; bit 2: the place of the .NDI covered.
        marks_.assign(words_, 0);
        const std::span<const std::int16_t> numbers =
            ndi_ ? set_.word_numbers(f_) : std::span<const std::int16_t>();
        if (ndi_)
            if (auto f = check_numbers(numbers)) return f;
        const std::size_t entries = set_.entries(f_), words = words_;
        key_set::slots keys = keys_.reset(entries);
        unsigned char* const marks = marks_.data();
        const std::int16_t* const number = numbers.data();
        const bool has_ndi = ndi_ != nullptr;
        std::size_t total = 0;
        // Each entry's slot is asked for while the entry before it is checked.
        auto next = entries > 0 ? entry[0] : decltype(entry[0]){};
        for (std::size_t i = 0; i < entries; ++i) {
            const auto e = next;
            if (i + 1 < entries) {
                next = entry[i + 1];
                keys.prefetch(Entries::key_of(next));
            }
            if (e.count < 0 || static_cast<std::size_t>(e.count) > words - total) return too_many();
            const std::size_t count = static_cast<std::size_t>(e.count);
            std::size_t start = total;
            if (has_ndi) {
                if (e.start < 0 || static_cast<std::size_t>(e.start) > words - count)
                    return beyond(key_text(e));
                start = static_cast<std::size_t>(e.start);
            }
            total += count;
            if (count == 0) continue;
            const std::uint64_t key = Entries::key_of(e);
            if (key != 0 && !keys.add(key)) return twice(key_text(e));
            if (has_ndi) {
                for (std::size_t at = start; at < start + count; ++at) {
                    if (marks[at] & 2) return shared();
                    marks[at] |= 2;
                    const auto word = static_cast<std::size_t>(number[at]);
                    if (key == 0 || key_of(word) != key) return not_its_own(word, key_text(e));
                }
            } else {
                for (std::size_t word = start; word < start + count; ++word)
                    if (key == 0 || key_of(word) != key) return not_its_own(word, key_text(e));
            }
        }
        if (total != words)
            return fault(ndx_, "counts " + std::to_string(total) + " words for the " +
                                   std::to_string(words) + " of the data file");
        return std::nullopt;
    }

    [[gnu::cold, gnu::noinline]] std::optional<set_fault> too_many() const {
        return fault(ndx_,
                     "counts more words than the " + std::to_string(words_) + " of the data file");
    }
    [[gnu::cold, gnu::noinline]] std::optional<set_fault> beyond(std::string_view key) const {
        return fault(ndx_, "has the entry " + quoted(key) + " beyond the word numbers");
    }
    [[gnu::cold, gnu::noinline]] std::optional<set_fault> twice(std::string_view key) const {
        return fault(ndx_, "has two entries of the key " + quoted(key));
    }
    [[gnu::cold, gnu::noinline]] std::optional<set_fault> shared() const {
        return fault(ndx_, "has entries that share word numbers");
    }
    [[gnu::cold, gnu::noinline]] std::optional<set_fault> not_its_own(std::size_t word,
                                                                      std::string_view key) const {
        return fault(ndx_, "has the word " + quoted(field_of(set_.line(word), field::word)) +
                               " under the key " + quoted(key) + ", not its own");
    }

    static std::optional<set_fault> fault(const char* file, std::string why) {
        return set_fault{file, std::move(why)};
    }

    const set_source& set_;
    key_set& keys_;
    std::vector<unsigned char>& marks_;
    field f_;
    const char *ndx_, *ndi_;
    std::size_t words_;
};

// A set given as lines and indexes read into views.
class views_source final : public set_source {
  public:
    views_source(std::span<const std::string_view> lines, const index_view& asson,
                 const index_view& rime, const index_view& suffix)
        : lines_(lines), asson_(asson), rime_(rime), suffix_(suffix) {}
    std::size_t words() const override { return lines_.size(); }
    std::string_view line(std::size_t n) const override { return lines_[n]; }
    std::size_t entries(field f) const override { return of(f).entries.size(); }
    entry_view entry(field f, std::size_t i) const override { return of(f).entries[i]; }
    std::span<const std::int16_t> word_numbers(field f) const override {
        return of(f).word_numbers;
    }

  private:
    const index_view& of(field f) const {
        return f == field::asson ? asson_ : f == field::rime ? rime_ : suffix_;
    }
    std::span<const std::string_view> lines_;
    const index_view &asson_, &rime_, &suffix_;
};

// The entries of a list file, read as tindral reads them; the fault of a line whose count or
// start is not a number.
std::optional<set_fault> read_entries(std::string_view bytes, bool with_start, const char* name,
                                      std::vector<entry_view>& out) {
    list_reader r(bytes);
    while (!r.at_end()) {
        entry_view e;
        e.key = r.key();
        const std::optional<int> count = r.number();
        // Where the file has no starts, no second number is read and the 0 passes the test below.
        const std::optional<int> start = with_start ? r.number() : std::optional<int>(0);
        if (!count || !start)
            return set_fault{name, "has a count or start that is not a number after the key " +
                                       quoted(e.key)};
        e.count = *count;
        e.start = *start;
        r.skip_line();
        out.push_back(e);
    }
    return std::nullopt;
}

} // namespace

std::optional<set_fault> check_set(const set_source& set) {
    // One table of keys and one of marks for the three indexes, so that their pages are
    // touched once.
    key_set keys;
    std::vector<unsigned char> marks;
    if (auto f = index_check(set, keys, marks, field::asson, "ASSON.NDX", nullptr).run()) return f;
    if (auto f = index_check(set, keys, marks, field::rime, "RIME.NDX", "RIME.NDI").run()) return f;
    return index_check(set, keys, marks, field::suffix, "SUFFIX.NDX", "SUFFIX.NDI").run();
}

std::optional<set_fault> check_set(std::span<const std::string_view> lines, const index_view& asson,
                                   const index_view& rime, const index_view& suffix) {
    // The temporary lives until the whole call has returned, which is as long as the check needs
    // it.
    return check_set(views_source(lines, asson, rime, suffix));
}

std::optional<set_fault> check_set_files(const set_files& files) {
    const text_lines data = split_lines(files.data);
    std::vector<entry_view> entries[3];
    // All three lists are parsed before any is checked, so a bad number in SUFFIX.NDX is reported
    // ahead of a mismatch in ASSON.NDX.
    if (auto f = read_entries(files.asson_ndx, false, "ASSON.NDX", entries[0])) return f;
    if (auto f = read_entries(files.rime_ndx, true, "RIME.NDX", entries[1])) return f;
    if (auto f = read_entries(files.suffix_ndx, true, "SUFFIX.NDX", entries[2])) return f;
    const std::vector<std::int16_t> rime_numbers = read_word_numbers(files.rime_ndi);
    const std::vector<std::int16_t> suffix_numbers = read_word_numbers(files.suffix_ndi);
    // The braces make views over the local vectors, which live until the check is done.
    return check_set(data.lines, {entries[0], {}}, {entries[1], rime_numbers},
                     {entries[2], suffix_numbers});
}

} // namespace tindral::format
