// Media from bytes: each medium handed over as its bytes (a tape, a SAP
// and a raw disk, each plain and zipped, a cartridge, a state file and a
// zipped state) runs the same frames, to the last byte of the machine's
// state, as the same medium loaded from its file; and damaged buffers of
// every kind are refused with a message, the machine, its media and its
// state untouched. Both free ROMs run the demo software as a user starts
// it.
#include <algorithm>
#include <cstring>
#include <functional>

#include "machine/zip_image.h"

#include "tests/media/media_test_util.h"
#include "tests/romdisk/romdisk_fixture.h"

namespace {

std::string demo(const char *name) { return std::string(TO7_DIST_DIR) + "/" + name; }

std::vector<uint8_t> machine_state(void)
{
    std::vector<uint8_t> state(to7_snapshot_size());
    EXPECT_TRUE(to7_save_snapshot_memory(state.data(), state.size()));
    return state;
}

// A cartridge image of one 4 KB page: its space byte, then NOPs. Whatever
// the monitor makes of it, both ways of loading it must give one machine.
std::vector<uint8_t> colour_cartridge(void)
{
    std::vector<uint8_t> image(4096, 0x12);
    image[0] = 0x20;
    return image;
}

class MediaFromBytes : public RomDiskTest {
protected:
    void SetUp() override
    {
        RomDiskTest::SetUp();
        start_ = machine_state();
        to7_error_text[0] = '\0';
    }

    // The machine put back as SetUp left it, nothing inserted.
    void rewind_machine()
    {
        to7_cassette_empty();
        to7_disks_empty();
        ASSERT_TRUE(to7_load_snapshot_memory(start_.data(), start_.size()));
    }

    std::vector<uint8_t> start_;
    TempDir dir_;
};

// One medium, put in from its file or from its bytes; a state goes in
// after the cold reset, everything else before it.
struct MediumCase {
    std::string path;
    std::function<bool(const std::string &path)> from_file;
    std::function<bool(const std::string &name, const std::vector<uint8_t> &bytes)> from_bytes;
    bool state;
    const char *command;    // typed once the monitor is up
    const char *inserted;   // what the deck or drive 0 answers after, or null
};

const char *tape_inserted() { return to7_cassette_inserted(); }
const char *disk_inserted() { return to7_disk_inserted(0); }

}  // namespace

