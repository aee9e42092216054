// MC6809 run loop: owns the processor state record, the step (event
// check, interrupt check, fetch, table dispatch), the two run operations,
// the register record exchange and the condition-code packing. Called by
// the machine's frame loop, its snapshot code and its timer.
//
// The step is the emulator's innermost loop: it makes one fetch call,
// reads three parallel tables and makes one indirect call, and tests one
// bound that stands for both the run's target and the event deadline.
// Everything else an instruction needs is done by its handler.
#include "cpu/mc6809_internal.h"

uint8_t *const mc6809_no_pages[16] = {};
constinit Mc6809State mc6809_state {};
int32_t mc6809_irq_line;

static constexpr Mc6809State &cpu = mc6809_state;

int32_t mc6809_pack_cc(void)
{
    int32_t h = (((cpu.flag_h1 & 0x0F) + (cpu.flag_h2 & 0x0F)) >> 4) & 1;
    int32_t n = (cpu.flag_n >> 7) & 1;
    int32_t z = (cpu.flag_cz & 0xFF) == 0;
    int32_t v = ((((cpu.flag_v1 ^ cpu.flag_vr) & ~(cpu.flag_v1 ^ cpu.flag_v2)) >> 7) & 1);
    int32_t c = (cpu.flag_cz >> 8) & 1;
    return cpu.flag_efi | h << 5 | n << 3 | z << 2 | v << 1 | c;
}

void mc6809_unpack_cc(int32_t v)
{
    cpu.flag_cz = (~v & 0x04) | (v & 0x01) << 8;
    cpu.flag_n = (v & 0x08) << 4;
    cpu.flag_vr = (v & 0x02) << 6;
    cpu.flag_v1 = 0;
    cpu.flag_v2 = 0;
    cpu.flag_h1 = cpu.flag_h2 = (v & 0x20) >> 2;
    cpu.flag_efi = v & 0xD0;
}

void mc6809_push_all(void)
{
    int32_t s = cpu.s;
    s = (s - 2) & 0xFFFF; mc6809_write16(s, cpu.pc);
    s = (s - 2) & 0xFFFF; mc6809_write16(s, cpu.u);
    s = (s - 2) & 0xFFFF; mc6809_write16(s, cpu.y);
    s = (s - 2) & 0xFFFF; mc6809_write16(s, cpu.x);
    s = (s - 1) & 0xFFFF; mc6809_write8(s, cpu.dp);
    s = (s - 1) & 0xFFFF; mc6809_write8(s, cpu.b);
    s = (s - 1) & 0xFFFF; mc6809_write8(s, cpu.a);
    s = (s - 1) & 0xFFFF; mc6809_write8(s, mc6809_pack_cc());
    cpu.s = s;
    cpu.cycles += 12;
}

// The pushed CC carries E set and I as it was (clear, or we would not be
// here); the handler then runs with I set and F untouched.
static void mc6809_enter_irq(void)
{
    cpu.flag_efi |= MC6809_CC_E;
    mc6809_push_all();
    cpu.flag_efi |= MC6809_CC_I;
    cpu.cycles += 7;
    cpu.pc = mc6809_read16(0xFFF8) & 0xFFFF;
}

// A deadline restored from a snapshot may be due before the machine has
// installed a callback; such a slot is simply ignored.
static void mc6809_fire_event(void)
{
    if (cpu.event_fn)
        cpu.event_fn(cpu.event_arg);
}

// The step after its event check: interrupt check, fetch, decode and
// execute. step_start is noted before the event check, by the callers.
static inline void mc6809_step_body(void)
{
    if (__builtin_expect(mc6809_irq_line != 0, 0) && !(cpu.flag_efi & MC6809_CC_I))
        mc6809_enter_irq();
    mc6809_fetch(cpu.pc);
    int32_t op = cpu.fetch_buffer[0];
    cpu.cycles += mc6809_cycles[op];
    cpu.pc = (cpu.pc + mc6809_lengths[op]) & 0xFFFF;
    cpu.current_mode = mc6809_modes[op];
    mc6809_handlers[op]();
}

// Starts a step with its event check and sets the bound the steps that
// follow may run to without looking at the slot again.
static inline void mc6809_step_start(uint64_t target)
{
    cpu.step_start = cpu.cycles;
    if (__builtin_expect(cpu.cycles >= cpu.event_deadline, 0))
        mc6809_fire_event();
    cpu.budget = target < cpu.event_deadline ? target : cpu.event_deadline;
    mc6809_step_body();
}

