// Damaged disks under the free BASIC: every statement that follows a
// file's block chain (LOAD, RUN, MERGE, LOADM, OPEN "I" with INPUT #,
// LINE INPUT # and EOF, OPEN "A", OPEN "O" over the file, KILL, NAME, DIR)
// meets a chain that loops, leaves the disk or reaches the directory's
// track, a last block with an impossible count of sectors, an entry whose
// first block cannot be or whose last sector holds more than a sector
// can. Each stops with Device I/O error within a bounded wait, the
// program, the machine code's memory and the free memory as they were and
// the image byte for byte as it was; DSKF, which follows no chain, still
// answers. The images are made here through the disk library.
#include "tests/basic/basic_fixture.h"

#include <fstream>
#include <iterator>
#include <regex>

#include "tests/basic/basic_loader.h"
#include "tools/to7-sap/sapfs.h"

namespace {

constexpr int DIR_TRACK = 20;
constexpr int TABLE_SECTOR = 2;
constexpr int FIRST_DIR_SECTOR = 3;
constexpr uint16_t CODE_AT = 0x8000;

// The damage done to the one file on the disk (of 40 tracks: 80 blocks,
// the table's bytes for the other 80 saying they are not there): f is its
// first block, s its second (each file here takes two), the table holding
// block b's next at byte 1 + b.
enum class Damage {
    NONE, SELF_LOOP, LOOP_BACK, OFF_THE_TABLE, OFF_THE_DISK, INTO_DIRECTORY, LAST_NO_SECTOR, LAST_NINE_SECTORS,
    LAST_FREE, ENTRY_OFF_THE_DISK, ENTRY_FREE_BLOCK, ENTRY_LAST_SECTOR_TOO_BIG,
};

struct DamageCase { Damage damage; const char *what; };
const DamageCase DAMAGES[] = {
    { Damage::NONE,                      "a sound disk" },
    { Damage::SELF_LOOP,                 "a first block whose next is itself" },
    { Damage::LOOP_BACK,                 "a second block whose next is the first" },
    { Damage::OFF_THE_TABLE,             "a next block past the table's 160" },
    { Damage::OFF_THE_DISK,              "a next block past the disk's 80" },
    { Damage::INTO_DIRECTORY,            "a next block on the directory's track" },
    { Damage::LAST_NO_SECTOR,            "a last block of 0 sectors" },
    { Damage::LAST_NINE_SECTORS,         "a last block of 9 sectors" },
    { Damage::LAST_FREE,                 "a last block marked free" },
    { Damage::ENTRY_OFF_THE_DISK,        "an entry's first block past the disk" },
    { Damage::ENTRY_FREE_BLOCK,          "an entry's first block free" },
    { Damage::ENTRY_LAST_SECTOR_TOO_BIG, "an entry's last sector of 256 bytes" },
};

void damage(SapDisk *disk, Damage d)
{
    uint8_t table[SAP_SECTOR_SIZE], entries[SAP_SECTOR_SIZE];
    sapfs_read_sector(*disk, DIR_TRACK, TABLE_SECTOR, table);
    sapfs_read_sector(*disk, DIR_TRACK, FIRST_DIR_SECTOR, entries);
    const int f = entries[13], s = table[1 + f];
    ASSERT_LT(s, 160) << "the file takes one block";
    switch (d) {
    case Damage::NONE: break;
    case Damage::SELF_LOOP: table[1 + f] = uint8_t(f); break;
    case Damage::LOOP_BACK: table[1 + s] = uint8_t(f); break;
    case Damage::OFF_THE_TABLE: table[1 + f] = 170; break;
    case Damage::OFF_THE_DISK: table[1 + f] = 100; break;
    case Damage::INTO_DIRECTORY: table[1 + f] = 2 * DIR_TRACK; break;
    case Damage::LAST_NO_SECTOR: table[1 + s] = 0xC0; break;
    case Damage::LAST_NINE_SECTORS: table[1 + s] = 0xC9; break;
    case Damage::LAST_FREE: table[1 + s] = 0xFF; break;
    case Damage::ENTRY_OFF_THE_DISK: entries[13] = 200; break;
    case Damage::ENTRY_FREE_BLOCK: ASSERT_EQ(table[1 + 60], 0xFF); entries[13] = 60; break;
    case Damage::ENTRY_LAST_SECTOR_TOO_BIG: entries[14] = 1; entries[15] = 0; break;
    }
    sapfs_write_sector(disk, DIR_TRACK, TABLE_SECTOR, table);
    sapfs_write_sector(disk, DIR_TRACK, FIRST_DIR_SECTOR, entries);
}

// The files, each over one block (8 sectors of 255 bytes): a tokenized
// program that prints RAN, the same in ASCII for MERGE (lines 1000 on),
// machine code of 2100 bytes at CODE_AT, data lines.
std::vector<uint8_t> program_file()
{
    std::vector<std::pair<int, std::string>> lines;
    for (int n = 1; n <= 100; n++) lines.push_back({ n, "\x8C XXXXXXXXXXXXXXXXXXXXXXXX" });  // REM
    lines.push_back({ 200, "\xAB \"RAN\"" });                                            // PRINT
    return basic_tokenized(lines);
}
std::vector<uint8_t> ascii_program_file()
{
    std::string text;
    for (int n = 1000; n < 1100; n++) text += std::to_string(n) + " REM XXXXXXXXXXXXXXXXXXXX\r\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}
std::vector<uint8_t> code_file()
{
    std::vector<uint8_t> code(2100, 0x5A), file;
    std::string error;
    EXPECT_TRUE(k7_machine_code({ { CODE_AT, code } }, CODE_AT, file, error)) << error;
    return file;
}
std::vector<uint8_t> data_file()
{
    std::string text;
    for (int n = 1; n <= 300; n++) text += "LINE " + std::to_string(n) + "\r\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}

struct Operation {
    const char *line;
    const char *name;                          // the file on the disk
    std::vector<uint8_t> (*file)();
    int type;
    uint8_t flag;
    const char *sound;                         // what it prints on a sound disk
};
const Operation OPERATIONS[] = {
    { "LOAD \"0:PROG\"",        "PROG.BAS", program_file,       0, 0x00, "" },
    { "RUN \"0:PROG\"",         "PROG.BAS", program_file,       0, 0x00, "RAN\n" },
    { "MERGE \"0:PROGA\"",      "PROGA.BAS", ascii_program_file, 0, 0xFF, "" },
    { "LOADM \"0:CODE\"",       "CODE.BIN", code_file,          2, 0x00, "" },
    { "OPEN \"I\",#1,\"0:DATA\":INPUT #1,A$:PRINT A$:CLOSE",      "DATA.DAT", data_file, 1, 0xFF, "LINE 1\n" },
    { "OPEN \"I\",#1,\"0:DATA\":LINE INPUT #1,A$:PRINT A$:CLOSE", "DATA.DAT", data_file, 1, 0xFF, "LINE 1\n" },
    { "OPEN \"I\",#1,\"0:DATA\":PRINT EOF(1):CLOSE",             "DATA.DAT", data_file, 1, 0xFF, " 0\n" },
    { "OPEN \"A\",#1,\"0:DATA\":PRINT #1,\"MORE\":CLOSE",         "DATA.DAT", data_file, 1, 0xFF, "" },
    { "OPEN \"O\",#1,\"0:DATA\":PRINT #1,\"NEW\":CLOSE",          "DATA.DAT", data_file, 1, 0xFF, "" },
    { "KILL \"0:DATA.DAT\"",                                     "DATA.DAT", data_file, 1, 0xFF, "" },
    { "NAME \"DATA.DAT\" AS \"OTHER.DAT\"",                      "DATA.DAT", data_file, 1, 0xFF, "" },
    { "DIR",                                                    "DATA.DAT", data_file, 1, 0xFF, nullptr },
    { "PRINT DSKF(0)",                                          "DATA.DAT", data_file, 1, 0xFF, nullptr },
};

class BasicDamagedDisk : public BasicTest {
protected:
    void TearDown() override
    {
        to7_set_media_writable(0);
        to7_disk_eject(0);
    }
    std::vector<uint8_t> image() const
    {
        std::ifstream in(dir_.file("disk.sap"), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<uint8_t> code_memory() const
    {
        std::vector<uint8_t> bytes;
        for (int32_t at = CODE_AT; at < CODE_AT + 2100; at++) bytes.push_back(peek(at));
        return bytes;
    }
    TempDir dir_;
};

}  // namespace

TEST_F(BasicDamagedDisk, EveryReaderStopsWithItsErrorAndChangesNothing) {
    // Writing allowed, so that the writers' refusal is the damage's.
    to7_set_media_writable(1);
    enter({ "10 PRINT \"KEPT\"" });
    for (const Operation &op : OPERATIONS) {
        for (const DamageCase &d : DAMAGES) {
            SCOPED_TRACE(std::string(op.line) + ", " + d.what);
            SapDisk disk = sapfs_format();
            ASSERT_EQ(sapfs_add(&disk, op.name, op.file(), op.type, op.flag), "");
            ASSERT_NO_FATAL_FAILURE(damage(&disk, d.damage));
            ASSERT_EQ(sapfs_save(dir_.file("disk.sap").c_str(), disk, true), "");
            ASSERT_TRUE(to7_disk_load(0, dir_.file("disk.sap").c_str())) << to7_error_text;
            const std::vector<uint8_t> image_before = image();
            for (int32_t at = CODE_AT; at < CODE_AT + 2100; at++) poke(at, 0xA5);
            const std::vector<uint8_t> program = program_bytes(), code = code_memory();
            const uint16_t strbot = peek16(bsym("STRBOT"));

            // Ten emulated seconds at most: a walk that never ends fails
            // here (no prompt) rather than hanging the suite.
            std::string out = run(op.line, 10);
            if (op.sound == nullptr && std::string(op.line) == "DIR") {
                EXPECT_EQ(out.find("Device I/O error") != std::string::npos, d.damage != Damage::NONE) << out;
            } else if (op.sound == nullptr) {
                // DSKF counts the blocks the table marks free and follows
                // no chain: a count still, whatever the chains say.
                EXPECT_TRUE(std::regex_match(out, std::regex(" [0-9]+\n"))) << out;
            } else if (d.damage == Damage::NONE) {
                EXPECT_EQ(out, op.sound);
            } else {
                EXPECT_EQ(out, "Device I/O error\n");
            }
            if (d.damage == Damage::NONE) {
                enter({ "NEW", "10 PRINT \"KEPT\"" });
                continue;
            }
            EXPECT_EQ(image(), image_before);
            EXPECT_EQ(program_bytes(), program);
            EXPECT_EQ(code_memory(), code);
            EXPECT_EQ(peek16(bsym("STRBOT")), strbot) << "the file's buffer kept";
            EXPECT_EQ(run("LIST"), "10 PRINT \"KEPT\"\n");
        }
    }
}
