// The DOS file layout on a disk the test builds itself, byte by byte from
// the rule and not with to7-sap: a full sector holds 255 bytes of its
// file, the last sector the count the entry gives. The disk ROM's LOADM
// and to7-sap extract read it back byte for byte; SAVEM and to7-sap add
// of the same files write the very same sectors; to7-sap relayout turns
// an image of the project's old layout (256 bytes a sector) into one that
// reads back the same files.
#include <sys/wait.h>

#include <cstdio>
#include <cstring>

#include "tests/romdisk/romdisk_fixture.h"

namespace {

struct HandFile {
    std::string name, ext;      // unpadded
    int type;
    std::vector<uint8_t> bytes;
};

constexpr int SECTOR = 256;
constexpr int TRACKS = 40;

// A raw 40-track image: every sector 0xE5, track 20 all 0xFF but its
// allocation table, then each file in the next blocks (two a track, none
// on track 20), `per_sector` of its bytes in each full sector, the rest of
// a sector 0, and its entry in the next directory slot.
std::vector<uint8_t> hand_disk(const std::vector<HandFile> &files, size_t per_sector = 255)
{
    std::vector<uint8_t> image(size_t(TRACKS) * 16 * SECTOR, 0xE5);
    auto at = [&](int track, int sector) { return image.data() + (size_t(track) * 16 + size_t(sector) - 1) * SECTOR; };
    for (int s = 1; s <= 16; s++) std::memset(at(20, s), 0xFF, SECTOR);
    uint8_t *fat = at(20, 2);
    fat[0] = 0x00;
    for (int b = 0; b < 255; b++) fat[b + 1] = b < TRACKS * 2 && b / 2 != 20 ? 0xFF : 0xFE;
    int next_block = 0;
    for (size_t f = 0; f < files.size(); f++) {
        const std::vector<uint8_t> &bytes = files[f].bytes;
        size_t sectors = bytes.empty() ? 1 : (bytes.size() + per_sector - 1) / per_sector;
        size_t last = bytes.size() - (sectors - 1) * per_sector;
        std::vector<int> blocks;
        while (blocks.size() * 8 < sectors) {
            if (next_block / 2 != 20) blocks.push_back(next_block);
            next_block++;
        }
        for (size_t s = 0; s < sectors; s++) {
            int block = blocks[s / 8];
            uint8_t *data = at(block / 2, (block % 2) * 8 + 1 + int(s % 8));
            std::memset(data, 0, SECTOR);
            size_t n = std::min(per_sector, bytes.size() - s * per_sector);
            std::memcpy(data, bytes.data() + s * per_sector, n);
        }
        for (size_t i = 0; i + 1 < blocks.size(); i++) fat[blocks[i] + 1] = uint8_t(blocks[i + 1]);
        fat[blocks.back() + 1] = uint8_t(0xC0 + sectors - (blocks.size() - 1) * 8);
        uint8_t *entry = at(20, 3 + int(f / 8)) + (f % 8) * 32;
        std::memset(entry, 0, 32);
        std::memset(entry, ' ', 11);
        std::memcpy(entry, files[f].name.data(), files[f].name.size());
        std::memcpy(entry + 8, files[f].ext.data(), files[f].ext.size());
        entry[11] = uint8_t(files[f].type);
        entry[13] = uint8_t(blocks.front());
        entry[14] = uint8_t(last >> 8);
        entry[15] = uint8_t(last);
    }
    return image;
}

// Machine-code files of these sizes in all (the bytes and 10 more), each
// loading at its own address: one sector exactly, a byte into a second,
// two sectors, a byte into a third, a byte into a second block.
struct CodeCase { const char *name; size_t size; uint32_t address; };
const CodeCase CODE[] = {
    { "F255", 255, 0x6200 }, { "F256", 256, 0x6400 }, { "F510", 510, 0x6600 },
    { "F511", 511, 0x6800 }, { "F2041", 2041, 0x7000 },
};

std::vector<uint8_t> code_bytes(const CodeCase &c)
{
    std::vector<uint8_t> bytes(c.size - 10);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = uint8_t(i * 7 + c.size);
    return bytes;
}

std::vector<HandFile> all_files(bool with_code = true)
{
    std::vector<HandFile> files = { { "ONE", "DAT", SAPFS_TYPE_DATA, { 0x42 } } };
    for (const CodeCase &c : CODE)
        if (with_code)
            files.push_back({ c.name, "BIN", SAPFS_TYPE_MACHINE_CODE,
                              romdisk_program_file(c.address, code_bytes(c), c.address) });
    return files;
}

int run_tool(const std::string &arguments, std::string *out = nullptr)
{
    FILE *pipe = popen((std::string(TO7_SAP_PATH) + " " + arguments + " 2>&1").c_str(), "r");
    std::string text;
    char chunk[256];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, got);
    int status = pclose(pipe);
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DosLayoutTest : public RomDiskTest {
protected:
    void TearDown() override
    {
        to7_set_media_writable(0);
        RomDiskTest::TearDown();
    }

    std::string put(const std::string &name, const std::vector<uint8_t> &bytes)
    {
        std::string path = dir_.file(name);
        file_put(path, bytes);
        return path;
    }

    // LOADM of each code file gives back its bytes at its address.
    void expect_every_code_file_loads()
    {
        for (const CodeCase &c : CODE) {
            SCOPED_TRACE(c.name);
            std::vector<uint8_t> want = code_bytes(c);
            for (size_t i = 0; i < want.size(); i++) poke(int32_t(c.address + i), 0);
            run_command("CLS");
            run_command(std::string("LOADM\"") + c.name + "\"");
            EXPECT_TRUE(screen_has(std::string("Found ") + c.name + ".BIN")) << screen_text();
            EXPECT_TRUE(screen_has("Loaded, start $")) << screen_text();
            std::vector<uint8_t> got;
            for (size_t i = 0; i < want.size(); i++) got.push_back(peek(int32_t(c.address + i)));
            EXPECT_EQ(got, want);
        }
    }
};

}  // namespace

