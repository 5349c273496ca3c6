#pragma once
// DOS names of host directory entries: 8.3 names kept as they are (upper-cased), aliases with
// "~N" for every other name, numbered in byte order of the host names so that one directory
// always gives the same names. Texts on the DOS side are code page 437 bytes; host names are
// UTF-8 where they are valid UTF-8.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Whether a DOS text (code page 437) is a valid 8.3 name: a base of 1 to 8 and an extension
// of 1 to 3 characters behind at most one dot, no leading dot, and only letters, digits,
// ! # $ % & ' ( ) - @ ^ _ { } ~ and bytes 128 and up.
bool is_short_name(std::string_view name);
bool is_short_name_char(unsigned char c);

// A host name as DOS shows it: UTF-8 characters by their code page 437 bytes; characters
// that code page 437 lacks, and bytes that are no UTF-8, become '?' (which no short name
// holds, so such a name gets an alias).
std::string host_to_dos_text(std::string_view host_name);
// A DOS text as a host name: bytes 128 and up become their UTF-8 characters.
std::string dos_text_to_host(std::string_view dos_text);

// The alias stem and extension of a DOS text: upper-cased, leading dots, spaces and
// characters that a short name cannot hold removed; the extension is the first 3 characters
// of the last extension.
void alias_parts(std::string_view dos_text, std::string& base, std::string& ext);
// base and ext joined with "~number" so that the part before the dot has at most 8 characters.
std::string alias_name(std::string_view base, std::string_view ext, unsigned number);

enum class entry_type : unsigned char { regular, directory, link, other, unknown };

// A DOS name held in place: an 8.3 name or an alias, 15 bytes at most (an alias of a number
// above 9,999,999 has 13), so that a listing of a million entries keeps no name apart.
class short_name_text {
  public:
    static constexpr std::size_t capacity = 15;
    short_name_text() = default;
    explicit short_name_text(std::string_view s) { *this = s; }
    short_name_text& operator=(std::string_view s) {
        size_ = static_cast<unsigned char>(s.size() < capacity ? s.size() : capacity);
        s.copy(bytes_, size_);
        return *this;
    }
    short_name_text& operator=(const std::string& s) { return *this = std::string_view(s); }
    short_name_text& operator=(const char* s) { return *this = std::string_view(s); }
    operator std::string_view() const { return {bytes_, size_}; }
    std::string str() const { return std::string(bytes_, size_); }
    const char* data() const { return bytes_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    char front() const { return bytes_[0]; }
    const char* begin() const { return bytes_; }
    const char* end() const { return bytes_ + size_; }
    friend bool operator==(const short_name_text& a, std::string_view b) {
        return std::string_view(a) == b;
    }
    friend bool operator==(const short_name_text& a, const short_name_text& b) {
        return std::string_view(a) == std::string_view(b);
    }
    friend bool operator<(const short_name_text& a, const short_name_text& b) {
        return std::string_view(a) < std::string_view(b);
    }
    friend std::string operator+(const std::string& a, const short_name_text& b) {
        return a + b.str();
    }
    friend std::string operator+(const char* a, const short_name_text& b) { return a + b.str(); }
    friend std::ostream& operator<<(std::ostream& o, const short_name_text& t) {
        return o << std::string_view(t);
    }

  private:
    char bytes_[capacity] = {};
    unsigned char size_ = 0;
};

struct dir_entry {
    std::string host;    // the host name
    short_name_text dos; // its DOS name, filled by assign_dos_names
    entry_type type = entry_type::unknown;
};

// Gives every entry its DOS name. The result depends on the set of host names only, not on
// the order of the entries.
void assign_dos_names(std::vector<dir_entry>& entries);

// A host path of a directory and a name in it, with one "/" between them.
std::string host_join(const std::string& dir, std::string_view name);

// Reads a host directory's entries ("." and ".." left out) in one pass, with their DOS names
// unless with_dos_names is false (their dos fields then stay empty). Returns a DOS error
// number (0 on success).
int read_listing(const std::string& host_dir, std::vector<dir_entry>& out,
                 bool with_dos_names = true);
// The same from a directory already opened for reading, whose descriptor it closes.
int read_entries(int fd, std::vector<dir_entry>& out, bool with_dos_names = true);
// The entries of one read of at most bytes from a directory opened for reading, appended to
// out ("." and ".." left out, no DOS names); the descriptor stays open. got says how many
// bytes the read gave, 0 at the end of the directory.
int read_some_entries(int fd, std::vector<dir_entry>& out, std::size_t bytes, std::size_t& got);

} // namespace dos
