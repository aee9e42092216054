// Disk drives: loading SAP images, the six sector services with their
// status values and carry, where a read sector lands in memory, and the
// refusal of every write and format with the image left as it was.
#include <cstring>

#include "tests/machine/machine_fixture.h"
#include "tests/support/full_disk.h"
#include "tests/media/media_requests.h"
#include "tests/media/media_test_util.h"
#include "tools/to7-sap/sapfs.h"

namespace {

// The plain data of every sector differs: its track, sector and a pattern.
std::vector<uint8_t> sector_data(int track, int sector)
{
    // The seed track * 16 + sector differs for any two places when sectors run from 1 to 16: track
    // 0 sector 16 gives 16, track 1 sector 1 gives 17. Bytes 0 and 1 are then overwritten with the
    // place itself, so two sectors differ whatever the pattern yields.
    std::vector<uint8_t> data = pattern_bytes(SAP_SECTOR_SIZE, unsigned(track * 16 + sector));
    data[0] = uint8_t(track);
    data[1] = uint8_t(sector);
    return data;
}

// Header and 640 records laid end to end, without asking the format
// module where they go.
std::vector<uint8_t> patterned_image()
{
    std::vector<uint8_t> image(SAP_HEADER_SIZE);
    sap_header_write(image.data());
    for (int t = 0; t < 40; t++) {
        // Tracks count from 0 but sectors from 1, so record n holds track n / 16, sector n % 16 +
        // 1. The order of these loops is the layout: swapping them would put records where the
        // drive code does not look for them.
        for (int s = 1; s <= 16; s++) {
            uint8_t record[SAP_RECORD_SIZE];
            sap_record_encode(record, t, s, sector_data(t, s).data());
            image.insert(image.end(), record, record + SAP_RECORD_SIZE);
        }
    }
    return image;
}

// Gives a test a cold machine with empty drives and a sound 40-track SAP image on the host at
// path_. Nothing is inserted by the fixture: a test loads the drive it needs, and may change the
// file before or after doing so. image_ stays as the reference copy to compare the file with.
class Disk : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        to7_cold_reset();
        // The drives are global state, so a disk left in by an earlier test would turn an
        // empty-drive case into a loaded one.
        to7_disks_empty();
        image_ = patterned_image();
        path_ = dir_.file("disk.sap");
        file_put(path_, image_);
    }

    using Answer = DiskAnswer;
    Answer call(DiskService service, int drive, int track, int sector, int32_t buffer = 0xA000)
    {
        return disk_request(service, drive, track, sector, buffer);
    }
    // Goes through peek byte by byte instead of copying from a RAM pointer, since the tests also
    // look at addresses outside RAM, such as 0x3F80.
    std::vector<uint8_t> memory(int32_t address, size_t n) const
    {
        std::vector<uint8_t> bytes(n);
        for (size_t i = 0; i < n; i++)
            bytes[i] = peek(int32_t(address + i));
        return bytes;
    }

    TempDir dir_{ "to7-media" };
    std::vector<uint8_t> image_;
    std::string path_;
};

}  // namespace

TEST_F(Disk, ReadsEachSectorFromItsRecord)
{
    ASSERT_TRUE(to7_disk_load(1, path_.c_str()));
    // The places sit on the edges of the record order: first record, last of track 0, first of
    // track 1 (records 15 and 16, which an off-by-one in the sector base would mix up), one in the
    // middle, and the last of the disk.
    for (auto [t, s] : { std::pair{ 0, 1 }, { 0, 16 }, { 1, 1 }, { 20, 2 }, { 39, 16 } }) {
        Answer a = call(DISK_SERVICE_READ, 1, t, s);
        EXPECT_EQ(a.status, 0);
        EXPECT_FALSE(a.carry);
        EXPECT_EQ(memory(0xA000, 256), sector_data(t, s)) << t << "/" << s;
    }
    // Named offsets: the first record right after the header, the last one
    // ending the file.
    uint8_t plain[SAP_SECTOR_SIZE];
    // The decoder is told which place to expect, so an OK also confirms the track and sector in
    // the record. Record 639 starts at 66 + 639 * 262 = 167484 and ends at 167746, the size of the
    // whole image.
    EXPECT_EQ(sap_record_decode(image_.data() + 66, 0, 1, plain), SAP_RECORD_OK);
    EXPECT_EQ(sap_record_decode(image_.data() + 167484, 39, 16, plain), SAP_RECORD_OK);
    EXPECT_EQ(image_.size(), size_t(SAP_IMAGE_SIZE));
}

