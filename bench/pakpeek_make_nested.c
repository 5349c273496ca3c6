/* Writes a ZIP of nested ZIPs for the --archives budget benchmark: OUTER holds `outer` ZIPs
 * M00.ZIP.., each holds `middle` ZIPs I000.ZIP.., and each of those holds X.ZIP, 16 MiB of
 * zeros deflated, which is itself an archive too large to search: every nested archive is
 * small, and reading all of them whole would unpack outer * middle * 16 MiB.
 *
 *   pakpeek_make_nested OUT.ZIP [outer] [middle]        (defaults 20 100) */
#include <archive.h>
#include <archive_entry.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct buf {
    char* data;
    size_t size, used;
};

static void add(struct archive* a, const char* name, const char* data, size_t size) {
    struct archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name);
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, (la_int64_t)size);
    archive_write_header(a, e);
    archive_write_data(a, data, size);
    archive_entry_free(e);
}

/* A ZIP in memory of count copies of one member, named by pattern and the copy's number. */
static struct buf zip_of(const char* pattern, long count, const char* data, size_t size) {
    struct buf out = {malloc(size + (1 << 20)), size + (1 << 20), 0};
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_memory(a, out.data, out.size, &out.used);
    char name[32];
    for (long i = 0; i < count; ++i) {
        snprintf(name, sizeof name, pattern, i);
        add(a, name, data, size);
    }
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const long outer = argc > 2 ? strtol(argv[2], NULL, 10) : 20;
    const long middle = argc > 3 ? strtol(argv[3], NULL, 10) : 100;
    const size_t big = (size_t)16 << 20;
    char* zeros = calloc(big, 1);
    struct buf inner = zip_of("X.ZIP", 1, zeros, big);
    struct buf mid = zip_of("I%03ld.ZIP", middle, inner.data, inner.used);
    struct buf top = zip_of("M%02ld.ZIP", outer, mid.data, mid.used);
    FILE* f = fopen(argv[1], "wb");
    if (f == NULL || fwrite(top.data, 1, top.used, f) != top.used || fclose(f) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
