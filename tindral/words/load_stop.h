#pragma once
// How the loaders of the database leave when they meet a fault deep in their loops: they
// throw it, and the public loaders catch it and return it.
#include "tindral/words/fault.h"
#include "tindral/words/word_database.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace tindral::loading {

using fault_kind = load_fault::kind;

// How a loader leaves when it meets a fault, deep in its loops; the public loaders catch it
// and return the fault.
struct stopped {
    load_fault fault;
};

[[noreturn]] inline void stop(load_fault f) {
    throw stopped{std::move(f)};
}

inline load_fault io_fault(load_fault f, int e, std::uint16_t at) {
    f.dos_error = e;
    f.pc = at;
    return f;
}

inline load_fault data_fault(const database& db, fault_kind what) {
    load_fault f;
    f.what = what;
    f.name = format::data_name;
    f.path = db.words.data_file;
    return f;
}

template <class F> std::optional<load_fault> stopping(F&& load) {
    try {
        load();
    } catch (stopped& s) {
        return std::move(s.fault);
    }
    return std::nullopt;
}

} // namespace tindral::loading
