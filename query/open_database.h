#pragma once
// The word database as tindral loads it, for one question: found where tindral finds it,
// in a given host directory, or in the installed one; loaded whole and checked as tindral
// checks it, and refused in one line that names the file, says what is wrong and what to do.
#include "platform/files/drive.h"
#include "tindral/words/word_database.h"

#include <optional>
#include <string>

namespace query {

class database {
  public:
    database() : disk_("/") {}
    database(const database&) = delete;
    database& operator=(const database&) = delete;

    // Finds the data (in data_dir, a host directory, if given, else where tindral looks),
    // checks that the indexes are fresh, loads the words and the three indexes and checks
    // that they belong together. The installed database (installed_dir) is used only when
    // no settings file names a place and the current directory holds no KELVORA.DAT.
    // Returns the refusal, "tindral-query: PATH: reason" and a line feed, or nothing.
    std::optional<std::string> load(const std::optional<std::string>& data_dir,
                                    const std::string& installed_dir);

    const tindral::database& data() const { return db_; }

  private:
    dos::drive disk_;
    tindral::database db_;
    std::string host_dir_; // the data directory on the host, as the user named it, or ""
};

} // namespace query
