#include "builder_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tools_test {

scratch_dir::scratch_dir() {
    std::string tmpl = (fs::temp_directory_path() / "tindral-index-test.XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    ::chmod(path_.c_str(), 0755); // the unprivileged user must be able to look inside
}

scratch_dir::~scratch_dir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void scratch_dir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream f(file(name), std::ios::binary | std::ios::trunc);
    f << bytes;
    if (!f) throw std::runtime_error("cannot write " + name);
}

std::string scratch_dir::read(const std::string& name) const {
    std::ifstream f(file(name), std::ios::binary);
    if (!f) return "<missing " + name + ">";
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool scratch_dir::exists(const std::string& name) const {
    return fs::exists(file(name));
}

std::vector<std::string> scratch_dir::names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

namespace {

std::string slurp_fd(int fd) {
    std::string out;
    char buf[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t got; (got = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, got);
    ::close(fd);
    return out;
}

int temp_fd() {
    char name[] = "/tmp/tindral-index-out.XXXXXX";
    int fd = ::mkstemp(name);
    ::unlink(name);
    return fd;
}

} // namespace

run_result run_builder(const std::vector<std::string>& args, const std::string& cwd,
                       bool as_nobody) {
    std::string program = std::string(TEST_BIN_DIR) + "/tindral-index";
    std::vector<char*> argv;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    uid_t uid = 0;
    gid_t gid = 0;
    if (as_nobody) {
        const passwd* pw = ::getpwnam("nobody");
        if (!pw) throw std::runtime_error("no user nobody");
        uid = pw->pw_uid;
        gid = pw->pw_gid;
    }
    int out = temp_fd(), err = temp_fd();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        if (as_nobody && (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
                          ::setresuid(uid, uid, uid) != 0))
            ::_exit(125);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    run_result r;
    int ws = 0;
    while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {}
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
    r.out = slurp_fd(out);
    r.err = slurp_fd(err);
    return r;
}

std::int64_t mtime_ns(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    return std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

void set_mtime(const std::string& path, std::int64_t seconds_from_now) {
    struct timespec t[2];
    ::clock_gettime(CLOCK_REALTIME, &t[0]);
    t[0].tv_sec += seconds_from_now;
    t[1] = t[0];
    ::utimensat(AT_FDCWD, path.c_str(), t, 0);
}

namespace {

// Lines as tindral's text files have them: LF or CR LF ends a line, Ctrl-Z ends the text.
std::vector<std::string> text_lines(std::string text) {
    text = text.substr(0, text.find('\x1a'));
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t lf = text.find('\n', pos);
        std::string line = text.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
        if (!line.empty() && line.back() == '\r' && lf != std::string::npos) line.pop_back();
        lines.push_back(line);
        pos = lf == std::string::npos ? text.size() : lf + 1;
    }
    return lines;
}

// The numbers after the key: each after skipping characters of code 32 or less.
std::vector<long> numbers_after_key(const std::string& line) {
    std::vector<long> out;
    std::size_t p = std::min<std::size_t>(6, line.size());
    while (p < line.size()) {
        while (p < line.size() && static_cast<unsigned char>(line[p]) <= 32) ++p;
        if (p == line.size()) break;
        std::size_t q = p;
        while (q < line.size() && static_cast<unsigned char>(line[q]) > 32) ++q;
        out.push_back(std::stol(line.substr(p, q - p)));
        p = q;
    }
    return out;
}

decoded_index decode(const scratch_dir& dir, const std::string& ndx, const std::string& ndi) {
    decoded_index ix;
    std::vector<int> ints;
    if (!ndi.empty()) {
        std::string b = dir.read(ndi);
        EXPECT_EQ(b.size() % 2, 0u) << ndi;
        for (std::size_t i = 0; i + 1 < b.size(); i += 2)
            ints.push_back(std::int16_t(std::uint8_t(b[i]) | std::uint8_t(b[i + 1]) << 8));
    }
    int running = 0;
    for (const std::string& line : text_lines(dir.read(ndx))) {
        std::string key = line.substr(0, 6);
        std::vector<long> n = numbers_after_key(line);
        EXPECT_EQ(key.size(), 6u) << ndx << ": " << line;
        EXPECT_EQ(n.size(), ndi.empty() ? 1u : 2u) << ndx << ": " << line;
        if (n.size() < (ndi.empty() ? 1u : 2u)) continue;
        EXPECT_EQ(ix.words.count(key), 0u) << ndx << ": key twice: " << key;
        ix.keys.push_back(key);
        std::vector<int>& words = ix.words[key];
        int start = ndi.empty() ? running : int(n[1]);
        for (int i = 0; i < n[0]; ++i) {
            if (ndi.empty()) {
                words.push_back(start + i + 1);
            } else if (start + i < int(ints.size())) {
                words.push_back(ints[start + i] + 1);
            } else {
                ADD_FAILURE() << ndx << ": entry beyond " << ndi << ": " << line;
                break;
            }
        }
        running += int(n[0]);
    }
    return ix;
}

} // namespace

decoded decode_indexes(const scratch_dir& dir) {
    return {decode(dir, "ASSON.NDX", ""), decode(dir, "RIME.NDX", "RIME.NDI"),
            decode(dir, "SUFFIX.NDX", "SUFFIX.NDI")};
}

} // namespace tools_test
