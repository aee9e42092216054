// Fuzzing harness support (see fuzz_machine.h). The stand-in ROM is a
// single branch-to-self at the reset address, so any program a fuzzed
// input installs runs from a known machine.
#include "tests/fuzz/fuzz_machine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "machine/to7_internal.h"
#include "tests/support/temp_dir.h"

namespace {

// Eight bytes a step: the digest runs on every input, over 330 KB.
uint64_t digest_bytes(uint64_t h, const void *data, size_t n)
{
    const uint8_t *p = static_cast<const uint8_t *>(data);
    size_t i = 0;
    // Stopping at i + 8 <= n keeps the word reads inside the buffer: with n = 11, one word covers
    // bytes 0 to 7 and the loop below takes bytes 8 to 10.
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        // memcpy because p may have any alignment.
        memcpy(&word, p + i, 8);
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        // A multiplication carries changes only towards the high bits; this shift brings them back
        // down for the next word.
        h ^= h >> 29;
    }
    for (; i < n; i++)
        h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

// Widening each value to 64 bits makes it exactly one word step and keeps struct padding, whose
// bytes are unspecified, out of the digest. The order of the list counts.
uint64_t digest_values(uint64_t h, std::initializer_list<int64_t> values)
{
    for (int64_t v : values)
        h = digest_bytes(h, &v, sizeof v);
    return h;
}

}  // namespace

void fuzz_fail(const char *what)
{
    fprintf(stderr, "fuzz: %s\n", what);
    abort();
}

const std::string &fuzz_machine_start(void)
{
    static TempDir scratch("to7-fuzz");
    static bool started = false;
    const std::string &dir = scratch.path();
    if (started)
        return dir;
    // Set before the work is done, as any failure below ends the process and there is no second
    // attempt.
    started = true;
    if (dir.empty())
        fuzz_fail("no scratch directory");
    uint8_t rom[6144] = {};
    // The offset 0xFE is -2, counted from the next instruction: 0xE802 - 2 = 0xE800.
    rom[0] = 0x20;                       // 0xE800: BRA *
    rom[1] = 0xFE;
    // 6144 bytes from 0xE800 end at 0xFFFF, so index 0x17FE is address 0xFFFE, high byte first.
    rom[0x17FE] = 0xE8;                  // reset vector 0xE800
    rom[0x17FF] = 0x00;
    file_put_data(dir + "/to770.rom", rom, sizeof rom);
    uint8_t disk_rom[2048] = {};
    file_put_data(dir + "/cd90-640.rom", disk_rom, sizeof disk_rom);
    // The ROM loader is given no directory, so it runs from the scratch one; going back afterwards
    // keeps the process's relative paths valid.
    char *saved = getcwd(nullptr, 0);
    if (chdir(dir.c_str()) != 0 || !to7_load_roms(TO7_ROMS_WITH_DISK) || chdir(saved) != 0)
        fuzz_fail("the machine does not start");
    free(saved);
    to7_cold_reset();
    return dir;
}

uint64_t fuzz_machine_digest(void)
{
    uint64_t h = 0xCBF29CE484222325ull;
    Mc6809Regs r;
    mc6809_get_regs(&r);
    h = digest_values(h, { r.cc, r.dp, r.a, r.b, r.x, r.y, r.u, r.s, r.pc, int64_t(r.cycles),
                           int64_t(r.event_deadline), mc6809_irq_line, int64_t(frame_target) });
    const Mc6846State &t = to7_mc6846;
    h = digest_values(h, { t.csr, t.pcr, t.ddr, t.port, t.port_mask, t.tcr, t.latch_msb,
                           t.latch_lsb, t.prescaler, int64_t(t.deadline) });
    for (const Pia6821State *p : { &to7_sys_pia, &to7_game_pia })
        h = digest_values(h, { p->cr_a, p->ddr_a, p->out_a, p->in_a, p->cr_b, p->ddr_b, p->out_b, p->in_b });
    const GateArrayState &g = to7_gate_array;
    h = digest_values(h, { g.e7e4, g.e7e5, g.e7e6, g.e7e7, to7_pages.cart_page, to7_pages.video_plane,
                           to7_pages.bank_6000, to7_pages.bank_a000, to7_pages.rom_bank,
                           to7_mem.cart_pages });
    // Only loaded pages count; bytes left in unused ones do not alter the digest.
    for (int32_t i = 0; i < to7_mem.cart_pages; i++)
        h = digest_bytes(h, to7_mem.cart[i], TO7_CART_PAGE_SIZE);
    for (const uint8_t *bank : to7_mem.ram)
        h = digest_bytes(h, bank, TO7_RAM_BANK_SIZE);
    h = digest_bytes(h, to7_mem.rom, TO7_ROM_SIZE);
    h = digest_bytes(h, to7_frame_buffer, sizeof to7_frame_buffer);
    h = digest_bytes(h, kbd_rows, sizeof kbd_rows);
    for (const JoystickState &j : to7_joysticks)
        h = digest_values(h, { j.joy_cur, j.joy_prev });
    // Sixteen 4 KB steps cover the 64 KB address space through the current mapping.
    for (int32_t a = 0; a < 0x10000; a += 0x1000)
        h = digest_bytes(h, to7_ram_at(a), 0x1000);
    return h;
}
