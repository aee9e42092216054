// TO7/70 machine, private half: the state records of memory, chips and
// media, shared between the machine's own modules (memory map, registers,
// video, keyboard, sound, cassette, disk, snapshot). Nothing outside
// machine/ includes this file; the rest of the program uses machine/to7.h.
#pragma once

#include <cstdint>
#include <cstdio>

#include "cpu/mc6809.h"
#include "machine/to7.h"

// ---- Memory (memory map module) ----------------------------------------

constexpr int TO7_RAM_BANKS = 8;
constexpr int TO7_RAM_BANK_SIZE = 16384;
constexpr int TO7_ROM_SIZE = 8192;
constexpr int TO7_CART_PAGE_SIZE = 16384;
constexpr int TO7_CART_MAX_PAGES = 4;

struct MemoryBanks {
    int32_t cart_pages, cart_page_size;
    int32_t ram_banks, ram_bank_size;
    int32_t rom_banks, rom_bank_size;
    uint8_t *cart[TO7_CART_MAX_PAGES];
    uint8_t *ram[TO7_RAM_BANKS];
    uint8_t *rom;
    char disk_rom_name[33];     // "cd90-640.rom" or empty
    char system_rom_name[33];   // "to770.rom"
    bool rom_loaded;
};

struct PageMap {
    int32_t cart_page, video_plane, bank_6000, bank_a000, rom_bank;
    uint8_t *page[16];          // 4 KB pages, address bits 15-12
    // The processor's direct pages, kept beside `page` by every remap:
    // fetches see every page, reads all but the one with the registers,
    // writes only the RAM banks outside video memory. Null: the bus.
    uint8_t *fetch[16], *read[16], *write[16];
};

extern MemoryBanks to7_mem;
extern PageMap to7_pages;

void to7_map_cartridge(void);
void to7_map_video(void);
void to7_map_bank_6000(void);
void to7_map_bank_a000(void);
void to7_map_rom(void);
// Hands the processor the direct pages above (once: the remaps keep the
// entries current in place).
void to7_give_pages(void);

// The page at 0x6000-0x6FFF, where the ROM keeps the work variables the
// trap handlers read and write.
uint8_t *to7_monitor_page(void);
// Byte at a processor address, straight from the pages (no registers).
uint8_t *to7_ram_at(int32_t address);

// The bus handed to the processor by to7_load_roms. Exposed so that the
// media modules and the tests can reach memory exactly as the processor
// does, register side effects included.
void    to7_fetch(int32_t address, uint8_t *buffer);
int32_t to7_read_byte(int32_t address);
int32_t to7_read_word(int32_t address);
void    to7_write_byte(int32_t address, int32_t value);
void    to7_write_word(int32_t address, int32_t value);
int32_t to7_trap(Mc6809Regs *regs);
extern const Mc6809Bus TO7_BUS;

// ---- Peripheral registers ------------------------------------------------

struct Mc6846State {
    int32_t csr, pcr, ddr, port, port_mask, tcr, latch_msb, latch_lsb, prescaler;
    uint64_t deadline;
};

struct Pia6821State {
    int32_t cr_a, ddr_a, out_a, in_a, cr_b, ddr_b, out_b, in_b;
};

struct DiskRegs {
    int32_t e7d0_write, e7d1, e7d2, e7d3, e7d8;
};

struct GateArrayState {
    int32_t e7e4, e7e5, e7e6, e7e7;
};

extern Mc6846State to7_mc6846;
extern Pia6821State to7_sys_pia;
extern Pia6821State to7_game_pia;
extern DiskRegs to7_disk_regs;
extern GateArrayState to7_gate_array;

int32_t to7_io_read(int32_t address);
// The gate array's beam registers as the running instruction reads them:
// line bit 0x40 and frame bit 0x80 from the frame's cycle (frame module).
int32_t to7_gate_array_e7e6(void);
int32_t to7_gate_array_e7e7(void);
void to7_io_write(int32_t address, int32_t value);
void mc6846_reset(Mc6846State *state, int32_t pcr, int32_t port, int32_t port_mask);
void pia_reset_all(void);

// ---- Keyboard and joysticks ----------------------------------------------

struct JoystickState {
    int32_t joy_cur, joy_prev;
};

extern JoystickState to7_joysticks[2];


// ---- Trapped ROM services ------------------------------------------------
// Each handler works on the register record; success clears the carry.

void to7_keyboard_convert_trap(Mc6809Regs *regs);
void to7_lightpen_trap(Mc6809Regs *regs);
void to7_cassette_trap(Mc6809Regs *regs);

enum DiskService {
    DISK_SERVICE_RESET,     // 0xE12E
    DISK_SERVICE_WRITE,     // 0xE17D
    DISK_SERVICE_READ,      // 0xE202
    DISK_SERVICE_CHECK,     // 0xE23F and 0xE30C
    DISK_SERVICE_FORMAT,    // 0xE347
};
void to7_disk_trap(DiskService service, Mc6809Regs *regs);

// ---- Media -----------------------------------------------------------------

struct CassetteDeck {
    FILE *k7_file;
    int32_t k7_mode;
    int32_t k7_counter;
    bool k7_writing;
};

constexpr int TO7_DISK_DRIVES = 4;

struct DiskDrive {
    int32_t drive_kind;         // 0 none, 2 SAP image
    int32_t drive_mode;
    char drive_path[256];        // as long as the browser's longest path
};

extern CassetteDeck to7_cassette;
extern DiskDrive to7_drives[TO7_DISK_DRIVES];

// Empty the deck and the drives; called when the ROMs are loaded.
void to7_cassette_empty(void);
void to7_disks_empty(void);

// The loaders behind to7_cassette_load and to7_disk_load; `read_only`
// keeps the medium from ever being written, whatever "Write to media"
// says (a medium a machine state named outside the media folders).
bool to7_cassette_insert(const char *path, bool read_only);
bool to7_disk_insert(int drive, const char *path, bool read_only);

