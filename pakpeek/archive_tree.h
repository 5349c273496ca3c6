#pragma once
// The names of one archive's members as a tree of directories, from which every name gets
// its DOS name as the entries of a directory on disk get theirs (platform/files/dos_names.h), and
// what the search found in the archive, kept until the whole archive is read: only then are
// the DOS names known, which order the report as a directory on disk is ordered, and a
// damaged archive is reported whole or not at all.
#include "pakpeek/signature.h"
#include "platform/files/dos_names.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pakpeek {

class archive_tree {
  public:
    using node_id = std::uint32_t;
    static constexpr node_id root = 0;

    // A member's path, its names from the top (empty ones, "." and the root left out): the
    // node of its last name, a directory's own when the member is one.
    node_id add(const std::vector<std::string_view>& names, dos::entry_type type);

    // Gives every name its DOS name, a directory's names together, and puts the items in
    // the order in which a walk of the same tree on disk finds them.
    void name_all();
    // The name as read (a host name) and its DOS name (after name_all).
    const std::string& host(node_id n) const { return nodes_[n].host; }
    const std::string& dos(node_id n) const { return nodes_[n].dos; }
    // The nodes from the top down to n.
    std::vector<node_id> path(node_id n) const;
    // How many nodes there are, the root's included, and what a node is.
    std::size_t size() const { return nodes_.size(); }
    dos::entry_type type(node_id n) const { return nodes_[n].type; }

    // A member that the search tested, or an archive inside that it searched.
    struct item {
        node_id node = root;
        test_result result;
        std::unique_ptr<archive_tree> inner;
    };
    std::vector<item>& items() { return items_; }
    const std::vector<item>& items() const { return items_; }

  private:
    struct node {
        node_id parent;
        std::string host, dos;
        dos::entry_type type;
    };
    node_id child_dir(node_id parent, std::string_view name);
    void order_items();
    std::vector<node> nodes_{node{root, {}, {}, dos::entry_type::directory}};
    // The directories by their parent and name ("7/GAMES").
    std::unordered_map<std::string, node_id> dirs_;
    std::vector<item> items_;
};

} // namespace pakpeek
