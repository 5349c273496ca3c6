#pragma once
// Texts of at most (short_text) or exactly (fixed_text) N characters held in place: a table
// of thousands of them costs one block of memory, not a string object (and its pages) per
// field.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace tindral {

template <class T> struct text_ops;
// A text held in place (short_text or fixed_text): what it is read through is its view().
template <class T>
concept held_text = std::is_base_of_v<text_ops<T>, T>;

// What the texts held in place share, all through the view() of T: reading, comparing,
// joining and printing.
template <class T> struct text_ops {
    const char* begin() const { return self().view().data(); }
    const char* end() const { return begin() + self().view().size(); }
    char operator[](std::size_t i) const { return self().view()[i]; }
    operator std::string_view() const { return self().view(); }
    std::string str() const { return std::string(self().view()); }

    friend bool operator==(const T& a, std::string_view b) { return a.view() == b; }
    friend std::string operator+(const T& a, std::string_view b) { return a.str().append(b); }
    friend std::string operator+(std::string_view a, const T& b) {
        return std::string(a).append(b.view());
    }
    template <held_text U> friend std::string operator+(const T& a, const U& b) {
        return a.str().append(b.view());
    }
    friend std::ostream& operator<<(std::ostream& os, const T& t) { return os << t.view(); }

  private:
    const T& self() const { return static_cast<const T&>(*this); }
};

template <std::size_t N> class short_text : public text_ops<short_text<N>> {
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
    std::string_view view() const { return {c_, n_}; }
    // Where the size is held, as a byte after the N characters: so that a loop over a table
    // of texts reads each one's characters and size in place.
    static constexpr std::size_t size_offset() {
        static_assert(offsetof(short_text, n_) == N);
        return N;
    }

  private:
    char c_[N] = {};
    unsigned char n_ = 0;
};

// A text of exactly N characters held in place: a field of a fixed width, which a table of
// records holds without a length of its own. Made empty it is N zero bytes, so that a table
// of such records is made in one fill.
template <std::size_t N> class fixed_text : public text_ops<fixed_text<N>> {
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
    std::string_view view() const { return {c_, N}; }

  private:
    char c_[N] = {};
};

} // namespace tindral
