// The check that the five index files belong to the data file, on sets mixed by hand the
// ways that two writers at once, a killed writer or a damaged file leave them.
#include "support/case_name.h"

#include "tindral/format/data_file.h"
#include "tindral/format/index_files.h"
#include "tindral/format/set_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

namespace format = tindral::format;
using format::field;

// The data file and its five index files, as the builder makes them.
struct set_bytes {
    std::string data, asson_ndx, rime_ndi, rime_ndx, suffix_ndi, suffix_ndx;

    format::set_files view() const {
        return {data, asson_ndx, rime_ndi, rime_ndx, suffix_ndi, suffix_ndx};
    }
};

// n words grouped by assonance (they cycle through few assonances, rimes and suffixes, so
// that the entries hold several words each).
set_bytes built(int n) {
    static const char* const assons[] = {"a", "ai", "i", "o"};
    std::vector<std::string> lines;
    for (int a = 0; a < 4; ++a)
        for (int i = a; i < n; i += 4) {
            std::string rime = assons[a];
            rime += static_cast<char>('b' + i % 5);
            const std::string suffix(1, static_cast<char>('b' + i % 7));
            std::string word = std::to_string(i);
            word.insert(word.begin(), 'w');
            word += rime;
            lines.push_back(format::data_line(word, assons[a], rime, suffix));
        }
    set_bytes s;
    for (const std::string& l : lines) s.data += l + "\r\n";
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    const format::key_index asson = format::build_index(views, field::asson);
    const format::key_index rime = format::build_index(views, field::rime);
    const format::key_index suffix = format::build_index(views, field::suffix);
    s.asson_ndx = format::list_bytes(asson.entries, false);
    s.rime_ndi = format::word_number_bytes(rime.words);
    s.rime_ndx = format::list_bytes(rime.entries, true);
    s.suffix_ndi = format::word_number_bytes(suffix.words);
    s.suffix_ndx = format::list_bytes(suffix.entries, true);
    return s;
}

struct mix_case {
    const char* name;
    std::function<set_bytes()> make;
    const char* file; // the file at fault
    const char* why;  // a part of what the fault says
};

void PrintTo(const mix_case& c, std::ostream* os) {
    *os << c.name;
}

const mix_case mixes[] = {
    {"data_of_one_run_indexes_of_another",
     [] {
         set_bytes s = built(60), small = built(30);
         s.rime_ndi = small.rime_ndi;
         s.rime_ndx = small.rime_ndx;
         s.suffix_ndi = small.suffix_ndi;
         s.suffix_ndx = small.suffix_ndx;
         return s;
     },
     "RIME.NDI", "holds 30 word numbers for the 60 words"},
    {"word_numbers_of_the_larger_run_under_a_list_of_the_smaller",
     [] {
         set_bytes s = built(30);
         s.suffix_ndi = built(60).suffix_ndi;
         return s;
     },
     "SUFFIX.NDI", "holds 60 word numbers for the 30 words"},
    {"list_cut_short",
     [] {
         set_bytes s = built(60); // four runs of 15
         s.asson_ndx.resize(s.asson_ndx.size() - (format::list_line_bytes - 6));
         return s;
     },
     "ASSON.NDX", "counts 45 words for the 60"},
    {"a_word_number_twice",
     [] {
         set_bytes s = built(30);
         s.rime_ndi[2] = s.rime_ndi[0];
         s.rime_ndi[3] = s.rime_ndi[1];
         return s;
     },
     "RIME.NDI", "twice"},
    {"a_damaged_key",
     [] {
         set_bytes s = built(30);
         s.suffix_ndx[0] = 'q';
         return s;
     },
     "SUFFIX.NDX", "under the key \"q     \""},
    {"a_key_cut_short_by_a_line_end", // "ab" and then the numbers, where "ab    " is meant
     [] {
         set_bytes s = built(30);
         s.rime_ndx[2] = '\r';
         s.rime_ndx[3] = '\n';
         return s;
     },
     "RIME.NDX", "under the key \"ab\", not its own"},
    {"a_key_in_upper_case_that_no_lookup_finds",
     [] {
         set_bytes s = built(30);
         s.rime_ndx[0] = 'A';
         return s;
     },
     "RIME.NDX", "not its own"},
    {"a_count_that_is_no_number",
     [] {
         set_bytes s = built(30);
         s.suffix_ndx[11] = 'x';
         return s;
     },
     "SUFFIX.NDX", "not a number"},
    {"entries_that_share_word_numbers",
     [] {
         set_bytes s = built(30);
         // The second entry starts where the first does, the counts unchanged.
         const std::size_t second = format::list_line_bytes;
         s.rime_ndx.replace(second + 12, 6, "     0");
         return s;
     },
     "RIME.NDX", "share word numbers"},
    {"an_assonance_in_two_runs",
     [] {
         set_bytes s = built(30);
         // The data's last assonance run becomes two: its first word moved to the front.
         format::text_lines t = format::split_lines(s.data);
         std::string moved(t.lines[t.lines.size() - 7]);
         std::string data = moved + "\r\n";
         for (std::size_t i = 0; i < t.lines.size(); ++i)
             if (i != t.lines.size() - 7) data += std::string(t.lines[i]) + "\r\n";
         s.data = data;
         return s;
     },
     "ASSON.NDX", "not its own"},
};

