#include "pakpeek/search.h"

#include "pakpeek/archives.h"
#include "pakpeek/parallel.h"
#include "pakpeek/report.h"
#include "pakpeek/signature.h"
#include "pakpeek/tree.h"
#include "platform/files/dos_names.h"
#include "platform/text/text_case.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace pakpeek {

namespace {

// Read-only, hidden, system and archive: files of every kind, but no directory or label.
constexpr std::uint8_t search_attributes = 0x27;

bool holds_exe(std::string_view dir, std::string_view dos_name) {
    return (std::string(dir) + std::string(dos_name)).find(".EXE") != std::string::npos;
}

// What the exact host name of a pattern without wildcards names, looked up once and handed
// on, so that a file named in full costs one stat, or none once its directory's listing is
// at hand: an entry of that listing, or the stat.
struct exact_name {
    std::string host_dir, host_name;
    const dos::dir_entry* listed = nullptr;
    struct stat st;
    bool is_folder() const {
        return listed ? listed->type == dos::entry_type::directory : S_ISDIR(st.st_mode);
    }
    bool is_file() const {
        return listed ? listed->type == dos::entry_type::regular : S_ISREG(st.st_mode);
    }
};

// After this many names given in full in one directory, it is read once and the names are
// looked up in its listing.
constexpr std::size_t names_before_listing = 64;

// Looks up the exact host name that a path without wildcards ends in; false when it names
// nothing by that name.
bool look_up_exact(run_state& state, std::string_view path, exact_name& hit) {
    std::string last;
    if (state.disk.split_path(path, hit.host_dir, last) != 0 || last.empty()) return false;
    if (hit.host_dir != state.names_dir) {
        state.names_dir = hit.host_dir;
        state.names_count = 0;
        state.names_here.reset();
    }
    if (++state.names_count == names_before_listing) {
        auto names = std::make_unique<dos::name_list>();
        if (names->read(hit.host_dir) == 0) state.names_here = std::move(names);
    }
    if (state.names_here) {
        const dos::dir_entry* e = state.names_here->find(last);
        if (e && (e->type == dos::entry_type::regular || e->type == dos::entry_type::directory)) {
            hit.listed = e;
            hit.host_name = std::move(last);
            return true;
        }
    }
    return state.disk.stat_exact(path, hit.host_dir, hit.host_name, hit.st) == 0;
}

// The file that a pattern without wildcards names in full; false when it names none. With
// hit, the file is the one that the exact name named.
bool check_named_file(run_state& state, std::string_view path, std::string_view as_given,
                      const exact_name* hit = nullptr) {
    std::string host_dir, host_name;
    dos::input_file file;
    int open_error = 0;
    found_file f;
    if (hit && hit->listed) {
        open_error = state.names_here->dir().open_listed(*hit->listed, file);
        state.disk.plan_reads(file);
        // Gone since the listing: looked for as any other name.
        if (open_error == dos::err::file_not_found) hit = nullptr;
    }
    if (hit) {
        host_dir = hit->host_dir;
        host_name = hit->host_name;
        f.host_path = dos::host_join(host_dir, host_name);
        if (!hit->listed) {
            open_error = state.disk.open_stated(f.host_path, hit->st, file);
            f.size = static_cast<std::uint64_t>(hit->st.st_size);
        }
    } else {
        if (state.disk.find_file(as_given, host_dir, host_name, &file, &open_error) != 0)
            return false;
        f.host_path = dos::host_join(host_dir, host_name);
    }
    if (state.format != output_format::text) f.host_path = dos::drive::absolute(f.host_path);
    const std::string text = dos::host_to_dos_text(host_name);
    const bool dos_named = state.disk.dos_name_of(host_dir, host_name, f.dos_name) == 0 &&
                           f.dos_name == dos::upper_case(text);
    if (f.dos_name.empty()) f.dos_name = text;
    const std::string_view dir = dir_part(path);
    if (!holds_exe(dir, f.dos_name)) return true;
    if (dos_named) {
        f.joined_name.assign(dir);
        f.joined_name += f.dos_name;
        f.typed_size = std::min(state.typed_dir, dir.size());
    } else {
        f.joined_name.assign(as_given);
        f.typed_size = f.joined_name.size();
    }
    // The name lines up with the 13 columns of a searched name's field.
    const std::size_t name_size = f.joined_name.size() - dir.size();
    if (name_size < dos::find_record::name_size)
        f.joined_name.append(dos::find_record::name_size - name_size, ' ');
    check_file(state, f, file, open_error);
    return true;
}

// The file that a name without wildcards names in a directory held open.
bool check_named_in(run_state& state, const walked_dir& w, std::string_view given_name) {
    const dos::dir_entry* e = nullptr;
    if (w.dir.find_file(w.listing, given_name, e, w.index) != 0) return false;
    dos::input_file file;
    const int open_error = w.dir.open_listed(*e, file);
    found_file f;
    f.host_path = dos::host_join(w.host, e->host);
    if (state.format != output_format::text) f.host_path = dos::drive::absolute(f.host_path);
    f.dos_name = e->dos;
    if (!holds_exe(w.shown, f.dos_name)) return true;
    if (f.dos_name == dos::upper_case(dos::host_to_dos_text(e->host))) {
        f.joined_name.assign(w.shown);
        f.joined_name += f.dos_name;
        f.typed_size = std::min(state.typed_dir, w.shown.size());
    } else {
        f.joined_name.assign(w.given);
        f.joined_name += given_name;
        f.typed_size = f.joined_name.size();
    }
    const std::size_t name_size = f.joined_name.size() - w.shown.size();
    if (name_size < dos::find_record::name_size)
        f.joined_name.append(dos::find_record::name_size - name_size, ' ');
    check_file(state, f, file, open_error);
    return true;
}

// The search of a pattern by DOS's rules; false when it finds no file. With in given, the
// search runs in that directory held open, and path is the pattern's name part alone.
// Found files read together by a job: where they lie (the directory's own handle, its
// directory part in the report and its host path), and each file's name field and entry.
struct file_batch {
    static constexpr std::size_t most = 128;
    struct place {
        dos::open_dir dir;
        std::string shown, host;
        std::size_t typed_size = 0;
    };
    struct item {
        std::array<char, dos::find_record::name_size> field;
        std::string host;
        dos::entry_type type;
    };
    std::shared_ptr<place> where;
    std::vector<item> items;

