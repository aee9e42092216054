// Memory map: owns the page map, the cartridge window's empty page and the
// bus that the processor runs on. Every fetch, read and write of the
// processor comes through here; the register area goes on to the chips,
// writes into video memory to the picture, trap opcodes to the ROM
// services. The resets and the peripheral registers move the selectors
// and call the remap operations below.
#include "machine/to7_internal.h"

#include <cstring>

MemoryBanks to7_mem;
PageMap to7_pages;
uint64_t frame_target;

// Page mask by cartridge page count: 2 pages switch on address bit 0,
// 3 and 4 pages on bit 1 only (so a 4-page cartridge reaches 0 and 2).
static const int32_t CART_BANK_MASK[5] = { 0, 0, 1, 2, 2 };

// Shown in the cartridge window when there is no cartridge. The bus never
// stores into it (cartridge writes only switch banks); it is not const so
// that a direct store through to7_ram_at, which the media handlers are
// meant to keep to RAM, cannot fault the process.
static uint8_t EMPTY_PAGE[4096];

enum : int32_t {
    IO_FIRST = 0xE7C0,
    IO_READ_END = 0xE7E8,      // reads past the gate array see ROM
    IO_END = 0xE800,
    VIDEO_PICTURE_BYTES = 8000,
};

// ---- Remap operations --------------------------------------------------

enum : int32_t { IO_PAGE = IO_FIRST >> 12, RAM_FIRST_PAGE = 6, RAM_END_PAGE = 14 };

// Sets one page and the processor's view of it. Reads skip the page of the
// registers (its fetches see the ROM under them, as the bus's fetch does);
// writes go direct only into the RAM banks, and never into bank 0, the
// video memory, whose writes must reach the picture.
// A debugger's watched pages go through the bus too.
static uint16_t bus_reads, bus_writes;

static void map_page(int index, uint8_t *base)
{
    to7_pages.page[index] = base;
    to7_pages.fetch[index] = base;
    bool watched_read = (bus_reads >> index) & 1, watched_write = (bus_writes >> index) & 1;
    to7_pages.read[index] = index == IO_PAGE || watched_read ? nullptr : base;
    uintptr_t video = uintptr_t(to7_mem.ram[0]);
    bool plain_ram = index >= RAM_FIRST_PAGE && index < RAM_END_PAGE
                     && uintptr_t(base) - video >= uintptr_t(TO7_RAM_BANK_SIZE);
    to7_pages.write[index] = plain_ram && !watched_write ? base : nullptr;
    // A bank switched by the running code (a cartridge's own bank
    // select): its next instruction comes from the new page.
    mc6809_pages_changed();
}

static void map_quarters(int first, uint8_t *base, int count)
{
    for (int i = 0; i < count; i++)
        map_page(first + i, base + i * 4096);
}

void to7_give_pages(void)
{
    mc6809_set_pages(to7_pages.read, to7_pages.write);
    mc6809_set_fetch_pages(to7_pages.fetch);
}

// A selector past the loaded pages (a cartridge replaced by a shorter one
// before the reset that follows, a damaged machine-state file) shows the
// empty page instead of a freed or missing buffer.
void to7_map_cartridge(void)
{
    int32_t page = to7_pages.cart_page;
    if (page >= 0 && page < to7_mem.cart_pages && to7_mem.cart[page]) {
        map_quarters(0, to7_mem.cart[page], 4);
        return;
    }
    for (int i = 0; i < 4; i++)
        map_page(i, EMPTY_PAGE);
}

void to7_map_video(void)
{
    map_quarters(4, to7_mem.ram[0] + (to7_pages.video_plane & 1) * 8192, 2);
}

void to7_map_bank_6000(void)
{
    map_quarters(6, to7_mem.ram[to7_pages.bank_6000 & (TO7_RAM_BANKS - 1)], 4);
}

void to7_map_bank_a000(void)
{
    map_quarters(10, to7_mem.ram[to7_pages.bank_a000 & (TO7_RAM_BANKS - 1)], 4);
}

void to7_map_rom(void)
{
    map_quarters(14, to7_mem.rom, 2);
}

// Every page is mapped again from its selector, as a reset would.
void to7_set_bus_pages(uint16_t reads, uint16_t writes)
{
    bus_reads = reads;
    bus_writes = writes;
    if (!to7_mem.rom_loaded)
        return;
    to7_map_cartridge();
    to7_map_video();
    to7_map_bank_6000();
    to7_map_bank_a000();
    to7_map_rom();
}

int32_t to7_peek(int32_t address)
{
    return to7_mem.rom_loaded ? *to7_ram_at(address) : 0xFF;
}

int to7_bank_at(int32_t address)
{
    switch ((address & 0xFFFF) >> 12) {
    case 0x4: case 0x5:
        return 0;
    case 0x6: case 0x7: case 0x8: case 0x9:
        return to7_pages.bank_6000 & (TO7_RAM_BANKS - 1);
    case 0xA: case 0xB: case 0xC: case 0xD:
        return to7_pages.bank_a000 & (TO7_RAM_BANKS - 1);
    default:
        return -1;
    }
}

uint8_t *to7_ram_bank(int bank)
{
    if (!to7_mem.rom_loaded || bank < 0 || bank >= TO7_RAM_BANKS)
        return nullptr;
    return to7_mem.ram[bank];
}

const Mc6809Bus *to7_bus(void) { return &TO7_BUS; }

uint8_t *to7_monitor_page(void)
{
    return to7_pages.page[6];
}

