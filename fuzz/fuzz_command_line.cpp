// tindral-query's command line over arbitrary arguments (the input split at NUL bytes): a
// parse either fails with a message or asks exactly one well-formed question, with only the
// options that go with it, and every key becomes a 6-character lookup key.
#include "fuzz_support.h"
#include "query/answer.h"
#include "query/options.h"

#include <algorithm>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    for (std::size_t from = 0; from <= bytes.size();) {
        const std::size_t nul = std::min(bytes.find('\0', from), bytes.size());
        args.push_back(bytes.substr(from, nul - from));
        from = nul + 1;
    }
    const query::parsed p = query::parse_command_line(args);
    FUZZ_CHECK(query::lookup_key(bytes).size() == 6);
    if (!p.error.empty() || p.opts.help || p.opts.version) return 0;
    const query::options& o = p.opts;
    FUZZ_CHECK(!o.random || *o.random >= 1);
    FUZZ_CHECK(!o.seed || o.random);
    if (o.keys_of) {
        FUZZ_CHECK(!o.kind && !o.random && !o.word && !o.all);
    } else if (o.word) {
        FUZZ_CHECK(o.kind && !o.word->empty() && o.key.empty() && !o.random && !o.all);
    } else if (o.all) {
        FUZZ_CHECK(!o.kind && !o.random);
    } else if (o.kind) {
        FUZZ_CHECK(!o.key.empty());
        FUZZ_CHECK(query::lookup_key(o.key).size() == 6);
    } else {
        FUZZ_CHECK(o.random || o.count);
    }
    FUZZ_CHECK(!o.near || (o.word && o.kind == tindral::index_kind::rime));
    FUZZ_CHECK(!o.outside || (o.random && o.kind && !o.key.empty()));
    FUZZ_CHECK(!o.sets || (o.random && *o.sets >= 1));
    FUZZ_CHECK(!(o.db && o.data_dir));
    return 0;
}
