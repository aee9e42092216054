// Disks as real programs use them: a boot sector that runs at a cold
// start (and on BOOT), and a loader written as the disk loaders of the
// machine are, through the disk ROM's public entries LECFA ($E00D), RECFI
// ($E010), CONVB ($E01F) and DKCO ($E004) with their page-zero variables.
#include <cstring>
#include <optional>

#include "tests/romdisk/boot_sector.h"
#include "tests/romdisk/romdisk_fixture.h"
#include "tools/asm6809/asm6809.h"

namespace {

constexpr int32_t MARK = 0x9003;

// The boot code: where S and DP stood at its start, a mark, a line printed
// through PUTC's own flags, then back to the monitor (MENU).
const char *const BOOT_CODE =
    "        ORG     $6200\n"
    "        STS     $9000\n"
    "        TFR     DP,A\n"
    "        STA     $9002\n"
    "        LDA     #$B0\n"
    "        STA     $9003\n"
    "        LDX     #MSG\n"
    "LOOP    LDB     ,X+\n"
    "        JSR     $E803\n"
    "        BNE     LOOP\n"
    "        JMP     $E82D\n"
    "MSG     FCC     \"BOOTED\"\n"
    "        FCB     13,10,0\n";

// The boot sector of that code; `check_delta` spoils the check.
std::vector<uint8_t> boot_sector(int check_delta = 0)
{
    AsmResult code = asm6809_assemble(BOOT_CODE);
    EXPECT_TRUE(code.ok) << (code.errors.empty() ? "" : code.errors[0]);
    EXPECT_LE(code.bytes.size(), 120u);
    return disk_boot_sector(code.bytes, check_delta);
}

SapDisk disk_with_boot(const std::vector<uint8_t> &sector)
{
    SapDisk disk = sapfs_format();
    sapfs_write_sector(&disk, 0, 1, sector.data());
    return disk;
}

class DiskBootTest : public RomDiskTest {
protected:
    // A cold start with the disk as it is in drive 0, until the prompt.
    bool cold_start()
    {
        for (int32_t a = 0x9000; a < 0x9010; a++) poke(a, 0);
        to7_cold_reset();
        run_frames(50);
        return wait_prompt();
    }
};

}  // namespace

TEST_F(DiskBootTest, ABootSectorThatPassesItsCheckRunsAtColdStart)
{
    insert_disk(disk_with_boot(boot_sector()));
    ASSERT_TRUE(cold_start()) << screen_text();
    EXPECT_EQ(peek(MARK), 0xB0);
    EXPECT_EQ(peek16(0x9000), 0x60CC);               // S
    EXPECT_EQ(peek(0x9002), 0x60);                   // DP
    EXPECT_TRUE(screen_has("BOOTED")) << screen_text();
    EXPECT_FALSE(screen_has("Cold start")) << screen_text();

    // BOOT does it again on demand.
    poke(MARK, 0);
    run_command("BOOT");
    EXPECT_EQ(peek(MARK), 0xB0);
}

// Anything else leaves the monitor to start as it always does, with the
// boot area untouched, and BOOT says why.
TEST_F(DiskBootTest, NoDiskOrNoGoodBootSectorStartsTheMonitor)
{
    // Track 0 sector 1 marked unformatted (format byte 4, its CRC made
    // anew), and one whose CRC is wrong.
    SapDisk unformatted = disk_with_boot(boot_sector());
    uint8_t *record = unformatted.bytes.data() + sap_record_offset(0, 1);
    uint8_t plain[SAP_SECTOR_SIZE];
    for (int i = 0; i < SAP_SECTOR_SIZE; i++) plain[i] = record[SAP_REC_DATA + i] ^ SAP_DATA_XOR;
    record[SAP_REC_FORMAT] = 4;
    uint16_t crc = sap_crc16(plain, sizeof plain, sap_crc16(record, SAP_REC_DATA));
    record[SAP_REC_CRC] = uint8_t(crc >> 8);
    record[SAP_REC_CRC + 1] = uint8_t(crc);
    SapDisk bad_crc = disk_with_boot(boot_sector());
    bad_crc.bytes[size_t(sap_record_offset(0, 1)) + SAP_REC_CRC] ^= 1;
    std::vector<uint8_t> zeros(SAP_SECTOR_SIZE, 0);
    const struct { const char *what; std::optional<SapDisk> disk; const char *why; } CASES[] = {
        { "wrong check byte", disk_with_boot(boot_sector(1)), "Disk not bootable" },
        { "empty drive", std::nullopt, "No disk in drive 0" },
        { "formatted, nothing written", sapfs_format(), "Disk not bootable" },
        { "zeros", disk_with_boot(zeros), "Disk not bootable" },
        { "unformatted sector", unformatted, "Disk sector unreadable or missing" },
        { "bad CRC", bad_crc, "Disk CRC error" },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.what);
        to7_disks_empty();
        if (c.disk) insert_disk(*c.disk);
        ASSERT_TRUE(cold_start()) << screen_text();
        EXPECT_TRUE(screen_has("Cold start")) << screen_text();
        EXPECT_EQ(peek(MARK), 0);
        for (int32_t a = 0x6200; a < 0x6280; a++) ASSERT_EQ(peek(a), 0) << std::hex << a;
        run_command("BOOT");
        EXPECT_TRUE(screen_has(c.why)) << screen_text();
        EXPECT_EQ(peek(MARK), 0);
    }
}

