#pragma once
// What the test of one file found, as its report line says it.

namespace pakpeek {

enum class verdict { lzexe, regular, unreadable };

} // namespace pakpeek
