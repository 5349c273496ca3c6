// The settings file's line and ini_dir's rule over arbitrary bytes, in the current folder
// and the root; then the whole start-up with that setting over a tree that holds a word
// database in one place, a FIFO, a device link, a link loop and a folder named like the data
// file. The value is the first line cut to 80 characters and ends in a backslash or a colon;
// the start-up finds the data, or asks (and Q ends it), or stops in a defined way.
#include "tindral/data/location.h"
#include "tindral/lookup/indexes.h"
#include "tindral_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

const fuzz::scratch& root() {
    static const fuzz::scratch s;
    static const bool made = [] {
        const std::string line = "aaaa        ain   ing\r\n";
        const std::string ndi = std::string("\0\0", 2);
        for (const char* dir : {"WORDS/", "deep/er/"}) {
            const std::string d = dir;
            s.write(d + "KELVORA.DAT", line);
            s.write(d + "ASSON.NDX", "ain    1\r\n");
            s.write(d + "RIME.NDX", "ain    1 0\r\n");
            s.write(d + "SUFFIX.NDX", "ing    1 0\r\n");
            s.write(d + "RIME.NDI", ndi);
            s.write(d + "SUFFIX.NDI", ndi);
        }
        std::filesystem::create_directories(s.path() / "CWD");
        std::filesystem::create_directories(s.path() / "ISDIR/KELVORA.DAT");
        const std::string fifo = (s.path() / "FIFO").string();
        mkfifo(fifo.c_str(), 0644);
        std::filesystem::create_directories(s.path() / "DEV");
        std::filesystem::create_symlink("/dev/zero", s.path() / "DEV/KELVORA.DAT");
        std::filesystem::create_symlink("LOOP", s.path() / "LOOP");
        return true;
    }();
    (void)made;
    return s;
}

// The first line of a text, as the text rules read it, cut to 80.
std::string first_line(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\x1a'));
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return std::string(line.substr(0, 80));
}

// Runs in the folder CWD of the tree and comes back, whatever happens.
class in_cwd {
  public:
    in_cwd() : back_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (back_ < 0 || chdir((root().path() / "CWD").c_str()) != 0) std::abort();
    }
    ~in_cwd() {
        if (fchdir(back_) != 0) std::abort();
        close(back_);
    }

  private:
    int back_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    const std::uint8_t mode = in.byte();
    const std::string_view here = in.until('\0');
    const std::string_view top = in.rest();

    const auto cwd_ini = root().path() / "CWD/KELVORA.INI";
    const auto root_ini = root().path() / "KELVORA.INI";
    std::error_code ec;
    std::filesystem::remove(cwd_ini, ec);
    std::filesystem::remove(root_ini, ec);
    if (mode & 1) root().write("CWD/KELVORA.INI", here);
    if (mode & 2) root().write("KELVORA.INI", top);

    in_cwd guard;
    fuzz::tindral_run t(root(), "\rq");
    std::string value;
    FUZZ_CHECK(t.run([&](tindral::program& p) { value = tindral::ini_dir(p); }) == -1);
    FUZZ_CHECK(!value.empty() && value.size() <= 80);
    // A value of 80 characters has no room left for its backslash (the cut of every text to
    // its declared length); the probe then names a file that is not there.
    FUZZ_CHECK(value.back() == '\\' || value.back() == ':' || value.size() == 80);
    std::string expected = mode & 1 ? first_line(here) : mode & 2 ? first_line(top) : "C:\\CWD";
    if (expected.empty() || (expected.back() != '\\' && expected.back() != ':')) expected += '\\';
    FUZZ_CHECK(value == expected.substr(0, 80));

    // The whole start-up and loading with that setting; Enter and Q answer the prompts.
    fuzz::tindral_run whole(root(), "\rq\r");
    const int status = whole.run([](tindral::program& p) {
        tindral::start_up(p);
        tindral::read_input_files(p);
    });
    // A NUL in the setting ends every path made from it, as DOS paths end; the files it then
    // names may be anything, the settings file itself included, whose text is no index.
    FUZZ_CHECK(status == -1 || status == 0 || (status == 1 && whole.error_report(" error ")));
    if (status == -1) {
        FUZZ_CHECK(whole.prog.words.word_count == 1);
        // A setting of 80 characters keeps no room for the backslash, and one that ends in
        // "/" there still works: "/" separates directories in DOS paths too.
        const char last = whole.prog.loc.data_dir.back();
        FUZZ_CHECK(last == '\\' || (last == '/' && whole.prog.loc.data_dir.size() == 80));
    }
    // Neither a right setting nor Q at the prompt writes the settings file.
    FUZZ_CHECK(std::filesystem::exists(cwd_ini) == static_cast<bool>(mode & 1));
    return 0;
}
