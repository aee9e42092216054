// The guarded open of files from outside: every hostile file is refused
// at once with its reason, a regular file within its limit opens and
// reads whole, and the machine's Latin-1 texts come out as UTF-8.
#include "base/file_open.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/hostile_files.h"
#include "tests/support/temp_dir.h"

// Scratch directories are filled with both awkward and ordinary files, which then go through the
// three ways in: a descriptor, a whole read into a vector and a stdio stream. Failures are judged
// by errno, so each check reads it straight after the call that sets it. Calls on hostile files
// run under a time limit, since opening a FIFO can otherwise wait for its other end. The last test
// needs no files and checks the text conversion alone.
TEST(FileOpen, EveryHostileFileIsRefusedAtOnceWithItsReason)
{
    TempDir dir("to7-open");
    // Keyed by the names that hostile_files() gives its entries; the size check below catches a
    // kind added there but not here.
    const std::map<std::string, int> expected = {
        { "FIFO", EINVAL }, { "/dev/zero", EINVAL }, { "directory", EISDIR },
        { "symlink loop", ELOOP }, { "2 GB sparse file", EFBIG },
    };
    std::vector<HostileFile> files = hostile_files(dir.path(), ".k7");
    ASSERT_EQ(files.size(), expected.size());
    // Taken after the files are made, so the comparison at the end shows that no refused open
    // created, removed or renamed anything.
    const auto before = dir_listing(dir.path());
    for (const HostileFile &f : files) {
        for (int flags : { O_RDONLY, O_RDWR }) {
            double seconds = 0;
            int err = bounded_call([&] {
                int fd = file_open_regular(f.path.c_str(), flags, FILE_MAX_TAPE);
                return fd >= 0 ? 0 : errno;
            }, 2000, &seconds);
            // A directory opened for writing fails in open() itself.
            int want = flags == O_RDWR && f.what == "directory" ? EISDIR : expected.at(f.what);
            EXPECT_EQ(err, want) << f.what << " flags " << flags;
            EXPECT_LT(seconds, 1.0) << f.what;
        }
        // The buffer starts with three elements; if its size changes on a refusal the result is
        // 255, which matches none of the expected errno values.
        int err = bounded_call([&] {
            std::vector<uint8_t> bytes(3, 7);
            bool read = file_read_regular(f.path.c_str(), FILE_MAX_TAPE, &bytes);
            return read ? 0 : bytes.size() == 3 ? errno : 255;
        }, 2000);
        EXPECT_EQ(err, expected.at(f.what)) << f.what << ": refused, the buffer untouched";
    }
    EXPECT_EQ(dir_listing(dir.path()), before);
    EXPECT_STREQ(file_open_reason(EINVAL), "not a regular file (a FIFO, a device or a socket)");
    EXPECT_STREQ(file_open_reason(EFBIG), "too large for its kind");
}

TEST(FileOpen, ARegularFileWithinItsLimitOpensAndReadsWhole)
{
    TempDir dir("to7-open");
    std::string path = dir.path() + "/tape.k7";
    file_put_text(path, std::string(40000, 'x'));
    std::vector<uint8_t> bytes;
    // The limit is inclusive: 40000 bytes pass at 40000, and the same file fails at 39999.
    ASSERT_TRUE(file_read_regular(path.c_str(), 40000, &bytes));
    EXPECT_EQ(bytes.size(), 40000u);
    // Cleared first, so that a value left by an earlier call cannot satisfy the check.
    errno = 0;
    EXPECT_FALSE(file_read_regular(path.c_str(), 39999, &bytes)) << "one byte over";
    EXPECT_EQ(errno, EFBIG);
    FILE *file = file_fopen_regular(path.c_str(), "rb+", 40000);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fgetc(file), 'x');
    EXPECT_EQ(fputc('y', file), 'y') << "read-write stream";
    fclose(file);
    EXPECT_EQ(file_fopen_regular((dir.path() + "/none").c_str(), "rb", 10), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

TEST(FileOpen, LatinOneTextsComeOutAsUtf8)
{
    // size counts the closing NUL. For the third case, "ab", the two bytes of the accented letter
    // and the NUL would need 5 with only 4 given, so the whole letter is dropped rather than
    // split; a size of 1 holds just the NUL.
    const struct { const char *latin1; const char *utf8; size_t size; } cases[] = {
        { "Erreur: p\xE9riph\xE9rique", "Erreur: p\xC3\xA9riph\xC3\xA9rique", 64 },
        { "plain", "plain", 64 },
        { "ab\xE9", "ab", 4 },                  // no room for both bytes: cut before the letter
        { "", "", 1 },
    };
    for (const auto &c : cases) {
        char out[64];
        file_text_to_utf8(c.latin1, out, c.size);
        EXPECT_STREQ(out, c.utf8) << c.latin1;
    }
}
