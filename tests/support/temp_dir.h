#pragma once
// A fresh folder under /tmp for one test's files, removed with everything in it when the
// object goes; and a guard that puts the working directory back.
//
// The folder has mode 0755, so that a case run as another user (other_user.h) can reach
// it, and it lies under /tmp whatever TMPDIR says: the tests that type its DOS path need
// it there, and a private TMPDIR would shut the other user out.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// A file's bytes; "" when it cannot be read.
std::string read_file(const std::filesystem::path& path);

class temp_dir {
  public:
    // The folder /tmp/<prefix>XXXXXX; with a prefix of two characters at most its name is
    // a DOS name, which a user can type.
    explicit temp_dir(std::string_view prefix = "tt");
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(std::string_view rel) const { return path_ / rel; }
    std::string file(std::string_view rel) const { return (path_ / rel).string(); }
    // The folder's DOS path on drive C: without the drive, "\TMP\PK1A2B3C".
    std::string dos_path() const;

    // Writes a file with the mode, making the folders before it; returns its path.
    std::filesystem::path write(std::string_view rel, std::string_view bytes = "",
                                unsigned mode = 0644) const;
    // Makes a folder (and those before it); returns its path.
    std::filesystem::path dir(std::string_view rel) const;
    void make_fifo(std::string_view rel) const;
    // A file's bytes; "" when it cannot be read.
    std::string read(std::string_view rel) const;
    bool exists(std::string_view rel) const;
    // The names in the folder itself, sorted.
    std::vector<std::string> names() const;

  private:
    std::filesystem::path path_;
};

class cwd_guard {
  public:
    explicit cwd_guard(const std::filesystem::path& to);
    ~cwd_guard();
    cwd_guard(const cwd_guard&) = delete;
    cwd_guard& operator=(const cwd_guard&) = delete;

  private:
    std::filesystem::path old_;
};

} // namespace test_support
