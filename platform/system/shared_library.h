#pragma once
// A shared library opened while the program runs, for a service that only some runs use, so
// that the others neither load it nor what it depends on.
#include <string>

namespace dos {

class shared_library {
  public:
    // Opens the library by its file name as the dynamic loader finds it ("libz.so.1").
    explicit shared_library(const char* file_name);
    ~shared_library();
    shared_library(const shared_library&) = delete;
    shared_library& operator=(const shared_library&) = delete;

    bool is_open() const { return handle_ != nullptr; }
    // Why the library could not be opened, as the loader says it; empty when it is open.
    const std::string& error() const { return error_; }
    // The address of a function or object of the library; null when it has none by that name.
    void* symbol(const char* name) const;

  private:
    void* handle_ = nullptr;
    std::string error_;
};

} // namespace dos
