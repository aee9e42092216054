// Memory map: boot, RAM banks, video plane, cartridge banks, ROM and the
// register window, word accesses at the edges, and the trap dispatch.
#include "tests/machine/machine_fixture.h"

#include <cstring>
#include <sstream>

class MemoryMap : public MachineTest {};

TEST_F(MemoryMap, BootsFromTheResetVector)
{
    // START sits three bytes into the block, behind the SWI opcodes. Starting at 0xE800 instead of
    // following the vector would run those first.
    boot("        ORG $E800\n"
         "        FCB $3F,$3F,$3F\n"          // SWI: never run
         "START   LDA #$5A\n"
         "        STA $6100\n"
         "DONE    BRA DONE\n");
    EXPECT_EQ(pc(), sym("START"));
    ASSERT_TRUE(step_to("DONE"));
    EXPECT_EQ(peek(0x6100), 0x5A);
}

TEST_F(MemoryMap, SystemPiaPortBSelectsTheRamBankAtA000)
{
    // The order of the cases matters. 0x00 has to follow 0xD8 to show that bank 7 stays selected,
    // and 0xF7 differs from 0xF0 only in its low three bits. It comes last, so the run ends on
    // bank 2.
    static const struct { int code, bank; } CASES[] = {
        { 0xF0, 2 }, { 0xE8, 3 }, { 0x18, 4 }, { 0x98, 5 }, { 0x58, 6 }, { 0xD8, 7 },
        { 0x00, 7 },                   // an unlisted code keeps the last bank
        { 0xF7, 2 },                   // the row bits do not matter
    };
    std::ostringstream src;
    src << "START   CLR $E7CB\n        LDA #$FF\n        STA $E7C9\n"   // ddr_b
           "        LDA #$04\n        STA $E7CB\n";                      // port B
    int marker[TO7_RAM_BANKS] = {};
    // Each case writes its number, counted from 1, at both ends of the window. Where two cases
    // share a bank the later number wins: bank 7 ends with 7 and bank 2 with 8.
    for (size_t i = 0; i < std::size(CASES); i++) {
        src << "        LDA #" << CASES[i].code << "\n        STA $E7C9\n"
            << "        LDA #" << i + 1 << "\n        STA $A000\n        STA $DFFF\n";
        marker[CASES[i].bank] = int(i + 1);
    }
    src << "DONE    BRA DONE\n";
    boot(src.str());
    ASSERT_TRUE(step_to("DONE"));
    for (int bank = 2; bank < TO7_RAM_BANKS; bank++) {
        // $DFFF is 0x3FFF bytes above $A000, so the two checks cover the first and the last byte
        // of the bank.
        EXPECT_EQ(to7_mem.ram[bank][0], marker[bank]) << "bank " << bank;
        EXPECT_EQ(to7_mem.ram[bank][0x3FFF], marker[bank]) << "bank " << bank;
    }
    EXPECT_EQ(to7_mem.ram[1][0], 0);               // 0x6000 never moves
    EXPECT_EQ(to7_pages.bank_a000, 2);
}

