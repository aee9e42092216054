// Peripheral registers: owns the MC6846, both MC6821 PIAs, the disk
// controller's register block and the gate array's status bytes, that is
// everything the processor finds at 0xE7C0-0xE7FF. Called by the memory
// map for every access there; the MC6846 timer is the machine's only
// interrupt source and runs on the processor's event slot.
#include "machine/to7_internal.h"

Mc6846State to7_mc6846;
Pia6821State to7_sys_pia;
Pia6821State to7_game_pia;
DiskRegs to7_disk_regs;
GateArrayState to7_gate_array;

// The processor-visible bytes of the MC6846 state.
enum : int32_t {
    CSR_TIMER = 0x01, CSR_CP1 = 0x02, CSR_IRQ = 0x80,
    PCR_CP1_ENABLE = 0x01, PCR_CP1_CLEAR = 0x02, PCR_CP2_OUT = 0x08, PCR_CP2_OUTPUT_MODE = 0x30,
    TCR_HOLD = 0x01, TCR_PRESCALE = 0x04, TCR_IRQ_ENABLE = 0x40,
    TCR_ONE_SHOT = 0x28,       // bits 3 and 5: an expiry does not restart
    TCR_NO_LATCH_START = 0x38, // bits 3-5: a low latch write does not start
    PIA_CR_PORT = 0x04,        // control bit 2: the port, not its direction
};

static int32_t pia_port_value(int32_t in, int32_t out, int32_t ddr)
{
    return ((in & ~ddr) | (out & ddr)) & 0xFF;
}

// ---- MC6846 ------------------------------------------------------------

static void mc6846_timer_expired(void *state);

// Applied only by the accesses below that call it, never on every access:
// changing an enable bit alone leaves the line as the chip last decided.
static void mc6846_update_irq(Mc6846State *chip)
{
    bool on = ((chip->csr & CSR_TIMER) && (chip->tcr & TCR_IRQ_ENABLE)) ||
              ((chip->csr & CSR_CP1) && (chip->pcr & PCR_CP1_ENABLE));
    if (on)
        chip->csr |= CSR_IRQ;
    else
        chip->csr &= ~CSR_IRQ;
    mc6809_irq_line = on ? 1 : 0;
}

static int32_t mc6846_latch(const Mc6846State *chip)
{
    return chip->latch_msb * 256 + chip->latch_lsb;
}

static void mc6846_start_timer(Mc6846State *chip)
{
    chip->deadline = mc6809_get_cycles() + uint64_t(chip->prescaler) * uint64_t(mc6846_latch(chip));
    mc6809_set_event(chip->deadline, mc6846_timer_expired, chip);
}

// After a one-shot expiry the deadline is in the past and the quotient
// wraps; software does not rely on that value.
static int32_t mc6846_counter(const Mc6846State *chip)
{
    uint64_t left = chip->deadline - mc6809_get_cycles();
    return int32_t((left / uint64_t(chip->prescaler ? chip->prescaler : 1)) & 0xFFFF);
}

void mc6846_reset(Mc6846State *chip, int32_t pcr, int32_t port, int32_t port_mask)
{
    *chip = Mc6846State{};
    chip->pcr = pcr;
    chip->port = port;
    chip->port_mask = port_mask;
    chip->prescaler = 1;
    mc6809_set_event(MC6809_NEVER, mc6846_timer_expired, chip);
}

// Continuous mode counts the next period from the call, not from the old
// deadline: each period starts when the expiry is handled, so the lateness
// of the call (under one instruction) accumulates.
static void mc6846_timer_expired(void *state)
{
    Mc6846State *chip = static_cast<Mc6846State *>(state);
    chip->csr |= CSR_TIMER;
    mc6846_update_irq(chip);
    if ((chip->tcr & TCR_ONE_SHOT) == 0)
        mc6846_start_timer(chip);
}

