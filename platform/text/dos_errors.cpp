/*
 * Folds errno values into the fewer DOS numbers with one switch; several causes share a number, so
 * the errno cannot be recovered from the result.
 */
#include "platform/text/dos_errors.h"

#include <cerrno>

namespace dos {

int dos_error_from_errno(int e) {
    switch (e) {
    case 0:
        return 0;
    case ENOENT:
        return err::file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return err::path_not_found;
    case EMFILE:
    case ENFILE:
        return err::too_many_open;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
        return err::access_denied;
    case EROFS:
        return err::write_protected;
    case EBADF:
        return err::invalid_handle;
    case ENOMEM:
        return err::out_of_memory;
    case ENOSPC:
    // A used-up quota or a file at its size limit also leaves no room to write, hence disk full.
    case EDQUOT:
    case EFBIG:
        return err::disk_full;
    case EIO:
        return err::read_fault;
    default:
        return err::general_failure;
    }
}

} // namespace dos
