// Zipped media: one good entry of each kind loads as that image (a tape,
// a SAP or raw disk, a machine state), and archives with no entry, two
// candidates, a damaged entry or no archive at all are refused with their
// message, the machine running on as it was and the user's files as they
// were, nothing unpacked beside them.
#include <cstring>

#include "machine/zip_image.h"
#include "tests/machine/machine_fixture.h"
#include "tests/media/media_requests.h"
#include "tests/media/media_test_util.h"
#include "tools/to7-sap/sapfs.h"

namespace {

// Packs small tape, disk and snapshot images into archives in a scratch folder, then loads them
// into a booted machine or hands them to the zip reader directly. Success is judged from the
// machine's side: bytes read off the tape, a directory sector read through the disk service, a
// byte of RAM. Refusals are judged by the error text and by comparing registers, memory, media and
// folder contents before and after. The cassette and drives outlive a single test, so the fixture
// empties them both before and after each one.
class ZipMedia : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        // The program branches to itself, so the processor has something harmless to run while
        // media are swapped.
        boot("START   BRA START\n");
        to7_cassette_empty();
        to7_disks_empty();
        tape_ = pattern_bytes(700, 3);
        SapDisk disk = sapfs_format();
        EXPECT_EQ(sapfs_add(&disk, "GAME.BIN", pattern_bytes(900, 4), 2, 0), "");
        // This copy has to be taken before the conversion below, which overwrites the same SapDisk
        // with its FD form. Both images therefore hold the same GAME.BIN, and one expected
        // directory sector serves for both.
        sap_ = disk.bytes;
        EXPECT_EQ(sapfs_convert(disk, DISK_IMAGE_FD, &disk), "");
        fd_ = disk.bytes;
    }
    void TearDown() override
    {
        to7_cassette_empty();
        to7_disks_empty();
    }

    int tape_byte() { return tape_read_byte(); }
    // Track 20 sector 3 (the first directory sector) of a drive, or empty.
    std::vector<uint8_t> directory_sector(int drive)
    {
        // The sector lands in machine RAM at 0xA000 and the next read replaces it, so the 256
        // bytes are returned as a copy. A failed request gives an empty vector, which callers must
        // tell apart from a real sector.
        if (disk_request(DISK_SERVICE_READ, drive, 20, 3).status != 0)
            return {};
        return std::vector<uint8_t>(to7_ram_at(0xA000), to7_ram_at(0xA000) + 256);
    }

    TempDir dir_{ "to7-media" };
    std::vector<uint8_t> tape_, sap_, fd_;
};

}  // namespace

TEST_F(ZipMedia, OneGoodEntryOfEachKindLoads)
{
    // A tape beside a readme, deflated.
    zip_put(dir_.file("tape.zip"), { { "README.TXT", { 'h', 'i' } }, { "games/Game.K7", tape_ } });
    EXPECT_STREQ(to7_cassette_inserted(), "");
    ASSERT_TRUE(to7_cassette_load(dir_.file("tape.zip").c_str())) << to7_error_text;
    // The name reported is the path of the archive, not that of the entry inside it.
    EXPECT_STREQ(to7_cassette_inserted(), dir_.file("tape.zip").c_str());
    for (size_t i = 0; i < tape_.size(); i++)
        ASSERT_EQ(tape_byte(), tape_[i]) << i;
    // After the 700 bytes of the entry the tape gives one 0xFF, and only then -1 for the end.
    // Seeking to 0 must make it readable again from the first byte.
    EXPECT_EQ(tape_byte(), 0xFF);
    EXPECT_EQ(tape_byte(), -1);
    to7_cassette_seek(0);
    EXPECT_EQ(tape_byte(), tape_[0]);

    // A disk of each form, stored and deflated; sectors as from the file.
    ASSERT_EQ(sapfs_save(dir_.file("plain.sap").c_str(), SapDisk{ sap_, { DISK_IMAGE_SAP, 40 } }, true), "");
    // The reference sector comes from an unzipped file in drive 0, while the archives go into
    // drive 1, so the two never share a drive.
    ASSERT_TRUE(to7_disk_load(0, dir_.file("plain.sap").c_str()));
    std::vector<uint8_t> expect = directory_sector(0);
    // Without this check two failed reads would both be empty and compare equal below.
    ASSERT_FALSE(expect.empty());
    zip_put(dir_.file("sap.zip"), { { "Disk.SAP", sap_, true } });
    zip_put(dir_.file("fd.zip"), { { "disk.fd", fd_ } });
    for (const char *name : { "sap.zip", "fd.zip" }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(to7_disk_load(1, dir_.file(name).c_str())) << to7_error_text;
        EXPECT_EQ(directory_sector(1), expect);
        // A disk out of an archive is mounted read-only.
        EXPECT_EQ(to7_drives[1].drive_mode, MEDIA_READ_ONLY);
        EXPECT_STREQ(to7_disk_inserted(1), dir_.file(name).c_str());
    }

    // A state: the machine goes back to where it was saved.
    *to7_ram_at(0x9000) = 0x42;
    ASSERT_TRUE(to7_save_snapshot(dir_.file("s.stz").c_str()));
    zip_put(dir_.file("state.zip"), { { "s.STZ", file_bytes(dir_.file("s.stz")) } });
    *to7_ram_at(0x9000) = 0x00;
    // The byte was 0x42 when saved and is 0 now, so reading 0x42 again proves that the snapshot
    // was applied.
    ASSERT_TRUE(to7_load_snapshot_zip(dir_.file("state.zip").c_str())) << to7_error_text;
    EXPECT_EQ(peek(0x9000), 0x42);
}

