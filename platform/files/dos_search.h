#pragma once
// DOS find-first and find-next over the 43-byte find record.
#include "platform/files/drive.h"
#include "platform/files/open_dir.h"
#include "platform/text/dos_errors.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// DOS's layout: 21 reserved bytes, attribute, time, date, size, and the 13-byte name field.
struct find_record {
    std::array<std::uint8_t, 43> bytes{};
    static constexpr std::size_t name_offset = 30, name_size = 13;
    std::uint8_t* name_field() { return bytes.data() + name_offset; }
    const std::uint8_t* name_field() const { return bytes.data() + name_offset; }
};

inline constexpr std::uint8_t attr_read_only = 0x01, attr_hidden = 0x02, attr_system = 0x04,
                              attr_volume = 0x08, attr_directory = 0x10, attr_archive = 0x20;

// DOS's 11-character template of a name pattern ("*.EXE" is "????????EXE"); false when the
// pattern is no valid name pattern.
bool name_template(std::string_view pattern, std::array<char, 11>& out);
// Whether an 8.3 DOS name ("README.TXT") matches a template.
bool template_matches(const std::array<char, 11>& tmpl, std::string_view dos_name);

// One search at a time. find_first takes the directory's listing from the drive (which reads
// it again only once its stamps have changed) and keeps the matching names in byte order of their
// DOS names; find_next walks them. A found name is written as DOS writes it: the 8.3 name, upper
// case, then one NUL, at the start of the name field; the bytes behind the NUL are left as they
// were. The attribute, time, date and size fields are filled as well; the reserved bytes are left
// alone.
//
// Attributes: regular files (and links to them) are always found, read-only ones (no write
// permission for anyone) included; hidden ones (host dot-files) only with attr_hidden in the
// mask, directories only with attr_directory. Devices, FIFOs and sockets are never found, nor
// is a volume label. The pattern ends at a NUL, as DOS paths do.
class dir_search {
  public:
    explicit dir_search(const drive& d) : drive_(d) {}
    ~dir_search();
    dir_search(const dir_search&) = delete;
    dir_search& operator=(const dir_search&) = delete;

    // 0 when a file was found; err::no_more_files when none matches or the pattern is no
    // valid name pattern, err::path_not_found when its directory is missing.
    int find_first(std::string_view pattern, std::uint8_t attributes, find_record& rec);
    // The same search in a directory held open, over a listing of it that the caller has
    // read (open_dir::read), for a name pattern without a directory part. The directory and
    // the listing must outlast the search.
    // host_dir is the directory's host path, for found_host_path.
    int find_first(const open_dir& dir, const std::string& host_dir,
                   const std::vector<dir_entry>& listing, std::string_view name_pattern,
                   std::uint8_t attributes, find_record& rec);
    int find_next(find_record& rec);
    // Opens for reading the file that the last successful find_first or find_next found, as
    // drive::open_read opens a regular file, without looking its name up again (the cheap way
    // to read every file a search finds). err::invalid_handle when the search has no found
    // file; access denied when the entry is no regular file (any longer).
    int open_found(input_file& out);
    // For a caller that reads every file it finds: from the next find_first on, the search
    // opens each regular file as it finds it, and that open's own fstat fills the record, so
    // a found file costs no stat besides. open_found then hands over the file (or the error
    // of its open: a file that exists but cannot be opened is still found). A file that is
    // gone by the time the search reaches it is not found, as in a search without opening.
    void set_open_files(bool on) { open_files_ = on; }
    // For a caller that needs no more of a found file than its name and its open: a file
    // that the listing shows as regular (where the file system says so) is opened without
    // its link followed and costs no stat. The record's time, date and size fields are then
    // 0 and the read-only bit is not set; what the listing cannot tell takes the stat still.
    void set_skip_stat(bool on) { skip_stat_ = on; }
    // With open_files and skip_stat, for a caller that opens the files itself, elsewhere: a
    // file that the listing shows as regular is found without any call, and no found file
    // is opened (open_found opens it). What the listing cannot tell still takes the stat.
    void set_defer_open(bool on) { defer_open_ = on; }
    // The directory searched, held open while the search goes on; -1 when none.
    int dir_fd() const { return dir_fd_; }
    // The listing's entry of the file that the last successful find found; null when none.
    const dir_entry* found_listed() const {
        return dir_fd_ < 0 || next_ == 0 || next_ > found_.size() ? nullptr
                                                                  : found_[next_ - 1].entry;
    }
    // The host path of the directory searched; empty when none.
    const std::string& found_host_dir() const { return host_dir_; }
    // The host path of the file that the last successful find found; empty when none.
    std::string found_host_path() const;

  private:
    // The matching entries of the listing searched, held while the search goes on.
    std::shared_ptr<const std::vector<dir_entry>> listing_;
    void finish();
    int start(const std::vector<dir_entry>& listing, const std::array<char, 11>& tmpl,
              find_record& rec);
    void fill(find_record& rec, const dir_entry& e, std::uint8_t attr, const struct stat* st);
    void drop_found_file();
    const drive& drive_;
    std::string host_dir_;
    // A matching entry with the first 8 bytes of its DOS name as a number, high byte first,
    // so that sorting compares numbers and reads an entry only where they tie.
    struct found_entry {
        std::uint64_t head;
        const dir_entry* entry;
    };
    std::vector<found_entry> found_; // the matching entries, in byte order of DOS names
    std::size_t next_ = 0;
    std::uint8_t attributes_ = 0;
    int dir_fd_ = -1;
    bool own_dir_fd_ = true; // false when the fd is an open_dir's
    bool open_files_ = false;
    bool skip_stat_ = false;
    bool defer_open_ = false;
    int found_fd_ = -1;   // the found file, opened by the search itself
    int found_error_ = 0; // why the search could not open the found file
};

} // namespace dos
