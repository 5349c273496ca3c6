/* The floor for pakpeek '*.EXE' over one folder, as a report: list the folder with readdir,
 * open each .EXE file, read its first 40 bytes, close it and print one line for it, then
 * the count. Nothing else. */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
int main(int argc, char** argv) {
    DIR* d = opendir(argc > 1 ? argv[1] : ".");
    if (!d) return 2;
    int dfd = dirfd(d);
    struct dirent* e;
    long count = 0;
    while ((e = readdir(d)) != NULL) {
        size_t n = strlen(e->d_name);
        if (n < 4 || strcmp(e->d_name + n - 4, ".EXE") != 0) continue;
        int fd = openat(dfd, e->d_name, O_RDONLY);
        if (fd < 0) continue;
        char buf[40];
        ssize_t got = read(fd, buf, sizeof buf);
        close(fd);
        int lz = 0;
        for (ssize_t i = 0; i + 1 < got; ++i)
            if (buf[i] == 'L' && buf[i + 1] == 'Z') {
                lz = 1;
                break;
            }
        count += lz;
        printf("%-13s %s\r\n", e->d_name, lz ? "Is an LZEXE file" : "Is a regular file");
    }
    closedir(d);
    printf("\r\nFound %ld  Files compressed with LZEXE\r\n", count);
    return 0;
}