    void submit(run_state& state) {
        if (items.empty()) return;
        auto job = [where = std::shared_ptr<const place>(where),
                    items = std::move(items)](job_state& js) {
            found_file f;
            f.typed_size = where->typed_size;
            dos::open_dir local;
            const dos::open_dir& dir = js.usable(where->dir, local);
            for (const item& i : items) {
                dos::input_file file;
                const int e = dir.open_listed(i.host, i.type, file);
                // Gone since the listing, so not found, as the search would have it.
                if (e == dos::err::file_not_found && i.type == dos::entry_type::regular) continue;
                js.state.disk.plan_reads(file);
                f.joined_name.assign(where->shown);
                f.joined_name.append(i.field.data(), i.field.size());
                f.dos_name.assign(i.field.data(), std::find(i.field.begin(), i.field.end(), '\0'));
                f.host_path = dos::host_join(where->host, i.host);
                check_file(js.state, f, file, e);
            }
        };
        items = {};
        state.work->submit(std::move(job));
    }
};

bool search_pattern(run_state& state, std::string_view path, std::string_view dir,
                    const walked_dir* in = nullptr) {
    std::uint8_t* name_field = state.search_record.name_field();
    const std::size_t name_size = dos::find_record::name_size;
    dos::dir_search search(state.disk);
    // Every .EXE file found is read, so the search opens the files as it finds them.
    search.set_open_files(true);
    // A file costs its open, read and close; naming the packer asks the size of a would-be
    // executable alone, of the open file (signature.cpp).
    search.set_skip_stat(true);
    // The files are opened and read by jobs, on the directory's own handle.
    search.set_defer_open(state.work != nullptr);
    file_batch batch;
    found_file f;
    f.typed_size = std::min(state.typed_dir, dir.size());
    bool found = false;
    int rc = in ? search.find_first(in->dir, in->host, in->listing, path, search_attributes,
                                    state.search_record)
                : search.find_first(path, search_attributes, state.search_record);
    if (rc == dos::err::out_of_memory) {
        state.err << "pakpeek: " << printable(in ? std::string(dir) + std::string(path) : path)
                  << ": out of memory, passed over\n";
        state.incomplete = true;
    }
    // A ".EXE" of the joined name lies in the directory part or in the name field: the
    // directory part ends in a separator.
    const bool dir_holds_exe = dir.find(".EXE") != std::string_view::npos;
    const std::string_view field_text(reinterpret_cast<const char*>(name_field), name_size);
    while (rc == 0 && !state.output_lost()) {
        found = true;
        if (dir_holds_exe || field_text.find(".EXE") != std::string_view::npos) {
            const dos::dir_entry* e = search.found_listed();
            if (state.work && !batch.where) {
                batch.where = std::make_shared<file_batch::place>();
                file_batch::place& p = *batch.where;
                p.shown.assign(dir);
                p.host = in ? in->host : search.found_host_dir();
                if (state.format != output_format::text) p.host = dos::drive::absolute(p.host);
                p.typed_size = f.typed_size;
                if (p.dir.open_same(search.dir_fd()) != 0) batch.where.reset();
            }
            if (batch.where && e) {
                file_batch::item& i = batch.items.emplace_back();
                std::copy(field_text.begin(), field_text.end(), i.field.begin());
                i.host = e->host;
                i.type = e->type;
                if (batch.items.size() == file_batch::most) batch.submit(state);
            } else {
                f.joined_name.assign(dir);
                f.joined_name.append(field_text);
                f.dos_name.assign(field_text.substr(0, field_text.find('\0')));
                f.host_path = search.found_host_path();
                if (state.format != output_format::text)
                    f.host_path = dos::drive::absolute(f.host_path);
                dos::input_file file;
                const int open_error = search.open_found(file);
                check_file(state, f, file, open_error);
            }
        }
        std::fill(name_field, name_field + name_size, ' ');
        rc = search.find_next(state.search_record);
    }
    batch.submit(state);
    return found;
}

} // namespace