TEST_F(Disk, StatusOfEveryReadFailure)
{
    // Swapped CRC bytes, format bytes 4 and 5 (with a CRC that matches) and
    // a record that carries another sector number.
    std::vector<uint8_t> image = image_;
    // The swap damages the record only if its two CRC bytes differ. The track, sector and data
    // stay right, which leaves the sum as the one thing to fail and singles out status 0x08.
    long crc = sap_record_offset(2, 3) + SAP_REC_CRC;
    std::swap(image[crc], image[crc + 1]);
    for (auto [s, format] : { std::pair{ 4, 4 }, { 5, 5 } }) {
        std::vector<uint8_t> data = sector_data(2, s);
        uint8_t *record = image.data() + sap_record_offset(2, s);
        sap_record_encode(record, 2, s, data.data());
        record[SAP_REC_FORMAT] = uint8_t(format);
        // The sum runs over the record's first four bytes and continues over the plain data, not
        // the encoded data. It must be computed after the format byte is patched; with the old sum
        // the record would have two faults and the 0x04 would not show which one was answered.
        uint16_t sum = sap_crc16(data.data(), 256, sap_crc16(record, 4));
        record[SAP_REC_CRC] = uint8_t(sum >> 8);
        record[SAP_REC_CRC + 1] = uint8_t(sum);
    }
    // The CRC is left as it was although it covers this byte. Expecting 0x04 and not 0x08
    // therefore also fixes the order of the checks: the place is compared before the sum.
    image[sap_record_offset(2, 6) + SAP_REC_SECTOR] = 7;
    file_put(path_, image);
    ASSERT_TRUE(to7_disk_load(0, path_.c_str()));

    // The two ends of the sector range answer differently. Sector 17 is refused as out of range
    // with 0x10, while sector 0 gives 0x04 like a record that does not match. A missing or unknown
    // drive shares 0x10 with a bad track.
    struct { const char *why; int drive, track, sector, status; } cases[] = {
        { "sound sector",        0,  2,  1, 0x00 },
        { "swapped CRC bytes",   0,  2,  3, 0x08 },
        { "format byte 4",       0,  2,  4, 0x04 },
        { "format byte 5",       0,  2,  5, 0x04 },
        { "another sector",      0,  2,  6, 0x04 },
        { "sector 0",            0,  2,  0, 0x04 },
        { "sector 17",           0,  2, 17, 0x10 },
        { "track 40",            0, 40,  1, 0x10 },
        { "track 255",           0, 255, 1, 0x10 },
        { "empty drive",         1,  2,  1, 0x10 },
        { "drive 4",             4,  2,  1, 0x10 },
        { "drive 255",         255,  2,  1, 0x10 },
    };
    for (auto &c : cases) {
        // Refilled before each request, because the sound sector in the first row leaves its data
        // here. The 0x77 bytes then show that a failed read stores nothing, not even part of a
        // sector whose CRC is wrong.
        std::memset(to7_ram_at(0xA000), 0x77, 256);
        Answer a = call(DISK_SERVICE_READ, c.drive, c.track, c.sector);
        EXPECT_EQ(a.status, c.status) << c.why;
        EXPECT_EQ(a.carry, c.status != 0) << c.why;
        if (c.status != 0) {
            EXPECT_EQ(memory(0xA000, 256), std::vector<uint8_t>(256, 0x77)) << c.why;
        }
    }
    // The file is opened for every access: once gone, reads fail with 4.
    std::filesystem::remove(path_);
    EXPECT_EQ(call(DISK_SERVICE_READ, 0, 2, 1).status, 0x04);
}

TEST_F(Disk, OtherServicesAndDrive4)
{
    ASSERT_TRUE(to7_disk_load(0, path_.c_str()));
    // With writing off, the order of the refusals shows in the statuses. Drive number, track and
    // sector are checked first (0x10), then protection (0x01), so an empty but valid drive is
    // still called write-protected. Reset answers 0x44 without regard to the drive.
    struct { const char *why; DiskService service; int drive, track, sector, status; } cases[] = {
        { "reset",                DISK_SERVICE_RESET,  0, 0,  1, 0x44 },
        { "reset, drive 4",       DISK_SERVICE_RESET,  4, 0,  1, 0x44 },
        { "check loaded drive",   DISK_SERVICE_CHECK,  0, 0,  1, 0x00 },
        { "check empty drive",    DISK_SERVICE_CHECK,  3, 0,  1, 0x10 },
        { "check drive 4",        DISK_SERVICE_CHECK,  4, 0,  1, 0x10 },
        { "write loaded drive",   DISK_SERVICE_WRITE,  0, 5,  5, 0x01 },
        { "write empty drive",    DISK_SERVICE_WRITE,  2, 5,  5, 0x01 },
        { "write drive 4",        DISK_SERVICE_WRITE,  4, 5,  5, 0x10 },
        { "write track 40",       DISK_SERVICE_WRITE,  0, 40, 5, 0x10 },
        { "write sector 17",      DISK_SERVICE_WRITE,  0, 5, 17, 0x10 },
        { "format loaded drive",  DISK_SERVICE_FORMAT, 0, 0,  0, 0x01 },
        { "format empty drive",   DISK_SERVICE_FORMAT, 1, 0,  0, 0x01 },
        { "format drive 4",       DISK_SERVICE_FORMAT, 4, 0,  0, 0x10 },
    };
    for (auto &c : cases) {
        *to7_ram_at(REQ_CONTROL) = 0xFF;
        std::memset(to7_ram_at(0xA000), 0x77, 256);
        Answer a = call(c.service, c.drive, c.track, c.sector);
        EXPECT_EQ(a.status, c.status) << c.why;
        // 0x44 is the one nonzero status here that comes back with carry clear: a program testing
        // carry takes a reset as a success.
        EXPECT_EQ(a.carry, c.status != 0x00 && c.status != 0x44) << c.why;
        // Format keeps only the control byte's top bit once the drive is valid.
        bool formats = c.service == DISK_SERVICE_FORMAT && c.drive < 4;
        // Seeding the byte with 0xFF makes the masking visible: 0xFF & 0x80 = 0x80. A format on
        // drive 4 is refused before that step, so its byte stays 0xFF.
        EXPECT_EQ(peek(REQ_CONTROL), formats ? 0x80 : 0xFF) << c.why;
        EXPECT_EQ(memory(0xA000, 256), std::vector<uint8_t>(256, 0x77)) << c.why;
    }
    // Compared once after the whole table, which covers the refused writes and formats together.
    EXPECT_EQ(file_bytes(path_), image_);
}

