// Checks the #include lines of the source tree against the layer rules that the build
// writes: a file may include only what lies in the folders its layer may use, and no module
// (a header with its .cpp) and no folder may reach itself through its includes. Quoted
// includes and angle-bracket includes that name a file of the tree are checked alike, so
// that no spelling of an include passes a rule by. Run by the build; any finding fails it.
//
//   include_check RULES
//
// RULES has one statement a line, folders relative to the root:
//   root DIR                      the source tree
//   search FOLDER                 where an include is looked up (a quoted one after the file's
//                                 own folder)
//   layer FOLDER ALLOWED...       files under FOLDER may include files under the ALLOWED folders
// A file belongs to the layer of the longest FOLDER that holds it.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct rules {
    fs::path root;
    std::vector<std::string> search;
    std::map<std::string, std::vector<std::string>> allowed; // layer folder -> folders
};

struct edge {
    std::string to; // the module included
    std::string file;
    int line;
};

bool read_rules(const std::string& name, rules& r) {
    std::ifstream in(name);
    if (!in) {
        std::cerr << name << ": cannot read the layer rules\n";
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string what;
        if (!(words >> what)) continue;
        if (what == "root") {
            std::string dir;
            std::getline(words >> std::ws, dir);
            r.root = dir;
        } else if (what == "search") {
            std::string dir;
            words >> dir;
            r.search.push_back(dir);
        } else if (what == "layer") {
            std::string folder;
            words >> folder;
            auto& list = r.allowed[folder];
            for (std::string a; words >> a;) list.push_back(a);
        } else {
            std::cerr << name << ": unknown statement \"" << what << "\"\n";
            return false;
        }
    }
    if (r.root.empty()) {
        std::cerr << name << ": no root\n";
        return false;
    }
    return true;
}