TEST_F(ZipMedia, RefusedArchivesChangeNothing)
{
    // The bytes of a real snapshot are kept in memory and its file removed, so that the state
    // exists only inside the archives built from it.
    std::vector<uint8_t> state;
    ASSERT_TRUE(to7_save_snapshot(dir_.file("s.stz").c_str()));
    state = file_bytes(dir_.file("s.stz"));
    std::filesystem::remove(dir_.file("s.stz"));

    // A stored entry whose bytes are damaged in the archive: its CRC fails.
    auto damaged = [&](const std::string &name, const std::vector<uint8_t> &bytes) {
        std::string path = dir_.file("damaged-" + name + ".zip");
        zip_put(path, { { name, bytes, true } });
        std::vector<uint8_t> archive = file_bytes(path);
        // The entry is stored, not deflated, so its own bytes 100 to 139 can be found unchanged in
        // the archive. Flipping one bit of the first of them leaves the headers intact, and only
        // the check of the contents can notice.
        auto at = std::search(archive.begin(), archive.end(), bytes.begin() + 100, bytes.begin() + 140);
        EXPECT_NE(at, archive.end());
        *at ^= 0x01;
        file_put(path, archive);
        return path;
    };
    auto zipped = [&](const std::string &file, std::vector<ZipEntrySpec> entries) {
        zip_put(dir_.file(file), entries);
        return dir_.file(file);
    };
    // A sound archive around a disk image cut to 5000 bytes: the refusal must come from the disk
    // loader, hence the message without an archive sentence.
    std::vector<uint8_t> short_sap(sap_.begin(), sap_.begin() + 5000);
    file_put(dir_.file("garbage.zip"), pattern_bytes(3000, 8));

    enum Kind { TAPE, DISK, STATE };
    // Building this table also writes the archives, before the folder is listed below. The
    // messages are in Latin-1, where 0xE9 is an e with an acute accent; the literal is split after
    // it because the following "e" would otherwise be read as another hex digit.
    struct { const char *why; Kind kind; std::string path; const char *error; } cases[] = {
        { "tape: no entry",      TAPE,  zipped("t0.zip", { { "a.sap", sap_ }, { "r.txt", { 1 } } }),
          "Erreur: mauvais format de fichier. Archive sans image." },
        { "tape: two tapes",     TAPE,  zipped("t2.zip", { { "a.k7", tape_ }, { "b.K7", tape_ } }),
          "Erreur: mauvais format de fichier. Archive avec plusieurs images." },
        { "tape: damaged",       TAPE,  damaged("t.k7", tape_),
          "Erreur: mauvais format de fichier. Archive endommag\xE9" "e." },
        { "disk: no entry",      DISK,  zipped("d0.zip", { { "a.k7", tape_ } }),
          "Erreur: mauvais format de fichier. Archive sans image." },
        { "disk: two disks",     DISK,  zipped("d2.zip", { { "a.sap", sap_ }, { "b.fd", fd_ } }),
          "Erreur: mauvais format de fichier. Archive avec plusieurs images." },
        { "disk: damaged",       DISK,  damaged("d.sap", sap_),
          "Erreur: mauvais format de fichier. Archive endommag\xE9" "e." },
        { "disk: not a disk",    DISK,  zipped("ds.zip", { { "a.sap", short_sap } }),
          "Erreur: mauvais format de fichier." },
        { "state: no entry",     STATE, zipped("s0.zip", { { "a.k7", tape_ } }),
          "Erreur: mauvais format de fichier. Archive sans image." },
        { "state: two states",   STATE, zipped("s2.zip", { { "a.stz", state }, { "b.stz", state } }),
          "Erreur: mauvais format de fichier. Archive avec plusieurs images." },
        { "state: damaged",      STATE, damaged("s.stz", state),
          "Erreur: mauvais format de fichier. Archive endommag\xE9" "e." },
        { "state: not a state",  STATE, zipped("sx.zip", { { "a.stz", tape_ } }),
          "Erreur: mauvais format de fichier." },
        { "tape: not a zip",     TAPE,  dir_.file("garbage.zip"), "Erreur: ouverture impossible." },
        { "disk: not a zip",     DISK,  dir_.file("garbage.zip"), "Erreur: ouverture impossible." },
        { "state: no archive",   STATE, dir_.file("none.zip"),    "Erreur: ouverture impossible." },
    };

    // What is in the machine before: a tape part-read, a disk in drive 1.
    file_put(dir_.file("tape.k7"), tape_);
    ASSERT_TRUE(to7_cassette_load(dir_.file("tape.k7").c_str()));
    // Ten bytes are consumed so that a tape rewound or inserted again would show up as a wrong
    // position.
    for (int i = 0; i < 10; i++)
        tape_byte();
    file_put(dir_.file("disk.sap"), sap_);
    ASSERT_TRUE(to7_disk_load(1, dir_.file("disk.sap").c_str()));
    std::vector<uint8_t> directory = directory_sector(1);
    // Listed once every archive and medium is in place, so any name that appears later was left by
    // a load.
    std::vector<std::string> names = dir_names(dir_.path());

    // Each case reads one more byte to prove the position was kept: the first expects tape_[10],
    // the fourteenth and last tape_[23].
    int tape_at = 10;
    for (auto &c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> archive = file_bytes(c.path);
        *to7_ram_at(0x9000) = 0x66;
        // Registers and the byte at 0x9000 are taken just before the load, so a snapshot applied
        // in part would be seen.
        Mc6809Regs before{};
        mc6809_get_regs(&before);
        // Neighbouring cases can expect the same message, so the old text is cleared to keep it
        // from passing for a new one.
        to7_error_text[0] = '\0';
        switch (c.kind) {
        case TAPE:  EXPECT_FALSE(to7_cassette_load(c.path.c_str())); break;
        case DISK:  EXPECT_FALSE(to7_disk_load(1, c.path.c_str())); break;
        case STATE: EXPECT_FALSE(to7_load_snapshot_zip(c.path.c_str())); break;
        }
        EXPECT_STREQ(to7_error_text, c.error);
        Mc6809Regs after{};
        mc6809_get_regs(&after);
        EXPECT_TRUE(before == after);
        EXPECT_EQ(peek(0x9000), 0x66);
        EXPECT_EQ(tape_byte(), tape_[size_t(tape_at++)]);
        EXPECT_STREQ(to7_disk_inserted(1), dir_.file("disk.sap").c_str());
        EXPECT_STREQ(to7_cassette_inserted(), dir_.file("tape.k7").c_str());
        EXPECT_EQ(directory_sector(1), directory);
        EXPECT_EQ(file_bytes(c.path), archive);
        EXPECT_EQ(dir_names(dir_.path()), names);
    }
}