TEST_F(MemoryMap, ColdResetRestoresChipsAndMapsButKeepsRamAndKeys)
{
    // Moves the state away from its reset values: plane 0, bank 7, port B as outputs, a loaded
    // timer and a written disk register. Without that, the checks after the reset would prove
    // nothing.
    boot("START   LDA #$FF\n        STA $E7C2\n        CLR $E7C3\n"     // colour plane
         "        CLR $E7CB\n        STA $E7C9\n        LDA #$04\n        STA $E7CB\n"
         "        LDA #$D8\n        STA $E7C9\n"                       // bank 7
         "        LDD #$1234\n        STD $E7C6\n"                     // timer running
         "        STA $E7D2\n"
         "DONE    BRA DONE\n");
    ASSERT_TRUE(step_to("DONE"));
    // The first three bytes must be cleared by the cold reset while 0x6100 must survive it, so all
    // four begin with the same non-zero value.
    for (int32_t address : { 0x60D1, 0x60FE, 0x60FF, 0x6100 })
        *to7_ram_at(address) = 0x77;
    to7_key_event(40, 1);
    frame_target = 123;
    to7_cold_reset();
    EXPECT_EQ(pc(), sym("START"));
    EXPECT_EQ(to7_pages.video_plane, 1);
    EXPECT_EQ(to7_pages.bank_a000, 2);
    EXPECT_EQ(to7_pages.page[10], to7_mem.ram[2]);
    EXPECT_EQ(to7_mc6846.port, 0x81);
    EXPECT_EQ(to7_mc6846.tcr, 0);
    EXPECT_EQ(to7_sys_pia.ddr_b, 0);
    EXPECT_EQ(to7_disk_regs.e7d2, 0);
    Mc6809Regs regs;
    mc6809_get_regs(&regs);
    // No event may stay scheduled, or the timer started by the program would still fire after the
    // reset.
    EXPECT_EQ(regs.event_deadline, MC6809_NEVER);
    // The three values are ORed together, so the result is zero only if each byte is zero.
    EXPECT_EQ(peek(0x60D1) | peek(0x60FE) | peek(0x60FF), 0);
    EXPECT_EQ(peek(0x6100), 0x77);
    // Key 40 was pressed before the reset and still holds bit 5 of row 5 down: 0xFF without 0x20
    // is 0xDF.
    EXPECT_EQ(kbd_rows[5], 0xDF);
    EXPECT_EQ(frame_target, 123u);
}

TEST_F(MemoryMap, SoftResetOnlyRestartsTheProcessor)
{
    // Puts the same plane and direction settings in place as the cold reset test, but here they
    // must survive. Only the program counter goes back to START.
    boot("START   LDA #$FF\n        STA $E7C2\n        CLR $E7C3\n"
         "        LDA #$5A\n        STA $6100\n"
         "DONE    BRA DONE\n");
    ASSERT_TRUE(step_to("DONE"));
    to7_soft_reset();
    EXPECT_EQ(pc(), sym("START"));
    EXPECT_EQ(to7_pages.video_plane, 0);
    EXPECT_EQ(to7_mc6846.ddr, 0xFF);
    EXPECT_EQ(peek(0x6100), 0x5A);
}

TEST_F(MemoryMap, Mc6846PortSelectsTheVideoPlane)
{
    // The direction register is written first so that the later stores drive the port's output
    // lines. The two stores to $4001 go to one address but different planes: plane 0 begins at
    // offset 0 of RAM bank 0 and plane 1 at offset 0x2000.
    boot("START   LDA #$FF\n        STA $E7C2\n"       // ddr
         "        LDA #$FE\n        STA $E7C3\n"       // plane 0: colour
         "        LDA $E7C3\n        STA $6100\n"
         "        LDA #$11\n        STA $4001\n"
         "        LDA #$01\n        STA $E7C3\n"       // plane 1: form
         "        LDA #$22\n        STA $4001\n"
         "        LDA $4001\n        STA $6101\n"
         "DONE    BRA DONE\n");
    EXPECT_EQ(to7_pages.video_plane, 1);               // the reset value
    ASSERT_TRUE(step_to("DONE"));
    // Of the 0xFE written, bit 7 still reads 1 and bit 1 reads 0, which gives 0xFC.
    EXPECT_EQ(peek(0x6100), 0xFC);                     // bits 1 and 7 cannot be written
    EXPECT_EQ(to7_mem.ram[0][0x0001], 0x11);
    EXPECT_EQ(to7_mem.ram[0][0x2001], 0x22);
    EXPECT_EQ(peek(0x6101), 0x22);
}

