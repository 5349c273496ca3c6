#include "pakpeek/archive_tree.h"

#include <algorithm>

namespace pakpeek {

archive_tree::node_id archive_tree::child_dir(node_id parent, std::string_view name) {
    std::string key = std::to_string(parent);
    key += '/';
    key += name;
    const auto [at, added] = dirs_.try_emplace(std::move(key), static_cast<node_id>(nodes_.size()));
    if (added) nodes_.push_back(node{parent, std::string(name), {}, dos::entry_type::directory});
    return at->second;
}

archive_tree::node_id archive_tree::add(const std::vector<std::string_view>& names,
                                        dos::entry_type type) {
    node_id at = root;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) at = child_dir(at, names[i]);
    if (names.empty()) return at;
    if (type == dos::entry_type::directory) return child_dir(at, names.back());
    // Every other member is a name of its own, even where an archive holds a name twice.
    nodes_.push_back(node{at, std::string(names.back()), {}, type});
    return static_cast<node_id>(nodes_.size() - 1);
}

void archive_tree::name_all() {
    // The nodes of each directory together, in the order they were added.
    std::vector<node_id> order(nodes_.size() - 1);
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<node_id>(i + 1);
    std::stable_sort(order.begin(), order.end(),
                     [&](node_id a, node_id b) { return nodes_[a].parent < nodes_[b].parent; });
    std::vector<dos::dir_entry> entries;
    for (std::size_t from = 0; from < order.size();) {
        std::size_t to = from;
        entries.clear();
        while (to < order.size() && nodes_[order[to]].parent == nodes_[order[from]].parent) {
            const node& n = nodes_[order[to]];
            entries.push_back(dos::dir_entry{n.host, {}, n.type});
            ++to;
        }
        dos::assign_dos_names(entries);
        for (std::size_t i = from; i < to; ++i) nodes_[order[i]].dos = entries[i - from].dos.str();
        from = to;
    }
    order_items();
}

// A directory of an archive is listed as one on disk is walked: its files in the byte order
// of their DOS names, then the archives it holds, then its subdirectories, each in turn.
void archive_tree::order_items() {
    std::vector<std::vector<node_id>> paths(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) paths[i] = path(items_[i].node);
    const auto rank = [&](std::size_t at, std::size_t level) {
        if (level + 1 < paths[at].size()) return 2; // a directory on its way
        return items_[at].inner ? 1 : 0;
    };
    std::vector<std::size_t> order(items_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const std::vector<node_id>&pa = paths[a], &pb = paths[b];
        std::size_t level = 0;
        while (level < pa.size() && level < pb.size() && pa[level] == pb[level]) ++level;
        if (level == pa.size() || level == pb.size()) return false;
        if (rank(a, level) != rank(b, level)) return rank(a, level) < rank(b, level);
        return nodes_[pa[level]].dos < nodes_[pb[level]].dos;
    });
    std::vector<item> sorted;
    sorted.reserve(items_.size());
    for (std::size_t i : order) sorted.push_back(std::move(items_[i]));
    items_ = std::move(sorted);
}

std::vector<archive_tree::node_id> archive_tree::path(node_id n) const {
    std::vector<node_id> out;
    for (; n != root; n = nodes_[n].parent) out.push_back(n);
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace pakpeek