TEST_F(Disk, LoadingChecksTheHeaderAndKeepsTheDriveOnFailure)
{
    // Drive 2 gets a good disk first, so the failing loads below have something to lose.
    ASSERT_TRUE(to7_disk_load(2, path_.c_str()));
    std::vector<uint8_t> header_only(image_.begin(), image_.begin() + SAP_HEADER_SIZE);
    std::vector<uint8_t> format_2 = image_;
    format_2[0] = 0x02;
    std::vector<uint8_t> bad_letter = image_;
    // Flips one bit inside the 66-byte header while the first byte and the file size stay valid,
    // so the refusal can only come from comparing the signature.
    bad_letter[30] ^= 0x20;
    file_put(dir_.file("format2.sap"), format_2);
    file_put(dir_.file("letter.sap"), bad_letter);
    file_put(dir_.file("short.sap"), std::vector<uint8_t>(image_.begin(), image_.begin() + 65));
    file_put(dir_.file("empty.sap"), {});
    // The last component is 264 characters long, above the 255 that common file systems accept for
    // one name, so no such file can be opened.
    std::string long_path = dir_.path() + "/" + std::string(260, 'x') + ".sap";

    // The messages separate a file that opens but is no image from one that cannot be opened. A
    // directory falls in the first group. The drive 4 row uses a good path, so the drive number
    // alone is refused; its message is Latin-1, with 0xE9 for the accented letter, and is compared
    // byte by byte.
    struct { const char *why; int drive; std::string path; const char *error; } cases[] = {
        { "first byte 0x02",     2, dir_.file("format2.sap"), "Erreur: mauvais format de fichier." },
        { "signature letter",    2, dir_.file("letter.sap"),  "Erreur: mauvais format de fichier." },
        { "65 bytes",            2, dir_.file("short.sap"),   "Erreur: mauvais format de fichier." },
        { "empty file",          2, dir_.file("empty.sap"),   "Erreur: mauvais format de fichier." },
        { "directory",           2, dir_.path(),                "Erreur: mauvais format de fichier." },
        { "missing",             2, dir_.file("none.sap"),    "Erreur: ouverture impossible." },
        { "path too long",       2, long_path,                "Erreur: ouverture impossible." },
        { "drive 4",             4, path_,                    "Erreur: p\xE9riph\xE9rique non support\xE9." },
    };
    for (auto &c : cases) {
        // Cleared so that the message of the row before, often the same text, cannot pass for this
        // one's.
        to7_error_text[0] = '\0';
        EXPECT_FALSE(to7_disk_load(c.drive, c.path.c_str())) << c.why;
        EXPECT_STREQ(to7_error_text, c.error) << c.why;
        EXPECT_STREQ(to7_drives[2].drive_path, path_.c_str()) << c.why;
        // An unchanged path is not enough: the read proves that the drive still works after the
        // failed load. It holds for the drive 4 row too, where drive 2 was not addressed.
        Answer a = call(DISK_SERVICE_READ, 2, 0, 1);
        EXPECT_EQ(a.status, 0) << c.why;
    }

    // A header alone is no disk; a whole image cut to its header on the
    // host once in the drive loads, but no record can be read from it.
    file_put(dir_.file("header.sap"), header_only);
    EXPECT_FALSE(to7_disk_load(3, dir_.file("header.sap").c_str()));
    EXPECT_STREQ(to7_error_text, "Erreur: mauvais format de fichier.");
    // The same path is filled with a whole image to get past the size check at insertion, then cut
    // back behind the drive's back. This is the way to have a loaded drive whose records are
    // missing.
    file_put(dir_.file("header.sap"), image_);
    ASSERT_TRUE(to7_disk_load(3, dir_.file("header.sap").c_str()));
    file_put(dir_.file("header.sap"), header_only);
    // Check still answers 0 on the cut file, since it reports a disk in the drive and does not try
    // the records. The loss shows at the first read, as status 0x04 with carry.
    EXPECT_EQ(call(DISK_SERVICE_CHECK, 3, 0, 1).status, 0);
    for (auto [t, s] : { std::pair{ 0, 1 }, { 20, 2 }, { 39, 16 } }) {
        Answer a = call(DISK_SERVICE_READ, 3, t, s);
        EXPECT_EQ(a.status, 0x04);
        EXPECT_TRUE(a.carry);
    }
}

TEST_F(Disk, SectorsLandInRamOnlyAndDrawNothing)
{
    ASSERT_TRUE(to7_disk_load(0, path_.c_str()));
    // The picture and the ROM are copied before any read, so the comparisons further down cover
    // the effects of the reads in between.
    std::vector<uint16_t> picture(to7_frame_buffer, to7_frame_buffer + TO7_SCREEN_W * TO7_SCREEN_H);
    std::vector<uint8_t> rom(to7_mem.rom, to7_mem.rom + TO7_ROM_SIZE);
    std::vector<uint8_t> data = sector_data(9, 9);

    // Into the video plane at 0x4000: the memory changes, the picture not.
    ASSERT_EQ(call(DISK_SERVICE_READ, 0, 9, 9, 0x4000).status, 0);
    EXPECT_EQ(memory(0x4000, 256), data);
    EXPECT_EQ(std::vector<uint16_t>(to7_frame_buffer, to7_frame_buffer + picture.size()), picture);

    // Straddling the end of RAM: the part over the ROM and the register
    // area is dropped, not written into the ROM image or the chips.
    Mc6846State timer = to7_mc6846;
    // 0xDF80 leaves 128 bytes up to the end of RAM at 0xDFFF; the other 128 would fall from 0xE000
    // on. The status is still 0: bytes that find no RAM are not an error for the program.
    ASSERT_EQ(call(DISK_SERVICE_READ, 0, 9, 9, 0xDF80).status, 0);
    EXPECT_EQ(memory(0xDF80, 128), std::vector<uint8_t>(data.begin(), data.begin() + 128));
    ASSERT_EQ(call(DISK_SERVICE_READ, 0, 9, 9, 0xE7A0).status, 0);
    // This buffer runs from 0xFF80 past the 16-bit limit: 128 bytes lie beyond 0xFFFF. The
    // transfer has to cope with addresses that do not exist as well as with ROM.
    ASSERT_EQ(call(DISK_SERVICE_READ, 0, 9, 9, 0xFF80).status, 0);
    EXPECT_EQ(std::vector<uint8_t>(to7_mem.rom, to7_mem.rom + TO7_ROM_SIZE), rom);
    EXPECT_EQ(memcmp(&timer, &to7_mc6846, sizeof timer), 0);
    // The cartridge window below 0x4000 is not RAM either.
    ASSERT_EQ(call(DISK_SERVICE_READ, 0, 9, 9, 0x3F80).status, 0);
    // The mirror case of 0xDF80: the first 128 bytes are dropped and the rest must keep their
    // offset. Address 0x4000 gets data[128], not data[0], so dropped bytes still advance through
    // the sector.
    EXPECT_EQ(memory(0x3F80, 128), std::vector<uint8_t>(128, 0));
    EXPECT_EQ(memory(0x4000, 128), std::vector<uint8_t>(data.begin() + 128, data.end()));
}