std::string_view dir_part(std::string_view pattern) {
    const std::size_t last = pattern.find_last_of(":\\/");
    return last == std::string_view::npos ? std::string_view() : pattern.substr(0, last + 1);
}

bool has_wildcards(std::string_view pattern) {
    return pattern.substr(dir_part(pattern).size()).find_first_of("*?") != std::string_view::npos;
}

namespace {

// check_in_dir, with what the exact name named when the caller has looked it up already.
bool check_in_dir_as(run_state& state, std::string_view pattern, std::string_view as_given,
                     const exact_name* hit) {
    state.pattern_examined = 1;
    const std::string_view dir = dir_part(pattern);
    // The search, like DOS's, sees the path up to its first NUL.
    const std::string_view path = pattern.substr(0, pattern.find('\0'));
    as_given = as_given.substr(0, as_given.find('\0'));
    const bool wild = has_wildcards(path);
    if (!wild && check_named_file(state, path, as_given, hit)) return true;
    // The search can find what the lookup did not only where DOS cuts a longer name to 8.3.
    const bool cut = !dos::is_short_name(path.substr(dir_part(path).size()));
    const bool found = (wild || cut) && search_pattern(state, path, dir);
    return state.archives ? check_archives(state, path, dir) || found : found;
}

// The line on err for a pattern without wildcards that found no file.
void say_not_found(run_state& state, std::string_view as_given) {
    as_given = as_given.substr(0, as_given.find('\0'));
    const std::string_view kind = state.disk.odd_kind(as_given);
    if (kind.empty())
        write_not_found(state.err, as_given);
    else
        state.err << "pakpeek: " << printable(as_given) << ": is " << kind << ", not a file\n";
}

// A pattern of a recursive run joins the patterns waiting with its directory part, to be
// walked with them; one of another directory part walks those first.
void queue_walk(run_state& state, std::string_view path, std::string_view as_given) {
    as_given = as_given.substr(0, as_given.find('\0'));
    const std::string_view dir = dir_part(path), given_dir = dir_part(as_given);
    if (!state.walk_patterns.empty() &&
        (dir != state.walk_dir || given_dir != state.walk_given_dir))
        flush_patterns(state);
    if (state.walk_patterns.empty()) {
        state.walk_dir.assign(dir);
        state.walk_given_dir.assign(given_dir);
    }
    state.walk_patterns.push_back(walked_pattern{std::string(path.substr(dir.size())),
                                                 std::string(as_given.substr(given_dir.size())),
                                                 false});
}

} // namespace

