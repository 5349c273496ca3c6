#pragma once
// The system's print spooler as the printer device: every job is handed to `lp -s` on its
// standard input, as plain text, for the user's default destination (lp itself reads
// LPDEST, PRINTER and the lpoptions default). lp is started directly, never by a shell.
#include "platform/output/printer.h"

namespace dos {

class spooler_printer final : public printer {
  public:
    // Waits until lp has ended, not for a child that it leaves behind. Returns an empty text
    // when lp accepted the job; else the first line of what lp wrote to its standard error
    // (in code page 437), or "Printer not available" when lp cannot be started or said
    // nothing.
    std::string print(std::string_view job) override;
};

} // namespace dos
