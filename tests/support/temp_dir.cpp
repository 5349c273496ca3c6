/*
 * Makes a uniquely named folder, resolves the names given to its methods against it, and deletes
 * the tree in the destructor. Failures while setting up a folder or file throw, whereas both
 * destructors collect errors in an error_code and drop them, since throwing there would end the
 * test program. The working directory guard is independent of the folder class.
 */
#include "temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace test_support {

namespace {

// Gives the owner back every folder that a test shut, so that the whole tree can go.
void open_folders(const fs::path& dir) {
    std::error_code ec;
    // Permissions come before the listing, since a folder without read and search rights can't be
    // walked by an ordinary owner. Symlinks are skipped to keep the walk inside the tree.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec)) open_folders(it->path());
}

} // namespace

temp_dir::temp_dir(std::string_view prefix) {
    std::string pattern = "/tmp/" + std::string(prefix) + "XXXXXX";
    // mkdtemp replaces the X's in pattern itself, so pattern then holds the real name. It creates
    // the folder with mode 0700, which the permissions call below widens.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
    path_ = fs::canonical(pattern);
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
}

temp_dir::~temp_dir() {
    open_folders(path_);
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string temp_dir::dos_path() const {
    std::string dos;
    // Only a to z are raised, independent of locale: /tmp/tt1a2B3c becomes \TMP\TT1A2B3C.
    for (char c : path_.string())
        dos += c == '/' ? '\\' : c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return dos;
}

// The final chmod applies mode exactly, as the umask affects only the file's creation.
fs::path temp_dir::write(std::string_view rel, std::string_view bytes, unsigned mode) const {
    fs::path p = path_ / rel;
    fs::create_directories(p.parent_path());
    {
        std::ofstream f(p, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), std::streamsize(bytes.size()));
        if (!f) throw std::runtime_error("cannot write " + p.string());
    }
    ::chmod(p.c_str(), mode);
    return p;
}

fs::path temp_dir::dir(std::string_view rel) const {
    fs::path p = path_ / rel;
    fs::create_directories(p);
    return p;
}

void temp_dir::make_fifo(std::string_view rel) const {
    const fs::path p = path_ / rel;
    if (::mkfifo(p.c_str(), 0666) != 0) throw std::runtime_error("cannot make " + p.string());
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open yields an iterator equal to the end, hence the empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string temp_dir::read(std::string_view rel) const {
    return read_file(path_ / rel);
}

bool temp_dir::exists(std::string_view rel) const {
    std::error_code ec;
    return fs::exists(path_ / rel, ec);
}

std::vector<std::string> temp_dir::names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

// old_ is saved before the change, so nested guards unwind in reverse order.
cwd_guard::cwd_guard(const fs::path& to) : old_(fs::current_path()) {
    fs::current_path(to);
}

cwd_guard::~cwd_guard() {
    std::error_code ec;
    fs::current_path(old_, ec);
}

} // namespace test_support