TEST_F(Disk, ProgramReadsWhatTheToolWrote)
{
    SapDisk disk = sapfs_format();
    std::vector<uint8_t> file = pattern_bytes(3000, 21);
    ASSERT_EQ(sapfs_add(&disk, "GAME.BIN", file, SAPFS_TYPE_MACHINE_CODE, SAPFS_FLAG_BINARY), "");
    // path_ already holds the fixture's patterned image, which this save replaces before the disk
    // goes in.
    ASSERT_EQ(sapfs_save(path_.c_str(), disk, true), "");
    ASSERT_TRUE(to7_disk_load(0, path_.c_str()));

    // The file takes block 0 (track 0, sectors 1-8) and 4 sectors of block 1,
    // 255 of its bytes a sector: the program reads track 0 sectors 1 to 12
    // into 0xA000 onwards through the trap, each 255 bytes past the last
    // so that the next sector covers its filler byte, as disk loaders do.
    boot("        ORG $E000\n"
         "START   LDS #$9F00\n"
         "        CLR $6049\n"
         "        CLR $604B\n"
         "        LDA #1\n"
         "        STA $604C\n"
         "        LDD #$A000\n"
         "        STD $604F\n"
         "LOOP    JSR $E202\n"
         "        BCS FAIL\n"
         "        LDD $604F\n"             // the buffer: the next 255 bytes
         "        ADDD #255\n"
         "        STD $604F\n"
         "        INC $604C\n"
         "        LDA $604C\n"
         "        CMPA #13\n"
         "        BNE LOOP\n"
         "        CLRA\n"
         "        BRA HALT\n"
         "FAIL    LDA $604E\n"
         "HALT    STA $9000\n"
         "STOP    BRA STOP\n"
         "        ORG $E202\n"
         "        FCB $02,$39\n");
    // The program ends at STOP either way. After twelve good reads A is cleared; on carry A takes
    // the status from $604E. $9000 thus tells success from the status of the failing sector. JSR
    // $E202 runs the trap byte $02 and returns through the RTS, $39, behind it.
    ASSERT_TRUE(step_to("STOP", 20000));
    EXPECT_EQ(peek(0x9000), 0);
    // Sector k of the file lands at 0xA000 + 255 * k. The twelfth starts at offset 2805 and
    // supplies the last 195 bytes; what it leaves beyond byte 3000 is not compared.
    EXPECT_EQ(memory(0xA000, file.size()), file);

    // The catalogue sectors read by the trap are the tool's too.
    ASSERT_EQ(call(DISK_SERVICE_READ, 0, 20, 3).status, 0);
    // This reuses the buffer at 0xA000, so the file's contents have to be checked before the
    // catalogue is read.
    std::vector<uint8_t> entry = memory(0xA000, 16);
    EXPECT_EQ(std::string(entry.begin(), entry.begin() + 11), "GAME    BIN");
    EXPECT_EQ(entry[13], 0);                      // first block
    // The count of bytes in the last sector, high byte first: 3000 - 2805 = 195, stored as 0x00
    // 0xC3.
    EXPECT_EQ(entry[14] << 8 | entry[15], 3000 - 11 * 255);
}

// ---- Forms and sizes -------------------------------------------------------

