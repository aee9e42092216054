// Real software's start: a tape whose first file is a tokenized BASIC
// loader and whose second is machine code, both written here in the
// tape's block format, started with the program's start command RUN""
// as the front-ends type it; the loader CLEARs memory above its code,
// LOADMs the next file and EXECs it, and the machine code runs. Under
// the disk image (basic128.m7) a disk in drive 0 holding a tokenized
// AUTO.BAT runs it at a cold start, unless its boot sector takes the
// machine first. Every start command the front-ends type runs every
// shape of software under the image they run it under: the loader tape,
// a tape or a disk of machine code alone, a disk whose loader is no
// AUTO.BAT. Under the tape's image (basic.m7) "" is always the tape's,
// whatever disk was left in drive 0.
#include "tests/basic/basic_fixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/basic/basic_loader.h"
#include "tests/support/png_file.h"
#include "tests/support/screen_text.h"
#include "tests/romdisk/boot_sector.h"
#include "tools/asm6809/asm6809.h"
#include "tools/to7-sap/sapfs.h"

namespace {

void make_game(K7File &game) {
    std::string error;
    ASSERT_TRUE(basic_game_file(game, error)) << error;
}

void make_tape(const std::vector<K7File> &files, std::vector<uint8_t> &tape) {
    std::string error;
    ASSERT_TRUE(basic_tape(files, tape, error)) << error;
}

class BasicLoaders : public BasicTest {
protected:
    void TearDown() override { to7_disk_eject(0); }
    // A cold start with drive 0 as it is, for up to five seconds or until
    // the byte at `mark` reads `value`.
    bool cold_start_until(int32_t mark, uint8_t value) {
        poke(mark, 0);
        to7_cold_reset();
        for (int frame = 0; frame < 250; frame++) {
            run_frames(1);
            if (peek(mark) == value) return true;
        }
        return false;
    }
    // Drive 0: a disk with AUTO.BAT (10 POKE &H7F00,90:PRINT "AUTO RAN"),
    // and the boot sector given, if any.
    void insert_auto_disk(const std::vector<uint8_t> &boot = {}) {
        SapDisk disk = sapfs_format();
        ASSERT_EQ(sapfs_add(&disk, "AUTO.BAT", basic_tokenized({ { 10, "\xAA &H7F00,90:\xAB \"AUTO RAN\"" } }), 0, 0), "");
        if (!boot.empty()) sapfs_write_sector(&disk, 0, 1, boot.data());
        ASSERT_EQ(sapfs_save(dir_.file("auto.sap").c_str(), disk, false), "");
        ASSERT_TRUE(to7_disk_load(0, dir_.file("auto.sap").c_str())) << to7_error_text;
    }
    void insert(const std::vector<uint8_t> &tape) {
        dir_.write("game.k7", tape);
        ASSERT_TRUE(to7_cassette_load(dir_.file("game.k7").c_str())) << to7_error_text;
    }
    TempDir dir_;
};

}  // namespace

TEST_F(BasicLoaders, RunStartsATapesBasicLoaderWhichRunsItsMachineCode) {
    K7File game;
    ASSERT_NO_FATAL_FAILURE(make_game(game));
    std::vector<uint8_t> tape;
    ASSERT_NO_FATAL_FAILURE(make_tape({ basic_loader_file(""), game }, tape));
    insert(tape);

    type_text("RUN\"\"\n");
    bool ran = false;
    for (int frame = 0; frame < 50 * 60 && !ran; frame++) {
        run_frames(1);
        ran = peek(GAME_MARK) == GAME_MARK_VALUE;
    }
    ASSERT_TRUE(ran) << screen();
    EXPECT_TRUE(screen_has("GAME ON")) << screen();
    // CLEAR ,&H7FFF put the string space's top below $8000.
    EXPECT_LT(peek16(0x8100), 0x8000);
    EXPECT_EQ(peek16(bsym("HIMEM")), 0x8000);
}

TEST_F(BasicLoaders, AColdStartRunsTheDisksAutoBat) {
    ASSERT_NO_FATAL_FAILURE(plug_basic(TO7_BASIC128_IMAGE));
    ASSERT_NO_FATAL_FAILURE(insert_auto_disk());
    ASSERT_TRUE(cold_start_until(0x7F00, 90)) << screen();
    run_frames(25);
    EXPECT_TRUE(screen_has("AUTO RAN")) << screen();
    EXPECT_TRUE(screen_has("bytes free")) << screen();
    // Loaded as RUN "0:AUTO.BAT" loads it: the program is there.
    EXPECT_EQ(run("LIST"), "10 POKE &H7F00,90:PRINT \"AUTO RAN\"\n");
}