void mc6809_init(const Mc6809Bus *bus)
{
    cpu.bus = *bus;
    cpu.cycles = 0;
    cpu.event_deadline = MC6809_NEVER;
}

void mc6809_set_pages(uint8_t *const *read_pages, uint8_t *const *write_pages)
{
    cpu.read_pages = read_pages ? read_pages : mc6809_no_pages;
    cpu.write_pages = write_pages ? write_pages : mc6809_no_pages;
    cpu.fetch_pages = cpu.read_pages;
}

void mc6809_set_fetch_pages(uint8_t *const *fetch_pages)
{
    cpu.fetch_pages = fetch_pages ? fetch_pages : cpu.read_pages;
}

void mc6809_reset(void)
{
    cpu.flag_efi |= MC6809_CC_F | MC6809_CC_I;
    cpu.dp = 0;
    cpu.pc = mc6809_read16(0xFFFE) & 0xFFFF;
    mc6809_irq_line = 0;
}

// The event slot is looked at only where it can be due: at the first
// step, and whenever the counter reaches the bound (the target, the
// deadline, or a deadline armed during a step).
int32_t mc6809_run_until(uint64_t target)
{
    int32_t steps = 0;
    while (cpu.cycles < target) {
        mc6809_step_start(target);
        steps++;
        while (cpu.cycles < cpu.budget) {
            cpu.step_start = cpu.cycles;
            mc6809_step_body();
            steps++;
        }
    }
    return steps;
}

int32_t mc6809_run_instructions(uint32_t n)
{
    uint32_t start = (uint32_t)cpu.cycles;
    while (n != 0) {
        mc6809_step_start(MC6809_NEVER);
        n--;
        for (; n != 0 && cpu.cycles < cpu.budget; n--) {
            cpu.step_start = cpu.cycles;
            mc6809_step_body();
        }
    }
    return (int32_t)((uint32_t)cpu.cycles - start);
}

uint64_t mc6809_get_cycles(void)
{
    return cpu.cycles;
}

uint64_t mc6809_get_step_start(void)
{
    return cpu.step_start;
}

void mc6809_set_event(uint64_t deadline, Mc6809EventFn fn, void *arg)
{
    cpu.event_deadline = deadline;
    if (deadline < cpu.budget)
        cpu.budget = deadline;
    cpu.event_fn = fn;
    cpu.event_arg = arg;
}

// Values are reduced to the register widths, so a damaged snapshot cannot
// leave a register the handlers would never produce.
void mc6809_set_regs(const Mc6809Regs *regs, int32_t mask)
{
    if (mask & MC6809_REG_CC)     mc6809_unpack_cc(regs->cc & 0xFF);
    if (mask & MC6809_REG_DP)     cpu.dp = regs->dp & 0xFF;
    if (mask & MC6809_REG_A)      cpu.a = regs->a & 0xFF;
    if (mask & MC6809_REG_B)      cpu.b = regs->b & 0xFF;
    if (mask & MC6809_REG_X)      cpu.x = regs->x & 0xFFFF;
    if (mask & MC6809_REG_Y)      cpu.y = regs->y & 0xFFFF;
    if (mask & MC6809_REG_U)      cpu.u = regs->u & 0xFFFF;
    if (mask & MC6809_REG_S)      cpu.s = regs->s & 0xFFFF;
    if (mask & MC6809_REG_PC)     cpu.pc = regs->pc & 0xFFFF;
    if (mask & MC6809_REG_CYCLES) cpu.cycles = regs->cycles;
    if (mask & MC6809_REG_EVENT)  cpu.event_deadline = regs->event_deadline;
    if (mask & (MC6809_REG_CYCLES | MC6809_REG_EVENT))
        cpu.budget = 0;   // a running loop looks at the slot again
}

void mc6809_get_regs(Mc6809Regs *regs)
{
    regs->cc = mc6809_pack_cc();
    regs->dp = cpu.dp;
    regs->a = cpu.a;
    regs->b = cpu.b;
    regs->x = cpu.x;
    regs->y = cpu.y;
    regs->u = cpu.u;
    regs->s = cpu.s;
    regs->pc = cpu.pc;
    regs->cycles = cpu.cycles;
    regs->event_deadline = cpu.event_deadline;
}