TEST_F(MemoryMap, CartridgeWritesSwitchBanksByTheMaskOfThePageCount)
{
    static const struct { int pages; int32_t address; int page; } CASES[] = {
        { 1, 0x0001, 0 }, { 1, 0x1FFF, 0 },
        { 2, 0x0001, 1 }, { 2, 0x0002, 0 }, { 2, 0x1003, 1 },
        { 3, 0x0001, 0 }, { 3, 0x0002, 2 }, { 3, 0x0003, 2 },
        { 4, 0x0001, 0 }, { 4, 0x0003, 2 }, { 4, 0x1FFE, 2 },
        { 4, 0x2003, 0 },                                   // 0x2000 up: no switch
    };
    TempDir dir;
    for (const auto &c : CASES) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, write at " << std::hex << c.address);
        dir.write("cart.m7", cartridge_image(size_t(c.pages) * TO7_CART_PAGE_SIZE));
        ASSERT_TRUE(to7_load_cartridge(dir.file("cart.m7").c_str()));
        std::ostringstream src;
        src << "START   LDA $0000\n        STA $6100\n"
            << "        LDX #" << c.address << "\n        STA ,X\n"
            << "        LDA $0000\n        STA $6101\n        LDA $3FFF\n        STA $6102\n"
            << "DONE    BRA DONE\n";
        boot(src.str());
        ASSERT_TRUE(step_to("DONE"));
        EXPECT_EQ(peek(0x6100), 0x10);
        EXPECT_EQ(peek(0x6101), 0x10 + c.page);
        EXPECT_EQ(peek(0x6102), to7_mem.cart[c.page][0x3FFF]);
        EXPECT_EQ(to7_mem.cart[0][0], 0x10);               // memory unchanged
    }
}

// A cartridge that selects its own bank goes on in the new bank at the
// next instruction, within one run: the processor is told that the page
// it is fetching from changed.
TEST_F(MemoryMap, CodeThatSwitchesItsOwnCartridgeBankRunsOnInTheNewBank)
{
    const char *const PAGES[2] = {
        "        ORG $0000\n        STA <$01\n        LDB #$AA\n        STB $6100\nDONE    BRA DONE\n",
        "        ORG $0002\n        LDB #$BB\n        STB $6100\nDONE    BRA DONE\n",
    };
    std::vector<uint8_t> cart;
    for (const char *source : PAGES) {
        AsmResult page = asm6809_assemble(source);
        ASSERT_TRUE(page.ok) << source;
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(asm6809_image(page, 0x0000, TO7_CART_PAGE_SIZE, 0x12, image, error)) << error;
        cart.insert(cart.end(), image.begin(), image.end());
    }
    TempDir dir;
    dir.write("cart.m7", cart);
    ASSERT_TRUE(to7_load_cartridge(dir.file("cart.m7").c_str()));
    boot("START   JMP $0000\n");
    mc6809_run_instructions(20);
    EXPECT_EQ(to7_pages.cart_page, 1);
    EXPECT_EQ(peek(0x6100), 0xBB);
}

TEST_F(MemoryMap, EmptyCartridgeReadsZeroAndIgnoresWrites)
{
    // ORA gathers the five reads in A, so a single non-zero byte among them would show in $6100.
    boot("START   LDA #$77\n        STA $0001\n        STA $2000\n        STA $3FFF\n"
         "        LDA $0000\n        ORA $0001\n        ORA $1FFF\n        ORA $2000\n"
         "        ORA $3FFF\n        STA $6100\n"
         "DONE    BRA DONE\n");
    // Planted so that the expected zero has to come from the program's own store.
    to7_ram_at(0x6100)[0] = 0xEE;
    ASSERT_TRUE(step_to("DONE"));
    EXPECT_EQ(peek(0x6100), 0x00);
    EXPECT_EQ(to7_pages.cart_page, 0);
}