TEST_F(BasicLoaders, RunQuoteQuoteRunsAutoBatWhenADiskHoldsIt) {
    ASSERT_NO_FATAL_FAILURE(plug_basic(TO7_BASIC128_IMAGE));
    // The disk put in after the start, as a front-end's Load item does,
    // then its start command typed.
    ASSERT_NO_FATAL_FAILURE(insert_auto_disk());
    EXPECT_EQ(run("RUN\"\""), "AUTO RAN\n");
    EXPECT_EQ(peek(0x7F00), 90);
    // Without the disk RUN"" is the tape's again, and there is none.
    to7_disk_eject(0);
    poke(0x7F00, 0);
    EXPECT_EQ(run("RUN\"\""), "Device I/O error\n");
    EXPECT_EQ(peek(0x7F00), 0);
}

TEST_F(BasicLoaders, ADiskWithoutAutoBatStartsAtThePrompt) {
    ASSERT_NO_FATAL_FAILURE(plug_basic(TO7_BASIC128_IMAGE));
    SapDisk disk = sapfs_format();
    ASSERT_EQ(sapfs_add(&disk, "OTHER.BAS", basic_tokenized({ { 10, "\xAA &H7F00,90" } }), 0, 0), "");
    ASSERT_EQ(sapfs_save(dir_.file("other.sap").c_str(), disk, false), "");
    ASSERT_TRUE(to7_disk_load(0, dir_.file("other.sap").c_str())) << to7_error_text;
    EXPECT_FALSE(cold_start_until(0x7F00, 90));
    EXPECT_TRUE(screen_has("Ok")) << screen();
    EXPECT_EQ(run("LIST"), "");
}

TEST_F(BasicLoaders, ABootSectorComesBeforeAutoBat) {
    ASSERT_NO_FATAL_FAILURE(plug_basic(TO7_BASIC128_IMAGE));
    // The boot code leaves its own mark and holds the machine.
    AsmResult code = asm6809_assemble(
        "        ORG     $6200\n"
        "        LDA     #$77\n"
        "        STA     $7F01\n"
        "HOLD    BRA     HOLD\n");
    ASSERT_TRUE(code.ok) << code.errors.front();
    std::vector<uint8_t> sector = disk_boot_sector(code.bytes);
    ASSERT_NO_FATAL_FAILURE(insert_auto_disk(sector));
    poke(0x7F00, 0);
    EXPECT_TRUE(cold_start_until(0x7F01, 0x77));
    run_frames(100);
    EXPECT_NE(peek(0x7F00), 90);
}