// An archive made by the Finder holds "__MACOSX/._Game.k7" beside the
// tape: a resource fork, not a second image.
TEST_F(ZipMedia, AnArchiveMadeOnAMacLoadsItsOneImage)
{
    const std::vector<uint8_t> fork = { 0x00, 0x05, 0x16, 0x07, 0x00, 0x02, 0x00, 0x00 };
    // Three entries end in .k7 but only one is a tape. The one under games/ lies outside __MACOSX,
    // so skipping that folder alone would still leave two candidates.
    zip_put(dir_.file("mac.zip"), { { "Game.k7", tape_ }, { "__MACOSX/", {} },
                                    { "__MACOSX/._Game.k7", fork }, { "games/._Other.k7", fork } });
    ZipImage image;
    ASSERT_EQ(zip_image_read(dir_.file("mac.zip").c_str(), ZIP_MEDIA_TAPE, &image), ZIP_IMAGE_OK);
    EXPECT_EQ(image.name, "Game.k7");
    EXPECT_EQ(image.bytes, tape_);
    // With nothing but a fork inside, the answer is that there is no entry; the fork is not taken
    // for want of better.
    zip_put(dir_.file("fork.zip"), { { "__MACOSX/games/._Game.k7", fork } });
    EXPECT_EQ(zip_image_find(dir_.file("fork.zip").c_str(), ZIP_MEDIA_TAPE), ZIP_IMAGE_NO_ENTRY);
}

