#pragma once
// A text of at most N characters held in place: a table of thousands of them costs one
// block of memory, not a string object (and its pages) per field.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace tindral {

template <std::size_t N> class short_text {
    static_assert(N < 256);

  public:
    short_text() = default;
    short_text(std::string_view s) { assign(s); }
    short_text(const char* s) : short_text(std::string_view(s)) {}
    short_text(const std::string& s) : short_text(std::string_view(s)) {}

    // The first N characters of s.
    void assign(std::string_view s) { assign(s, 0); }
    // The first N characters of s, padded with blanks to width (at most N).
    void assign(std::string_view s, std::size_t width) {
        if (s.size() >= N) { // the common case, with a copy of known size
            std::memcpy(c_, s.data(), N);
            n_ = static_cast<unsigned char>(N);
            return;
        }
        const std::size_t n = std::min(s.size(), N);
        std::memcpy(c_, s.data(), n);
        const std::size_t w = std::max(n, std::min(width, N));
        std::memset(c_ + n, ' ', w - n);
        n_ = static_cast<unsigned char>(w);
    }

    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    const char* data() const { return c_; }
    const char* begin() const { return c_; }
    const char* end() const { return c_ + n_; }
    char operator[](std::size_t i) const { return c_[i]; }
    std::string_view view() const { return {c_, n_}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }

    friend bool operator==(const short_text& a, std::string_view b) { return a.view() == b; }
    friend std::string operator+(const short_text& a, std::string_view b) {
        return a.str().append(b);
    }
    friend std::string operator+(std::string_view a, const short_text& b) {
        return std::string(a).append(b.view());
    }
    template <std::size_t M>
    friend std::string operator+(const short_text& a, const short_text<M>& b) {
        return a.str().append(b.view());
    }
    friend std::ostream& operator<<(std::ostream& os, const short_text& t) {
        return os << t.view();
    }

  private:
    char c_[N] = {};
    unsigned char n_ = 0;
};

// A text of exactly N characters held in place: a field of a fixed width, which a table of
// records holds without a length of its own. Made empty it is N zero bytes, so that a table
// of such records is made in one fill.
template <std::size_t N> class fixed_text {
  public:
    fixed_text() = default;
    fixed_text(std::string_view s) { assign(s); }
    fixed_text(const char* s) : fixed_text(std::string_view(s)) {}
    fixed_text(const std::string& s) : fixed_text(std::string_view(s)) {}

    // The first N characters of s, padded with blanks.
    void assign(std::string_view s) {
        if (s.size() >= N) {
            std::memcpy(c_, s.data(), N);
            return;
        }
        std::memcpy(c_, s.data(), s.size());
        std::memset(c_ + s.size(), ' ', N - s.size());
    }

    static constexpr std::size_t size() { return N; }
    const char* data() const { return c_; }
    char* data() { return c_; }
    const char* begin() const { return c_; }
    const char* end() const { return c_ + N; }
    char operator[](std::size_t i) const { return c_[i]; }
    std::string_view view() const { return {c_, N}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }

    friend bool operator==(const fixed_text& a, std::string_view b) { return a.view() == b; }
    friend std::string operator+(const fixed_text& a, std::string_view b) {
        return a.str().append(b);
    }
    friend std::string operator+(std::string_view a, const fixed_text& b) {
        return std::string(a).append(b.view());
    }
    template <std::size_t M>
    friend std::string operator+(const fixed_text& a, const fixed_text<M>& b) {
        return a.str().append(b.view());
    }
    friend std::ostream& operator<<(std::ostream& os, const fixed_text& t) {
        return os << t.view();
    }

  private:
    char c_[N] = {};
};

} // namespace tindral