// Every start command the front-ends type, on each shape real software
// comes in: a tape led by a BASIC loader, a tape of machine code alone, a
// disk of machine code alone (the shipped demo's shape), a disk whose
// BASIC loader is no AUTO.BAT and a disk that only boots. Tapes run under
// both images (the front-ends type the "" forms to the tape's, the CASS:
// forms to the disk's), disks under the disk's. There "" alone takes
// drive 0's first program when the disk holds one (to be run, its boot
// sector when it holds none), else the tape's next; RUN"" and LOAD"",,R
// of machine code load and run it as LOADM"",,R does, as the monitor's
// own RUN"" does. Each ends running the game.
TEST_F(BasicLoaders, EveryStartCommandRunsEveryShapeOfSoftware) {
    K7File game;
    ASSERT_NO_FATAL_FAILURE(make_game(game));
    std::vector<uint8_t> loader_tape, game_tape;
    ASSERT_NO_FATAL_FAILURE(make_tape({ basic_loader_file(""), game }, loader_tape));
    ASSERT_NO_FATAL_FAILURE(make_tape({ game }, game_tape));
    dir_.write("loader.k7", loader_tape);
    dir_.write("game.k7", game_tape);

    SapDisk game_disk = sapfs_format();
    ASSERT_EQ(sapfs_add(&game_disk, "GAME.BIN", game.data, 2, 0), "");
    ASSERT_EQ(sapfs_save(dir_.file("game.sap").c_str(), game_disk, false), "");
    // The loader before the game in the directory: "" takes the first.
    SapDisk loader_disk = sapfs_format();
    ASSERT_EQ(sapfs_add(&loader_disk, "LOADER.BAS", basic_loader_file("0:GAME").data, 0, 0), "");
    ASSERT_EQ(sapfs_add(&loader_disk, "GAME.BIN", game.data, 2, 0), "");
    ASSERT_EQ(sapfs_save(dir_.file("loader.sap").c_str(), loader_disk, false), "");
    // No file at all, only the boot sector's code, which runs the game's
    // way: its text and its mark.
    AsmResult boot = asm6809_assemble(
        "        ORG     $6200\n"
        "        LDX     #TEXT\n"
        "LOOP    LDB     ,X+\n"
        "        BEQ     DONE\n"
        "        JSR     $E803\n"
        "        BRA     LOOP\n"
        "DONE    LDA     #$A5\n"
        "        STA     $8102\n"
        "HANG    BRA     HANG\n"
        "TEXT    FCC     \"GAME ON\"\n"
        "        FCB     0\n");
    ASSERT_TRUE(boot.ok) << boot.errors.front();
    SapDisk boot_disk = sapfs_format();
    sapfs_write_sector(&boot_disk, 0, 1, disk_boot_sector(boot.bytes).data());
    ASSERT_EQ(sapfs_save(dir_.file("boot.sap").c_str(), boot_disk, false), "");

    const char *const TAPE_COMMANDS[] = { "RUN\"\"", "LOAD\"\",,R", "LOADM\"\",,R",
                                          "RUN\"CASS:\"", "LOAD\"CASS:\",,R", "LOADM\"CASS:\",,R" };
    const char *const DISK_COMMANDS[] = { "RUN\"\"", "LOAD\"\",,R", "LOADM\"\",,R" };
    struct Medium { const char *name, *file; bool disk; };
    const Medium MEDIA[] = {
        { "tape with a BASIC loader", "loader.k7", false },
        { "tape of machine code",     "game.k7",   false },
        { "disk of machine code",     "game.sap",  true },
        { "disk with a BASIC loader", "loader.sap", true },
        { "disk with a boot sector",  "boot.sap",   true },
    };
    for (const char *image : { TO7_BASIC_IMAGE, TO7_BASIC128_IMAGE }) {
    ASSERT_NO_FATAL_FAILURE(plug_basic(image));
    const bool disk_image = image == std::string(TO7_BASIC128_IMAGE);
    for (const Medium &m : MEDIA) {
        for (const char *command : TAPE_COMMANDS) {
            // A disk is started with the commands of a disk, under the
            // disk's image; LOADM"",,R of the loader disk takes its
            // machine code straight away.
            if (m.disk && (!disk_image || std::find(std::begin(DISK_COMMANDS), std::end(DISK_COMMANDS), command)
                                              == std::end(DISK_COMMANDS)))
                continue;
            SCOPED_TRACE(std::string(image) + ", " + m.name + ": " + command);
            // The medium put in after the start, as the front-ends' Load
            // items do (a soft reset, no cold start to boot a disk).
            to7_disk_eject(0);
            to7_cassette_empty();
            poke(GAME_MARK, 0);
            poke(bsym("WAITLN"), 0);
            to7_cold_reset();
            for (int frame = 0; frame < 250 && peek(bsym("WAITLN")) == 0; frame++)
                run_frames(1);
            ASSERT_TRUE(screen_has("bytes free")) << screen();
            if (m.disk)
                ASSERT_TRUE(to7_disk_load(0, dir_.file(m.file).c_str())) << to7_error_text;
            else
                ASSERT_TRUE(to7_cassette_load(dir_.file(m.file).c_str())) << to7_error_text;
            to7_cassette_seek(0);
            type_text(std::string(command) + "\n");
            bool ran = false;
            for (int frame = 0; frame < 50 * 60 && !ran; frame++) {
                run_frames(1);
                ran = peek(GAME_MARK) == GAME_MARK_VALUE;
            }
            EXPECT_TRUE(ran) << screen();
            EXPECT_TRUE(screen_has("GAME ON")) << screen();
        }
    }
    }
}