TEST_F(DosLayoutTest, AHandBuiltDiskReadsBackThroughLoadmAndTheTool)
{
    std::vector<HandFile> files = all_files();
    std::string path = put("hand.fd", hand_disk(files));
    ASSERT_TRUE(to7_disk_load(0, path.c_str())) << to7_error_text;
    expect_every_code_file_loads();

    run_command("CLS");
    run_command("DIR");
    EXPECT_TRUE(screen_has("F2041    BIN CODE  BIN    2041")) << screen_text();
    EXPECT_TRUE(screen_has("ONE      DAT DATA  BIN       1")) << screen_text();

    std::string report;
    EXPECT_EQ(run_tool("verify " + path, &report), 0) << report;
    EXPECT_EQ(report.find("note"), std::string::npos) << report;
    for (const HandFile &f : files) {
        SCOPED_TRACE(f.name);
        std::string out = dir_.file(f.name + ".out");
        ASSERT_EQ(run_tool("extract " + path + " " + f.name + "." + f.ext + " " + out, &report), 0) << report;
        EXPECT_EQ(file_bytes(out), f.bytes);
    }
}

// SAVEM writes the code files after the data file the disk already holds;
// to7-sap add writes all six on a fresh disk: both give the hand-built
// image byte for byte.
TEST_F(DosLayoutTest, SavemAndTheToolWriteTheSectorsTheRuleGives)
{
    std::vector<uint8_t> expected = hand_disk(all_files());
    std::string path = put("saved.fd", hand_disk(all_files(false)));
    ASSERT_TRUE(to7_disk_load(0, path.c_str())) << to7_error_text;
    to7_set_media_writable(1);
    for (const CodeCase &c : CODE) {
        std::vector<uint8_t> bytes = code_bytes(c);
        for (size_t i = 0; i < bytes.size(); i++) poke(int32_t(c.address + i), bytes[i]);
        char line[48];
        std::snprintf(line, sizeof line, "SAVEM\"%s\",%04X,%04X", c.name, unsigned(c.address),
                      unsigned(c.address + bytes.size() - 1));
        run_command("CLS");
        run_command(line);
        EXPECT_TRUE(screen_has("Saved")) << screen_text();
    }
    EXPECT_TRUE(file_bytes(path) == expected) << "SAVEM's sectors differ from the rule's";

    SapDisk disk = sapfs_format({ DISK_IMAGE_FD, SAP_TRACKS });
    for (const HandFile &f : all_files())
        ASSERT_EQ(sapfs_add(&disk, f.name + "." + f.ext, f.bytes, f.type, SAPFS_FLAG_BINARY), "");
    EXPECT_TRUE(disk.bytes == expected) << "to7-sap add's sectors differ from the rule's";
}

// An image of the old layout (256 file bytes a sector) is rewritten, its
// original kept beside it, and then loads and extracts the same files; a
// DOS image is refused and left alone.
TEST_F(DosLayoutTest, RelayoutTurnsAnOldImageIntoOneThatReadsTheSameFiles)
{
    std::vector<HandFile> files = all_files();
    std::vector<uint8_t> old_image = hand_disk(files, 256);
    std::string path = put("old.fd", old_image);
    std::string report;
    EXPECT_NE(run_tool("verify " + path, &report), 0);   // its 256-byte last sectors
    ASSERT_EQ(run_tool("relayout " + path, &report), 0) << report;
    EXPECT_EQ(file_bytes(path + ".bak"), old_image);
    EXPECT_TRUE(file_bytes(path) == hand_disk(files)) << "not the DOS layout of the same files";
    EXPECT_EQ(run_tool("verify " + path, &report), 0) << report;

    ASSERT_TRUE(to7_disk_load(0, path.c_str())) << to7_error_text;
    expect_every_code_file_loads();

    // Once more: the image is now in the DOS layout and the backup is there.
    std::vector<uint8_t> dos_image = file_bytes(path);
    EXPECT_NE(run_tool("relayout " + path + " " + dir_.file("again.fd"), &report), 0);
    EXPECT_NE(report.find("not of the old form"), std::string::npos) << report;
    EXPECT_NE(run_tool("relayout " + path, &report), 0);
    EXPECT_NE(report.find(".bak already exists"), std::string::npos) << report;
    EXPECT_EQ(file_bytes(path), dos_image);
}
