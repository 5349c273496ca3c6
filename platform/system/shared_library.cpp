/*
 * Holds one dlopen handle from constructor to destructor; a failed open keeps the loader's message
 * instead, and symbol then gives null. Addresses from symbol must not be used once the object is
 * gone.
 */
#include "platform/system/shared_library.h"

#include <dlfcn.h>

namespace dos {

shared_library::shared_library(const char* file_name) {
    handle_ = dlopen(file_name, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = dlerror();
        error_ = why != nullptr ? why : "cannot be loaded";
    }
}

shared_library::~shared_library() {
    if (handle_ != nullptr) dlclose(handle_);
}

void* shared_library::symbol(const char* name) const {
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

} // namespace dos