namespace {

// An image of either form and size, every sector patterned as above, laid
// end to end by hand: the 80-track SAP image simply goes on after track
// 39 with the same record rule.
std::vector<uint8_t> image_of(DiskImageKind kind, int tracks)
{
    // A raw image has no header and no record frame, only 256 bytes a sector. The four sizes that
    // result are 167746 and 335426 bytes for SAP, 163840 and 327680 for raw.
    std::vector<uint8_t> image;
    if (kind == DISK_IMAGE_SAP) {
        image.resize(SAP_HEADER_SIZE);
        sap_header_write(image.data());
    }
    for (int t = 0; t < tracks; t++) {
        for (int s = 1; s <= 16; s++) {
            std::vector<uint8_t> data = sector_data(t, s);
            uint8_t record[SAP_RECORD_SIZE];
            sap_record_encode(record, t, s, data.data());
            if (kind == DISK_IMAGE_SAP)
                image.insert(image.end(), record, record + SAP_RECORD_SIZE);
            else
                image.insert(image.end(), data.begin(), data.end());
        }
    }
    return image;
}

// One file to insert, with what the drive must make of it. The track count also decides which
// reads have to succeed afterwards.
struct FormCase {
    const char *why;
    const char *name;
    std::vector<uint8_t> bytes;
    int tracks;               // 0: refused at insertion
};

std::vector<FormCase> form_cases()
{
    std::vector<uint8_t> sap40 = image_of(DISK_IMAGE_SAP, 40), sap80 = image_of(DISK_IMAGE_SAP, 80);
    std::vector<uint8_t> fd40 = image_of(DISK_IMAGE_FD, 40), fd80 = image_of(DISK_IMAGE_FD, 80);
    std::vector<uint8_t> sap80_format2 = sap80;
    sap80_format2[0] = 0x02;
    std::vector<uint8_t> sap80_signature = sap80;
    sap80_signature[40] ^= 0x20;
    // Takes its vector by value, so the base images stay whole for the other rows. The counts
    // given here are below the source size, so it shortens and does not pad.
    auto cut = [](std::vector<uint8_t> v, long n) { v.resize(size_t(n)); return v; };
    // Name and contents must agree. The extension picks the form, in any mix of case (d.SAP,
    // d.Fd), and the size must then be exactly one of the two for that form. A raw image named
    // .sap, or a SAP image named .fd, is refused although its bytes are sound.
    return {
        { "SAP, 40 tracks",          "d.sap", sap40, 40 },
        { "SAP, 80 tracks",          "d.SAP", sap80, 80 },
        { "raw, 40 tracks",          "d.fd",  fd40,  40 },
        { "raw, 80 tracks",          "d.Fd",  fd80,  80 },
        { "SAP one byte short",      "d.sap", cut(sap40, 167745), 0 },
        { "SAP one byte long",       "d.sap", [&] { auto v = sap40; v.push_back(0); return v; }(), 0 },
        { "SAP 80 one byte short",   "d.sap", cut(sap80, 335425), 0 },
        { "SAP between the sizes",   "d.sap", cut(sap80, 250000), 0 },
        { "SAP 80, format byte 2",   "d.sap", sap80_format2, 0 },
        { "SAP 80, signature",       "d.sap", sap80_signature, 0 },
        { "raw one byte long",       "d.fd",  [&] { auto v = fd40; v.push_back(0); return v; }(), 0 },
        { "raw 80 one byte short",   "d.fd",  cut(fd80, 327679), 0 },
        { "empty raw",               "d.fd",  {}, 0 },
        { "raw size named .sap",     "d.sap", fd40, 0 },
        { "SAP named .fd",           "d.fd",  sap40, 0 },
        { "raw size named .img",     "d.img", fd40, 0 },
        { "no extension",            "disk",  sap40, 0 },
    };
}

}  // namespace

TEST_F(Disk, EveryFormAndSizeThroughInsertionAndSectorReads)
{
    for (bool zipped : { false, true }) {
        for (const FormCase &c : form_cases()) {
            SCOPED_TRACE(std::string(c.why) + (zipped ? ", zipped" : ""));
            // Put back each round, so that a refused image has a known disk to leave in place
            // whatever the round before inserted. The names in the table must not be disk.sap,
            // since the file of the round is deleted at its end.
            ASSERT_TRUE(to7_disk_load(1, path_.c_str()));       // the 40-track SAP before
            std::string path = dir_.file(c.name);
            if (zipped) {
                // The archive has the same name in each round: the name of the member inside it,
                // not that of the archive, decides the form.
                path = dir_.file("disk.zip");
                zip_put(path, { { c.name, c.bytes } });
            } else {
                file_put(path, c.bytes);
            }
            to7_error_text[0] = '\0';
            bool loaded = to7_disk_load(1, path.c_str());
            if (c.tracks == 0) {
                // Zipped under a name no disk has, the archive holds no disk.
                EXPECT_FALSE(loaded);
                // rfind with position 0 tests for a prefix, so the message may go on after this
                // text.
                EXPECT_EQ(std::string(to7_error_text).rfind("Erreur: mauvais format de fichier.", 0), 0u)
                    << to7_error_text;
                // The images share one pattern of data, so a read alone could not tell the old
                // disk from the refused one. The path can.
                EXPECT_STREQ(to7_drives[1].drive_path, path_.c_str());
            } else {
                EXPECT_TRUE(loaded) << to7_error_text;
            }
            // The drive holds the new image, or still the one before.
            int tracks = c.tracks ? c.tracks : 40;
            // Track 40 sector 1 is the first place a 40-track disk lacks, and track 79 sector 16
            // the last an 80-track disk has. With 40 tracks the four reads give 0x00, 0x00, 0x10,
            // 0x10; with 80 they give 0x00 four times.
            for (auto [t, s] : { std::pair{ 0, 1 }, { 39, 16 }, { 40, 1 }, { 79, 16 } }) {
                std::memset(to7_ram_at(0xA000), 0x77, 256);
                Answer a = call(DISK_SERVICE_READ, 1, t, s);
                EXPECT_EQ(a.status, t < tracks ? 0x00 : 0x10) << t << "/" << s;
                EXPECT_EQ(a.carry, t >= tracks) << t << "/" << s;
                if (t < tracks) {
                    EXPECT_EQ(memory(0xA000, 256), sector_data(t, s)) << t << "/" << s;
                }
            }
            std::filesystem::remove(path);
        }
    }
}

// Reads track 0 sector 1 of drive 1 into 0xA000 over and over, counting
// its rounds at 0x9000.
const char DRIVE1_READER[] =
    "        ORG $E000\n"
    "START   LDS #$9F00\n"
    "        LDA #1\n"
    "        STA $6049\n"
    "        CLR $604B\n"
    "        STA $604C\n"
    "        LDD #$A000\n"
    "        STD $604F\n"
    "LOOP    INC $9000\n"
    "        JSR $E202\n"
    "READ    LDA $A002\n"
    "        STA $9001\n"
    "        BRA LOOP\n"
    "        ORG $E202\n"
    "        FCB $02,$39\n";

