/*
 * Formats words, keys and counts into one string per answer. Apart from the text form of some
 * answers, the output goes through the table class: make it with its column names, add rows whose
 * fields stand in the same order, then call done once. The table writes JSON values just as they
 * come, so whoever builds a row quotes its strings beforehand and leaves numbers bare. Stored
 * fields are padded with blanks in code page 437, and are cut before they are converted to UTF-8.
 */
#include "query/answer.h"

#include "platform/text/cp437.h"
#include "platform/text/field_escapes.h"
#include "tindral/format/index_files.h"

#include <algorithm>

namespace query {

namespace {

// A field of blanks alone gives an empty string, which is how the zero key comes out.
std::string cut_trailing_blanks(std::string_view field) {
    const auto end = field.find_last_not_of(' ');
    return std::string(field.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

std::string utf8_field(std::string_view field) {
    return dos::cp437_to_utf8(cut_trailing_blanks(field));
}

// Quotes only a field with a comma, a quote or a line break in it, and doubles its inner quotes:
// a"b becomes "a""b".
std::string csv_field(const std::string& f) {
    if (f.find_first_of(",\"\r\n") == std::string::npos) return f;
    std::string out = "\"";
    for (char c : f) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

// Rows of named fields in one of the formats; text shows the first field only.
class table {
  public:
    // The header goes through add and so counts in rows_, but only json reads that count, and json
    // has no header row.
    table(std::vector<std::string> names, output_format format)
        : names_(std::move(names)), format_(format) {
        if (format_ == output_format::tsv || format_ == output_format::csv) add(names_);
        if (format_ == output_format::json) out_ += dos::json_array_start();
    }

    // Needs at least one field, as text takes the first, and no more fields than names_, as JSON
    // looks up a name for each.
    void add(const std::vector<std::string>& fields) {
        switch (format_) {
        case output_format::text:
            out_ += fields.front();
            break;
        case output_format::tsv:
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (i) out_ += '\t';
                out_ += fields[i];
            }
            break;
        case output_format::csv:
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (i) out_ += ',';
                out_ += csv_field(fields[i]);
            }
            break;
        case output_format::json:
        case output_format::jsonl:
            if (format_ == output_format::json) out_ += dos::json_array_lead(rows_);
            out_ += '{';
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (i) out_ += ", ";
                out_ += dos::json_string(names_[i]);
                out_ += ": ";
                out_ += fields[i];
            }
            out_ += '}';
            break;
        }
        // json puts its line ends before the records, so that no comma trails the last one; the
        // other formats end each row here.
        if (format_ != output_format::json) out_ += '\n';
        ++rows_;
    }

    // A field that is a JSON string (or a number) as each format shows it.
    std::string text(const std::string& f) const {
        return format_ == output_format::json || format_ == output_format::jsonl
                   ? dos::json_string(f)
                   : f;
    }

    // A JSON record of its own (json and jsonl), after the rows.
    void add_record(const std::string& json) {
        if (format_ == output_format::json) out_ += dos::json_array_lead(rows_);
        out_ += json;
        if (format_ != output_format::json) out_ += '\n';
        ++rows_;
    }

    // Moves the text out, so the table is spent after this call.
    std::string done() {
        if (format_ == output_format::json) out_ += dos::json_array_end(rows_);
        return std::move(out_);
    }

  private:
    std::vector<std::string> names_;
    output_format format_;
    std::string out_;
    int rows_ = 0;
};

} // namespace

// The cut comes after the conversion, when a character is one byte, so it cannot split one. A
// single blank and "0" both become the empty key, while "00" stays an ordinary key.
std::string lookup_key(std::string_view typed) {
    std::string key = dos::utf8_to_cp437(typed).substr(0, tindral::format::key_width);
    if (key == " " || key == "0") key.clear();
    return tindral::format::index_key(tindral::format::fold_case(key));
}

// A character with no place in code page 437 is replaced by a zero byte, which the search then
// finds.
bool typable_key(std::string_view typed) {
    return dos::utf8_to_cp437(typed, '\0').find('\0') == std::string::npos;
}

// tsv and csv get nothing at all here, not even the header line that word_rows writes for an empty
// list.
std::string empty_answer(output_format format) {
    return format == output_format::json ? table({}, format).done() : std::string();
}

namespace {

std::vector<std::string> fields_of(const table& t, const tindral::word_rec& w) {
    return {t.text(utf8_field(w.word)), t.text(utf8_field(w.asson)), t.text(utf8_field(w.rime)),
            t.text(utf8_field(w.suffix))};
}

bool is_json(output_format format) {
    return format == output_format::json || format == output_format::jsonl;
}

const std::vector<std::string> word_columns = {"word", "assonance", "rime",     "suffix",   "freq",
                                               "zipf", "letters",   "phonemes", "syllables"};

// The four fields of word n and its measures, an unknown one null in json and jsonl.
std::vector<std::string> measured_fields(const table& t, const tindral::word_data& words, int n,
                                         measure_source& measures, output_format format) {
    std::vector<std::string> fields = fields_of(t, words.word_table[static_cast<std::size_t>(n)]);
    // An empty string stands for an unknown measure; known ones are passed on without quotes.
    for (std::string& f : measures.fields(n))
        fields.push_back(f.empty() && is_json(format) ? "null" : std::move(f));
    return fields;
}

} // namespace

std::string word_rows(const tindral::word_data& words, const std::vector<int>& numbers,
                      measure_source& measures, output_format format) {
    table t(word_columns, format);
    for (int n : numbers) {
        const tindral::word_rec& w = words.word_table[static_cast<std::size_t>(n)];
        if (format == output_format::text) {
            t.add({utf8_field(w.word)});
            continue;
        }
        t.add(measured_fields(t, words, n, measures, format));
    }
    return t.done();
}

namespace {

const tindral::word_rec& word_of(const tindral::word_data& words, int n) {
    return words.word_table[static_cast<std::size_t>(n)];
}

std::string text_rows(const tindral::word_data& words, const std::vector<int>& numbers) {
    std::string out;
    for (int n : numbers) out += utf8_field(word_of(words, n).word) + '\n';
    return out;
}

} // namespace

// Sets are numbered from 1: the rows of sets[0] carry set 1, unlike in matched_rows, where the
// first set is 0.
std::string set_rows(const tindral::word_data& words, const std::vector<std::vector<int>>& sets,
                     measure_source& measures, output_format format) {
    if (format == output_format::text) {
        std::string out;
        for (std::size_t s = 0; s < sets.size(); ++s) {
            if (s) out += '\n';
            out += text_rows(words, sets[s]);
        }
        return out;
    }
    std::vector<std::string> names = word_columns;
    names.insert(names.begin(), "set");
    table t(names, format);
    for (std::size_t s = 0; s < sets.size(); ++s) {
        for (int n : sets[s]) {
            std::vector<std::string> fields = measured_fields(t, words, n, measures, format);
            fields.insert(fields.begin(), std::to_string(s + 1));
            t.add(fields);
        }
    }
    return t.done();
}

std::string matched_rows(const tindral::word_data& words, const std::vector<std::vector<int>>& sets,
                         measure_source& measures, const std::vector<set_balance>& balance,
                         const std::vector<measure>& on, output_format format) {
    if (format == output_format::text) {
        std::string out;
        // Each set gets an extra line end, so a blank line also parts the last set from the
        // balance.
        for (const auto& set : sets) out += text_rows(words, set) + '\n';
        return out + balance_text(balance, on);
    }
    std::vector<std::string> names = word_columns;
    names.insert(names.begin(), {"set", "partner"});
    table t(names, format);
    for (std::size_t s = 0; s < sets.size(); ++s) {
        for (std::size_t i = 0; i < sets[s].size(); ++i) {
            std::vector<std::string> fields =
                measured_fields(t, words, sets[s][i], measures, format);
            // Partners are found by position, so sets[0] must be at least as long as every other
            // set.
            const std::string partner = s == 0
                                            ? (is_json(format) ? "null" : "")
                                            : t.text(utf8_field(word_of(words, sets[0][i]).word));
            fields.insert(fields.begin(), {std::to_string(s), partner});
            t.add(fields);
        }
    }
    // Comes after the word rows as an object of another shape, which a reader can tell by its
    // "balance" key.
    if (is_json(format)) t.add_record(balance_json(balance, on));
    return t.done();
}

std::string group_rows(const tindral::word_data& words, const std::vector<key_group>& groups,
                       bool with_ranks, output_format format) {
    if (format == output_format::text) {
        std::string out;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (g) out += '\n';
            // A lone group gets no heading; among several, the zero key is headed "0:".
            if (groups.size() > 1)
                out += dos::cp437_to_utf8(groups[g].key.empty() ? "0" : groups[g].key) + ":\n";
            for (const ranked& r : groups[g].words)
                out += utf8_field(word_of(words, r.number).word) + '\n';
        }
        return out;
    }
    std::vector<std::string> names{"word", "assonance", "rime", "suffix"};
    if (with_ranks) names.insert(names.end(), {"near", "score"});
    table t(names, format);
    for (const key_group& g : groups) {
        for (const ranked& r : g.words) {
            std::vector<std::string> fields = fields_of(t, word_of(words, r.number));
            if (with_ranks) {
                // near is a string and goes through text; score is a number and stays bare.
                fields.push_back(t.text(r.near));
                fields.push_back(std::to_string(r.score));
            }
            t.add(fields);
        }
    }
    return t.done();
}