TEST_F(ZipMedia, TheReaderNamesEveryRefusal)
{
    // A tape and a disk in one archive do not compete: candidates are counted per kind, and the
    // folder entry counts for none.
    zip_put(dir_.file("both.zip"), { { "a.k7", tape_ }, { "dir/", {} }, { "b.sap", sap_ } });
    ZipImage image;
    image.name = "untouched";
    EXPECT_EQ(zip_image_read(dir_.file("both.zip").c_str(), ZIP_MEDIA_TAPE, &image), ZIP_IMAGE_OK);
    EXPECT_EQ(image.name, "a.k7");
    EXPECT_EQ(image.bytes, tape_);
    EXPECT_EQ(zip_image_read(dir_.file("both.zip").c_str(), ZIP_MEDIA_STATE, &image), ZIP_IMAGE_NO_ENTRY);
    // The refused read just above left the image of the earlier successful one in place.
    EXPECT_EQ(image.name, "a.k7");
    struct { ZipMediaKind kind; ZipImageResult result; } listed[] = {
        { ZIP_MEDIA_TAPE, ZIP_IMAGE_OK }, { ZIP_MEDIA_DISK, ZIP_IMAGE_OK }, { ZIP_MEDIA_STATE, ZIP_IMAGE_NO_ENTRY },
    };
    for (const auto &l : listed)
        EXPECT_EQ(zip_image_find(dir_.file("both.zip").c_str(), l.kind), l.result) << l.kind;
    // The FD and SAP forms are both disks, so one of each already makes several.
    zip_put(dir_.file("two.zip"), { { "a.fd", fd_ }, { "b.sap", sap_ } });
    EXPECT_EQ(zip_image_find(dir_.file("two.zip").c_str(), ZIP_MEDIA_DISK), ZIP_IMAGE_SEVERAL);
    EXPECT_EQ(zip_image_find(dir_.file("none.zip").c_str(), ZIP_MEDIA_DISK), ZIP_IMAGE_UNREADABLE);
    EXPECT_STREQ(to7_disk_inserted(2), "");
    EXPECT_STREQ(to7_disk_inserted(4), "");
    // A drive number of -1 must give an empty string too, not an access outside the drives.
    EXPECT_STREQ(to7_disk_inserted(-1), "");
    // Only the end of the path decides, in either case of letters; a folder named x.zip does not
    // count, nor does a bare extension with no name before it.
    EXPECT_TRUE(zip_image_is_zip("x/Y.ZiP"));
    EXPECT_FALSE(zip_image_is_zip("x.zip/y.k7"));
    EXPECT_FALSE(zip_image_is_zip(".zip"));
    // The loop runs up to the enum's count, so a result added later is checked for an explanation
    // as well.
    for (int r = 0; r < ZIP_IMAGE_RESULT_COUNT; r++)
        EXPECT_STRNE(zip_image_explain(ZipImageResult(r)), "?");
}
