/* The floor for pakpeek's walk of a tree: a readdir recursion that reads the first 40 bytes
 * of every .EXE file, counting those that hold "LZ", and does not follow links to
 * directories. Nothing else. */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static long count;

static void walk(int dfd) {
    DIR* d = fdopendir(dfd);
    if (!d) {
        close(dfd);
        return;
    }
    struct dirent* e;
    while ((e = readdir(d)) != NULL) {
        const char* n = e->d_name;
        if (e->d_type == DT_DIR) {
            if (strcmp(n, ".") == 0 || strcmp(n, "..") == 0) continue;
            int sub = openat(dirfd(d), n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            if (sub >= 0) walk(sub);
            continue;
        }
        size_t len = strlen(n);
        if (len < 4 || strcmp(n + len - 4, ".EXE") != 0) continue;
        int fd = openat(dirfd(d), n, O_RDONLY);
        if (fd < 0) continue;
        char buf[40];
        ssize_t got = read(fd, buf, sizeof buf);
        close(fd);
        for (ssize_t i = 0; i + 1 < got; ++i)
            if (buf[i] == 'L' && buf[i + 1] == 'Z') {
                ++count;
                break;
            }
    }
    closedir(d);
}

int main(int argc, char** argv) {
    int fd = open(argc > 1 ? argv[1] : ".", O_RDONLY | O_DIRECTORY);
    if (fd < 0) return 2;
    walk(fd);
    printf("%ld\n", count);
    return 0;
}
