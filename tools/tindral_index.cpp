// tindral-index: builds the five index files of a tindral word database from its data file.
//
// Reads KELVORA.DAT by tindral's own rules and writes ASSON.NDX, RIME.NDI, RIME.NDX,
// SUFFIX.NDI and SUFFIX.NDX beside it. The five files are written whole before any of them
// replaces an old one, and they are stamped no earlier than the data file, so that tindral's
// freshness check passes for them.
#include "tools/index_data.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace tindral_index;

constexpr const char* program_name = "tindral-index";
constexpr const char* version = "1.0.0";

const char* const usage_text = "Usage: tindral-index [--regroup] [DIR]\n";

const char* const help_text =
    "Usage: tindral-index [--regroup] [DIR]\n"
    "Build the index files of the tindral word database in DIR (default: the current\n"
    "directory): ASSON.NDX, RIME.NDI, RIME.NDX, SUFFIX.NDI and SUFFIX.NDX, from KELVORA.DAT.\n"
    "\n"
    "  --regroup   if the words of an assonance are not on consecutive lines, rewrite\n"
    "              KELVORA.DAT with its lines grouped by assonance (in the order of each\n"
    "              group's first line), keeping the old file as KELVORA.BAK\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Exit status: 0 when the index files are written, 1 when the data file is refused or a\n"
    "file cannot be read or written (nothing is replaced then), 2 for a usage error.\n";

// Thrown by fail and caught in main, which prints the message and exits with 1. Unwinding on the
// way there runs the pending_file destructors, which remove the temporary files.
struct failure {
    std::string message;
};

[[noreturn]] void fail(std::string message) {
    throw failure{std::move(message)};
}

// Takes the error number as an argument so that a caller can save errno before a close, which may
// overwrite it.
std::string os_error(int e) {
    return std::strerror(e);
}

// Temporary files not yet renamed into place, removed again if a signal ends the program.
constexpr int max_pending = 8;
// Fixed arrays rather than strings, because the signal handler reads them and may not allocate or
// touch a string that is being changed. A path has a meaning only while its flag is set. At most
// five slots are in use at once: the two files of a regrouping are gone before the index files are
// created.
char pending_paths[max_pending][4096];
volatile std::sig_atomic_t pending_used[max_pending];

