// pakpeek's packer identification over arbitrary files: the head and the rest of the file as
// the fuzzer gives them. A file is an executable exactly when its header is sane, a packer is
// named only for an executable, and the bytes past the head are asked for only within the
// file and the reach of the marks at the start of execution.
#include "fuzz_support.h"
#include "pakpeek/identify.h"

#include <algorithm>

namespace {

class bytes_reader final : public pakpeek::byte_reader {
  public:
    explicit bytes_reader(std::string_view b) : b_(b) {}
    std::size_t read_at(std::uint64_t offset, char* out, std::size_t size) override {
        FUZZ_CHECK(size <= 64);
        ++reads;
        if (offset >= b_.size()) return 0;
        return b_.copy(out, size, static_cast<std::size_t>(offset));
    }
    int reads = 0;

  private:
    std::string_view b_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::string_view head = file.substr(0, pakpeek::identify_head_size);
    bytes_reader more(file);
    const pakpeek::identity id = pakpeek::identify(head, file.size(), &more);
    pakpeek::mz_header h;
    const bool sane = pakpeek::read_mz_header(head, file.size(), h);
    FUZZ_CHECK(id.executable == sane);
    if (sane) FUZZ_CHECK(h.header_size <= h.image_size && h.image_size <= file.size());
    if (!id.executable) {
        FUZZ_CHECK(id.by == pakpeek::packer::none && more.reads == 0);
    }
    FUZZ_CHECK(more.reads <= 1);
    if (id.by == pakpeek::packer::none) FUZZ_CHECK(id.version.empty() && !id.extra_compression);
    if (id.extra_compression) FUZZ_CHECK(id.by == pakpeek::packer::pklite);
    return 0;
}
