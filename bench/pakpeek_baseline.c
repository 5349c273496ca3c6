/* The floor for pakpeek's speed: list one directory and read the first 40 bytes of every
 * .EXE file in it, counting those that hold "LZ". Nothing else. */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* dir = argc > 1 ? argv[1] : ".";
    DIR* d = opendir(dir);
    if (!d) return 2;
    int dfd = dirfd(d);
    long count = 0;
    struct dirent* e;
    while ((e = readdir(d)) != NULL) {
        size_t n = strlen(e->d_name);
        if (n < 4 || strcmp(e->d_name + n - 4, ".EXE") != 0) continue;
        int fd = openat(dfd, e->d_name, O_RDONLY);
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
    printf("%ld\n", count);
    return 0;
}
