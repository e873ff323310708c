// Tests of file access: case-insensitive names, sizes, reads and writes.
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/scratch_dir.h"

namespace {

// Exercises the platform file functions on real files: how a name is matched to a directory entry,
// and how handles read, write and resize. Each test works in its own ScratchDir, and several put
// names there that differ only in case, so they need a file system that tells such names apart.
// readAll makes a single read of at most 64 bytes from the handle's current position, turns a
// failed read into an empty text and leaves closing to the caller.
std::string readAll(platform::FileHandle handle) {
    std::string text(64, '\0');
    long n = platform::readFile(handle, text.data(), static_cast<long>(text.size()));
    text.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return text;
}

TEST(CaseInsensitiveNames, FindTheFileWhoseLastComponentDiffersInCase) {
    ScratchDir dir;
    dir.write("song.mml", "lower");
    mkdir(dir.file("sub").c_str(), 0755);
    dir.write("sub/Inc.MML", "inc");

    platform::FileHandle h = platform::openForReading(dir.file("song.MML"));
    ASSERT_NE(h, platform::InvalidHandle);
    EXPECT_EQ(readAll(h), "lower");
    platform::closeFile(h);

    EXPECT_TRUE(platform::fileExists(dir.file("SONG.mml")));
    // The result carries the spelling found on disk, not the one asked for.
    EXPECT_EQ(platform::findExistingName(dir.file("SONG.mml")), dir.file("song.mml"));
    EXPECT_EQ(platform::findExistingName(dir.file("sub/inc.mml")), dir.file("sub/Inc.MML"));
    // SUB is the last component here and so matches sub; as a middle component, in the checks
    // below, it does not.
    EXPECT_TRUE(platform::isDirectory(dir.file("SUB")));
    // Only the last component is matched loosely.
    EXPECT_EQ(platform::findExistingName(dir.file("SUB/Inc.MML")), "");
    EXPECT_EQ(platform::openForReading(dir.file("SUB/Inc.MML")), platform::InvalidHandle);
    // Case-insensitive means ASCII only, not "similar".
    EXPECT_FALSE(platform::fileExists(dir.file("song.mm")));
    EXPECT_EQ(platform::openForReading(dir.file("missing.mml")), platform::InvalidHandle);
    // An empty name gives the same empty result as a name that is not found.
    EXPECT_EQ(platform::findExistingName(""), "");

    // The exact tests do not match loosely.
    EXPECT_TRUE(platform::existsExactly(dir.file("song.mml")));
    EXPECT_FALSE(platform::existsExactly(dir.file("SONG.mml")));
    EXPECT_TRUE(platform::isDirectoryExactly(dir.file("sub")));
    EXPECT_FALSE(platform::isDirectoryExactly(dir.file("SUB")));
    // The name is exact, but it belongs to a regular file.
    EXPECT_FALSE(platform::isDirectoryExactly(dir.file("song.mml")));
    EXPECT_FALSE(platform::existsExactly(""));
}

// Both spellings exist side by side and each is asked for once. A search that took the first loose
// match would return the same file for both, and one of the two checks would fail.
TEST(CaseInsensitiveNames, PreferTheExactName) {
    ScratchDir dir;
    dir.write("a.txt", "small");
    dir.write("A.txt", "capital");
    platform::FileHandle h = platform::openForReading(dir.file("A.txt"));
    ASSERT_NE(h, platform::InvalidHandle);
    EXPECT_EQ(readAll(h), "capital");
    platform::closeFile(h);
    EXPECT_EQ(platform::findExistingName(dir.file("a.txt")), dir.file("a.txt"));
}

// Identity is what counts, not name or content: other.mml holds the same text as song.mml and is
// still a different file.
TEST(CaseInsensitiveNames, SameExistingFileUnderAnyNameThatLeadsToIt) {
    ScratchDir dir;
    dir.write("song.mml", "x");
    dir.write("other.mml", "x");
    // The target is relative to the link's own directory, so it leads to song.mml in the scratch
    // directory.
    std::filesystem::create_symlink("song.mml", dir.file("link.mml"));
    EXPECT_TRUE(platform::sameExistingFile(dir.file("song.mml"), dir.file("SONG.MML")));
    EXPECT_TRUE(platform::sameExistingFile(dir.file("link.mml"), dir.file("song.mml")));
    EXPECT_FALSE(platform::sameExistingFile(dir.file("song.mml"), dir.file("other.mml")));
    EXPECT_FALSE(platform::sameExistingFile(dir.file("song.mml"), dir.file("none.mml")));
    // Equal names are not enough; the file has to exist.
    EXPECT_FALSE(platform::sameExistingFile(dir.file("none.mml"), dir.file("none.mml")));
}

TEST(CaseInsensitiveNames, WorkForANameWithoutDirectory) {
    ScratchDir dir;
    dir.write("song.mml", "relative");
    // The current directory is changed only in a child, so that tests running
    // alongside are not affected.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chdir(dir.path().c_str()) != 0) {
            // _exit ends the child without running exit handlers or flushing the output buffers
            // copied from the parent. The codes 10, 11 and 12 tell which step failed.
            _exit(10);
        }
        platform::FileHandle h = platform::openForReading("song.MML");
        if (h == platform::InvalidHandle || readAll(h) != "relative") {
            _exit(11);
        }
        // The name comes back bare, with no directory put in front.
        _exit(platform::findExistingName("Song.Mml") == "song.mml" ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, so this is checked before WEXITSTATUS is
    // read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(FileAccess, CreatesWithTheExactNameAndRefusesDirectoriesForReading) {
    ScratchDir dir;
    dir.write("new.txt", "old text");
    // Creating must not match loosely: it would then open new.txt and lose its old text.
    platform::FileHandle h = platform::createFile(dir.file("New.TXT"));
    ASSERT_NE(h, platform::InvalidHandle);
    platform::closeFile(h);
    EXPECT_TRUE(dir.exists("New.TXT"));
    EXPECT_EQ(dir.read("new.txt"), "old text");

    EXPECT_EQ(platform::openForReading(dir.path()), platform::InvalidHandle);
    // A directory counts as existing although it cannot be opened for reading, so fileExists alone
    // does not promise a readable file.
    EXPECT_TRUE(platform::fileExists(dir.path()));
    EXPECT_TRUE(platform::deleteFile(dir.file("New.TXT")));
    // new.txt is still there and differs only in case, so the failure also shows that deleting
    // takes the exact name.
    EXPECT_FALSE(platform::deleteFile(dir.file("New.TXT")));
}

TEST(FileAccess, ReadWriteKeepsContentAndSizesChange) {
    ScratchDir dir;
    dir.write("data", "abcdef");
    platform::FileHandle h = platform::openReadWrite(dir.file("data"));
    ASSERT_NE(h, platform::InvalidHandle);
    EXPECT_EQ(platform::fileSize(h), 6);
    ASSERT_TRUE(platform::seekFile(h, 2));
    // Overwrites in place: abcdef with XY at offset 2 becomes abXYef.
    EXPECT_EQ(platform::writeFile(h, "XY", 2), 2);
    // Growing the file from 6 to 8 bytes fills the new end with zeros.
    ASSERT_TRUE(platform::setFileSize(h, 8));
    EXPECT_TRUE(platform::commitFile(h));
    EXPECT_EQ(platform::fileSize(h), 8);
    ASSERT_TRUE(platform::seekFile(h, 0));
    char buffer[16];
    EXPECT_EQ(platform::readFile(h, buffer, 16), 8);
    // The explicit length of 8 keeps the two zero bytes, at which a plain C string would end.
    EXPECT_EQ(std::string(buffer, 8), std::string("abXYef\0\0", 8));
    // The file position is at 8 after the read; shrinking to 3 cuts the content regardless of it.
    ASSERT_TRUE(platform::setFileSize(h, 3));
    platform::closeFile(h);
    EXPECT_EQ(dir.read("data"), "abX");

    // A missing file is created empty, whereas the existing one above kept its content.
    platform::FileHandle created = platform::openReadWrite(dir.file("fresh"));
    ASSERT_NE(created, platform::InvalidHandle);
    EXPECT_EQ(platform::fileSize(created), 0);
    platform::closeFile(created);

    // An invalid handle is reported through the return value: -1 for sizes and counts, false for a
    // seek.
    EXPECT_EQ(platform::fileSize(platform::InvalidHandle), -1);
    EXPECT_EQ(platform::readFile(platform::InvalidHandle, buffer, 1), -1);
    EXPECT_FALSE(platform::seekFile(platform::InvalidHandle, 0));
}

}  // namespace
