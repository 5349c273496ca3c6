/* A stand-in for libarchive, under its name, with every call that pakpeek opens but
   archive_read_next_header: none of them is ever called, since a library that lacks a call
   is refused before any archive is read. */
#define STUB(name)                                                                                 \
    int archive_##name(void);                                                                      \
    int archive_##name(void) {                                                                     \
        return 0;                                                                                  \
    }

STUB(entry_filetype)
STUB(entry_is_encrypted)
STUB(entry_pathname)
STUB(entry_size_is_set)
STUB(entry_size)
STUB(format)
STUB(read_data)
STUB(read_free)
STUB(read_has_encrypted_entries)
STUB(read_new)
STUB(read_open1)
STUB(read_open_memory)
STUB(read_set_options)
STUB(read_set_callback_data)
STUB(read_set_read_callback)
STUB(read_set_seek_callback)
STUB(read_set_skip_callback)
STUB(read_support_format_lha)
STUB(read_support_format_rar5)
STUB(read_support_format_rar)
STUB(read_support_format_zip_seekable)
