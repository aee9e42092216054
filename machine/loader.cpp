// ROM and cartridge images, and the machine's two resets: owns the memory
// buffers' lifetime, the ROM patch table that hands the ROM's services to
// the machine's trap handlers, and the order in which a cold reset brings
// the chips and the page map back. Called by the start-up, the menus and
// the media loading.
#include "machine/to7_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/file_open.h"

enum : int32_t {
    DISK_ROM_BYTES = 2048,     // ROM offsets 0x0000-0x07FF
    SYSTEM_ROM_BYTES = 6144,   // ROM offsets 0x0800-0x1FFF
    CART_MAX_BYTES = TO7_CART_MAX_PAGES * TO7_CART_PAGE_SIZE,
    CART_LENGTH_UNIT = 4096,
};

// ---- ROM patches ---------------------------------------------------------
// The services the machine does itself start with the trap opcode; the RTS
// after it returns to the ROM's caller once the handler is done. The
// format service keeps the ROM's own branch (BRA +0x21) so the ROM skips
// its formatting loop. Offsets are ROM addresses minus 0xE000.

enum PatchGroup { PATCH_KEYBOARD, PATCH_LIGHTPEN, PATCH_DISK, PATCH_CASSETTE };

struct RomPatch {
    PatchGroup group;
    int32_t offset;
    int32_t length;
    uint8_t bytes[3];
};

static const RomPatch ROM_PATCHES[] = {
    /* group           offset  len  bytes                 service            */
    { PATCH_KEYBOARD,  0x11F2, 1, { 0x02             } }, // character conversion
    { PATCH_KEYBOARD,  0x1D17, 1, { 0x25             } },
    { PATCH_KEYBOARD,  0x1D19, 1, { 0x3A             } },
    { PATCH_KEYBOARD,  0x1D25, 1, { 0x3C             } },
    { PATCH_KEYBOARD,  0x1D2D, 1, { 0x3B             } },
    { PATCH_LIGHTPEN,  0x1BD3, 2, { 0x02, 0x39       } }, // read the pen
    { PATCH_DISK,      0x012E, 2, { 0x02, 0x39       } }, // controller reset
    { PATCH_DISK,      0x017D, 2, { 0x02, 0x39       } }, // write a sector
    { PATCH_DISK,      0x0202, 2, { 0x02, 0x39       } }, // read a sector
    { PATCH_DISK,      0x023F, 2, { 0x02, 0x39       } }, // drive check
    { PATCH_DISK,      0x030C, 2, { 0x02, 0x39       } }, // drive check
    { PATCH_DISK,      0x0347, 3, { 0x02, 0x20, 0x21 } }, // format a disk
    { PATCH_CASSETTE,  0x107C, 2, { 0x02, 0x39       } }, // one byte operation
};

// Written in table order; the disk patches land in the zero area when the
// set has no disk ROM, which is harmless since nothing calls them then.
static void rom_apply_patches(void)
{
    for (const RomPatch &patch : ROM_PATCHES)
        std::memcpy(to7_mem.rom + patch.offset, patch.bytes, patch.length);
    to7_disks_empty();
    to7_cassette_empty();
}

// ---- Memory lifetime -----------------------------------------------------

static void memory_release(void)
{
    std::free(to7_mem.ram[0]);            // the banks' one block
    std::memset(to7_mem.ram, 0, sizeof to7_mem.ram);
    std::free(to7_mem.rom);
    to7_mem.rom = nullptr;
    for (uint8_t *&page : to7_mem.cart) {
        std::free(page);
        page = nullptr;
    }
    to7_mem.cart_pages = 0;
    std::memset(to7_pages.page, 0, sizeof to7_pages.page);
    std::memset(to7_pages.fetch, 0, sizeof to7_pages.fetch);
    std::memset(to7_pages.read, 0, sizeof to7_pages.read);
    std::memset(to7_pages.write, 0, sizeof to7_pages.write);
}

void to7_free_memory(void)
{
    if (!to7_mem.rom_loaded)
        return;
    memory_release();
    to7_mem.rom_loaded = false;
}

// Where a ROM image comes from: a file named as in to7_mem, or bytes the
// caller holds (a core that carries its ROMs inside itself).
struct RomImage {
    const uint8_t *bytes;      // null: read the file
    size_t size;
};