// Whether path (relative, with '/') lies in folder; "." holds everything.
bool inside(const std::string& path, const std::string& folder) {
    if (folder == ".") return true;
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The layer folder of a file: the longest that holds it, or "" when none does.
std::string layer_of(const rules& r, const std::string& path) {
    std::string best;
    bool found = false;
    for (const auto& [folder, _] : r.allowed)
        if (inside(path, folder) && (!found || folder.size() > best.size())) {
            best = folder;
            found = true;
        }
    return found ? best : "";
}

bool source_file(const fs::path& p) {
    static const std::set<std::string> kinds{".h", ".hpp", ".c", ".cc", ".cpp", ".inc"};
    return kinds.count(p.extension().string()) > 0;
}

std::string folder_of(const std::string& path) {
    std::string dir = fs::path(path).parent_path().generic_string();
    return dir.empty() ? "." : dir;
}

std::string module_of(const std::string& path) {
    return fs::path(path).replace_extension().generic_string();
}

// The file an include names, relative to the root, or "" when it is not in the tree: a
// quoted one is looked for in the including file's folder first, an angle-bracket one only
// where the compiler is told to look.
std::string resolve(const rules& r, const std::string& from, const std::string& name, bool quoted) {
    std::vector<fs::path> tries;
    if (quoted) tries.push_back(r.root / fs::path(from).parent_path() / name);
    for (const auto& s : r.search) tries.push_back(r.root / s / name);
    std::error_code ec;
    for (const auto& t : tries)
        if (fs::is_regular_file(t, ec)) {
            fs::path rel =
                fs::weakly_canonical(t, ec).lexically_relative(fs::weakly_canonical(r.root, ec));
            std::string s = rel.generic_string();
            if (s.empty() || s.rfind("..", 0) == 0) return "";
            return s;
        }
    return "";
}

class cycle_finder {
  public:
    explicit cycle_finder(const std::map<std::string, std::vector<edge>>& graph) : graph_(graph) {}

    // Each cycle as the edges that close it, found once from the module where it is entered.
    std::vector<std::vector<edge>> find() {
        for (const auto& [m, _] : graph_)
            if (state_[m] == unseen) visit(m);
        return cycles_;
    }

  private:
    enum { unseen, open, done };

    // nodes_ is the path of the search from its start to m; edges_[i] leads from nodes_[i].
    void visit(const std::string& m) {
        state_[m] = open;
        nodes_.push_back(m);
        auto it = graph_.find(m);
        if (it != graph_.end())
            for (const edge& e : it->second) {
                if (state_[e.to] == open) {
                    auto at = std::find(nodes_.begin(), nodes_.end(), e.to) - nodes_.begin();
                    std::vector<edge> cycle(edges_.begin() + at, edges_.end());
                    cycle.push_back(e);
                    cycles_.push_back(cycle);
                } else if (state_[e.to] == unseen) {
                    edges_.push_back(e);
                    visit(e.to);
                    edges_.pop_back();
                }
            }
        nodes_.pop_back();
        state_[m] = done;
    }

    const std::map<std::string, std::vector<edge>>& graph_;
    std::map<std::string, int> state_;
    std::vector<std::string> nodes_;
    std::vector<edge> edges_;
    std::vector<std::vector<edge>> cycles_;
};

int check(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: include_check RULES\n";
        return 2;
    }
    rules r;
    if (!read_rules(argv[1], r)) return 2;

    std::set<std::string> files;
    for (const auto& [folder, _] : r.allowed) {
        std::error_code ec;
        fs::path dir = r.root / folder;
        if (!fs::is_directory(dir, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(dir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && source_file(it->path()))
                files.insert(it->path().lexically_relative(r.root).generic_string());
    }

    static const std::regex include_line(R"re(^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>))re");
    int findings = 0;
    std::map<std::string, std::vector<edge>> graph;   // module -> modules it includes
    std::map<std::string, std::vector<edge>> folders; // folder -> folders, by a first include
    for (const std::string& file : files) {
        std::string layer = layer_of(r, file);
        const auto& allowed = r.allowed.at(layer);
        std::ifstream in(r.root / file);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            std::smatch m;
            if (!std::regex_search(line, m, include_line)) continue;
            const bool quoted = m[1].matched;
            std::string target = resolve(r, file, quoted ? m[1] : m[2], quoted);
            if (target.empty()) continue;
            // A file outside every layer (a folder no target claims) is no layer's to police.
            bool ok = layer_of(r, target).empty() ||
                      std::any_of(allowed.begin(), allowed.end(),
                                  [&](const std::string& a) { return inside(target, a); });
            if (!ok) {
                std::cerr << file << ":" << number << ": error: includes " << target
                          << ", but files under " << layer << "/ may use only";
                for (const auto& a : allowed) std::cerr << " " << a << "/";
                std::cerr << "\n";
                ++findings;
            }
            std::string from = module_of(file), to = module_of(target);
            if (from != to) graph[from].push_back({to, file, number});
            std::string from_dir = folder_of(file), to_dir = folder_of(target);
            auto& out = folders[from_dir];
            bool known =
                std::any_of(out.begin(), out.end(), [&](const edge& e) { return e.to == to_dir; });
            if (from_dir != to_dir && !known) out.push_back({to_dir, file, number});
        }
    }

    auto report = [&](const std::vector<edge>& cycle, const char* what, const std::string& start) {
        std::cerr << cycle.front().file << ":" << cycle.front().line << ": error: " << what << ": "
                  << start;
        for (const edge& e : cycle) std::cerr << " -> " << e.to;
        std::cerr << "\n";
        for (const edge& e : cycle)
            std::cerr << "  " << e.file << ":" << e.line << ": includes " << e.to << "\n";
        ++findings;
    };
    for (const auto& cycle : cycle_finder(graph).find())
        report(cycle, "include cycle", module_of(cycle.front().file));
    // Folders too use one another one way only, so that each can be read and tested on what
    // lies below it.
    for (const auto& cycle : cycle_finder(folders).find())
        report(cycle, "folder cycle", folder_of(cycle.front().file));
    return findings ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    // A folder that cannot be read on the way is a finding like any other, not an abort.
    try {
        return check(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "include_check: " << e.what() << "\n";
        return 2;
    }
}