// Insertion changes the drive and nothing else: a program running on
// finds the new disk at its next sector read, with its registers, cycle
// count and memory as they were.
TEST_F(Disk, ANewDiskGoesInWhileAProgramRuns)
{
    // XOR with a nonzero value changes each byte, so no sector of this disk can be taken for the
    // same sector of the first one.
    std::vector<uint8_t> other = image_of(DISK_IMAGE_FD, 80);
    for (uint8_t &b : other)
        b ^= 0x5A;
    file_put(dir_.file("other.fd"), other);
    ASSERT_TRUE(to7_disk_load(1, path_.c_str()));
    boot(DRIVE1_READER);
    ASSERT_TRUE(step_to("READ", 1000));
    EXPECT_EQ(memory(0xA000, 256), sector_data(0, 1));
    // Stops at the top of the second round, before its INC and its read. The disk is changed
    // between two sector reads, with $9000 at 1.
    ASSERT_TRUE(step_to("LOOP", 1000));

    Mc6809Regs before{}, after{};
    mc6809_get_regs(&before);
    // From 0x6000 to the end of RAM at 0xDFFF, which takes in the request bytes, the counter at
    // $9000, the stack and the sector buffer.
    std::vector<uint8_t> ram = memory(0x6000, 0x8000);
    ASSERT_TRUE(to7_disk_load(1, dir_.file("other.fd").c_str()));
    mc6809_get_regs(&after);
    EXPECT_TRUE(before == after);
    EXPECT_EQ(memory(0x6000, 0x8000), ram);

    ASSERT_TRUE(step_to("READ", 1000));
    // A raw image has no header, so track 0 sector 1 is simply its first 256 bytes.
    std::vector<uint8_t> expect(other.begin(), other.begin() + 256);
    EXPECT_EQ(memory(0xA000, 256), expect);
    // One INC before the insertion and one after. A restarted program would not have carried the
    // count on.
    EXPECT_EQ(peek(0x9000), 2);
}

// A state saved after a disk went into drive 1 under the program brings
// back both drives: the program's next read sees the inserted disk.
TEST_F(Disk, AStateSavedAfterAnInsertPutsBothDrivesBack)
{
    std::vector<uint8_t> other = image_of(DISK_IMAGE_FD, 40);
    for (uint8_t &b : other)
        b ^= 0x5A;
    file_put(dir_.file("other.fd"), other);
    ASSERT_TRUE(to7_disk_load(0, path_.c_str()));
    boot(DRIVE1_READER);
    // The request is set up but no sector has been read yet, so the buffer cannot already hold
    // what the final check looks for.
    ASSERT_TRUE(step_to("LOOP", 1000));
    ASSERT_TRUE(to7_disk_load(1, dir_.file("other.fd").c_str()));
    ASSERT_TRUE(to7_save_snapshot(dir_.file("state.stz").c_str()));

    // Both drives are emptied after the save, so the paths checked below can only come from the
    // snapshot.
    to7_disks_empty();
    ASSERT_TRUE(to7_load_snapshot(dir_.file("state.stz").c_str()));
    EXPECT_EQ(to7_disk_inserted(0), path_);
    EXPECT_EQ(to7_disk_inserted(1), dir_.file("other.fd"));
    ASSERT_TRUE(step_to("READ", 1000));
    std::vector<uint8_t> expect(other.begin(), other.begin() + 256);
    EXPECT_EQ(memory(0xA000, 256), expect);
}

// ---- Writing ------------------------------------------------------------------

namespace {

// The time is kept beside the bytes because writing the same bytes back would leave the contents
// equal; only the time gives such a write away.
struct FileState {
    std::vector<uint8_t> bytes;
    timespec mtime;
};

FileState file_state(const std::string &path) { return { file_bytes(path), file_mtime(path) }; }

void expect_unchanged(const std::string &path, const FileState &before)
{
    FileState now = file_state(path);
    // Compared inside EXPECT_TRUE so that a failure prints the path and not hundreds of thousands
    // of byte values.
    EXPECT_TRUE(now.bytes == before.bytes) << path << ": the bytes changed";
    EXPECT_TRUE(same_time(now.mtime, before.mtime)) << path << ": written to";
}

// For tests that switch writing on. A disk can be inserted before or after the switch, but the
// fixture itself leaves writing as it finds it at the start.
class DiskWriting : public Disk {
protected:
    void TearDown() override
    {
        // The switch is global and outlives the fixture. Left on, it would make later tests that
        // expect status 0x01 write to their images.
        to7_set_media_writable(0);
        Disk::TearDown();
    }
    // Fills the buffer at 0xA000 with a sector's worth of a pattern.
    std::vector<uint8_t> fill_buffer(unsigned seed)
    {
        std::vector<uint8_t> data = pattern_bytes(256, seed);
        // Copied straight into RAM, without running a program. The returned copy is what later
        // checks compare with, since a read may overwrite the buffer.
        std::memcpy(to7_ram_at(0xA000), data.data(), 256);
        return data;
    }
};

}  // namespace

TEST_F(DiskWriting, OffEveryWriteIsProtectedAndNothingIsOpenedForWriting)
{
    file_put(dir_.file("d80.sap"), image_of(DISK_IMAGE_SAP, 80));
    file_put(dir_.file("d80.fd"), image_of(DISK_IMAGE_FD, 80));
    zip_put(dir_.file("zipped.zip"), { { "d.sap", image_of(DISK_IMAGE_SAP, 40) } });
    const char *names[] = { "disk.sap", "d80.sap", "d80.fd", "zipped.zip" };
    for (bool writing : { false, true }) {
        to7_set_media_writable(writing);
        for (const char *name : names) {
            // A zipped image stays protected with writing on.
            if (writing && std::string(name) != "zipped.zip")
                continue;
            SCOPED_TRACE(name);
            std::string path = dir_.file(name);
            // Taken before the insertion, so that a load which touched the file would be caught as
            // well as a write.
            FileState before = file_state(path);
            ASSERT_TRUE(to7_disk_load(0, path.c_str()));
            fill_buffer(1);
            for (auto [t, s] : { std::pair{ 0, 1 }, { 20, 2 }, { 39, 16 } }) {
                Answer a = call(DISK_SERVICE_WRITE, 0, t, s);
                EXPECT_EQ(a.status, 0x01);
                EXPECT_TRUE(a.carry);
            }
            Answer f = call(DISK_SERVICE_FORMAT, 0, 0, 0);
            EXPECT_EQ(f.status, 0x01);
            EXPECT_TRUE(f.carry);
            expect_unchanged(path, before);
        }
    }
}