uint8_t *to7_ram_at(int32_t address)
{
    address &= 0xFFFF;
    return to7_pages.page[address >> 12] + (address & 0xFFF);
}

// ---- The bus -------------------------------------------------------------

static inline uint8_t page_byte(int32_t address)
{
    return to7_pages.page[address >> 12][address & 0xFFF];
}

// The rare fetch that runs into the next page (or past 0xFFFF), out of
// line so that its loop costs the common fetch nothing.
[[gnu::noinline]] static void fetch_across_pages(int32_t address, uint8_t *buffer)
{
    for (int i = 0; i < 5; i++)
        buffer[i] = page_byte((address + i) & 0xFFFF);
}

// No register side effects: the processor fetches 5 bytes per instruction,
// most of them never used. This runs once per instruction.
void to7_fetch(int32_t address, uint8_t *buffer)
{
    uint32_t at = uint32_t(address) & 0xFFFF;
    uint32_t offset = at & 0xFFF;
    if (__builtin_expect(offset <= 0xFFB, 1)) {
        std::memcpy(buffer, to7_pages.page[at >> 12] + offset, 5);
        return;
    }
    fetch_across_pages(int32_t(at), buffer);
}

// One unsigned comparison per range test: these run on every operand.
static inline bool in_range(int32_t address, int32_t first, int32_t end)
{
    return uint32_t(address - first) < uint32_t(end - first);
}

int32_t to7_read_byte(int32_t address)
{
    address &= 0xFFFF;
    if (in_range(address, IO_FIRST, IO_READ_END))
        return to7_io_read(address);
    return page_byte(address);
}

int32_t to7_read_word(int32_t address)
{
    address &= 0xFFFF;
    if (in_range(address, IO_FIRST, IO_END))
        return to7_read_byte(address) * 256 + to7_read_byte(address + 1);
    if ((address & 0xFFF) != 0xFFF) {
        const uint8_t *p = to7_pages.page[address >> 12] + (address & 0xFFF);
        return p[0] * 256 + p[1];
    }
    return page_byte(address) * 256 + page_byte((address + 1) & 0xFFFF);
}

void to7_write_byte(int32_t address, int32_t value)
{
    address &= 0xFFFF;
    value &= 0xFF;
    switch (address >> 12) {
    case 0x0: case 0x1: {
        uint32_t count = uint32_t(to7_mem.cart_pages);
        to7_pages.cart_page = address & CART_BANK_MASK[count <= TO7_CART_MAX_PAGES ? count : 0];
        to7_map_cartridge();
        return;
    }
    case 0x2: case 0x3:
        return;                                  // cartridge ROM
    case 0x4: case 0x5: {
        to7_pages.page[address >> 12][address & 0xFFF] = uint8_t(value);
        int32_t offset = address & 0x1FFF;
        if (offset < VIDEO_PICTURE_BYTES) {
            const uint8_t *bank0 = to7_mem.ram[0];
            to7_draw_byte(offset, bank0[0x2000 + offset], bank0[offset]);
        }
        return;
    }
    case 0xE:
        if (in_range(address, IO_FIRST, IO_END))
            to7_io_write(address, value);
        return;                                  // the rest is ROM
    case 0xF:
        return;
    default:
        to7_pages.page[address >> 12][address & 0xFFF] = uint8_t(value);
        return;
    }
}

// A second byte at 0x10000 is dropped: wrapping it to 0x0000 would switch
// the cartridge bank. Words wholly in plain RAM (stacks, variables) skip
// the per-byte decoding.
void to7_write_word(int32_t address, int32_t value)
{
    address &= 0xFFFF;
    if (in_range(address, 0x6000, 0xDFFF)) {
        int32_t next = address + 1;
        to7_pages.page[address >> 12][address & 0xFFF] = uint8_t(value >> 8);
        to7_pages.page[next >> 12][next & 0xFFF] = uint8_t(value);
        return;
    }
    to7_write_byte(address, (value >> 8) & 0xFF);
    if (address < 0xFFFF)
        to7_write_byte(address + 1, value & 0xFF);
}

// ---- Traps -----------------------------------------------------------------

enum : int32_t { OPCODE_NOP = 0x12, OPCODE_BPL = 0x2A };

// `pc` is the address after the trap byte; an address not listed here
// runs as a NOP, so a stray trap opcode costs two cycles and nothing else.
int32_t to7_trap(Mc6809Regs *regs)
{
    switch (regs->pc & 0xFFFF) {
    case 0xE12F: to7_disk_trap(DISK_SERVICE_RESET, regs);  break;
    case 0xE17E: to7_disk_trap(DISK_SERVICE_WRITE, regs);  break;
    case 0xE203: to7_disk_trap(DISK_SERVICE_READ, regs);   break;
    case 0xE240: to7_disk_trap(DISK_SERVICE_CHECK, regs);  break;
    case 0xE30D: to7_disk_trap(DISK_SERVICE_CHECK, regs);  break;
    case 0xE348: to7_disk_trap(DISK_SERVICE_FORMAT, regs); break;
    case 0xF07D: to7_cassette_trap(regs);                  break;
    case 0xF1F3: to7_keyboard_convert_trap(regs);          return OPCODE_BPL;
    case 0xFBD4: to7_lightpen_trap(regs);                  break;
    default:                                               break;
    }
    return OPCODE_NOP;
}

const Mc6809Bus TO7_BUS = {
    to7_fetch, to7_read_byte, to7_read_word, to7_write_byte, to7_write_word, to7_trap,
};