TEST_F(MediaFromBytes, EachMediumRunsTheSameFramesFromItsBytesAsFromItsFile)
{
    SapDisk disk;
    ASSERT_EQ(sapfs_load(demo("disk/demo.sap").c_str(), &disk), "");
    SapDisk raw;
    ASSERT_EQ(sapfs_convert(disk, DISK_IMAGE_FD, &raw), "");
    file_put(dir_.file("demo.fd"), raw.bytes);
    zip_put(dir_.file("tape.zip"), { { "README", { 'h', 'i' } }, { "Demo.K7", file_bytes(demo("k7/demo.k7")) } });
    zip_put(dir_.file("disk.zip"), { { "demo.sap", disk.bytes } });
    file_put(dir_.file("game.m7"), colour_cartridge());
    // The show-case's state, saved from the running machine, plain and zipped.
    ASSERT_TRUE(to7_cassette_load(demo("k7/demo.k7").c_str()));
    to7_cold_reset();
    to7_cassette_seek(0);
    run_frames(50);
    type_text("RUN\"\"\n");
    run_frames(300);
    to7_cassette_empty();
    ASSERT_TRUE(to7_save_snapshot(dir_.file("show.stz").c_str()));
    zip_put(dir_.file("state.zip"), { { "show.stz", file_bytes(dir_.file("show.stz")) } });

    auto tape_file = [](const std::string &p) { return to7_cassette_load(p.c_str()); };
    auto tape_bytes = [](const std::string &n, const std::vector<uint8_t> &b) {
        return to7_cassette_load_bytes(n.c_str(), b.data(), b.size());
    };
    auto disk_file = [](const std::string &p) { return to7_disk_load(0, p.c_str()); };
    auto disk_bytes = [](const std::string &n, const std::vector<uint8_t> &b) {
        return to7_disk_load_bytes(0, n.c_str(), b.data(), b.size());
    };
    const MediumCase CASES[] = {
        { demo("k7/demo.k7"),    tape_file, tape_bytes, false, "RUN\"\"\n", "tape" },
        { dir_.file("tape.zip"), tape_file, tape_bytes, false, "RUN\"\"\n", "tape" },
        { demo("disk/demo.sap"), disk_file, disk_bytes, false, "RUN\"\"\n", "disk" },
        { dir_.file("demo.fd"),  disk_file, disk_bytes, false, "RUN\"\"\n", "disk" },
        { dir_.file("disk.zip"), disk_file, disk_bytes, false, "RUN\"\"\n", "disk" },
        { dir_.file("game.m7"),
          [](const std::string &p) { return to7_load_cartridge(p.c_str()); },
          [](const std::string &, const std::vector<uint8_t> &b) { return to7_load_cartridge_bytes(b.data(), b.size()); },
          false, "", nullptr },
        { dir_.file("show.stz"),
          [](const std::string &p) { return to7_load_snapshot(p.c_str()); },
          [](const std::string &, const std::vector<uint8_t> &b) { return to7_load_snapshot_bytes(b.data(), b.size()); },
          true, "", nullptr },
        { dir_.file("state.zip"),
          [](const std::string &p) { return to7_load_snapshot_zip(p.c_str()); },
          [](const std::string &, const std::vector<uint8_t> &b) { return to7_load_snapshot_zip_bytes(b.data(), b.size()); },
          true, "", nullptr },
    };
    for (const MediumCase &c : CASES) {
        SCOPED_TRACE(c.path);
        std::vector<uint8_t> bytes = file_bytes(c.path);
        ASSERT_FALSE(bytes.empty());
        std::vector<uint8_t> after[2];
        for (int from_bytes = 0; from_bytes < 2; from_bytes++) {
            auto insert = [&] { return from_bytes ? c.from_bytes(c.path, bytes) : c.from_file(c.path); };
            rewind_machine();
            if (!c.state) {
                ASSERT_TRUE(insert()) << to7_error_text;
            }
            to7_cold_reset();
            to7_cassette_seek(0);
            if (c.state) {
                ASSERT_TRUE(insert()) << to7_error_text;
            }
            run_frames(50);
            type_text(c.command);
            run_frames(300);
            after[from_bytes] = machine_state();
            if (c.inserted) {
                EXPECT_EQ(std::string(c.inserted) == "tape" ? tape_inserted() : disk_inserted(), c.path);
            }
        }
        EXPECT_TRUE(after[0] == after[1]) << "the machine differs after the same frames";
        // The tapes and disks ran the show-case, the states went on with it.
        if (c.inserted || c.state) {
            EXPECT_TRUE(screen_has("SHOW-CASE")) << screen_text();
        }
    }
}

