/*
 * Turns a key that was not found into a hint naming a command to try instead. missing_key_notice
 * trims the key, lets known_word decide whether it is a word at all, and then assembles the
 * command from the options, passing paths and the word through shell_word so that the shell reads
 * each as one argument.
 */
#include "query/key_notice.h"

#include "platform/text/cp437.h"
#include "query/word_rhymes.h"
#include "tindral/format/index_files.h"
#include "tindral/rhymes/pronunciations.h"

namespace query {

namespace {

bool known_word(const options& o, const tindral::word_data& words, const std::string& word,
                const installed_files& installed) {
    // The typed text is UTF-8, so it is converted to code page 437 and folded in case before both
    // lookups. The data is asked first; the pronunciation table is consulted only if that finds no
    // key.
    const std::string held = tindral::format::fold_case(dos::utf8_to_cp437(word));
    if (!keys_in_data(words, held).empty()) return true;
    const rhymes::rhyme_lookup r =
        rhymes::look_up_rhyme(o.table ? *o.table : installed.rhyme_table, held);
    return r.keys.has_value();
}

} // namespace

std::string shell_word(const std::string& text) {
    const auto plain = [](unsigned char c) {
        return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               (c >= '0' && c <= '9') ||
               std::string_view("._-/+,:=@%").find(static_cast<char>(c)) != std::string_view::npos;
    };
    bool all_plain = !text.empty();
    // The cast keeps bytes from 0x80 up from turning negative where char is signed. Empty text is
    // not plain and becomes '', which still counts as an argument.
    for (const char c : text) all_plain = all_plain && plain(static_cast<unsigned char>(c));
    if (all_plain) return text;
    std::string quoted = "'";
    for (const char c : text) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // added and a new one opened: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string missing_key_notice(const options& o, const tindral::word_data& words,
                               const installed_files& installed) {
    using tindral::index_kind;
    const std::size_t end = o.key.find_last_not_of(' ');
    if (end == std::string::npos) return {};
    const std::string word = o.key.substr(0, end + 1);
    if (!known_word(o, words, word, installed)) return {};
    // o.kind must hold a value by now; the names below treat any kind but assonance and suffix as
    // rime.
    const index_kind kind = *o.kind;
    const char* name = kind == index_kind::asson    ? "assonance"
                       : kind == index_kind::suffix ? "suffix"
                                                    : "rime";
    std::string line = "tindral-query: no ";
    line.append(name).append(" \"").append(o.key).append("\"; for the ");
    if (kind == index_kind::rime)
        line.append("rhymes of the word ");
    else
        line.append("words of the ").append(name).append(" of the word ");
    line.append(word).append(": tindral-query");
    if (o.db) line.append(" --db ").append(shell_word(*o.db));
    if (o.data_dir) line.append(" --data ").append(shell_word(*o.data_dir));
    if (o.table) line.append(" --pronunciations ").append(shell_word(*o.table));
    // Without a choice by the user neither flag is printed, so the suggested command keeps the
    // default too.
    if (o.by_sound) line.append(*o.by_sound ? " --by-sound" : " --by-spelling");
    line.append(" --word ").append(shell_word(word));
    if (kind != index_kind::rime) line.append(" ").append(name);
    return line + "\n";
}

} // namespace query
