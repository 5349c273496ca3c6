#pragma once
// The folder that a database set lives in, as one run of tindral-index holds it: locked
// against other runs for the whole run, cleared of the temporary files that a killed run
// left behind, and synced once the set's new names are in place.
#include <string>

namespace tindral_index {

class set_folder {
  public:
    // How a run holds the folder: a writer alone, a --check beside other checks.
    enum class hold { write, read };
    set_folder() = default;
    ~set_folder();
    set_folder(const set_folder&) = delete;
    set_folder& operator=(const set_folder&) = delete;

    // Opens and locks the folder dir (shown as shown in messages). When another run holds
    // it, says so on standard error and waits until that run ends. The message of a folder
    // that cannot be opened or locked, "" when it is held.
    std::string hold_it(const std::string& dir, const std::string& shown, hold how);
    // Removes the hidden temporary files of the set's files that an earlier run, killed
    // before it could remove them, left here. Only for a writer.
    void remove_leftovers() const;
    // Makes the folder's entries (the renames of the set) durable; the error number, 0
    // when they are.
    int sync() const;

  private:
    int fd_ = -1;
};

// Whether a name is one that the output files of a set use while they are written or
// replaced (".RIME.NDX.1234-0.tmp", ".KELVORA.DAT.1234-0.tmp.old", in any case).
bool is_leftover_name(const std::string& name);

} // namespace tindral_index