// A disk left in drive 0 (an AUTO.BAT and machine code on it) and a tape
// put in after it, as the front-ends' Load items leave them: under the
// tape's image RUN"", LOAD"",,R and LOADM"",,R take the tape's file and a
// cold start shows the prompt; under the disk's image they take the
// disk's. Each file leaves its own mark; the disk is never written.
TEST_F(BasicLoaders, TheEmptyNameIsTheImagesDefaultDevice) {
    const uint8_t TAPE_MARK = 0x11, DISK_MARK = 0x22;
    auto poker = [](uint8_t mark) { return basic_tokenized({ { 10, "\xAA &H7F00," + std::to_string(mark) } }); };
    // Machine code: the mark stored, then a hold, as a game's loop.
    auto code = [](uint8_t mark, std::vector<uint8_t> &file) {
        AsmResult r = asm6809_assemble("        ORG     $8000\n        LDA     #" + std::to_string(mark)
                                       + "\n        STA     $7F00\nHOLD    BRA     HOLD\n");
        ASSERT_TRUE(r.ok) << r.errors.front();
        std::string error;
        ASSERT_TRUE(k7_machine_code({ { r.origin, r.bytes } }, r.origin, file, error)) << error;
    };
    K7File prog{ "TAPEPROG", "BAS", K7_TYPE_BASIC, 0, poker(TAPE_MARK) };
    K7File machine{ "TAPECODE", "BIN", K7_TYPE_MACHINE, 0, {} };
    ASSERT_NO_FATAL_FAILURE(code(TAPE_MARK, machine.data));
    std::vector<uint8_t> prog_tape, code_tape, disk_code;
    ASSERT_NO_FATAL_FAILURE(make_tape({ prog }, prog_tape));
    ASSERT_NO_FATAL_FAILURE(make_tape({ machine }, code_tape));
    dir_.write("prog.k7", prog_tape);
    dir_.write("code.k7", code_tape);

    ASSERT_NO_FATAL_FAILURE(code(DISK_MARK, disk_code));
    SapDisk disk = sapfs_format();
    ASSERT_EQ(sapfs_add(&disk, "AUTO.BAT", poker(DISK_MARK), 0, 0), "");
    ASSERT_EQ(sapfs_add(&disk, "DISKCODE.BIN", disk_code, 2, 0), "");
    ASSERT_EQ(sapfs_save(dir_.file("left.sap").c_str(), disk, false), "");
    auto disk_bytes = [&] {
        std::ifstream in(dir_.file("left.sap"), std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
    };
    const std::vector<uint8_t> disk_before = disk_bytes();

    const struct { const char *image; const char *command; const char *tape; uint8_t mark; } CASES[] = {
        { TO7_BASIC_IMAGE,    "RUN\"\"",       "prog.k7", TAPE_MARK },
        { TO7_BASIC_IMAGE,    "LOAD\"\",,R",   "prog.k7", TAPE_MARK },
        { TO7_BASIC_IMAGE,    "LOADM\"\",,R",  "code.k7", TAPE_MARK },
        { TO7_BASIC128_IMAGE, "RUN\"\"",       "prog.k7", DISK_MARK },
        { TO7_BASIC128_IMAGE, "LOAD\"\",,R",   "prog.k7", DISK_MARK },
        { TO7_BASIC128_IMAGE, "LOADM\"\",,R",  "code.k7", DISK_MARK },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(std::string(c.image) + ": " + c.command);
        ASSERT_NO_FATAL_FAILURE(plug_basic(c.image));
        ASSERT_TRUE(to7_disk_load(0, dir_.file("left.sap").c_str())) << to7_error_text;
        ASSERT_TRUE(to7_cassette_load(dir_.file(c.tape).c_str())) << to7_error_text;
        to7_cassette_seek(0);
        poke(0x7F00, 0);
        type_text(std::string(c.command) + "\n");
        for (int frame = 0; frame < 50 * 30 && peek(0x7F00) == 0; frame++)
            run_frames(1);
        EXPECT_EQ(peek(0x7F00), c.mark) << screen();
    }
    // A cold start with the disk still in: the disk's image runs its
    // AUTO.BAT, the tape's shows the prompt.
    for (const char *image : { TO7_BASIC_IMAGE, TO7_BASIC128_IMAGE }) {
        SCOPED_TRACE(std::string(image) + ": cold start");
        ASSERT_NO_FATAL_FAILURE(plug_basic(image));
        ASSERT_TRUE(to7_disk_load(0, dir_.file("left.sap").c_str())) << to7_error_text;
        EXPECT_EQ(cold_start_until(0x7F00, DISK_MARK), image == std::string(TO7_BASIC128_IMAGE)) << screen();
    }
    EXPECT_EQ(disk_bytes(), disk_before);
}

// "" alone never takes a disk that holds nothing of the kind asked, nor
// a boot sector that fails its check: the tape is read instead, and a
// disk named by "0:" answers that no such file is there, the program in
// memory kept.
TEST_F(BasicLoaders, AnEmptyNameOnADiskWithoutThatKindOfFile) {
    ASSERT_NO_FATAL_FAILURE(plug_basic(TO7_BASIC128_IMAGE));
    SapDisk disk = sapfs_format();
    ASSERT_EQ(sapfs_add(&disk, "NOTES.TXT", std::vector<uint8_t>(10, 'A'), 3, 0xFF), "");
    AsmResult code = asm6809_assemble(
        "        ORG     $6200\n"
        "        LDA     #$5A\n"
        "        STA     $7F00\n"
        "HOLD    BRA     HOLD\n");
    ASSERT_TRUE(code.ok) << code.errors.front();
    sapfs_write_sector(&disk, 0, 1, disk_boot_sector(code.bytes, 1).data());
    poke(0x7F00, 0);
    ASSERT_EQ(sapfs_save(dir_.file("notes.sap").c_str(), disk, false), "");
    ASSERT_TRUE(to7_disk_load(0, dir_.file("notes.sap").c_str())) << to7_error_text;
    enter({ "10 PRINT \"KEPT\"" });
    EXPECT_EQ(run("LOAD\"0:\""), "File not found\n");
    EXPECT_EQ(run("LOADM\"0:\""), "File not found\n");
    // No tape either: the tape's error, as without a disk.
    EXPECT_EQ(run("RUN\"\""), "Device I/O error\n");
    EXPECT_EQ(peek(0x7F00), 0) << "the spoilt boot sector ran";
    EXPECT_EQ(run("LIST"), "10 PRINT \"KEPT\"\n");
}

// The headless runner plugs in the BASIC it finds below its ROM folder
// (memo7/basic.m7) as the program plugs its own in, and leaves it out for
// --no-cart; an image there that does not load is said and the monitor
// runs alone. The picture's text tells which started.
TEST(HeadlessBasic, TheRunnerPlugsTheFoldersBasicInUnlessToldNot) {
    namespace fs = std::filesystem;
    TempDir dir;
    fs::create_directory(dir.file("memo7"));
    for (const char *rom : { "to770.rom", "cd90-640.rom" })
        fs::copy_file(std::string(TO7_ROM_DIR) + "/" + rom, dir.file(rom));
    const std::vector<uint8_t> font = screen_font_load(dir.file("to770.rom"), TO7_ROM_SYMBOLS);
    const struct { const char *what; bool basic, broken; const char *options; const char *shown; int status; } CASES[] = {
        { "by default",      true,  false, "",          "Free BASIC 1.0\n", 0 },
        { "--no-cart",       true,  false, "--no-cart", "Type HELP for the commands.", 0 },
        { "none there",      false, false, "",          "Type HELP for the commands.", 0 },
        { "a broken image",  true,  true,  "",          "Type HELP for the commands.", 0 },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.what);
        fs::remove(dir.file("memo7/basic.m7"));
        if (c.broken)
            dir.write("memo7/basic.m7", std::vector<uint8_t>(4096, 0x12));    // no space byte
        else if (c.basic)
            fs::copy_file(TO7_BASIC_IMAGE, dir.file("memo7/basic.m7"));
        std::string png = dir.file("start.png"), err = dir.file("err.txt");
        std::string command = std::string(TO7_HEADLESS_PATH) + " --rom-dir " + dir.file("") + " " + c.options
                            + " --frames 100 --png " + png + " >/dev/null 2>" + err;
        int status = std::system(command.c_str());
        ASSERT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << command;
        RgbImage picture;
        ASSERT_TRUE(read_png_rgb(png, &picture)) << png;
        auto pixel = [&](int x, int y) { return picture.rgb_at(x, y); };
        std::string text;
        for (int row = 0; row < 25; row++) text += screen_text_row(font, pixel, row) + "\n";
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        std::string said = file_text(err);
        EXPECT_EQ(said.find("memo7/basic.m7") != std::string::npos, c.broken) << said;
    }
}