TEST_F(MemoryMap, RomIgnoresWritesAndTheRegisterWindowReadsAsDescribed)
{
    // The ROM under the window holds 0xA0 plus the offset from $E7C0, so a value read there tells
    // whether the ROM shows through. $E7D9 is offset 0x19 and gives 0xB9. The results go one after
    // the other to $6100 and up, in the order of the expected table.
    boot("        ORG $E7C0\n"
         "        FCB $A0,$A1,$A2,$A3,$A4,$A5,$A6,$A7,$A8,$A9,$AA,$AB,$AC,$AD,$AE,$AF\n"
         "        FCB $B0,$B1,$B2,$B3,$B4,$B5,$B6,$B7,$B8,$B9,$BA,$BB,$BC,$BD,$BE,$BF\n"
         "        FCB $C0,$C1,$C2,$C3,$C4,$C5,$C6,$C7,$C8,$C9,$CA,$CB,$CC,$CD,$CE,$CF\n"
         "        FCB $D0,$D1,$D2,$D3,$D4,$D5,$D6,$D7,$D8,$D9,$DA,$DB,$DC,$DD,$DE,$DF\n"
         "START   LDA #$55\n"
         "        STA $E000\n        STA $E7BF\n        STA $E800\n        STA $FFF0\n"
         "        STA $E7E6\n        STA $E7E7\n        STA $E7F0\n"
         "        LDX #$6100\n"
         "        LDA $E7D4\n        STA ,X+\n        LDA $E7D7\n        STA ,X+\n"
         "        LDA $E7D9\n        STA ,X+\n        LDA $E7E3\n        STA ,X+\n"
         "        LDA $E7E6\n        STA ,X+\n        LDA $E7E7\n        STA ,X+\n"
         "        LDA $E7E8\n        STA ,X+\n        LDA $E7F0\n        STA ,X+\n"
         "        LDA $E7D1\n        STA ,X+\n"                 // disk byte: last written
         "        LDA #$3C\n        STA $E7D1\n        STA $E7D0\n"
         "        LDA $E7D1\n        STA ,X+\n        LDA $E7D0\n        STA ,X+\n"
         "        LDD $E7EE\n        STD ,X++\n"
         "DONE    BRA DONE\n");
    // Copied after boot has placed the program and before it runs, so any difference later comes
    // from the program's own stores.
    std::vector<uint8_t> rom(to7_mem.rom, to7_mem.rom + TO7_ROM_SIZE);
    ASSERT_TRUE(step_to("DONE"));
    EXPECT_EQ(std::memcmp(rom.data(), to7_mem.rom, TO7_ROM_SIZE), 0);
    const uint8_t expected[] = {
        0x00, 0x00,            // E7D4, E7D7: read 0, not ROM
        0xB9, 0xC3,            // E7D9, E7E3: ROM shows through
        0x00, 0x00,            // E7E6, E7E7: writes ignored, outside a frame
        0xC8, 0xD0,            // E7E8, E7F0: ROM
        0x00, 0x3C, 0x00,      // E7D1 before and after, E7D0 reads 0
        0xCE, 0xCF,            // a word read inside the window
    };
    for (size_t i = 0; i < sizeof expected; i++)
        EXPECT_EQ(peek(0x6100 + int32_t(i)), expected[i]) << "byte " << i;
    // The write is kept even though reading $E7D0 gave 0.
    EXPECT_EQ(to7_disk_regs.e7d0_write, 0x3C);
}

TEST_F(MemoryMap, WordWriteAtFFFFDropsTheSecondByte)
{
    TempDir dir;
    dir.write("cart.m7", cartridge_image(2 * TO7_CART_PAGE_SIZE));
    ASSERT_TRUE(to7_load_cartridge(dir.file("cart.m7").c_str()));
    boot("START   STA $0001\n"                       // page 1
         "        LDD #$1234\n        STD $FFFF\n"
         "        LDA $0000\n        STA $6100\n"
         "        LDD #$1234\n        STD $DFFF\n"    // an ordinary word into RAM then ROM
         "DONE    BRA DONE\n");
    uint8_t top = to7_mem.rom[TO7_ROM_SIZE - 1];
    ASSERT_TRUE(step_to("DONE"));
    EXPECT_EQ(peek(0x6100), 0x11);                   // still page 1: 0x0000 not written
    EXPECT_EQ(to7_mem.rom[TO7_ROM_SIZE - 1], top);
    EXPECT_EQ(peek(0xDFFF), 0x12);
    EXPECT_EQ(to7_read_word(0xDFFF), 0x12 * 256 + to7_mem.rom[0]);   // 0xE000 is ROM
    EXPECT_EQ(to7_read_word(0xFFFF), top * 256 + 0x11);    // wraps onto the cartridge
}

