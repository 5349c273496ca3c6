/* Writes n files F00000.EXE.. into a directory for the pakpeek benchmark: 64-byte MZ
 * headers, the even-numbered ones with the compressor's "LZ91" at offset 28. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    long n = strtol(argv[2], NULL, 10);
    unsigned char header[64] = {'M', 'Z', 0x90, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0xff, 0xff};
    char path[4096];
    for (long i = 0; i < n; ++i) {
        memcpy(header + 28, i % 2 == 0 ? "LZ91" : "\0\0\0\0", 4);
        snprintf(path, sizeof path, "%s/F%05ld.EXE", argv[1], i);
        FILE* f = fopen(path, "wb");
        if (!f || fwrite(header, 1, sizeof header, f) != sizeof header || fclose(f) != 0) {
            perror(path);
            return 1;
        }
    }
    return 0;
}
