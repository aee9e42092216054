// Debugger run control: owns the breakpoint map, the watching bus, the
// goals (run to an address, over a call, out of a routine, N frames or
// cycles) and the stops, and runs the machine's frames under them. Called
// by the front-ends once a frame (debug_run_frame) and by the commands.
//
// Two ways of running. With only breakpoints, watchpoints and the
// interrupt catch set, the processor runs whole frames with the map
// handed to it (mc6809_set_stops) and ends its run at a marked address;
// watched pages are kept off its direct pages so that their accesses
// reach the watching bus. Whatever needs a look at every instruction (the
// trace, the undefined-opcode and trap catches, "finish", a cycle count)
// runs one instruction at a time instead, with every check made here
// before it. With nothing set a frame is to7_run_frame_part, nothing else.
#include "debug/debugger_internal.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "cpu/mc6809.h"
#include "machine/to7.h"

DebugState debug_state;

namespace {

DebugState &st = debug_state;

uint8_t break_map[0x10000];

struct Goal {
    DebugGoal kind = DEBUG_GOAL_NONE;
    uint64_t amount = 0;          // frames left, or the cycle to stop at
    int32_t address = -1;         // the address, or where a call returns
    int32_t s = 0;                // S when the goal was set
};
Goal goal;
bool resume_pending;             // the next instruction runs with no break check
bool break_requested;

struct WatchHit {
    bool pending;
    int id;
    int32_t kind, address, value, pc;
};
WatchHit watch_hit;

Mc6809Regs regs_now(void)
{
    Mc6809Regs r;
    mc6809_get_regs(&r);
    return r;
}

std::string hex4(int32_t v)
{
    char text[8];
    std::snprintf(text, sizeof text, "$%04X", unsigned(v & 0xFFFF));
    return text;
}

std::string at_text(int32_t address)
{
    std::string name = debug_symbol_at(address);
    return hex4(address) + (name.empty() ? "" : " <" + name + ">");
}

// ---- The watching bus ----------------------------------------------------------

void watch_check(int32_t address, int32_t value, int32_t kind)
{
    address &= 0xFFFF;
    for (DebugWatch &w : st.watches) {
        if (!(w.kinds & kind) || address < w.first || address > w.last)
            continue;
        if (w.bank >= 0 && to7_bank_at(address) != w.bank)
            continue;
        w.hits++;
        if (!watch_hit.pending)
            watch_hit = WatchHit{ true, w.id, kind, address, value & 0xFF, mc6809_step_pc() };
        mc6809_request_stop();
    }
}

int32_t watch_read_byte(int32_t a)
{
    int32_t v = to7_bus()->read_byte(a);
    watch_check(a, v, DEBUG_WATCH_READ);
    return v;
}

int32_t watch_read_word(int32_t a)
{
    int32_t v = to7_bus()->read_word(a);
    watch_check(a, v >> 8, DEBUG_WATCH_READ);
    watch_check(a + 1, v, DEBUG_WATCH_READ);
    return v;
}

void watch_write_byte(int32_t a, int32_t v)
{
    watch_check(a, v, DEBUG_WATCH_WRITE);
    to7_bus()->write_byte(a, v);
}

void watch_write_word(int32_t a, int32_t v)
{
    watch_check(a, v >> 8, DEBUG_WATCH_WRITE);
    watch_check(a + 1, v, DEBUG_WATCH_WRITE);
    to7_bus()->write_word(a, v);
}

Mc6809Bus watching_bus(void)
{
    Mc6809Bus bus = *to7_bus();
    bus.read_byte = watch_read_byte;
    bus.read_word = watch_read_word;
    bus.write_byte = watch_write_byte;
    bus.write_word = watch_write_word;
    return bus;
}

// ---- Stops ---------------------------------------------------------------------

bool needs_steps(void)
{
    return st.trace || (st.catches & (DEBUG_CATCH_UNDEFINED | DEBUG_CATCH_TRAP))
           || goal.kind == DEBUG_GOAL_FINISH || goal.kind == DEBUG_GOAL_CYCLES;
}

bool active(void)
{
    return !st.breaks.empty() || !st.watches.empty() || st.catches || st.trace
           || goal.kind != DEBUG_GOAL_NONE || resume_pending || break_requested;
}

void end_goal(void)
{
    goal = Goal{};
    debug_update();
}

void stop_with(const std::string &what, bool counts_as_hit)
{
    if (counts_as_hit)
        st.break_hits++;
    end_goal();
    debug_stop("stop " + what + " | " + debug_where());
}

// The breakpoints at `pc` count their hit; the first whose count is
// reached and whose condition holds stops the machine. The goal's own
// address (a "go" to it, the return of a call stepped over) stops too.
bool breaks_stop_at(int32_t pc)
{
    const DebugBreak *stopping = nullptr;
    for (DebugBreak &b : st.breaks) {
        if (b.address != pc)
            continue;
        if (!b.condition.empty() && !debug_eval(b.condition))
            continue;
        if (++b.hits >= b.count && !stopping)
            stopping = &b;
    }
    if (stopping) {
        stop_with("break #" + std::to_string(stopping->id) + " at " + at_text(pc), true);
        return true;
    }
    bool goal_here = (goal.kind == DEBUG_GOAL_ADDRESS && pc == goal.address)
                     || (goal.kind == DEBUG_GOAL_NEXT && pc == goal.address
                         && regs_now().s >= goal.s);
    if (goal_here) {
        stop_with((goal.kind == DEBUG_GOAL_NEXT ? "next at " : "reached ") + at_text(pc), false);
        return true;
    }
    return false;
}

bool watch_stops(void)
{
    if (!watch_hit.pending)
        return false;
    WatchHit h = watch_hit;
    watch_hit.pending = false;
    char text[96];
    std::snprintf(text, sizeof text, "watch #%d %s $%04X=$%02X by ", h.id,
                  h.kind == DEBUG_WATCH_READ ? "read" : "write", unsigned(h.address), unsigned(h.value));
    stop_with(text + at_text(h.pc), true);
    return true;
}

void frame_ended(void)
{
    st.frames++;
    if (goal.kind == DEBUG_GOAL_FRAMES && --goal.amount == 0)
        stop_with("after the frames", false);
}

// The table entry of the instruction at `pc`.
int opcode_index(int32_t pc)
{
    int op = to7_peek(pc);
    if (op == 0x10 || op == 0x11)
        return (op == 0x10 ? 256 : 512) + to7_peek(pc + 1);
    return op;
}

bool undefined_at(int32_t pc)
{
    int index = opcode_index(pc);
    return index != MC6809_TRAP_OPCODE && mc6809_mnemonics[index][0] == '?';
}

// RTS, RTI and a PULS that pulls PC leave a routine.
bool returns_at(int32_t pc)
{
    int op = to7_peek(pc);
    return op == 0x39 || op == 0x3B || (op == 0x35 && (to7_peek(pc + 1) & 0x80));
}

enum StepResult { STEP_RAN = 0, STEP_STOPPED = 1, STEP_FRAME_ENDED = 2 };

// One instruction, or one interrupt entry, with every check made before
// it; `checked` false for the instruction a resume starts with.
int step_once(bool checked)
{
    Mc6809Regs r = regs_now();
    int32_t pc = r.pc;
    if (checked) {
        if (break_map[pc] && breaks_stop_at(pc))
            return STEP_STOPPED;
        if ((st.catches & DEBUG_CATCH_UNDEFINED) && undefined_at(pc)) {
            char text[64];
            std::snprintf(text, sizeof text, "undefined opcode $%02X at ", unsigned(to7_peek(pc)));
            stop_with(text + at_text(pc), true);
            return STEP_STOPPED;
        }
        if ((st.catches & DEBUG_CATCH_TRAP) && to7_peek(pc) == MC6809_TRAP_OPCODE) {
            stop_with("trap at " + at_text(pc), true);
            return STEP_STOPPED;
        }
        if (goal.kind == DEBUG_GOAL_CYCLES && r.cycles >= goal.amount) {
            stop_with("after the cycles", false);
            return STEP_STOPPED;
        }
    }
    bool leaving = goal.kind == DEBUG_GOAL_FINISH && returns_at(pc) && r.s >= goal.s;
    if (st.trace && pc >= st.trace_first && pc <= st.trace_last) {
        std::string line = debug_trace_line();
        std::fprintf(st.trace, "%s\n", line.c_str());
    }
    mc6809_set_stops(nullptr, MC6809_STOP_ON_IRQ);
    bool ended = to7_run_frame_steps(1);
    bool entered_irq = mc6809_stop_reason() == MC6809_STOP_IRQ;
    mc6809_set_stops(nullptr, 0);
    int result = STEP_RAN;
    if (ended) {
        result |= STEP_FRAME_ENDED;
        frame_ended();
    }
    if (st.stopped)
        return result | STEP_STOPPED;
    if (watch_stops())
        return result | STEP_STOPPED;
    if (entered_irq) {
        if (st.trace)
            std::fprintf(st.trace, "%" PRIu64 "  interrupt entry to %s\n", debug_cycles_shown(),
                         at_text(regs_now().pc).c_str());
        if (st.catches & DEBUG_CATCH_IRQ) {
            stop_with("irq entry at " + at_text(regs_now().pc), true);
            return result | STEP_STOPPED;
        }
    } else if (leaving) {
        stop_with("finish at " + at_text(regs_now().pc), false);
        return result | STEP_STOPPED;
    }
    return result;
}

// A run of the frame with the map, to its end or a stop; a breakpoint
// whose condition or count says go on is run over by one step.
bool run_with_map(bool &ended)
{
    mc6809_set_stops(break_map, (st.catches & DEBUG_CATCH_IRQ) ? MC6809_STOP_ON_IRQ : 0);
    ended = to7_run_frame_part();
    int32_t reason = mc6809_stop_reason();
    mc6809_set_stops(nullptr, 0);
    if (ended) {
        frame_ended();
        return st.stopped;
    }
    int32_t pc = regs_now().pc;
    switch (reason) {
    case MC6809_STOP_BREAK:
        if (breaks_stop_at(pc))
            return true;
        resume_pending = true;
        return false;
    case MC6809_STOP_IRQ:
        stop_with("irq entry at " + at_text(pc), true);
        return true;
    default:
        if (watch_stops())
            return true;
        break_requested = false;
        stop_with("stopped at " + at_text(pc), false);
        return true;
    }
}

}  // namespace