// Reads up to `size` bytes of a ROM image into the buffer; a short file or
// image is accepted as it is, the rest stays zero.
static bool rom_read(const RomImage &image, const char *name, uint8_t *into, size_t size)
{
    if (image.bytes) {
        std::memcpy(into, image.bytes, image.size < size ? image.size : size);
        return true;
    }
    FILE *file = file_fopen_regular(name, "rb", FILE_MAX_ROM);
    if (!file)
        return to7_error(TO7_ERR_NOT_FOUND, name);
    size_t got = std::fread(into, 1, size, file);
    (void)got;
    std::fclose(file);
    return true;
}

static bool rom_load_set(int romset, const RomImage &disk, const RomImage &system)
{
    static bool exit_hook_registered = false;

    if (to7_mem.rom_loaded)
        return to7_error(TO7_ERR_MULTIPLE_INIT, nullptr);
    if (romset != TO7_ROMS_WITH_DISK && romset != TO7_ROMS_WITHOUT_DISK)
        return to7_error(TO7_ERR_UNSUPPORTED, nullptr);

    mc6809_init(&TO7_BUS);
    to7_give_pages();
    to7_mem.cart_pages = 0;
    to7_mem.cart_page_size = TO7_CART_PAGE_SIZE;
    to7_mem.ram_banks = TO7_RAM_BANKS;
    to7_mem.ram_bank_size = TO7_RAM_BANK_SIZE;
    to7_mem.rom_banks = 1;
    to7_mem.rom_bank_size = TO7_ROM_SIZE;
    std::memset(to7_mem.cart, 0, sizeof to7_mem.cart);
    std::memset(to7_mem.ram, 0, sizeof to7_mem.ram);
    to7_mem.rom = nullptr;
    std::snprintf(to7_mem.disk_rom_name, sizeof to7_mem.disk_rom_name, "%s",
                  romset == TO7_ROMS_WITH_DISK ? "cd90-640.rom" : "");
    std::snprintf(to7_mem.system_rom_name, sizeof to7_mem.system_rom_name, "%s", "to770.rom");
    frame_target = 0;

    // The banks lie in one block, in order, so that a front-end can be
    // shown the whole RAM at one address (the core's system RAM).
    uint8_t *banks = static_cast<uint8_t *>(std::calloc(TO7_RAM_BANKS, TO7_RAM_BANK_SIZE));
    if (!banks) {
        memory_release();
        return to7_error(TO7_ERR_ALLOC, nullptr);
    }
    for (int i = 0; i < TO7_RAM_BANKS; i++)
        to7_mem.ram[i] = banks + i * TO7_RAM_BANK_SIZE;
    to7_mem.rom = static_cast<uint8_t *>(std::calloc(1, TO7_ROM_SIZE));
    if (!to7_mem.rom) {
        memory_release();
        return to7_error(TO7_ERR_ALLOC, nullptr);
    }

    if ((to7_mem.disk_rom_name[0] &&
         !rom_read(disk, to7_mem.disk_rom_name, to7_mem.rom, DISK_ROM_BYTES)) ||
        !rom_read(system, to7_mem.system_rom_name, to7_mem.rom + DISK_ROM_BYTES, SYSTEM_ROM_BYTES)) {
        memory_release();
        return false;
    }

    rom_apply_patches();
    to7_mem.rom_loaded = true;
    if (!exit_hook_registered) {
        exit_hook_registered = true;
        std::atexit(to7_free_memory);
    }
    return true;
}

bool to7_load_roms(int romset)
{
    return rom_load_set(romset, RomImage{ nullptr, 0 }, RomImage{ nullptr, 0 });
}

bool to7_load_roms_from_memory(const uint8_t *disk_rom, size_t disk_size,
                               const uint8_t *system_rom, size_t system_size)
{
    if (!system_rom)
        return to7_error(TO7_ERR_UNSUPPORTED, nullptr);
    return rom_load_set(disk_rom ? TO7_ROMS_WITH_DISK : TO7_ROMS_WITHOUT_DISK,
                        RomImage{ disk_rom, disk_size }, RomImage{ system_rom, system_size });
}

// ---- Cartridge -------------------------------------------------------------

// An image's rules, checked before any page is touched so that a rejected
// image leaves the cartridge in the machine as it was: a space byte
// somewhere (the header's), a whole number of 4 KB and at most 64 KB.
static bool cartridge_acceptable(const uint8_t *bytes, size_t size)
{
    return bytes && size > 0 && size <= size_t(CART_MAX_BYTES) && size % CART_LENGTH_UNIT == 0
        && std::memchr(bytes, 0x20, size) != nullptr;
}