static void mc6846_write_pcr(Mc6846State *chip, int32_t value)
{
    if ((value ^ chip->pcr) & PCR_CP1_CLEAR) {
        chip->csr &= ~CSR_CP1;
        mc6846_update_irq(chip);
    }
    if ((value & PCR_CP2_OUTPUT_MODE) == 0)
        chip->pcr = (value & 0x37) | (chip->pcr & 0xC8);
    else
        chip->pcr = (value & 0x3F) | (chip->pcr & 0xC0);
    if ((chip->pcr & PCR_CP2_OUTPUT_MODE) == PCR_CP2_OUTPUT_MODE)
        to7_sound_sample(mc6809_get_cycles(), (chip->pcr & PCR_CP2_OUT) ? 0x00 : 0x80);
}

static void mc6846_write_port(Mc6846State *chip, int32_t value)
{
    int32_t writable = chip->ddr & chip->port_mask;
    chip->port = (value & writable) | (chip->port & ~writable & 0xFF);
    to7_pages.video_plane = chip->port & 1;
    to7_map_video();
}

static void mc6846_write_tcr(Mc6846State *chip, int32_t value)
{
    chip->prescaler = (value & TCR_PRESCALE) ? 8 : 1;
    chip->tcr = value;
    if (value & TCR_HOLD) {
        mc6809_set_event(MC6809_NEVER, mc6846_timer_expired, chip);
        chip->csr &= ~CSR_TIMER;
        mc6846_update_irq(chip);
    } else {
        mc6846_start_timer(chip);
    }
}

static void mc6846_write_latch_lsb(Mc6846State *chip, int32_t value)
{
    chip->latch_lsb = value;
    if (chip->tcr & TCR_NO_LATCH_START)
        return;
    chip->csr &= ~CSR_TIMER;
    mc6846_update_irq(chip);
    chip->tcr &= ~TCR_HOLD;
    mc6846_start_timer(chip);
}

// ---- MC6821 PIAs -------------------------------------------------------

static const Pia6821State SYS_PIA_RESET  = { 0x00, 0, 0, 0xFF, 0x00, 0, 0, 0xFC };
static const Pia6821State GAME_PIA_RESET = { 0xC0, 0, 0, 0xFF, 0xC0, 0, 0, 0xCF };

void pia_reset_all(void)
{
    to7_sys_pia = SYS_PIA_RESET;
    to7_game_pia = GAME_PIA_RESET;
}

// Bits 6 and 7 are the chip's interrupt flags: the processor never sets them.
static void pia_write_control(int32_t *cr, int32_t value)
{
    if (value & 0x30)
        *cr = (value & 0x3F) | (*cr & 0xC0);
    else
        *cr = (value & 0x37) | (*cr & 0xC8);
}

static int32_t pia_read_port(int32_t cr, int32_t in, int32_t out, int32_t ddr)
{
    return (cr & PIA_CR_PORT) ? pia_port_value(in, out, ddr) : ddr;
}

static void pia_write_port(int32_t cr, int32_t *out, int32_t *ddr, int32_t value)
{
    if (cr & PIA_CR_PORT)
        *out = value;
    else
        *ddr = value;
}

// RAM bank at 0xA000 by the upper five bits of the system PIA's port B.
struct BankCode { int32_t code, bank; };
static const BankCode RAM_BANK_CODES[] = {
    { 0xF0, 2 }, { 0xE8, 3 }, { 0x18, 4 }, { 0x98, 5 }, { 0x58, 6 }, { 0xD8, 7 },
};

// Port B selects the keyboard row latched into port A: keys that change
// later show only after the next row select, as the ROM's scan expects.
static void sys_pia_write_port_b(int32_t value)
{
    Pia6821State *pia = &to7_sys_pia;
    pia_write_port(pia->cr_b, &pia->out_b, &pia->ddr_b, value);
    int32_t p = pia_port_value(pia->in_b, pia->out_b, pia->ddr_b);
    pia->in_a = kbd_rows[p & 7] & 0xFF;
    for (const BankCode &entry : RAM_BANK_CODES) {
        if ((p & 0xF8) == entry.code)
            to7_pages.bank_a000 = entry.bank;
    }
    to7_map_bank_a000();
}

static void game_pia_write_port_b(int32_t value)
{
    Pia6821State *pia = &to7_game_pia;
    pia_write_port(pia->cr_b, &pia->out_b, &pia->ddr_b, value);
    to7_sound_sample(mc6809_get_cycles(),
                     (pia_port_value(pia->in_b, pia->out_b, pia->ddr_b) * 4) & 0xFC);
}

