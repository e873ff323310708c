// Output files that replace their destination only whole, and inputs that
// are no regular file copied into a file without a name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/file_system.h"
#include "platform/replacement_file.h"
#include "platform/unnamed_copy.h"
#include "support/scratch_dir.h"

namespace {

// Gives the names directly inside the scratch directory, without descending. As a set it compares
// equal whatever order the iterator yields, and a temporary file left behind shows up as an extra
// name.
std::set<std::string> entries(const ScratchDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// True only when the single write call took the whole text; a short count is reported as a failure
// just like an error.
bool writeAll(platform::FileHandle handle, const std::string& text) {
    return platform::writeFile(handle, text.data(), static_cast<long>(text.size())) ==
           static_cast<long>(text.size());
}

TEST(Replacement, TakesThePlaceOfTheDestinationOnlyWhenCommitted) {
    ScratchDir dir;
    dir.write("out.mid", "older");
    // Filled in by createReplacement and handed on to commit or discard. The handle is separate:
    // the caller closes it itself, after either of them.
    platform::Replacement replacement;
    const platform::FileHandle handle =
        platform::createReplacement(dir.file("out.mid"), replacement);
    ASSERT_NE(handle, platform::InvalidHandle);
    ASSERT_TRUE(writeAll(handle, "newer"));
    // Until then the destination is the older file, and the new one has a
    // name of its own beside it, readable by its owner only.
    EXPECT_EQ(dir.read("out.mid"), "older");
    EXPECT_EQ(entries(dir).size(), 2u);
    struct stat info;
    ASSERT_EQ(::stat(replacement.temporaryPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The mask belongs to the whole process, so it is pinned just around the commit and then put
    // back for the other tests. Under 022 a mode of 0666 becomes 0644, the value checked at the
    // end; the 0600 of the temporary file must not survive the commit.
    const mode_t saved = ::umask(022);
    EXPECT_TRUE(platform::commitReplacement(handle, replacement));
    ::umask(saved);
    platform::discardReplacement(replacement);  // nothing left to discard
    platform::closeFile(handle);
    EXPECT_EQ(dir.read("out.mid"), "newer");
    // One name left means that the temporary name went away with the commit, and that the late
    // discard did not delete the new file.
    EXPECT_EQ(entries(dir), std::set<std::string>{"out.mid"});
    ASSERT_EQ(::stat(dir.file("out.mid").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(Replacement, DiscardedLeavesTheOlderFile) {
    ScratchDir dir;
    dir.write("out.mid", "older");
    platform::Replacement replacement;
    const platform::FileHandle handle =
        platform::createReplacement(dir.file("out.mid"), replacement);
    ASSERT_NE(handle, platform::InvalidHandle);
    ASSERT_TRUE(writeAll(handle, "cut"));
    // Discarding comes before closing: the name can be removed while the descriptor is still open,
    // and the partial text goes with it.
    platform::discardReplacement(replacement);
    platform::closeFile(handle);
    EXPECT_EQ(dir.read("out.mid"), "older");
    EXPECT_EQ(entries(dir), std::set<std::string>{"out.mid"});
}

TEST(Replacement, ALinkStaysAndItsFileIsReplaced) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.file("elsewhere"));
    dir.write("elsewhere/song.mid", "older");
    // The target is relative, so it has to be resolved from the directory the link is in, not from
    // the current directory of the process.
    ASSERT_EQ(::symlink("elsewhere/song.mid", dir.file("link.mid").c_str()), 0);
    platform::Replacement replacement;
    const platform::FileHandle handle =
        platform::createReplacement(dir.file("link.mid"), replacement);
    ASSERT_NE(handle, platform::InvalidHandle);
    // Written beside the file the link leads to, so that the rename stays on
    // its file system.
    EXPECT_EQ(std::filesystem::path(replacement.temporaryPath).parent_path(),
              std::filesystem::canonical(dir.file("elsewhere")));
    ASSERT_TRUE(writeAll(handle, "newer"));
    EXPECT_TRUE(platform::commitReplacement(handle, replacement));
    platform::closeFile(handle);
    // is_symlink looks at the link itself. A rename onto link.mid would have put a plain file in
    // its place and left elsewhere/song.mid old.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.mid")));
    EXPECT_EQ(dir.read("elsewhere/song.mid"), "newer");
}

// A rename needs write permission on the directory, not on the file it replaces, so it would
// succeed over a file of mode 0444. The refusal therefore has to come from createReplacement,
// before anything is created.
TEST(Replacement, AWriteProtectedFileIsNotReplaced) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "write protection does not stop root";
    }
    ScratchDir dir;
    dir.write("out.mid", "older");
    ::chmod(dir.file("out.mid").c_str(), 0444);
    platform::Replacement replacement;
    EXPECT_EQ(platform::createReplacement(dir.file("out.mid"), replacement),
              platform::InvalidHandle);
    EXPECT_EQ(entries(dir), std::set<std::string>{"out.mid"});
}

TEST(Replacement, MissingDirectoryFails) {
    ScratchDir dir;
    platform::Replacement replacement;
    EXPECT_EQ(platform::createReplacement(dir.file("missing/out.mid"), replacement),
              platform::InvalidHandle);
    // The path stays empty on failure, so there is no temporary name for a caller to clean up.
    EXPECT_TRUE(replacement.temporaryPath.empty());
}

// A pipe holding the given text, its writing end closed.
platform::FileHandle pipeWith(const std::string& text) {
    int ends[2];
    if (::pipe(ends) != 0) {
        return platform::InvalidHandle;
    }
    // Nobody reads yet, so the text must fit into the pipe's buffer or this write would block for
    // good. The few bytes used by these tests do.
    writeAll(ends[1], text);
    ::close(ends[1]);
    // The caller owns the reading end. With the writing end closed, a reader meets the end of
    // input after the text instead of waiting for more.
    return ends[0];
}

TEST(UnnamedCopy, ReadsAPipeToItsEndIntoAFileWithoutAName) {
    ScratchDir dir;
    const platform::FileHandle input = pipeWith("P1: c;\n");
    EXPECT_FALSE(platform::isRegularFile(input));
    platform::FileHandle copy = platform::InvalidHandle;
    // The text is exactly 7 bytes long and the limit is 7, so an input that just reaches the limit
    // is still copied. The next test goes one byte further.
    EXPECT_EQ(platform::copyIntoUnnamedFile(input, dir.path() + "/", 7, copy),
              platform::CopyResult::Copied);
    platform::closeFile(input);
    ASSERT_NE(copy, platform::InvalidHandle);
    EXPECT_TRUE(platform::isRegularFile(copy));
    EXPECT_EQ(platform::fileSize(copy), 7);
    // Seven bytes are read into eight zeroed ones, which leaves the terminating zero that the
    // string comparison needs.
    char text[8] = {};
    // No seek comes before this read, so the copy has to be handed over positioned at its start.
    EXPECT_EQ(platform::readFile(copy, text, 7), 7);
    EXPECT_STREQ(text, "P1: c;\n");
    // Checked while the copy is still open, so the file has no name even during use.
    EXPECT_TRUE(entries(dir).empty());
    platform::closeFile(copy);
}

TEST(UnnamedCopy, GivesUpBeyondTheLimit) {
    ScratchDir dir;
    const platform::FileHandle input = pipeWith("12345678");
    platform::FileHandle copy = platform::InvalidHandle;
    EXPECT_EQ(platform::copyIntoUnnamedFile(input, dir.path() + "/", 7, copy),
              platform::CopyResult::TooLong);
    platform::closeFile(input);
    EXPECT_EQ(copy, platform::InvalidHandle);
    // An endless input meets the limit as well.
    const platform::FileHandle zeros = platform::openForReading("/dev/zero");
    ASSERT_NE(zeros, platform::InvalidHandle);
    // The device never reports an end, so this call can return only because the limit of 1048576
    // bytes is enforced while reading.
    EXPECT_EQ(platform::copyIntoUnnamedFile(zeros, dir.path() + "/", 1 << 20, copy),
              platform::CopyResult::TooLong);
    platform::closeFile(zeros);
    EXPECT_TRUE(entries(dir).empty());
}

TEST(UnnamedCopy, DirectoryThatCannotHoldItFails) {
    const platform::FileHandle input = pipeWith("P1: c;\n");
    platform::FileHandle copy = platform::InvalidHandle;
    // The limit of 100 is well above the 7 bytes of input, so the failure can only come from the
    // directory and must not be reported as TooLong.
    EXPECT_EQ(platform::copyIntoUnnamedFile(input, "/nonexistent/", 100, copy),
              platform::CopyResult::WriteFailed);
    platform::closeFile(input);
}

}  // namespace