// New buffers are taken before surplus ones are given back, so a failed
// allocation leaves the old cartridge whole.
static bool cartridge_resize(int32_t pages)
{
    for (int32_t i = to7_mem.cart_pages; i < pages; i++) {
        if (to7_mem.cart[i])
            continue;
        to7_mem.cart[i] = static_cast<uint8_t *>(std::malloc(TO7_CART_PAGE_SIZE));
        if (!to7_mem.cart[i]) {
            for (int32_t j = to7_mem.cart_pages; j <= i; j++) {
                std::free(to7_mem.cart[j]);
                to7_mem.cart[j] = nullptr;
            }
            return false;
        }
    }
    for (int32_t i = TO7_CART_MAX_PAGES - 1; i >= pages; i--) {
        std::free(to7_mem.cart[i]);
        to7_mem.cart[i] = nullptr;
    }
    to7_mem.cart_pages = pages;
    return true;
}

bool to7_load_cartridge_bytes(const uint8_t *bytes, size_t size)
{
    if (!cartridge_acceptable(bytes, size))
        return to7_error(TO7_ERR_BAD_FORMAT, nullptr);
    int32_t pages = int32_t((size - 1) / TO7_CART_PAGE_SIZE + 1);
    if (!cartridge_resize(pages))
        return to7_error(TO7_ERR_ALLOC, nullptr);
    for (int32_t i = 0; i < pages; i++) {
        size_t at = size_t(i) * TO7_CART_PAGE_SIZE;
        size_t got = std::min(size - at, size_t(TO7_CART_PAGE_SIZE));
        std::memcpy(to7_mem.cart[i], bytes + at, got);
        std::memset(to7_mem.cart[i] + got, 0, TO7_CART_PAGE_SIZE - got);
    }
    // Only a window left on a page that was just given back must move now,
    // to the first page as a reset would put it: a selector past the count
    // would be saved into machine states that then never load back. Every
    // other page shows the new contents through the kept buffers.
    if (to7_pages.cart_page >= pages) {
        to7_pages.cart_page = 0;
        to7_map_cartridge();
    }
    return true;
}

// Opened without waiting on a FIFO; what is no regular file of a
// cartridge's size (a directory, a device, a larger file) is refused as
// no cartridge at all, what cannot be opened as not openable. The file is
// read whole (one byte past the largest image, so a longer file is seen
// as such) and handed to the loader of bytes.
bool to7_load_cartridge(const char *path)
{
    FILE *file = file_fopen_regular(path, "rb", FILE_MAX_CARTRIDGE);
    if (!file) {
        bool refused = errno == EISDIR || errno == EINVAL || errno == EFBIG;
        return to7_error(refused ? TO7_ERR_BAD_FORMAT : TO7_ERR_OPEN, nullptr);
    }
    std::vector<uint8_t> bytes(size_t(CART_MAX_BYTES) + 1);
    size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
    bool read = !std::ferror(file);
    std::fclose(file);
    if (!read)
        return to7_error(TO7_ERR_BAD_FORMAT, nullptr);
    return to7_load_cartridge_bytes(bytes.data(), size);
}

// ---- Resets ----------------------------------------------------------------

void to7_cold_reset(void)
{
    mc6846_reset(&to7_mc6846, 0x00, 0x81, 0x7D);
    pia_reset_all();

    to7_pages.cart_page = 0;
    to7_map_cartridge();
    to7_pages.video_plane = 1;
    to7_map_video();
    to7_pages.bank_6000 = 1;
    to7_map_bank_6000();
    to7_pages.bank_a000 = 2;
    to7_map_bank_a000();
    to7_pages.rom_bank = 0;
    to7_map_rom();

    to7_disk_regs = DiskRegs{};
    to7_gate_array = GateArrayState{};

    // Monitor work bytes a cold start must find cleared; the rest of RAM
    // survives the reset, as it does on the machine.
    uint8_t *monitor = to7_monitor_page();
    monitor[0x0D1] = 0;
    monitor[0x0FE] = 0;
    monitor[0x0FF] = 0;

    mc6809_reset();
}

void to7_soft_reset(void)
{
    mc6809_reset();
    to7_cassette_seek(0);
}
