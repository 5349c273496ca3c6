#pragma once
// A table file read a piece at a time: its size, and the bytes at an offset.
#include <algorithm>
#include <fstream>
#include <string>

namespace rhymes {

// The bytes of a file by offset; good() false when it cannot be opened or measured.
class table_file {
  public:
    explicit table_file(const std::string& path) : in_(path, std::ios::binary) {
        if (in_) in_.seekg(0, std::ios::end);
        if (in_) size_ = static_cast<std::size_t>(in_.tellg());
    }
    bool good() const { return !in_.fail(); }
    std::size_t size() const { return size_; }

    // The bytes from at, at most n.
    std::string read(std::size_t at, std::size_t n) {
        n = std::min(n, size_ - std::min(at, size_));
        std::string bytes(n, '\0');
        in_.seekg(static_cast<std::streamoff>(at));
        in_.read(bytes.data(), static_cast<std::streamsize>(n));
        bytes.resize(static_cast<std::size_t>(in_.gcount()));
        in_.clear();
        return bytes;
    }

  private:
    std::ifstream in_;
    std::size_t size_ = 0;
};

} // namespace rhymes
