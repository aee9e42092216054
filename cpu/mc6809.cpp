// MC6809 operations: owns the processor state record, the two run
// operations (over the interpreter in mc6809_ops.cpp), the pages, the
// event slot, the register record exchange and the condition-code
// packing. Called by the machine's frame loop, its snapshot code and its
// timer.
#include "cpu/mc6809_internal.h"

uint8_t *const mc6809_no_pages[16] = {};
constinit Mc6809State mc6809_state {};
int32_t mc6809_irq_line;

static constexpr Mc6809State &cpu = mc6809_state;

int32_t mc6809_pack_cc(void)
{
    return mc6809_pack_flags(cpu);
}

void mc6809_unpack_cc(int32_t v)
{
    mc6809_unpack_flags(cpu, v);
}

void mc6809_init(const Mc6809Bus *bus)
{
    cpu.bus = *bus;
    cpu.end = 0;
    cpu.left = 0;
    cpu.step_left = 0;
    cpu.event_deadline = MC6809_NEVER;
}

void mc6809_set_pages(uint8_t *const *read_pages, uint8_t *const *write_pages)
{
    cpu.read_pages = read_pages ? read_pages : mc6809_no_pages;
    cpu.write_pages = write_pages ? write_pages : mc6809_no_pages;
    cpu.fetch_pages = cpu.read_pages;
    cpu.fetch_array_given = false;
}

void mc6809_set_fetch_pages(uint8_t *const *fetch_pages)
{
    cpu.fetch_pages = fetch_pages ? fetch_pages : cpu.read_pages;
    cpu.fetch_array_given = fetch_pages != nullptr;
}

// The bound forgets the page the run fetches from.
void mc6809_pages_changed(void)
{
    mc6809_cut_bound();
}

void mc6809_reset(void)
{
    cpu.flag_efi |= MC6809_CC_F | MC6809_CC_I;
    cpu.dp = 0;
    const uint8_t *page = cpu.read_pages[0xF];
    cpu.pc = (page ? page[0xFFE] << 8 | page[0xFFF] : cpu.bus.read_word(0xFFFE)) & 0xFFFF;
    mc6809_irq_line = 0;
}

int32_t mc6809_run_until(uint64_t target)
{
    return (int32_t)mc6809_interpret(target, ~uint32_t(0));
}

int32_t mc6809_run_instructions(uint32_t n)
{
    uint32_t start = (uint32_t)mc6809_counter();
    mc6809_interpret(MC6809_NEVER, n);
    return (int32_t)((uint32_t)mc6809_counter() - start);
}

uint64_t mc6809_get_cycles(void)
{
    return mc6809_counter();
}

uint64_t mc6809_get_step_start(void)
{
    return cpu.end - (int64_t)cpu.step_left;
}

// A deadline before the bound brings the bound down to it (or to the
// counter, for one already past), so that a running loop stops there.
void mc6809_set_event(uint64_t deadline, Mc6809EventFn fn, void *arg)
{
    cpu.event_deadline = deadline;
    if (deadline < cpu.end) {
        uint64_t now = mc6809_counter();
        uint64_t bound = deadline < now ? now : deadline;
        int32_t earlier = (int32_t)(cpu.end - bound);
        cpu.end = bound;
        cpu.left -= earlier;
        cpu.step_left -= earlier;
    }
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
    if (mask & MC6809_REG_CYCLES) {
        cpu.end = regs->cycles;
        cpu.left = 0;
        cpu.step_left = 0;
    }
    if (mask & MC6809_REG_EVENT)  cpu.event_deadline = regs->event_deadline;
    if (mask & (MC6809_REG_CYCLES | MC6809_REG_EVENT))
        mc6809_cut_bound();   // a running loop looks at the slot again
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
    regs->cycles = mc6809_counter();
    regs->event_deadline = cpu.event_deadline;
}

// ---- Stops ------------------------------------------------------------

// With flags but no map of its own the caller stops on those alone.
static const uint8_t NO_STOPS[0x10000] = {};

void mc6809_set_stops(const uint8_t *map, int32_t flags)
{
    cpu.stop_map = map ? map : flags ? NO_STOPS : nullptr;
    cpu.stop_flags = flags;
    mc6809_cut_bound();   // a running loop takes the new map at its next step
}

void mc6809_request_stop(void)
{
    cpu.stop_reason = MC6809_STOP_REQUESTED;
    mc6809_cut_bound();
}

int32_t mc6809_stop_reason(void) { return cpu.stop_reason; }

int32_t mc6809_step_pc(void) { return cpu.step_pc; }

void mc6809_set_bus(const Mc6809Bus *bus)
{
    cpu.bus = *bus;
}
