/* Makes n folders for the pakpeek walk benchmark under a directory: nested one in the
 * next ("deep": D/D/D/...) or side by side ("broad": D00000, D00001, ...), each holding
 * one file A.EXE. Each folder is made from its parent's handle, so any depth works. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int put_file(int dir) {
    static const char header[64] = "MZ";
    int fd = openat(dir, "A.EXE", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, header, sizeof header) != (ssize_t)sizeof header) return -1;
    return close(fd);
}

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    long n = strtol(argv[3], NULL, 10);
    int deep = strcmp(argv[2], "deep") == 0;
    int top = open(argv[1], O_RDONLY | O_DIRECTORY);
    if (top < 0) return perror(argv[1]), 1;
    int dir = top;
    char name[32];
    for (long i = 0; i < n; ++i) {
        if (deep)
            strcpy(name, "D");
        else
            snprintf(name, sizeof name, "D%05ld", i);
        int parent = deep ? dir : top;
        if (mkdirat(parent, name, 0755) != 0) return perror(name), 1;
        int sub = openat(parent, name, O_RDONLY | O_DIRECTORY);
        if (sub < 0 || put_file(sub) != 0) return perror(name), 1;
        if (deep) {
            if (dir != top) close(dir);
            dir = sub;
        } else {
            close(sub);
        }
    }
    return 0;
}
