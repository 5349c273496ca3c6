/* Writes n ZIP archives A0000.ZIP.. of m deflated members M00.EXE.. for the --archives
 * benchmark: 8 KiB executables, every other one with LZEXE's tag, their bodies varied so
 * that they do not pack to nothing. */
#include <archive.h>
#include <archive_entry.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    long n = strtol(argv[2], NULL, 10), m = strtol(argv[3], NULL, 10);
    unsigned char b[8192];
    char path[4096], name[32];
    unsigned seed = 1;
    for (long i = 0; i < n; ++i) {
        snprintf(path, sizeof path, "%s/A%04ld.ZIP", argv[1], i);
        struct archive* a = archive_write_new();
        archive_write_set_format_zip(a);
        if (archive_write_open_filename(a, path) != ARCHIVE_OK) {
            fprintf(stderr, "%s: %s\n", path, archive_error_string(a));
            return 1;
        }
        for (long k = 0; k < m; ++k) {
            for (size_t j = 0; j < sizeof b; ++j) {
                seed = seed * 1103515245u + 12345u;
                b[j] = (unsigned char)((seed >> 16) % 16); /* a little entropy, as code has */
            }
            memset(b, 0, 32);
            memcpy(b, "MZ", 2);
            b[4] = 16; /* 16 pages: 8 KiB */
            b[8] = 2;
            if (k % 2 == 0) memcpy(b + 28, "LZ91", 4);
            snprintf(name, sizeof name, "M%02ld.EXE", k);
            struct archive_entry* e = archive_entry_new();
            archive_entry_set_pathname(e, name);
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_perm(e, 0644);
            archive_entry_set_size(e, sizeof b);
            archive_write_header(a, e);
            archive_write_data(a, b, sizeof b);
            archive_entry_free(e);
        }
        if (archive_write_close(a) != ARCHIVE_OK) return 1;
        archive_write_free(a);
    }
    return 0;
}
