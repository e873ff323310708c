// Platform layer: inputs that are no regular file, copied whole.
#include "platform/unnamed_copy.h"

#include <sys/stat.h>

#include <array>
#include <memory>

#include "platform/work_file.h"

namespace platform {

namespace {

// Drains a handle block by block into a work file, which the caller receives only once it is
// complete and rewound. A failure on the way closes the work file, while the input handle stays
// open throughout.
constexpr long CopyBlockSize = 65536;

}  // namespace

bool isRegularFile(FileHandle handle) {
    struct stat info;
    return handle >= 0 && ::fstat(handle, &info) == 0 && S_ISREG(info.st_mode);
}

CopyResult copyIntoUnnamedFile(FileHandle from, std::string_view directory, std::int64_t limit,
                               FileHandle& copy) {
    // Set before anything can fail, so no failing return leaves an old handle here.
    copy = InvalidHandle;
    const FileHandle made = openWorkFile(directory);
    if (made == InvalidHandle) {
        return CopyResult::WriteFailed;
    }
    auto block = std::make_unique<std::array<char, CopyBlockSize>>();
    std::int64_t total = 0;
    for (;;) {
        const long got = readFile(from, block->data(), CopyBlockSize);
        CopyResult failure = CopyResult::Copied;
        if (got < 0) {
            failure = CopyResult::ReadFailed;
        } else if (got == 0) {
            break;
        } else if ((total += got) > limit) {
            // The sum grows before the write, so the block that crosses the limit is never
            // written. With limit 100000, reads of 65536 and 34464 pass; one byte more fails.
            failure = CopyResult::TooLong;
        } else if (writeFile(made, block->data(), got) != got) {
            failure = CopyResult::WriteFailed;
        }
        if (failure != CopyResult::Copied) {
            closeFile(made);
            return failure;
        }
    }
    // Writing left the offset at the end, where a reader would find nothing.
    if (!seekFile(made, 0)) {
        closeFile(made);
        return CopyResult::WriteFailed;
    }
    copy = made;
    return CopyResult::Copied;
}

}  // namespace platform