std::string all_rows(const tindral::word_data& words, measure_source& measures,
                     output_format format) {
    table t(format == output_format::text ? std::vector<std::string>{"word"} : word_columns,
            format);
    for (int n = 1; n <= words.word_count; ++n) {
        const tindral::word_rec& w = word_of(words, n);
        if (format != output_format::text) {
            t.add(measured_fields(t, words, n, measures, format));
            continue;
        }
        // Columns as wide as the data file's, each zero key a 0.
        std::string line;
        // The widths also tell the columns apart below: 12 is the word, which gets no 0 when
        // empty, and 3 is the suffix, which comes last and is not padded.
        const std::pair<std::string_view, std::size_t> columns[] = {
            {w.word, 12}, {w.asson, 4}, {w.rime, 6}, {w.suffix, 3}};
        for (const auto& [field, width] : columns) {
            if (!line.empty()) line.push_back(' ');
            const std::size_t from = line.size();
            line.append(cut_trailing_blanks(field));
            if (line.size() == from && width != 12) line.push_back('0');
            // For the word CAT with keys A and AT and no suffix, the columns start at 0, 13, 18
            // and 25, and the line ends in 0. max keeps a field longer than its column whole.
            // Widths are counted before the conversion to UTF-8, while a character is still one
            // byte.
            if (width != 3) line.resize(std::max(line.size(), from + width), ' ');
        }
        t.add({dos::cp437_to_utf8(cut_trailing_blanks(line))});
    }
    return t.done();
}

