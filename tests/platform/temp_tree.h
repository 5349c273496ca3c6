/*
 * Gives a test its own uniquely named folder and helpers that write, create and read beneath it by
 * relative path. Cleanup is tied to scope: declare a cwd_guard after the temp_tree it enters, so
 * that it is destroyed first and the process has left the folder before it is removed.
 */
#pragma once
// A temporary host folder for file-layer tests, removed with everything in it; and a guard
// that puts the working directory back.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace test {

class temp_tree {
  public:
    temp_tree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dosfs-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so pattern holds the real name
        // afterwards.
        if (!mkdtemp(pattern.data())) std::abort();
        // Resolves symbolic links, so the path compares equal to one the system reports in
        // resolved form.
        path_ = std::filesystem::canonical(pattern);
    }
    ~temp_tree() {
        std::error_code ec;
        // A test may have taken rights away from the folder; without them its entries could not be
        // deleted. The error code keeps the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    temp_tree(const temp_tree&) = delete;
    temp_tree& operator=(const temp_tree&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(std::string_view rel) const { return path_ / rel; }

    // Writes a file (making its folders) and returns its path.
    std::filesystem::path write(std::string_view rel, std::string_view bytes = "") const {
        const auto p = path_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return p;
    }
    std::filesystem::path dir(std::string_view rel) const {
        const auto p = path_ / rel;
        std::filesystem::create_directories(p);
        return p;
    }
    std::string read(std::string_view rel) const {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(path_ / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::filesystem::path path_;
};

class cwd_guard {
  public:
    explicit cwd_guard(const std::filesystem::path& to) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(to);
    }
    ~cwd_guard() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }
    cwd_guard(const cwd_guard&) = delete;
    cwd_guard& operator=(const cwd_guard&) = delete;

  private:
    std::filesystem::path old_;
};

} // namespace test