class set_check_mixed : public testing::TestWithParam<mix_case> {};

TEST_P(set_check_mixed, names_the_file_that_does_not_match) {
    const mix_case& c = GetParam();
    const set_bytes s = c.make();
    const auto fault = format::check_set_files(s.view());
    ASSERT_TRUE(fault.has_value());
    EXPECT_STREQ(fault->file, c.file) << fault->why;
    EXPECT_NE(fault->why.find(c.why), std::string::npos) << fault->why;
}

INSTANTIATE_TEST_SUITE_P(set_check, set_check_mixed, testing::ValuesIn(mixes),
                         test_support::named_by(&mix_case::name));

// The same set as a program holds it once loaded: each word a record of the line's first
// 25 bytes, blank-padded, one after the other, which the check reads in place.
// With in_place, its entries too are tables read in place (a key of 6 bytes and its size
// byte per entry), as the loaded indexes are.
class records_source final : public format::set_source {
  public:
    explicit records_source(const set_bytes& s, bool in_place = false) : in_place_(in_place) {
        for (std::string_view line : format::split_lines(s.data).lines) {
            std::string r(line.substr(0, format::line_width));
            r.resize(format::line_width, ' ');
            records_ += r;
        }
        ok_ = read(s.asson_ndx, false, asson_) && read(s.rime_ndx, true, rime_) &&
              read(s.suffix_ndx, true, suffix_);
        rime_numbers_ = format::read_word_numbers(s.rime_ndi);
        suffix_numbers_ = format::read_word_numbers(s.suffix_ndi);
        for (field f : {field::asson, field::rime, field::suffix}) {
            tables& t = tables_[static_cast<int>(f)];
            for (const format::entry_view& e : of(f)) {
                t.counts.push_back(static_cast<std::int16_t>(e.count));
                t.starts.push_back(static_cast<std::int16_t>(e.start));
                std::string key(e.key);
                key.resize(key_stride - 1, ' '); // a short key is not its padded form
                t.keys += key;
                t.keys += static_cast<char>(e.key.size());
            }
        }
    }
    // Whether every list line had its numbers (else the fault is the reader's, not the
    // check's).
    bool readable() const { return ok_; }

    std::size_t words() const override { return records_.size() / format::line_width; }
    std::string_view line(std::size_t n) const override {
        return std::string_view(records_).substr(n * format::line_width, format::line_width);
    }
    std::size_t entries(field f) const override { return of(f).size(); }
    format::entry_view entry(field f, std::size_t i) const override { return of(f)[i]; }
    std::span<const std::int16_t> word_numbers(field f) const override {
        return f == field::rime ? rime_numbers_ : suffix_numbers_;
    }
    const char* records(std::size_t& stride) const override {
        stride = format::line_width;
        return records_.data();
    }
    bool columns(field f, format::entry_columns& out) const override {
        const tables& t = tables_[static_cast<int>(f)];
        if (!in_place_ || t.counts.empty()) return false;
        out = {t.counts.data(), t.starts.data(), t.keys.data(), key_stride, key_stride - 1};
        return true;
    }

  private:
    static bool read(std::string_view bytes, bool with_start,
                     std::vector<format::entry_view>& out) {
        format::list_reader r(bytes);
        while (!r.at_end()) {
            format::entry_view e;
            e.key = r.key();
            const auto count = r.number();
            const auto start = with_start ? r.number() : std::optional<int>(0);
            if (!count || !start) return false;
            e.count = *count;
            e.start = *start;
            r.skip_line();
            out.push_back(e);
        }
        return true;
    }
    const std::vector<format::entry_view>& of(field f) const {
        return f == field::asson ? asson_ : f == field::rime ? rime_ : suffix_;
    }
    static constexpr std::size_t key_stride = 7;
    struct tables {
        std::vector<std::int16_t> counts, starts;
        std::string keys;
    };
    bool in_place_;
    tables tables_[4];
    std::string records_;
    std::vector<format::entry_view> asson_, rime_, suffix_;
    std::vector<std::int16_t> rime_numbers_, suffix_numbers_;
    bool ok_ = false;
};