std::string key_rows(const tindral::database& p, tindral::index_kind kind, output_format format) {
    const tindral::index_table& index = p.indexes[static_cast<std::size_t>(kind)];
    table t({"key", "count"}, format);
    // Entries run from 1 to index_count, with a key and its size under the same number.
    for (int e = 1; e <= index.index_count; ++e) {
        std::string key = cut_trailing_blanks(index.index_key[static_cast<std::size_t>(e)]);
        const std::string count = std::to_string(index.index_size[static_cast<std::size_t>(e)]);
        if (format == output_format::text) {
            // Shown as it is typed; the other formats leave it empty, as the word lists do.
            if (key.empty()) key.push_back('0');
            // Padded before the conversion, when bytes and columns agree: AT gets four blanks
            // here, then one more before its count.
            key.resize(std::max(key.size(), tindral::format::key_width), ' ');
            t.add({dos::cp437_to_utf8(key) + ' ' + count});
        } else {
            t.add({t.text(dos::cp437_to_utf8(key)), count});
        }
    }
    return t.done();
}

// Each row must follow the order of names; with no rows, tsv and csv still give the header line.
std::string named_rows(const std::vector<std::string>& names,
                       const std::vector<std::vector<std::string>>& rows, output_format format) {
    table t(names, format);
    for (const std::vector<std::string>& r : rows) t.add(r);
    return t.done();
}

// Called while a row is built, since named_rows cannot tell a string from a number.
std::string quoted(const std::string& field, output_format format) {
    return is_json(format) ? dos::json_string(field) : field;
}

} // namespace query
