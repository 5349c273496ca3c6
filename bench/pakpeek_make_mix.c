/* Writes n files F000000.EXE.. for the --identify benchmark, 512 bytes each, in turn: an
 * executable with LZEXE's tag, one with PKLITE's text and version, one packed by EXEPACK
 * (its mark at the start of execution), a plain executable, and a text file that holds "LZ". */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void put16(unsigned char* b, int at, unsigned v) {
    b[at] = (unsigned char)(v & 0xff);
    b[at + 1] = (unsigned char)(v >> 8);
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    long n = strtol(argv[2], NULL, 10);
    char path[4096];
    for (long i = 0; i < n; ++i) {
        unsigned char b[512];
        memset(b, 0, sizeof b);
        /* One page of 512 bytes, a header of two paragraphs. */
        memcpy(b, "MZ", 2);
        put16(b, 4, 1);
        put16(b, 8, 2);
        switch (i % 5) {
        case 0:
            memcpy(b + 28, "LZ91", 4);
            break;
        case 1:
            put16(b, 28, 0x010f);
            memcpy(b + 30, "PKLITE Copr.", 12);
            break;
        case 2: /* SP 128, CS:IP 10h:10h, so the start of execution is at 32 + 256 + 16 */
            put16(b, 16, 0x80);
            put16(b, 20, 0x10);
            put16(b, 22, 0x10);
            memcpy(b + 302, "RB", 2);
            break;
        case 3:
            break;
        default:
            memset(b, ' ', sizeof b);
            memcpy(b, "This is an LZ text file", 23);
        }
        snprintf(path, sizeof path, "%s/F%06ld.EXE", argv[1], i);
        FILE* f = fopen(path, "wb");
        if (!f || fwrite(b, 1, sizeof b, f) != sizeof b || fclose(f) != 0) {
            perror(path);
            return 1;
        }
    }
    return 0;
}