// ---- Interface -------------------------------------------------------------------

void debug_update(void)
{
    std::memset(break_map, 0, sizeof break_map);
    for (const DebugBreak &b : st.breaks)
        break_map[b.address & 0xFFFF] = 1;
    if ((goal.kind == DEBUG_GOAL_ADDRESS || goal.kind == DEBUG_GOAL_NEXT) && goal.address >= 0)
        break_map[goal.address & 0xFFFF] = 1;
    uint16_t reads = 0, writes = 0;
    for (const DebugWatch &w : st.watches)
        for (int page = w.first >> 12; page <= (w.last >> 12); page++) {
            if (w.kinds & DEBUG_WATCH_READ)
                reads |= uint16_t(1u << page);
            if (w.kinds & DEBUG_WATCH_WRITE)
                writes |= uint16_t(1u << page);
        }
    to7_set_bus_pages(reads, writes);
    static Mc6809Bus bus;
    if (st.watches.empty()) {
        if (to7_bus())
            mc6809_set_bus(to7_bus());
    } else {
        bus = watching_bus();
        mc6809_set_bus(&bus);
    }
}

void debug_init(void)
{
    debug_reset();
}

void debug_reset(void)
{
    if (st.trace)
        std::fclose(st.trace);
    st = DebugState{};
    goal = Goal{};
    resume_pending = break_requested = false;
    watch_hit = WatchHit{};
    debug_forget_symbols();
    st.cycle_origin = mc6809_get_cycles();
    debug_update();
}