// ---- The register area -------------------------------------------------

int32_t to7_io_read(int32_t address)
{
    Mc6846State *chip = &to7_mc6846;
    const Pia6821State *sys = &to7_sys_pia, *game = &to7_game_pia;
    switch (address & 0xFFFF) {
    case 0xE7C0: case 0xE7C4: return chip->csr;
    case 0xE7C1: return chip->pcr;
    case 0xE7C2: return chip->ddr;
    case 0xE7C3: return chip->port;
    case 0xE7C5: return chip->tcr;
    case 0xE7C6:
        chip->csr &= ~CSR_TIMER;
        mc6846_update_irq(chip);
        return (chip->tcr & TCR_HOLD) ? chip->latch_msb : (mc6846_counter(chip) >> 8);
    case 0xE7C7:
        return (chip->tcr & TCR_HOLD) ? chip->latch_lsb : (mc6846_counter(chip) & 0xFF);
    case 0xE7C8: return pia_read_port(sys->cr_a, sys->in_a, sys->out_a, sys->ddr_a);
    case 0xE7C9: return pia_read_port(sys->cr_b, sys->in_b, sys->out_b, sys->ddr_b);
    case 0xE7CA: return sys->cr_a;
    case 0xE7CB: return sys->cr_b;
    case 0xE7CC: return pia_read_port(game->cr_a, game->in_a, game->out_a, game->ddr_a);
    case 0xE7CD: return pia_read_port(game->cr_b, game->in_b, game->out_b, game->ddr_b);
    case 0xE7CE: return game->cr_a;
    case 0xE7CF: return game->cr_b;
    case 0xE7D0: return 0;
    case 0xE7D1: return to7_disk_regs.e7d1;
    case 0xE7D2: return to7_disk_regs.e7d2;
    case 0xE7D3: return to7_disk_regs.e7d3;
    case 0xE7D8: return to7_disk_regs.e7d8;
    case 0xE7D4: case 0xE7D5: case 0xE7D6: case 0xE7D7: return 0;
    case 0xE7E4: return to7_gate_array.e7e4;
    case 0xE7E5: return to7_gate_array.e7e5;
    case 0xE7E6: return to7_gate_array_e7e6();
    case 0xE7E7: return to7_gate_array_e7e7();
    default:     return *to7_ram_at(address);   // unused addresses show ROM
    }
}

void to7_io_write(int32_t address, int32_t value)
{
    Mc6846State *chip = &to7_mc6846;
    Pia6821State *sys = &to7_sys_pia, *game = &to7_game_pia;
    value &= 0xFF;
    switch (address & 0xFFFF) {
    case 0xE7C1: mc6846_write_pcr(chip, value); break;
    case 0xE7C2: chip->ddr = value; break;
    case 0xE7C3: mc6846_write_port(chip, value); break;
    case 0xE7C5: mc6846_write_tcr(chip, value); break;
    case 0xE7C6: chip->latch_msb = value; break;
    case 0xE7C7: mc6846_write_latch_lsb(chip, value); break;
    case 0xE7C8: pia_write_port(sys->cr_a, &sys->out_a, &sys->ddr_a, value); break;
    case 0xE7C9: sys_pia_write_port_b(value); break;
    case 0xE7CA: pia_write_control(&sys->cr_a, value); break;
    case 0xE7CB: pia_write_control(&sys->cr_b, value); break;
    case 0xE7CC: pia_write_port(game->cr_a, &game->out_a, &game->ddr_a, value); break;
    case 0xE7CD: game_pia_write_port_b(value); break;
    case 0xE7CE: pia_write_control(&game->cr_a, value); break;
    case 0xE7CF: pia_write_control(&game->cr_b, value); break;
    case 0xE7D0: to7_disk_regs.e7d0_write = value; break;
    case 0xE7D1: to7_disk_regs.e7d1 = value; break;
    case 0xE7D2: to7_disk_regs.e7d2 = value; break;
    case 0xE7D3: to7_disk_regs.e7d3 = value; break;
    case 0xE7D8: to7_disk_regs.e7d8 = value; break;
    default:     break;   // status bytes and unused addresses are read-only
    }
}