TEST_F(MemoryMap, TrapAtAnUnlistedAddressIsANop)
{
    boot("START   LDA #$21\n        LDX #$1234\n"
         "TRAP    FCB $02\n"
         "AFTER   STA $6100\n        STX $6101\n"
         "DONE    BRA DONE\n");
    ASSERT_TRUE(step_to("TRAP"));
    Mc6809Regs before, after;
    mc6809_get_regs(&before);
    // Runs the trap alone, so the two register sets differ by its effect only: one byte further
    // on, two cycles spent, with A, X and the flags unchanged.
    mc6809_run_instructions(1);
    mc6809_get_regs(&after);
    EXPECT_EQ(after.pc, sym("AFTER"));
    EXPECT_EQ(after.cycles - before.cycles, 2u);
    EXPECT_EQ(after.a, before.a);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.cc, before.cc);
    ASSERT_TRUE(step_to("DONE"));
    EXPECT_EQ(peek(0x6100), 0x21);
}

// The processor's direct pages follow every remap: a bank switched in at
// 0xA000 is written and read in place, a cartridge page change shows the
// new page's bytes, and video memory, the cartridge, the ROM and the
// register page are never handed over for writes (the register page not
// even for reads), so a store into video memory still draws its pixels.
TEST_F(MemoryMap, DirectPagesFollowBankCartridgeAndVideoRemaps)
{
    TempDir dir;
    dir.write("cart.m7", cartridge_image(size_t(2) * TO7_CART_PAGE_SIZE));
    ASSERT_TRUE(to7_load_cartridge(dir.file("cart.m7").c_str()));
    boot("START   CLR $E7CB\n        LDA #$FF\n        STA $E7C9\n        LDA #$04\n        STA $E7CB\n"
         "        LDA #$E8\n        STA $E7C9\n"            // bank 3 at 0xA000
         "        LDA #$5A\n        STA $A123\n        LDA $A123\n        STA $6100\n"
         "        STA $0001\n"                              // cartridge page 1
         "        LDA $0000\n        STA $6101\n"
         "        LDA #$FF\n        STA $E7C2\n        LDA #$01\n        STA $E7C3\n"   // form plane
         "        LDA #$F0\n        STA $4000\n"
         "DONE    BRA DONE\n");
    for (uint16_t &pixel : to7_frame_buffer)
        pixel = 0xBEEF;
    ASSERT_TRUE(step_to("DONE"));
    EXPECT_EQ(to7_mem.ram[3][0x0123], 0x5A);
    EXPECT_EQ(peek(0x6100), 0x5A);
    EXPECT_EQ(peek(0x6101), 0x11);                  // the first byte of page 1
    EXPECT_EQ(to7_mem.ram[0][0x2000], 0xF0);
    int drawn = 0;
    for (uint16_t pixel : to7_frame_buffer)
        drawn += pixel != 0xBEEF;
    EXPECT_EQ(drawn, 8);                            // one video byte: eight pixels

    EXPECT_EQ(to7_pages.write[10], to7_mem.ram[3]);
    EXPECT_EQ(to7_pages.read[10], to7_mem.ram[3]);
    EXPECT_EQ(to7_pages.read[0], to7_mem.cart[1]);
    EXPECT_EQ(to7_pages.fetch[14], to7_mem.rom);
    for (int page : { 0, 1, 2, 3, 4, 5, 14, 15 })
        EXPECT_EQ(to7_pages.write[page], nullptr) << "page " << page;
    EXPECT_EQ(to7_pages.read[14], nullptr);
}
