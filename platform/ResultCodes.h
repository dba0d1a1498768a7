#pragma once
// The shared numeric result codes of every stream, file and stored-data function.
// They are stored and compared as numbers, so the values never change.
#include <cstdint>

namespace k2200 {

using ResultCode = int32_t;

enum : ResultCode {
    RC_OK = 0,
    RC_SYSTEM_ERROR = 1,
    RC_END_OF_DATA = 2,
    RC_BAD_VERSION = 3,
    RC_OLD_VERSION = 4,
    RC_BAD_ARGUMENT = 5,
    RC_UNKNOWN_LEVEL = 6,
    RC_UNKNOWN_MEAS = 7,
    RC_UNKNOWN_SPECTRUM_WINDOW = 8,
    RC_EXISTS = 9,
    RC_INVALID_ITEM = 10,
    RC_PATH_NOT_FOUND = 11,
    RC_INVALID_NAME = 12,
    RC_NOTHING_DONE = 13,          // none of a job's sources exists
    RC_LIST_DIR_MISSING = 14,      // the directory to list does not exist
    RC_DIR_NOT_DELETED = 15,
    RC_PARENT_NOT_FOUND = 16,
    RC_PARENT_BAD_LEVEL = 17,
    RC_NOTHING_TO_WORK_ON = 18,
    RC_MISSING = 19,               // file, folder or stored data missing
    RC_SIZE_MISMATCH = 20,         // block size mismatch
    RC_EMPTY_PROJECT = 21,
    RC_CANNOT_CONVERT = 22,
    RC_DISK_FULL = 23,
    RC_WRITE = 24,
    RC_READ = 25,                  // read, seek or position failure
    RC_OPEN = 26,
    RC_PARSE = 27,
    RC_INVALID_ARGUMENT = 28,
    RC_TEXT_FILE_EMPTY = 29,
    RC_CORRUPTED = 30,
    RC_ITEM_NOT_FOUND = 31,
    RC_ITEM_BAD_LEVEL = 32,
    RC_PROJECT_LOCKED = 33,
};

} // namespace k2200