TEST_F(MediaFromBytes, DamagedBuffersAreRefusedAndChangeNothing)
{
    std::vector<uint8_t> sap = file_bytes(demo("disk/demo.sap"));
    std::vector<uint8_t> k7 = file_bytes(demo("k7/demo.k7"));
    ASSERT_TRUE(to7_save_snapshot(dir_.file("good.stz").c_str()));
    std::vector<uint8_t> stz = file_bytes(dir_.file("good.stz"));
    // A stored entry keeps its bytes, so one can be damaged in place.
    zip_put(dir_.file("crc.zip"), { { "demo.sap", sap, true } });
    std::vector<uint8_t> bad_crc = file_bytes(dir_.file("crc.zip"));
    auto stored_at = std::search(bad_crc.begin(), bad_crc.end(), sap.begin(), sap.begin() + 66);
    ASSERT_NE(stored_at, bad_crc.end());
    stored_at[1000] ^= 0xFF;
    zip_put(dir_.file("readme.zip"), { { "README", { 'h', 'i' } } });
    std::vector<uint8_t> no_image = file_bytes(dir_.file("readme.zip"));
    zip_put(dir_.file("two.zip"), { { "a.k7", k7 }, { "b.k7", k7 } });
    std::vector<uint8_t> two_tapes = file_bytes(dir_.file("two.zip"));
    zip_put(dir_.file("plain.zip"), { { "show.stz", std::vector<uint8_t>(100, 0x55) } });
    std::vector<uint8_t> zipped_junk = file_bytes(dir_.file("plain.zip"));
    std::vector<uint8_t> cut_stz(stz.begin(), stz.begin() + long(stz.size() / 2));
    std::vector<uint8_t> flipped_stz = stz;
    flipped_stz[stz.size() / 2] ^= 0x10;
    std::vector<uint8_t> no_space(4096, 0x12);
    std::vector<uint8_t> odd_size(5000, 0x20);
    std::vector<uint8_t> junk(2000, 0xA5);

    using Bytes = std::vector<uint8_t>;
    const struct {
        const char *what;
        std::function<bool()> refused;
    } CASES[] = {
        { "tape: a zip that is none",   [&] { return !to7_cassette_load_bytes("t.zip", junk.data(), junk.size()); } },
        { "tape: a zip with no tape",   [&] { return !to7_cassette_load_bytes("t.zip", no_image.data(), no_image.size()); } },
        { "tape: a zip with two",       [&] { return !to7_cassette_load_bytes("t.zip", two_tapes.data(), two_tapes.size()); } },
        { "tape: larger than any",      [&] { Bytes big(ZIP_IMAGE_MAX_SIZE + 1); return !to7_cassette_load_bytes("t.k7", big.data(), big.size()); } },
        { "disk: a SAP cut short",      [&] { return !to7_disk_load_bytes(0, "d.sap", sap.data(), sap.size() - 1); } },
        { "disk: no raw size",          [&] { return !to7_disk_load_bytes(0, "d.fd", junk.data(), junk.size()); } },
        { "disk: an entry failing its CRC", [&] { return !to7_disk_load_bytes(0, "d.zip", bad_crc.data(), bad_crc.size()); } },
        { "disk: empty",                [&] { return !to7_disk_load_bytes(0, "d.sap", sap.data(), 0); } },
        { "disk: no such drive",        [&] { return !to7_disk_load_bytes(4, "d.sap", sap.data(), sap.size()); } },
        { "cartridge: no space byte",   [&] { return !to7_load_cartridge_bytes(no_space.data(), no_space.size()); } },
        { "cartridge: not 4 KB pages",  [&] { return !to7_load_cartridge_bytes(odd_size.data(), odd_size.size()); } },
        { "state: cut short",           [&] { return !to7_load_snapshot_bytes(cut_stz.data(), cut_stz.size()); } },
        { "state: a byte flipped",      [&] { return !to7_load_snapshot_bytes(flipped_stz.data(), flipped_stz.size()); } },
        { "state: not gzip",            [&] { return !to7_load_snapshot_bytes(junk.data(), junk.size()); } },
        { "zipped state: junk inside",  [&] { return !to7_load_snapshot_zip_bytes(zipped_junk.data(), zipped_junk.size()); } },
        { "zipped state: no archive",   [&] { return !to7_load_snapshot_zip_bytes(junk.data(), junk.size()); } },
    };

    // Something in every place a refusal could disturb, and a machine
    // that has run.
    ASSERT_TRUE(to7_cassette_load(demo("k7/demo.k7").c_str()));
    ASSERT_TRUE(to7_disk_load(0, demo("disk/demo.sap").c_str()));
    ASSERT_TRUE(to7_load_cartridge_bytes(colour_cartridge().data(), 4096));
    run_frames(20);
    const std::vector<uint8_t> state = machine_state();
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.what);
        to7_error_text[0] = '\0';
        EXPECT_TRUE(c.refused());
        EXPECT_STRNE(to7_error_text, "");
        EXPECT_TRUE(machine_state() == state);
        EXPECT_EQ(std::string(to7_cassette_inserted()), demo("k7/demo.k7"));
        EXPECT_EQ(std::string(to7_disk_inserted(0)), demo("disk/demo.sap"));
    }
}