bool check_in_dir(run_state& state, std::string_view pattern, std::string_view as_given) {
    return check_in_dir_as(state, pattern, as_given, nullptr);
}

bool check_in_walked_dir(run_state& state, const walked_dir& w, std::string_view name,
                         std::string_view given_name) {
    state.pattern_examined = 1;
    name = name.substr(0, name.find('\0'));
    given_name = given_name.substr(0, given_name.find('\0'));
    // Only the name part is looked at: the path walked grows with the depth.
    const bool wild = name.find_first_of("*?") != std::string_view::npos;
    if (!wild && check_named_in(state, w, given_name)) return true;
    const bool cut = !dos::is_short_name(name);
    const bool found = (wild || cut) && w.readable && search_pattern(state, name, w.shown, &w);
    if (!state.archives) return found;
    return check_archives_in(state, w, name) || found;
}

void flush_patterns(run_state& state) {
    if (state.walk_patterns.empty()) return;
    std::vector<walked_pattern> patterns;
    patterns.swap(state.walk_patterns);
    check_tree(state, state.walk_dir, state.walk_given_dir, patterns, check_in_dir,
               check_in_walked_dir);
    // What the jobs found decides the lines below.
    if (state.work) state.work->drain();
    for (const walked_pattern& p : patterns)
        if (!p.found && !has_wildcards(p.name) && !state.output_lost())
            say_not_found(state, state.walk_given_dir + p.given_name);
}

namespace {

// A folder, or an archive, stands for its .EXE files, joined by the separator it already
// ends in, else by the last one it uses (a backslash when it has none).
void check_as_folder(run_state& state, std::string_view path_text, std::string_view as_given) {
    const std::string_view given = as_given.substr(0, as_given.find('\0'));
    const std::size_t last = path_text.find_last_of(":\\/");
    const bool ends_in_one = last != std::string_view::npos && last + 1 == path_text.size();
    const char sep = last != std::string_view::npos && path_text[last] == '/' ? '/' : '\\';
    std::string all(path_text), all_given(given);
    for (std::string* p : {&all, &all_given}) {
        if (!ends_in_one) p->push_back(sep);
        p->append("*.EXE");
    }
    check_pattern(state, all, all_given);
}

} // namespace

void check_pattern(run_state& state, std::string_view pattern, std::string_view as_given) {
    const std::string_view path_text = pattern.substr(0, pattern.find('\0'));
    const bool wild = has_wildcards(path_text);
    // A name given in full is looked up once by its exact host name: a folder, a file or
    // neither. Typed in another case than searched, the file is looked up as typed.
    exact_name hit;
    const bool exact = !wild && look_up_exact(state, path_text, hit);
    const bool is_folder = exact ? hit.is_folder() : !wild && state.disk.names_directory(path_text);
    if (is_folder) {
        check_as_folder(state, path_text, as_given);
        return;
    }
    // With --archives an archive named in full is checked as the file it is, and then
    // searched for its .EXE members as a folder of its name would be.
    const bool archive =
        state.archives && exact && hit.is_file() && is_archive_name(dos::upper_case(hit.host_name));
    if (state.recursive) {
        queue_walk(state, path_text, as_given);
    } else {
        const bool same = as_given.substr(0, as_given.find('\0')) == path_text;
        const bool regular = exact && hit.is_file() && same;
        const bool found = check_in_dir_as(state, pattern, as_given, regular ? &hit : nullptr);
        if (!found && !wild) say_not_found(state, as_given);
    }
    if (archive) check_as_folder(state, path_text, as_given);
}

} // namespace pakpeek