// Calls only functions allowed in a signal handler. The path of a file already renamed no longer
// exists, so its unlink removes nothing. Restoring the default action and raising the signal again
// lets the parent process see a death by that signal.
extern "C" void remove_pending_and_die(int sig) {
    for (int i = 0; i < max_pending; ++i)
        if (pending_used[i]) ::unlink(pending_paths[i]);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// The name of the entry of dir that tindral finds for a DOS name: the name itself, else the
// first (in byte order) whose name matches it ignoring case. Empty when there is none.
std::string resolve(const std::string& dir, const std::string& name) {
    struct stat st;
    // lstat, so that a symbolic link counts by its own name even if its target is absent.
    if (::lstat((dir + "/" + name).c_str(), &st) == 0) return name;
    DIR* d = ::opendir(dir.c_str());
    // A directory that cannot be read looks like one without a match; callers then use the name as
    // given, and the open that follows reports the error.
    if (!d) return {};
    std::vector<std::string> matches;
    while (dirent* e = ::readdir(d))
        if (::strcasecmp(e->d_name, name.c_str()) == 0) matches.emplace_back(e->d_name);
    ::closedir(d);
    if (matches.empty()) return {};
    // readdir has no fixed order, so taking the smallest name makes the choice repeatable:
    // "Kelvora.dat" wins over "kelvora.dat".
    return *std::min_element(matches.begin(), matches.end());
}

// The content with the time and permissions that a regrouping passes on to the backup and the new
// file.
struct data_bytes {
    std::string bytes;
    struct timespec mtime;
    mode_t mode;
};

// Opens path but names the file as shown in messages. O_NONBLOCK keeps the open from hanging on a
// FIFO without a writer, which the regular-file check then refuses.
data_bytes read_data(const std::string& path, const std::string& shown) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail(shown + ": cannot open: " + os_error(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        int e = errno;
        ::close(fd);
        fail(shown + ": cannot read: " + os_error(e));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(shown + ": cannot read: not a regular file");
    }
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    data_bytes out{{}, st.st_mtim, st.st_mode & 07777};
    char buf[65536];
    for (;;) {
        ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            int e = errno;
            ::close(fd);
            fail(shown + ": cannot read: " + os_error(e));
        }
        if (got == 0) break;
        out.bytes.append(buf, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return out;
}

// Strictly later: equal times give false. Nanoseconds count only when the seconds are equal.
bool later(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// A file written to a temporary name in the target's directory and renamed over the target
// by commit(); until then the old file stays as it was, and the destructor removes the
// temporary file.
class pending_file {
  public:
    // Order matters here: a constructor that throws gets no destructor call, so the slot is
    // claimed only once the temporary file exists, and the failures before that leave nothing to
    // undo.
    pending_file(const std::string& dir, const std::string& shown_dir, const std::string& name)
        : shown_(shown_dir + name) {
        // Keeps the spelling of an existing file, so that "asson.ndx" is replaced instead of
        // getting an "ASSON.NDX" beside it.
        std::string host = resolve(dir, name);
        final_ = dir + "/" + (host.empty() ? name : host);
        for (slot_ = 0; slot_ < max_pending && pending_used[slot_]; ++slot_) {}
        if (slot_ == max_pending) fail(shown_ + ": too many files at once");
        // In the target's own directory, because rename cannot move a file to another file system.
        std::string temp = dir + "/." + name + ".XXXXXX";
        // One byte is needed for the final NUL, so 4095 characters are the longest path that fits.
        if (temp.size() >= sizeof pending_paths[0]) fail(shown_ + ": path too long");
        // mkostemp writes the chosen name over the X's in place, so the slot then holds the real
        // path.
        std::memcpy(pending_paths[slot_], temp.c_str(), temp.size() + 1);
        fd_ = ::mkostemp(pending_paths[slot_], O_CLOEXEC);
        if (fd_ < 0) fail(shown_ + ": cannot write: " + os_error(errno));
        pending_used[slot_] = 1;
    }
    // A copy would share the slot and the descriptor, and both destructors would release them.
    pending_file(const pending_file&) = delete;
    pending_file& operator=(const pending_file&) = delete;
    ~pending_file() {
        if (fd_ >= 0) ::close(fd_);
        // The flag is cleared only after the unlink, so a signal in between still finds the path.
        if (pending_used[slot_] && !committed_) ::unlink(pending_paths[slot_]);
        pending_used[slot_] = 0;
    }

    // Writes the whole content, gives the file the old file's permissions (a new one gets
    // the usual ones for the umask) and a modification time no earlier than not_before (or
    // exactly that time, for a copy that keeps its original's), and closes it.
    void finish(const std::string& bytes, const struct timespec& not_before,
                std::optional<mode_t> mode = std::nullopt, bool keep_time = false) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) fail(shown_ + ": cannot write: " + os_error(errno));
            done += static_cast<std::size_t>(put);
        }
        struct stat old;
        // Needed because mkostemp creates the file for its owner alone. A mode passed by the
        // caller goes before that of the old file.
        if (!mode && ::stat(final_.c_str(), &old) == 0) mode = old.st_mode & 07777;
        if (!mode) {
            // The umask can only be read by setting it, so it is put back at once. A mask of 022
            // gives 0644.
            mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        struct timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        // A data file stamped in the future passes its time on; otherwise the current time is
        // used. The stamp is set after the last write, which would change it again.
        struct timespec when = keep_time || later(not_before, now) ? not_before : now;
        struct timespec times[2] = {when, when};
        // A file system that cannot sync (EINVAL) still gets the file.
        if (::fchmod(fd_, *mode) != 0 || ::futimens(fd_, times) != 0 ||
            (::fsync(fd_) != 0 && errno != EINVAL))
            fail(shown_ + ": cannot write: " + os_error(errno));
        int fd = fd_;
        // Cleared before the close, so that the destructor does not close the same number again if
        // close reports an error.
        fd_ = -1;
        if (::close(fd) != 0) fail(shown_ + ": cannot write: " + os_error(errno));
    }

    // Call after finish. The rename swaps the new file in as one step; if it fails, committed_
    // stays false and the destructor removes the temporary file.
    void commit() {
        if (::rename(pending_paths[slot_], final_.c_str()) != 0)
            fail(shown_ + ": cannot replace: " + os_error(errno));
        committed_ = true;
    }

    const std::string& final_path() const { return final_; }

  private:
    std::string shown_, final_;
    int slot_ = 0;
    // -1 when there is no open descriptor, as after finish.
    int fd_ = -1;
    bool committed_ = false;
};

std::string plural(std::size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

struct options {
    bool regroup = false;
    std::string dir = ".";
};

// Reads and checks the data first, regroups it if asked and needed, then writes the indexes.
// Errors leave through fail, so a return means success.
int build(const options& opt) {
    const std::string& dir = opt.dir;
    // Prefix for names in messages: nothing for ".", and "db/" for both "db" and "db/". dir.back()
    // needs a non-empty dir, which main ensures.
    std::string shown_dir = dir == "." ? "" : (dir.back() == '/' ? dir : dir + "/");
    std::string data_name = resolve(dir, "KELVORA.DAT");
    if (data_name.empty()) data_name = "KELVORA.DAT";
    std::string shown_data = shown_dir + data_name;
    data_bytes data = read_data(dir + "/" + data_name, shown_data);
    data_file words = parse_data(data.bytes);

    if (words.lines.size() > max_words)
        fail(shown_data + ":" + std::to_string(max_words + 1) + ": more than " +
             std::to_string(max_words) + " words; tindral reads at most " +
             std::to_string(max_words));

    if (auto broken = find_broken_run(words)) {
        // For an all-blank key find_last_not_of gives npos, and npos + 1 wraps to 0, so the shown
        // key is empty.
        std::string key = broken->key.substr(0, broken->key.find_last_not_of(' ') + 1);
        std::string shown_key = key.empty() ? "the zero assonance" : "assonance \"" + key + "\"";
        if (!opt.regroup)
            fail(shown_data + ":" + std::to_string(broken->line) + ": " + shown_key +
                 " again after its run of lines " + std::to_string(broken->run_first) + "-" +
                 std::to_string(broken->run_last) +
                 "; its words must be on consecutive lines (--regroup groups them)");
        std::string grouped = regrouped(words);
        pending_file bak(dir, shown_dir, "KELVORA.BAK");
        bak.finish(data.bytes, data.mtime, data.mode, true);
        pending_file dat(dir, shown_dir, data_name);
        dat.finish(grouped, data.mtime, data.mode);
        // Both files are complete by now. The backup goes first, so the old content already has
        // its second name when the data file is replaced.
        bak.commit();
        dat.commit();
        struct stat st;
        if (::stat(dat.final_path().c_str(), &st) != 0)
            fail(shown_data + ": cannot read: " + os_error(errno));
        // The index files must not be older than the rewritten data file, so its time is read back
        // as the file system stored it.
        data.mtime = st.st_mtim;
        // Word numbers follow line order, so the indexes must come from the regrouped lines.
        words = parse_data(grouped);
        std::printf("%s: regrouped by assonance; the old file is %sKELVORA.BAK\n",
                    shown_data.c_str(), shown_dir.c_str());
    }

    key_index asson = build_index(words, kind::asson);
    key_index rime = build_index(words, kind::rime);
    key_index suffix = build_index(words, kind::suffix);
    // The assonance index has no start or word file: its runs are consecutive by now, so counts of
    // 3 and 2 already place them at words 1-3 and 4-5.
    struct output {
        const char* name;
        std::string bytes;
    } outputs[] = {
        {"ASSON.NDX", ndx_bytes(asson, false)},  {"RIME.NDI", ndi_bytes(rime)},
        {"RIME.NDX", ndx_bytes(rime, true)},     {"SUFFIX.NDI", ndi_bytes(suffix)},
        {"SUFFIX.NDX", ndx_bytes(suffix, true)},
    };
    // Held by pointer because a pending_file can be neither copied nor moved.
    std::vector<std::unique_ptr<pending_file>> files;
    for (const output& o : outputs) {
        files.push_back(std::make_unique<pending_file>(dir, shown_dir, o.name));
        files.back()->finish(o.bytes, data.mtime);
    }
    // A separate loop, so that a failure while writing any of the files is thrown before the first
    // rename.
    for (auto& f : files) f->commit();

    std::printf("%s: %s, %s, %s, %s\n", shown_data.c_str(),
                plural(words.lines.size(), "word").c_str(),
                plural(asson.entries.size(), "assonance key").c_str(),
                plural(rime.entries.size(), "rime key").c_str(),
                plural(suffix.entries.size(), "suffix key").c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    options opt;
    bool have_dir = false, options_end = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (!options_end && a == "--help") {
            std::fputs(help_text, stdout);
            return 0;
        }
        if (!options_end && a == "--version") {
            std::printf("%s %s\n", program_name, version);
            return 0;
        }
        if (!options_end && a == "--regroup") {
            opt.regroup = true;
        } else if (!options_end && a == "--") {
            options_end = true;
        } else if (!options_end && a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "%s: unknown option %s\n%s", program_name, a.c_str(), usage_text);
            return 2;
        } else if (have_dir) {
            std::fprintf(stderr, "%s: more than one directory given\n%s", program_name, usage_text);
            return 2;
        } else {
            // An empty argument becomes ".", since build looks at the last character of dir.
            opt.dir = a.empty() ? "." : a;
            have_dir = true;
        }
    }
    // Installed before build creates its first temporary file.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, remove_pending_and_die);
    try {
        return build(opt);
    } catch (const failure& f) {
        std::fprintf(stderr, "%s: %s\n", program_name, f.message.c_str());
        return 1;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", program_name);
        return 1;
    }
}