// A loader as the machine's disk loaders are written: the table through
// LECFA, the file through RECFI, then block after block CONVB gives the
// place of, DKCO reads sector by sector, 255 bytes of each kept, the next
// block taken from the table. The file spans three blocks; a second
// search for a name the disk lacks answers DKIFA 0.
TEST_F(DiskBootTest, ALoaderOnThePublicEntriesLoadsAThreeBlockFile)
{
    std::vector<uint8_t> file(2 * SAPFS_BLOCK_FILE_BYTES + 300);
    for (size_t i = 0; i < file.size(); i++) file[i] = uint8_t(i * 13 + (i >> 8));
    SapDisk disk = sapfs_format();
    ASSERT_EQ(sapfs_add(&disk, "OTHER.BIN", { 1, 2, 3 }, SAPFS_TYPE_DATA, SAPFS_FLAG_BINARY), "");
    ASSERT_EQ(sapfs_add(&disk, "THREE.DAT", file, SAPFS_TYPE_DATA, SAPFS_FLAG_BINARY), "");
    insert_disk(disk);
    for (size_t i = 0; i < file.size(); i++) poke(0x6100 + int32_t(i), 0);
    run_program(
        "DKOPC   EQU     $6048\n"
        "DKDRV   EQU     $6049\n"
        "DKTRK   EQU     $604A\n"
        "DKSEC   EQU     $604C\n"
        "DKSTA   EQU     $604E\n"
        "DKBUF   EQU     $604F\n"
        "DKNAM   EQU     $60E7\n"
        "DKCAT   EQU     $60E9\n"
        "DKTYP   EQU     $60EB\n"
        "DKFAT   EQU     $60ED\n"
        "DKMOD   EQU     $60F0\n"
        "DKBLK   EQU     $60F6\n"
        "DKTDS   EQU     $60F7\n"
        "DKIFA   EQU     $60F9\n"
        "DKCO    EQU     $E004\n"
        "LECFA   EQU     $E00D\n"
        "RECFI   EQU     $E010\n"
        "CONVB   EQU     $E01F\n"
        "RESULT  EQU     $9000\n"
        "        ORG     $8000\n"
        "        LDS     #$7F00\n"
        "        LDA     #$EE\n"
        "        STA     RESULT\n"
        "        CLR     RESULT+4\n"
        "        CLR     DKDRV\n"
        "        LDD     #NAME\n"
        "        STD     DKNAM\n"
        "        LDD     #$8800\n"
        "        STD     DKCAT\n"
        "        LDD     #$8900\n"
        "        STD     DKFAT\n"
        "        LDD     #$0100\n"
        "        STD     DKTYP\n"
        "        LDA     #1\n"
        "        STA     DKMOD\n"
        "        JSR     LECFA\n"
        "        BCS     FAIL\n"
        "        JSR     RECFI\n"
        "        BCS     FAIL\n"
        "        LDA     DKIFA\n"
        "        STA     RESULT+1\n"
        "        BEQ     FAIL\n"
        "        LDD     DKTDS\n"
        "        STD     RESULT+2\n"
        "        LDU     #$6100\n"
        "BLOCK   INC     RESULT+4\n"
        "        JSR     CONVB\n"
        "        CLR     DKTRK\n"
        "        STB     DKTRK+1\n"
        "        STA     DKSEC\n"
        "        LDX     #$8900\n"
        "        LDB     DKBLK\n"
        "        INCB\n"
        "        LDB     B,X\n"
        "        STB     NEXT\n"
        "        LDA     #8\n"
        "        CMPB    #$C0\n"
        "        BLO     FULL\n"
        "        SUBB    #$C0\n"
        "        TFR     B,A\n"
        "FULL    STA     COUNT\n"
        "SECTOR  STU     DKBUF\n"
        "        LDA     #2\n"
        "        STA     DKOPC\n"
        "        JSR     DKCO\n"
        "        BCS     FAIL\n"
        "        LEAU    255,U\n"
        "        INC     DKSEC\n"
        "        DEC     COUNT\n"
        "        BNE     SECTOR\n"
        "        LDB     NEXT\n"
        "        CMPB    #$C0\n"
        "        BHS     DONE\n"
        "        STB     DKBLK\n"
        "        BRA     BLOCK\n"
        "DONE    LDD     #MISSING\n"
        "        STD     DKNAM\n"
        "        JSR     RECFI\n"
        "        BCS     FAIL\n"
        "        LDA     DKIFA\n"
        "        STA     RESULT+5\n"
        "        CLR     RESULT\n"
        "        JMP     $E82D\n"
        "FAIL    LDA     DKSTA\n"
        "        STA     RESULT\n"
        "        JMP     $E82D\n"
        "NAME    FCC     \"THREE   DAT\"\n"
        "MISSING FCC     \"THREE   BIN\"\n"
        "NEXT    RMB     1\n"
        "COUNT   RMB     1\n");
    EXPECT_EQ(peek(0x9000), 0) << "status";
    EXPECT_EQ(peek(0x9001), 2) << "DKIFA: the second entry";
    EXPECT_EQ(peek16(0x9002), file.size() - 17 * SAPFS_SECTOR_DATA) << "DKTDS: bytes in the last sector";
    EXPECT_EQ(peek(0x9004), 3) << "blocks read";
    EXPECT_EQ(peek(0x9005), 0) << "DKIFA of a name not on the disk";
    std::vector<uint8_t> loaded;
    for (size_t i = 0; i < file.size(); i++) loaded.push_back(peek(0x6100 + int32_t(i)));
    EXPECT_EQ(loaded, file);
}