void debug_stop(const std::string &message)
{
    st.stopped = true;
    st.stops.push_back(message);
}

std::vector<std::string> debug_take_stops(void)
{
    std::vector<std::string> taken;
    taken.swap(st.stops);
    return taken;
}

bool debug_stopped(void) { return st.stopped; }
uint64_t debug_frame_count(void) { return st.frames; }
int debug_failed_checks(void) { return st.failed_checks; }
int debug_break_hits(void) { return st.break_hits; }
uint64_t debug_cycles_shown(void) { return mc6809_get_cycles() - st.cycle_origin; }
uint64_t debug_frames_shown(void) { return st.frames - st.frame_origin; }

void debug_break_in(void)
{
    if (st.stopped)
        return;
    end_goal();
    debug_stop("stop stopped at " + at_text(regs_now().pc) + " | " + debug_where());
}

bool debug_is_call(int32_t pc)
{
    int op = to7_peek(pc);
    return op == 0x8D || op == 0x17 || op == 0x9D || op == 0xAD || op == 0xBD;
}

void debug_go(DebugGoal kind, uint64_t amount)
{
    Mc6809Regs r = regs_now();
    goal = Goal{};
    goal.kind = kind;
    goal.s = r.s;
    if (kind == DEBUG_GOAL_ADDRESS)
        goal.address = int32_t(amount & 0xFFFF);
    else if (kind == DEBUG_GOAL_CYCLES)
        goal.amount = r.cycles + amount;
    else
        goal.amount = amount;
    if (kind == DEBUG_GOAL_FRAMES && amount == 0)
        goal = Goal{};
    if (kind == DEBUG_GOAL_NEXT) {
        std::string line;
        goal.address = (r.pc + debug_disassemble(r.pc, line)) & 0xFFFF;
    }
    debug_update();
    st.stopped = false;
    resume_pending = true;
}

std::string debug_step(void)
{
    st.stopped = false;
    goal = Goal{};
    debug_update();
    size_t before = st.stops.size();
    int result = step_once(false);
    if (result & STEP_STOPPED)
        return st.stops.size() > before ? st.stops.back() : "stop";
    st.stopped = true;
    return "step | " + debug_where();
}

bool debug_run_frame(void)
{
    if (st.stopped)
        return false;
    if (!active()) {
        bool ended = to7_run_frame_part();
        if (ended)
            st.frames++;
        return ended;
    }
    for (;;) {
        if (break_requested) {
            break_requested = false;
            debug_break_in();
            return false;
        }
        if (resume_pending || needs_steps()) {
            bool checked = !resume_pending;
            resume_pending = false;
            int result = step_once(checked);
            if (result & STEP_FRAME_ENDED)
                return true;
            if (result & STEP_STOPPED)
                return false;
            continue;
        }
        bool ended = false;
        bool stopped = run_with_map(ended);
        if (ended)
            return true;
        if (stopped)
            return false;
    }
}
