#pragma once
// The word database as tindral loads it, for one question: found where tindral finds it,
// in a given host directory, or in the installed one; refused as tindral refuses it.
#include "platform/clock.h"
#include "platform/drive.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "tindral/frame/program.h"

#include <optional>
#include <string>

namespace query {

// The state of tindral for one question. Its loaders report on the screen model, which no
// one sees: they write their progress on row 1 and every notice that stops them from row
// 2 on, so the notice is the screen's rows 2 to 25.
class database {
  public:
    // seed fixes the clock that the random draw seeds from; without it, the system clock.
    explicit database(std::optional<std::uint64_t> seed);
    database(const database&) = delete;
    database& operator=(const database&) = delete;

    // Finds the data (in data_dir, a host directory, if given, else where tindral looks,
    // else in installed_dir), checks that the indexes are fresh and loads the words and the
    // index of kind (none for index_kind::rand). Throws dos::program_exit when tindral
    // would stop, with its notice on the screen.
    void load(const std::optional<std::string>& data_dir, const std::string& installed_dir,
              tindral::index_kind kind);

    tindral::program& prog() { return prog_; }
    // The notice that stopped the loading: the non-blank rows from row 2 on, trimmed, in
    // UTF-8, each ending in a line feed.
    std::string notice() const;

  private:
    dos::screen scr_;
    dos::scripted_keyboard kbd_; // no keys: a question to the user ends the program
    dos::drive disk_;
    dos::system_clock system_clock_;
    dos::fixed_clock seeded_clock_;
    dos::recording_printer prn_;
    tindral::program prog_;
};

} // namespace query
