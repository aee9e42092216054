// The asm6809 program: the image, listing and symbol files it writes, and
// that a failed run reports file:line, exits non-zero and leaves neither a
// new output nor a temporary file behind, nor touches an older output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test writes small sources into a scratch directory, starts the assembler through the shell
// with that directory as its working directory, then looks at the exit status, the text on stderr
// and the files left behind. GoogleTest builds a fresh fixture object for each test, so no test
// sees another's files. The helpers share one directory: write() fills it, run() works in it, and
// read() and files() inspect it. run() removes its own stderr capture, so files() shows just the
// sources and what the program wrote.
class Asm6809Program : public ::testing::Test {
protected:
    TempDir scratch_{ "asm6809_program" };
    // Initialised from scratch_, so it has to stay declared after it: members are built in
    // declaration order.
    fs::path dir = scratch_.path();

    void write(const std::string &name, const std::string &text) { file_put_text(dir / name, text); }
    std::string read(const std::string &name) { return file_text(dir / name); }

    // Runs the program in `dir`; returns its exit status, stderr in `errors`.
    int run(const std::string &args, std::string &errors)
    {
        // args reach the shell unquoted so that it splits them into words; a hex value such as
        // $E000 therefore needs its own single quotes, or the shell would expand it as a variable.
        std::string command = "cd '" + dir.string() + "' && '" ASM6809_PROGRAM "' " + args + " 2>stderr.txt";
        int status = std::system(command.c_str());
        errors = read("stderr.txt");
        fs::remove(dir / "stderr.txt");
        // A shell that did not exit normally gives -1, which also counts as a failure where a test
        // just asks for a non-zero status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<std::string> files()
    {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        // Directory iteration has no defined order; sorting lets callers compare with a fixed,
        // alphabetical list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(Asm6809Program, WritesImageListingAndSymbols)
{
    // With the base at $E000, LDA #1 lands at offsets 2 and 3, RMB skips offset 4 and FCB puts its
    // 2 at offset 5; the other five of the eight bytes come from --fill.
    write("prog.asm", " ORG $E002\nstart LDA #1\n RMB 1\n FCB 2\n END start\n");
    std::string errors;
    ASSERT_EQ(run("prog.asm -o rom.bin --base '$E000' --size 8 --fill 0 --list prog.lst --symbols prog.sym", errors), 0)
        << errors;
    // The length is given because the image starts with a zero byte, where a plain C string would
    // end.
    EXPECT_EQ(read("rom.bin"), std::string("\x00\x00\x86\x01\x00\x02\x00\x00", 8));
    EXPECT_NE(read("prog.lst").find("E002  86 01           [2]   start LDA #1"), std::string::npos) << read("prog.lst");
    EXPECT_EQ(read("prog.sym"), "start                   EQU $E002\n");
    EXPECT_EQ(files(), (std::vector<std::string>{"prog.asm", "prog.lst", "prog.sym", "rom.bin"}));
}

TEST_F(Asm6809Program, DefaultRangeCoversTheEmittedBytesWithFF)
{
    // Without --base and --size the image runs from the first emitted byte at $100 to the last at
    // $103, and the two reserved bytes in between read as $FF.
    write("prog.asm", " ORG $100\n FCB 1\n RMB 2\n FCB 2\n");
    std::string errors;
    ASSERT_EQ(run("prog.asm -o out.bin", errors), 0) << errors;
    EXPECT_EQ(read("out.bin"), std::string("\x01\xFF\xFF\x02", 4));
}

TEST_F(Asm6809Program, SearchesIncludeDirsAndReadsTheDialect)
{
    fs::create_directories(dir / "inc");
    write("inc/defs.inc", "VALUE EQU $12\n");
    write("prog.asm", " INCLUDE \"defs.inc\"\n LDA #VALUE\n");
    // In this dialect 12 is already hex, the dot selects direct addressing, and the two digits of
    // 0a ask for an 8-bit offset although 10 would fit in 5 bits.
    write("dis.asm", " LDA  #12\n LDA  .12\n LDA  0a,X\n");
    std::string errors;
    ASSERT_EQ(run("prog.asm -o out.bin -I inc", errors), 0) << errors;
    EXPECT_EQ(read("out.bin"), "\x86\x12");
    ASSERT_EQ(run("dis.asm -o dis.bin --disasm-dialect", errors), 0) << errors;
    EXPECT_EQ(read("dis.bin"), "\x86\x12\x96\x12\xA6\x88\x0A");
    // The same source fails without -I inc, which shows that the first run found the file through
    // the option.
    EXPECT_NE(run("prog.asm -o out2.bin", errors), 0);
    EXPECT_NE(errors.find("prog.asm:1: cannot find include file \"defs.inc\""), std::string::npos) << errors;
}

// One failing source with its extra arguments; message need only occur somewhere in stderr.
struct FailingRun {
    const char *what;
    const char *source;
    const char *args;
    const char *message;
};

// The range cases sit right at the limits: three bytes from $8000 in a two-byte image first fail
// at $8002, and $7FFF is one below the base.
const FailingRun FAILURES[] = {
    { "undefined symbol", " NOP\n LDA nowhere\n",          "",                          "prog.asm:2: undefined symbol 'nowhere'" },
    { "duplicate label",  "x NOP\nx NOP\n",                "",                          "prog.asm:2: duplicate symbol 'x'" },
    { "branch range",     " BRA far\n RMB 200\nfar NOP\n", "",                          "prog.asm:1: branch out of range" },
    { "bad mode",         " NOP\n NOP\n STB #1\n",         "",                          "prog.asm:3: bad addressing mode: STB has no immediate form" },
    { "byte too large",   " FCB 256\n",                    "",                          "prog.asm:1: value too large for a byte: 256" },
    { "outside image",    " ORG $8000\n FCB 1,2,3\n",      "--base '$8000' --size 2",   "code at $8002 lies outside the image $8000-$8001" },
    { "below image",      " ORG $7FFF\n FCB 1\n",          "--base '$8000' --size 16",  "code at $7FFF lies outside the image" },
};

TEST_F(Asm6809Program, FailuresLeaveNoOutputAndKeepOldOnes)
{
    for (const FailingRun &f : FAILURES) {
        write("prog.asm", f.source);
        std::string errors;
        EXPECT_NE(run(std::string("prog.asm -o new.bin --list new.lst --symbols new.sym ") + f.args, errors), 0) << f.what;
        EXPECT_NE(errors.find(f.message), std::string::npos) << f.what << ": " << errors;
        // Just the source remains, so neither a partial output nor a temporary file under another
        // name was left.
        EXPECT_EQ(files(), std::vector<std::string>{"prog.asm"}) << f.what;

        write("old.bin", "previous image");
        EXPECT_NE(run(std::string("prog.asm -o old.bin ") + f.args, errors), 0) << f.what;
        EXPECT_EQ(read("old.bin"), "previous image") << f.what;
        EXPECT_EQ(files(), (std::vector<std::string>{"old.bin", "prog.asm"})) << f.what;
        // Removed so that the next case's first listing again holds prog.asm alone.
        fs::remove(dir / "old.bin");
    }
}

TEST_F(Asm6809Program, RejectsBadOptionsAndMissingInput)
{
    write("prog.asm", " NOP\n");
    // 256 and $10000 are each one past the largest byte and 16-bit address; "." exists but is a
    // directory, and the last case has a good source but no directory to write into.
    const char *const BAD[] = {
        "prog.asm -o out.bin --fill 256",
        "prog.asm -o out.bin --base '$10000'",
        "prog.asm -o out.bin --size -1",
        "prog.asm -o out.bin --frobnicate",
        "missing.asm -o out.bin",
        ". -o out.bin",
        "prog.asm -o no-such-dir/out.bin",
    };
    for (const char *args : BAD) {
        std::string errors;
        EXPECT_NE(run(args, errors), 0) << args;
        EXPECT_FALSE(errors.empty()) << args;
        EXPECT_EQ(files(), std::vector<std::string>{"prog.asm"}) << args;
    }
}

} // namespace
