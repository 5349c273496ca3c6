#pragma once
// The character set of the user's locale, for the text that goes to a terminal or a file as
// the user's other programs read it.

namespace dos {

// Whether the locale that the environment names (LC_ALL, LC_CTYPE, LANG) writes text in
// UTF-8. False in the C and POSIX locales, in every single-byte locale, and when the named
// locale is not installed (the C library then falls back to C). The program's own locale is
// left as it is.
bool locale_is_utf8();

} // namespace dos

namespace dos {

// A UTF-8 character set for the calling thread alone, for a library that converts text by
// the thread's locale: the process's locale, and every other thread's, stay as they are.
class utf8_ctype {
  public:
    utf8_ctype();
    ~utf8_ctype();
    utf8_ctype(const utf8_ctype&) = delete;
    utf8_ctype& operator=(const utf8_ctype&) = delete;
    // False when no UTF-8 locale is installed; a scope then changes nothing.
    bool available() const { return loc_ != nullptr; }

    // The thread reads and writes characters in UTF-8 while it lives.
    class scope {
      public:
        explicit scope(const utf8_ctype& set);
        ~scope();
        scope(const scope&) = delete;
        scope& operator=(const scope&) = delete;

      private:
        void* before_ = nullptr;
    };

  private:
    void* loc_ = nullptr; // a locale_t
};

} // namespace dos
