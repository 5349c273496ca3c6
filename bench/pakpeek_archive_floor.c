/* The floor for pakpeek --archives: a plain loop over libarchive that opens each archive
 * named on the command line and reads the first 64 bytes of every member, then skips to the
 * next. Prints how many members started with "MZ". */
#include <archive.h>
#include <archive_entry.h>
#include <stdio.h>

int main(int argc, char** argv) {
    long mz = 0;
    char head[64];
    for (int i = 1; i < argc; ++i) {
        struct archive* a = archive_read_new();
        archive_read_support_format_zip(a);
        if (archive_read_open_filename(a, argv[i], 64 * 1024) != ARCHIVE_OK) {
            archive_read_free(a);
            continue;
        }
        struct archive_entry* e;
        while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
            la_ssize_t got = archive_read_data(a, head, sizeof head);
            if (got >= 2 && head[0] == 'M' && head[1] == 'Z') ++mz;
        }
        archive_read_free(a);
    }
    printf("%ld\n", mz);
    return 0;
}