// Read from the records in place, the check finds the fault that it finds in the lines
// (but where a list line is one that the reader refuses before any check).
TEST(set_check, finds_the_same_fault_in_the_loaded_records) {
    for (const mix_case& c : mixes) {
        SCOPED_TRACE(c.name);
        const set_bytes s = c.make();
        for (bool in_place : {false, true}) {
            SCOPED_TRACE(in_place ? "entries in place" : "entry by entry");
            const records_source loaded(s, in_place);
            if (!loaded.readable()) continue;
            const auto from_lines = format::check_set_files(s.view());
            const auto from_records = format::check_set(loaded);
            ASSERT_TRUE(from_lines.has_value());
            ASSERT_TRUE(from_records.has_value());
            EXPECT_STREQ(from_records->file, from_lines->file);
            EXPECT_EQ(from_records->why, from_lines->why);
        }
    }
}

TEST(set_check, a_whole_set_passes_and_so_does_an_empty_one) {
    for (int n : {0, 1, 30, 6000}) {
        SCOPED_TRACE(n);
        const set_bytes s = built(n);
        EXPECT_FALSE(format::check_set_files(s.view()).has_value());
        EXPECT_FALSE(format::check_set(records_source(s)).has_value());
        EXPECT_FALSE(format::check_set(records_source(s, true)).has_value());
    }
}

TEST(set_check, the_same_key_in_two_entries_is_refused) {
    // Two entries of one rime, each with words of it: each word is in one entry, but a
    // lookup finds only the last of them.
    const std::string data = format::data_line("bat", "a", "at", "t") + "\r\n" +
                             format::data_line("cat", "a", "at", "t") + "\r\n";
    const std::string asson = format::list_bytes({{"a", 2, 0}}, false);
    const std::string ndi = format::word_number_bytes({0, 1});
    const std::string split_rime = format::list_bytes({{"at", 1, 0}, {"at", 1, 1}}, true);
    const std::string suffix = format::list_bytes({{"t", 2, 0}}, true);
    const auto fault = format::check_set_files({data, asson, ndi, split_rime, ndi, suffix});
    ASSERT_TRUE(fault.has_value());
    EXPECT_STREQ(fault->file, "RIME.NDX");
    EXPECT_NE(fault->why.find("two entries"), std::string::npos) << fault->why;
}

// Among thousands of entries of keys of their own, in each index, the last word under a key
// of an early one, in an entry of its own, is refused as well.
TEST(set_check, a_key_repeated_among_thousands_is_refused) {
    const auto key_of = [](int n, std::size_t width) {
        std::string k(width, 'a');
        for (std::size_t i = width; i-- > 0 && n > 0; n /= 26)
            k[i] = static_cast<char>('a' + n % 26);
        return k;
    };
    constexpr int n = 3000;
    for (const field f : {field::asson, field::rime, field::suffix}) {
        SCOPED_TRACE(static_cast<int>(f));
        std::vector<std::string> lines;
        std::vector<format::list_entry> entries[3];
        std::vector<std::uint16_t> numbers;
        for (int i = 0; i < n; ++i) {
            // The last word takes the keys of word 17 in the field under test.
            const int own = i == n - 1 ? 17 : i;
            const std::string a = key_of(f == field::asson ? own : i, 4);
            const std::string r = key_of(f == field::rime ? own : i, 6);
            const std::string x = key_of(f == field::suffix ? own : i, 3);
            std::string word = std::to_string(i);
            word.insert(word.begin(), 'w');
            lines.push_back(format::data_line(word, a, r, x));
            entries[0].push_back({a, 1, i});
            entries[1].push_back({r, 1, i});
            entries[2].push_back({x, 1, i});
            numbers.push_back(static_cast<std::uint16_t>(i));
        }
        std::string data;
        for (const std::string& l : lines) data += l + "\r\n";
        const std::string ndi = format::word_number_bytes(numbers);
        const std::string asson = format::list_bytes(entries[0], false);
        const std::string rime = format::list_bytes(entries[1], true);
        const std::string suffix = format::list_bytes(entries[2], true);
        const auto fault = format::check_set_files({data, asson, ndi, rime, ndi, suffix});
        ASSERT_TRUE(fault.has_value());
        EXPECT_STREQ(fault->file, f == field::asson  ? "ASSON.NDX"
                                  : f == field::rime ? "RIME.NDX"
                                                     : "SUFFIX.NDX");
        EXPECT_NE(fault->why.find("two entries"), std::string::npos) << fault->why;
    }
}

} // namespace