TEST_F(DiskWriting, OnASectorIsStoredAsItsRecordAndReadsBack)
{
    to7_set_media_writable(1);
    // Two 40-track and two 80-track disks. On the larger ones the sector lies beyond track 39,
    // where a size fixed at 40 tracks would refuse it; the 80-track SAP case is the last record of
    // the file.
    struct { const char *name; DiskImageKind kind; int tracks, track, sector; } cases[] = {
        { "w40.sap", DISK_IMAGE_SAP, 40,  0,  1 },
        { "w80.sap", DISK_IMAGE_SAP, 80, 79, 16 },
        { "w40.fd",  DISK_IMAGE_FD,  40, 39,  9 },
        { "w80.fd",  DISK_IMAGE_FD,  80, 75,  3 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir_.file(c.name);
        std::vector<uint8_t> image = image_of(c.kind, c.tracks);
        file_put(path, image);
        ASSERT_TRUE(to7_disk_load(2, path.c_str()));
        EXPECT_EQ(to7_drives[2].drive_mode, MEDIA_READ_WRITE);
        std::vector<uint8_t> data = fill_buffer(unsigned(c.track));
        Answer a = call(DISK_SERVICE_WRITE, 2, c.track, c.sector);
        EXPECT_EQ(a.status, 0x00);
        EXPECT_FALSE(a.carry);
        // Read back to 0xB000, because at 0xA000 the data just written would still be there even
        // if the read stored nothing.
        ASSERT_EQ(call(DISK_SERVICE_READ, 2, c.track, c.sector, 0xB000).status, 0x00);
        EXPECT_EQ(memory(0xB000, 256), data);

        // Only that unit changed: format 0, protection 0, the place, the
        // data XORed, the CRC over the plain data; a raw sector as it is.
        std::vector<uint8_t> expect = image;
        // The place as a running number from 0: track 79 sector 16 is 79 * 16 + 15 = 1279, so its
        // SAP record starts at 66 + 1279 * 262 = 335164. Track 75 sector 3 is 1202, at byte 1202 *
        // 256 = 307712 of a raw image.
        long unit = (long(c.track) * 16 + c.sector - 1);
        if (c.kind == DISK_IMAGE_SAP) {
            // The expected record is built from plain numbers and not by the encoder, so a fault
            // in the encoder cannot hide on both sides of the comparison.
            uint8_t *record = expect.data() + 66 + unit * 262;
            record[0] = 0;
            record[1] = 0;
            record[2] = uint8_t(c.track);
            record[3] = uint8_t(c.sector);
            for (int i = 0; i < 256; i++)
                record[4 + i] = data[size_t(i)] ^ 0xB3;
            uint16_t crc = sap_crc16(data.data(), 256, sap_crc16(record, 4));
            record[260] = uint8_t(crc >> 8);
            record[261] = uint8_t(crc);
        } else {
            std::copy(data.begin(), data.end(), expect.begin() + unit * 256);
        }
        // Equality of the whole file also covers the neighbours of the written sector and the
        // file's length.
        EXPECT_TRUE(file_bytes(path) == expect);
    }
    // Out of range, no disk, sector 0: nothing is written anywhere.
    FileState before = file_state(dir_.file("w40.sap"));
    ASSERT_TRUE(to7_disk_load(2, dir_.file("w40.sap").c_str()));
    // With writing on, the empty drive 3 answers 0x10, where the same request with writing off
    // gets 0x01: protection no longer answers first. Sector 0 gives 0x04, as it does for a read.
    struct { int drive, track, sector, status; } refused[] = {
        { 2, 40, 1, 0x10 }, { 2, 0, 17, 0x10 }, { 4, 0, 1, 0x10 }, { 3, 0, 1, 0x10 }, { 2, 5, 0, 0x04 },
    };
    for (const auto &r : refused)
        EXPECT_EQ(call(DISK_SERVICE_WRITE, r.drive, r.track, r.sector).status, r.status)
            << r.drive << " " << r.track << "/" << r.sector;
    EXPECT_EQ(call(DISK_SERVICE_FORMAT, 3, 0, 0).status, 0x10);
    expect_unchanged(dir_.file("w40.sap"), before);
}

TEST_F(DiskWriting, AFormatFillsEveryRecordOfTheImagesSize)
{
    to7_set_media_writable(1);
    for (auto [name, kind] : { std::pair{ "f80.sap", DISK_IMAGE_SAP }, { "f80.fd", DISK_IMAGE_FD } }) {
        SCOPED_TRACE(name);
        std::string path = dir_.file(name);
        std::vector<uint8_t> image = image_of(kind, 80);
        file_put(path, image);
        ASSERT_TRUE(to7_disk_load(1, path.c_str()));
        *to7_ram_at(REQ_CONTROL) = 0xFF;
        Answer a = call(DISK_SERVICE_FORMAT, 1, 0, 0);
        EXPECT_EQ(a.status, 0x00);
        EXPECT_FALSE(a.carry);
        EXPECT_EQ(peek(REQ_CONTROL), 0x80);
        // The 1280 sectors are read back through the drive, so for SAP each record must also have
        // a matching place and CRC, not just the right data. ASSERT stops at the first bad one.
        for (int t = 0; t < 80; t++) {
            for (int s = 1; s <= 16; s++) {
                ASSERT_EQ(call(DISK_SERVICE_READ, 1, t, s).status, 0x00) << t << "/" << s;
                ASSERT_EQ(memory(0xA000, 256), std::vector<uint8_t>(256, 0xE5)) << t << "/" << s;
            }
        }
        std::vector<uint8_t> now = file_bytes(path);
        ASSERT_EQ(now.size(), image.size());
        if (kind == DISK_IMAGE_SAP) {
            EXPECT_TRUE(std::equal(image.begin(), image.begin() + 66, now.begin())) << "the header";
            // Record 1279 is the last of 80 tracks, and bytes 2 and 3 of a record are its track
            // and sector. A format that stopped at track 39 or numbered sectors from 0 would show
            // here.
            EXPECT_EQ(now[66 + 1279 * 262 + 2], 79);     // the last record's place
            EXPECT_EQ(now[66 + 1279 * 262 + 3], 16);
        } else {
            EXPECT_TRUE(now == std::vector<uint8_t>(image.size(), 0xE5));
        }
    }
}

TEST_F(DiskWriting, AFailedWriteAnswersItsStatusAndLeavesTheImage)
{
    to7_set_media_writable(1);
    std::string path = dir_.file("fail80.sap");
    file_put(path, image_of(DISK_IMAGE_SAP, 80));
    fill_buffer(9);

    {   // Read-only when it goes in: the drive is write-protected.
        ReadOnlyFile locked(dir_.path(), path);
        // Inserted while the lock holds, because the drive's mode is settled at insertion from
        // whether the file can be written.
        ASSERT_TRUE(to7_disk_load(0, path.c_str()));
        EXPECT_EQ(to7_drives[0].drive_mode, MEDIA_READ_ONLY);
        FileState before = file_state(path);
        EXPECT_EQ(call(DISK_SERVICE_WRITE, 0, 50, 5).status, 0x01);
        EXPECT_EQ(call(DISK_SERVICE_FORMAT, 0, 0, 0).status, 0x01);
        expect_unchanged(path, before);
    }
    {   // Made read-only once in: the open for writing fails, status 4.
        // Loaded again now that the first lock is gone, since the drive still carries the
        // read-only mode of the last insertion. The new lock comes after the load, so the mode
        // says read-write while the file no longer allows it.
        ASSERT_TRUE(to7_disk_load(0, path.c_str()));
        ASSERT_EQ(to7_drives[0].drive_mode, MEDIA_READ_WRITE);
        ReadOnlyFile locked(dir_.path(), path);
        FileState before = file_state(path);
        Answer a = call(DISK_SERVICE_WRITE, 0, 50, 5);
        EXPECT_EQ(a.status, 0x04);
        EXPECT_TRUE(a.carry);
        EXPECT_EQ(call(DISK_SERVICE_FORMAT, 0, 0, 0).status, 0x04);
        expect_unchanged(path, before);
    }
    // A full card stopping the write inside the record: the bytes that
    // landed are put back, no half-written record stays.
    std::vector<uint8_t> before = file_bytes(path);
    {
        // Track 50 sector 5 is record 804, at 66 + 804 * 262 = 210714. The limit lies 100 bytes
        // further, so the write breaks off with 162 of the record's 262 bytes still to go.
        FullDisk full(rlim_t(sap_record_offset(50, 5) + 100));
        EXPECT_EQ(call(DISK_SERVICE_WRITE, 0, 50, 5).status, 0x04);
        EXPECT_EQ(call(DISK_SERVICE_FORMAT, 0, 0, 0).status, 0x04);
    }
    // Only the bytes are compared, not the time: putting the old bytes back is itself a write.
    EXPECT_TRUE(file_bytes(path) == before);
    ASSERT_EQ(call(DISK_SERVICE_READ, 0, 50, 5).status, 0x00);
    EXPECT_EQ(memory(0xA000, 256), sector_data(50, 5));

    // A file cut on the host after its insertion is not grown by a write.
    before.resize(size_t(sap_record_offset(10, 1)));
    // The cut leaves the header and tracks 0 to 9, 41986 bytes, while the target record begins at
    // 210714. The disk must stay in the drive from before, as a file of this size would be refused
    // at insertion.
    file_put(path, before);
    // The read above put the sector's old data in the buffer, so it is filled again with something
    // that would show if it were stored.
    fill_buffer(9);
    EXPECT_EQ(call(DISK_SERVICE_WRITE, 0, 50, 5).status, 0x04);
    EXPECT_TRUE(file_bytes(path) == before);
}

TEST_F(DiskWriting, SwitchingWritingOnReachesTheDisksAlreadyIn)
{
    std::string path = dir_.file("late.fd");
    file_put(path, image_of(DISK_IMAGE_FD, 40));
    ASSERT_TRUE(to7_disk_load(0, path.c_str()));
    std::vector<uint8_t> data = fill_buffer(4);
    EXPECT_EQ(call(DISK_SERVICE_WRITE, 0, 3, 3).status, 0x01);
    // No new insertion follows: the drive's mode changes in place, and the very request refused
    // just before now succeeds.
    to7_set_media_writable(1);
    EXPECT_EQ(to7_media_writable(), 1);
    EXPECT_EQ(call(DISK_SERVICE_WRITE, 0, 3, 3).status, 0x00);
    to7_set_media_writable(0);
    // Another sector than the one written, so the file can show both results: the first write
    // stored, this one not.
    EXPECT_EQ(call(DISK_SERVICE_WRITE, 0, 3, 4).status, 0x01);
    std::vector<uint8_t> now = file_bytes(path);
    // Track 3 sector 3 is unit 50, at byte 12800 of the raw image, and must hold the new data.
    // Sector 4 follows at 13056 and must still have its original pattern.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), now.begin() + (3 * 16 + 2) * 256));
    EXPECT_TRUE(std::equal(now.begin() + (3 * 16 + 3) * 256, now.begin() + (3 * 16 + 4) * 256,
                           sector_data(3, 4).begin()));
}
