// Processor lockstep: the product's interpreter and the plain model
// (tests/cpu/model) run the fingerprint's random programs side by side,
// each over its own copy of memory and of the surroundings (a page of
// device registers that re-arms the event slot, an event that toggles
// the IRQ line, a trap that edits the registers), on the bus path, the
// page path and the fetch-array path. After every round of the run both
// must agree on the run's result, the registers, the counter, the event
// deadline, the IRQ line, all of memory and every bus call the product
// makes (which operation, address, value and the counter it sees); at the
// first round that differs, the seed is run again one step at a time to
// name the first step, its instruction and both register sets.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cpu/mc6809.h"
#include "tests/cpu/model/mc6809_model.h"

namespace {

enum Side { PRODUCT, MODEL };
enum class Path { Bus, Pages, Fetch };

constexpr int32_t DEVICE_PAGE = 0xE7;

// What a bus saw: the operation, address, value and the counter then.
struct Call {
    char kind;         // f fetch, r/R read byte/word, w/W write byte/word, T trap, E event
    int32_t address;
    int32_t value;
    uint64_t counter;
    Mc6809Regs regs;   // the trap's record
    bool operator==(const Call &) const = default;
};

// One side's memory and surroundings.
struct World {
    uint8_t ram[0x10000];
    uint64_t rng;
    std::vector<Call> calls;
};

World worlds[2];
Mc6809Model model;
Path path;

uint8_t *const READ_PAGES[2][16] = {
#define PAGES(w) { w.ram + 0x0000, w.ram + 0x1000, w.ram + 0x2000, w.ram + 0x3000, \
                   w.ram + 0x4000, w.ram + 0x5000, w.ram + 0x6000, w.ram + 0x7000, \
                   w.ram + 0x8000, w.ram + 0x9000, w.ram + 0xA000, w.ram + 0xB000, \
                   w.ram + 0xC000, w.ram + 0xD000, nullptr,        w.ram + 0xF000 }
    PAGES(worlds[PRODUCT]), PAGES(worlds[MODEL]),
#undef PAGES
};
// The fetch array has the device page too: fetches have no side effects.
uint8_t *PRODUCT_FETCH[16];

uint32_t next_random(World &w)
{
    w.rng ^= w.rng << 13;
    w.rng ^= w.rng >> 7;
    w.rng ^= w.rng << 17;
    return (uint32_t)(w.rng >> 16);
}

// ---- Which model calls the product's bus would see -----------------------
// The product sees every call on the bus path; with pages, only those
// outside them and the words across a page end. On the fetch path the
// immediate data of an instruction fetched straight from its page comes
// with the fetched bytes; a trap's answer and an instruction near a page
// end, fetched through the bus, read it through the bus.

bool outside_pages(int32_t address, bool word)
{
    return !READ_PAGES[MODEL][address >> 12] || (word && (address & 0xFFF) == 0xFFF);
}

bool reaches_product(char kind, int32_t address)
{
    if (path == Path::Bus)
        return true;
    if (kind == 'f')
        return false;   // where a page run fetches through the bus is its own affair
    if (kind == 'T' || kind == 'E')
        return true;
    if (path == Path::Fetch && model.reading_immediate && !model.step_trapped
        && (model.step_pc & 0xFFF) <= 0xFFB)
        return false;
    return outside_pages(address, kind == 'R' || kind == 'W');
}

template <int SIDE>
uint64_t now(void)
{
    return SIDE == PRODUCT ? mc6809_get_cycles() : model.r.cycles;
}

template <int SIDE>
void set_event(uint64_t deadline, Mc6809EventFn fn, void *arg)
{
    if (SIDE == PRODUCT)
        mc6809_set_event(deadline, fn, arg);
    else
        model.set_event(deadline, fn, arg);
}

template <int SIDE>
int32_t &irq_line(void)
{
    return SIDE == PRODUCT ? mc6809_irq_line : model.irq_line;
}

template <int SIDE>
void log_call(char kind, int32_t address, int32_t value, const Mc6809Regs *regs = nullptr)
{
    if (SIDE == MODEL ? !reaches_product(kind, address) : kind == 'f' && path != Path::Bus)
        return;
    worlds[SIDE].calls.push_back({ kind, address, value, now<SIDE>(), regs ? *regs : Mc6809Regs {} });
}

// ---- The surroundings, the same on both sides ----------------------------

template <int SIDE>
void on_event(void *arg)
{
    log_call<SIDE>('E', (int32_t)(uintptr_t)arg, 0);
    uint32_t r = next_random(worlds[SIDE]);
    if (r & 1)
        irq_line<SIDE>() = !irq_line<SIDE>();
    if ((r & 0x0E) != 0)   // now and then leave the slot due
        set_event<SIDE>(now<SIDE>() + (r >> 8) % 400, on_event<SIDE>, arg);
}

template <int SIDE>
void bus_fetch(int32_t address, uint8_t *buffer)
{
    log_call<SIDE>('f', address & 0xFFFF, 0);
    for (int i = 0; i < 5; i++)
        buffer[i] = worlds[SIDE].ram[(address + i) & 0xFFFF];
}

template <int SIDE>
int32_t bus_read_byte(int32_t address)
{
    address &= 0xFFFF;
    log_call<SIDE>('r', address, 0);
    return worlds[SIDE].ram[address];
}

template <int SIDE>
int32_t bus_read_word(int32_t address)
{
    address &= 0xFFFF;
    log_call<SIDE>('R', address, 0);
    const uint8_t *ram = worlds[SIDE].ram;
    return ram[address] << 8 | ram[(address + 1) & 0xFFFF];
}

// A write to the device page re-arms the event slot in the middle of the
// instruction, as a timer register write does.
template <int SIDE>
void bus_write_byte(int32_t address, int32_t value)
{
    address &= 0xFFFF;
    log_call<SIDE>('w', address, value);
    if (address >> 8 == DEVICE_PAGE)
        set_event<SIDE>(now<SIDE>() + (uint32_t)(value & 0xFF) % 97, on_event<SIDE>, nullptr);
    worlds[SIDE].ram[address] = (uint8_t)value;
}

template <int SIDE>
void bus_write_word(int32_t address, int32_t value)
{
    address &= 0xFFFF;
    log_call<SIDE>('W', address, value);
    worlds[SIDE].ram[address] = (uint8_t)(value >> 8);
    worlds[SIDE].ram[(address + 1) & 0xFFFF] = (uint8_t)value;
}

template <int SIDE>
int32_t bus_trap(Mc6809Regs *regs)
{
    log_call<SIDE>('T', regs->pc, 0, regs);
    uint32_t r = next_random(worlds[SIDE]);
    if (r & 1) regs->a = (int32_t)(r >> 4) & 0xFF;
    if (r & 2) regs->x = (int32_t)(r >> 8) & 0xFFFF;
    if (r & 4) regs->cc = (int32_t)(r >> 12) & 0xFF;
    if ((r & 0x18) == 0x18) regs->pc = (int32_t)(r >> 5) & 0xFFFF;
    return (int32_t)(r >> 20) & 0xFF;
}

template <int SIDE>
constexpr Mc6809Bus BUS = { bus_fetch<SIDE>, bus_read_byte<SIDE>, bus_read_word<SIDE>,
                            bus_write_byte<SIDE>, bus_write_word<SIDE>, bus_trap<SIDE> };

// ---- Driving both sides the same way -------------------------------------

template <int SIDE>
Mc6809Regs regs_of(void)
{
    Mc6809Regs r;
    if (SIDE == PRODUCT)
        mc6809_get_regs(&r);
    else
        r = model.r;
    return r;
}

template <int SIDE>
void set_regs(const Mc6809Regs &r, int32_t mask)
{
    if (SIDE == PRODUCT)
        mc6809_set_regs(&r, mask);
    else
        model.set_regs(&r, mask);
}

template <int SIDE>
void reset(void)
{
    if (SIDE == PRODUCT)
        mc6809_reset();
    else
        model.reset();
}

template <int SIDE>
void start(uint64_t seed)
{
    World &w = worlds[SIDE];
    w.rng = seed;
    w.calls.clear();
    for (uint8_t &b : w.ram)
        b = (uint8_t)next_random(w);
    if (SIDE == PRODUCT) {
        mc6809_init(&BUS<PRODUCT>);
        if (path == Path::Bus) {
            mc6809_set_pages(nullptr, nullptr);
        } else {
            mc6809_set_pages(READ_PAGES[PRODUCT], READ_PAGES[PRODUCT]);
            if (path == Path::Fetch) {
                for (int i = 0; i < 16; i++)
                    PRODUCT_FETCH[i] = w.ram + i * 0x1000;
                mc6809_set_fetch_pages(PRODUCT_FETCH);
            }
        }
    } else {
        model = Mc6809Model {};
        model.init(&BUS<MODEL>);
    }
    set_event<SIDE>(MC6809_NEVER, on_event<SIDE>, (void *)1);
    Mc6809Regs r = {};
    r.event_deadline = MC6809_NEVER;
    set_regs<SIDE>(r, 0xFFFF);
    reset<SIDE>();
    set_event<SIDE>(500, on_event<SIDE>, (void *)1);
}

// One step of the product alone, or of the model alone.
template <int SIDE>
int32_t step(void)
{
    if (SIDE == PRODUCT)
        return mc6809_run_instructions(1);
    int32_t before = (int32_t)model.r.cycles;
    model.step();
    return (int32_t)model.r.cycles - before;
}

// A round as the fingerprint chops its run: both run operations, single
// steps, register loads, the IRQ line and resets, chosen by `k`.
const char *round_name(uint32_t k)
{
    switch (k & 7) {
    case 0: case 1: case 2: return "run_until";
    case 3: case 4: return "run_instructions";
    case 5: return "single steps";
    case 6: return "register load";
    default: return "IRQ line or reset";
    }
}

// Returns what the round's operations returned, folded together.
template <int SIDE>
int64_t run_round(uint32_t k)
{
    World &w = worlds[SIDE];
    switch (k & 7) {
    case 0: case 1: case 2: {
        uint64_t target = now<SIDE>() + (k >> 8) % 2000;
        return SIDE == PRODUCT ? mc6809_run_until(target) : model.run_until(target);
    }
    case 3: case 4: {
        uint32_t n = (k >> 8) % 500;
        return SIDE == PRODUCT ? mc6809_run_instructions(n) : model.run_instructions(n);
    }
    case 5: {
        int64_t sum = 0;
        for (int i = 0; i < 20; i++)
            sum += step<SIDE>();
        return sum;
    }
    case 6: {
        Mc6809Regs r = regs_of<SIDE>();
        r.cc = (int32_t)next_random(w) & 0xFF;
        r.s = (int32_t)next_random(w) & 0xFFFF;
        r.pc = (int32_t)next_random(w) & 0xFFFF;
        set_regs<SIDE>(r, (int32_t)(k >> 8) & 0x1FF);
        return 0;
    }
    default:
        irq_line<SIDE>() = (int32_t)(k >> 8) & 1;
        if (k & 0x10000)
            reset<SIDE>();
        return 0;
    }
}

// ---- Reports -------------------------------------------------------------

std::string describe(const Mc6809Regs &r)
{
    char text[200];
    std::snprintf(text, sizeof text,
                  "CC=%02X DP=%02X A=%02X B=%02X X=%04X Y=%04X U=%04X S=%04X PC=%04X cycles=%" PRIu64
                  " event=%" PRIu64,
                  r.cc, r.dp, r.a, r.b, r.x, r.y, r.u, r.s, r.pc, r.cycles, r.event_deadline);
    return text;
}

std::string describe(const Call &c)
{
    char text[240];
    if (c.kind == 'T')
        std::snprintf(text, sizeof text, "trap with %s", describe(c.regs).c_str());
    else if (c.kind == 'E')
        std::snprintf(text, sizeof text, "event call (argument %d) at %" PRIu64, c.address, c.counter);
    else if (c.kind == 'w' || c.kind == 'W')
        std::snprintf(text, sizeof text, "%s %04X = %X at %" PRIu64,
                      c.kind == 'w' ? "write_byte" : "write_word", c.address, c.value, c.counter);
    else
        std::snprintf(text, sizeof text, "%s %04X at %" PRIu64,
                      c.kind == 'f' ? "fetch" : c.kind == 'r' ? "read_byte" : "read_word", c.address, c.counter);
    return text;
}

// What differs between the two sides now, or "". A step's report shows
// both register sets whether or not they differ.
std::string difference(int64_t got_product, int64_t got_model, bool registers_always = false)
{
    std::string out;
    Mc6809Regs p = regs_of<PRODUCT>(), m = regs_of<MODEL>();
    if (!(p == m) || registers_always)
        out += "  model:   " + describe(m) + "\n  product: " + describe(p) + "\n";
    if (got_product != got_model)
        out += "  result: model " + std::to_string(got_model) + ", product " + std::to_string(got_product) + "\n";
    if (irq_line<PRODUCT>() != irq_line<MODEL>())
        out += "  IRQ line: model " + std::to_string(irq_line<MODEL>()) + ", product "
             + std::to_string(irq_line<PRODUCT>()) + "\n";
    for (int32_t a = 0; a < 0x10000; a++)
        if (worlds[MODEL].ram[a] != worlds[PRODUCT].ram[a]) {
            char text[96];
            std::snprintf(text, sizeof text, "  memory: at %04X the model holds %02X, the product %02X\n", a,
                          worlds[MODEL].ram[a], worlds[PRODUCT].ram[a]);
            out += text;
            break;
        }
    const std::vector<Call> &pc = worlds[PRODUCT].calls, &mc = worlds[MODEL].calls;
    for (size_t i = 0; i < pc.size() || i < mc.size(); i++) {
        if (i < pc.size() && i < mc.size() && pc[i] == mc[i])
            continue;
        out += "  bus call " + std::to_string(i) + ": model "
             + (i < mc.size() ? describe(mc[i]) : std::string("none")) + ", product "
             + (i < pc.size() ? describe(pc[i]) : std::string("none")) + "\n";
        break;
    }
    return out;
}

std::string instruction_of_last_step(void)
{
    char line[MC6809_DISASM_LINE_MAX];
    mc6809_disassemble(line, model.step_bytes, model.step_pc, 0);
    char text[256];
    std::snprintf(text, sizeof text, "  instruction at %04X: %s%s%s%s\n", model.step_pc, line,
                  model.step_event ? " (after the event call)" : "",
                  model.step_irq ? " (after an interrupt entry)" : "",
                  model.step_trapped ? " (a trap's answer in place of the trap byte)" : "");
    return text;
}

// Both sides stepped one instruction at a time through the round's run
// operation: the first step at which they part, described, or "".
std::string single_steps(uint32_t k, int64_t &step_number)
{
    int64_t steps = 0;
    uint64_t target = now<PRODUCT>() + (k >> 8) % 2000;
    int64_t limit = (k & 7) <= 2 ? INT64_MAX : (k & 7) <= 4 ? (int64_t)((k >> 8) % 500) : 20;
    for (;;) {
        bool more = (k & 7) <= 2 ? now<PRODUCT>() < target : steps < limit;
        if (!more)
            return "";
        worlds[PRODUCT].calls.clear();
        worlds[MODEL].calls.clear();
        int32_t p = step<PRODUCT>();
        int32_t m = step<MODEL>();
        step_number = steps++;
        std::string diff = difference(p, m);
        if (!diff.empty())
            return instruction_of_last_step() + difference(p, m, true);
    }
}

// ---- The run ----------------------------------------------------------------

constexpr int ROUNDS = 2000;

// Runs a seed on both sides, round by round; on the first round that
// differs, runs the seed again up to that round and steps through it.
// Returns "" when the two agree throughout.
std::string lockstep(uint64_t seed, int diagnose_round = -1)
{
    start<PRODUCT>(seed);
    start<MODEL>(seed);
    for (int round = 0; round < ROUNDS; round++) {
        uint32_t k = next_random(worlds[PRODUCT]);
        next_random(worlds[MODEL]);
        char head[160];
        std::snprintf(head, sizeof head, "seed %016" PRIX64 ", %s path, round %d (%s)", seed,
                      path == Path::Bus ? "bus" : path == Path::Pages ? "page" : "fetch-array", round,
                      round_name(k));
        if (round == diagnose_round && (k & 7) >= 6) {
            int64_t p = run_round<PRODUCT>(k), m = run_round<MODEL>(k);
            return std::string(head) + ":\n" + difference(p, m);
        }
        if (round == diagnose_round) {
            int64_t step_number = -1;
            std::string at = single_steps(k, step_number);
            if (at.empty())
                return std::string(head) + ": differs as a whole run, but not when stepped one "
                       "instruction at a time: the run loop's boundary work, not an instruction\n";
            return std::string(head) + ", step " + std::to_string(step_number) + " of the round:\n" + at;
        }
        worlds[PRODUCT].calls.clear();
        worlds[MODEL].calls.clear();
        int64_t p = run_round<PRODUCT>(k);
        int64_t m = run_round<MODEL>(k);
        if (diagnose_round >= 0)
            continue;
        std::string diff = difference(p, m);
        if (!diff.empty()) {
            std::string first = lockstep(seed, round);
            return first.empty() ? std::string(head) + ":\n" + diff : first;
        }
    }
    return "";
}

struct Lockstep : testing::TestWithParam<Path> {
    void TearDown() override
    {
        mc6809_set_pages(nullptr, nullptr);
        mc6809_irq_line = 0;
    }
};

TEST(Mc6809Model, ReadsEveryMnemonicOfTheTables)
{
    EXPECT_EQ(0, mc6809_model_unknown_mnemonics());
}

TEST_P(Lockstep, RandomCodeRunsAsThePlainModelRunsIt)
{
    path = GetParam();
    for (uint64_t seed : { 0x0123456789ABCDEFull, 0x00000000DEADBEEFull,
                           0x5555AAAA5555AAAAull, 0x0F1E2D3C4B5A6978ull }) {
        std::string report = lockstep(seed);
        EXPECT_EQ("", report);
        if (!report.empty())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Lockstep, testing::Values(Path::Bus, Path::Pages, Path::Fetch),
                         [](const testing::TestParamInfo<Path> &info) {
                             return std::string(info.param == Path::Bus ? "Bus"
                                                : info.param == Path::Pages ? "Pages" : "Fetch");
                         });

}  // namespace
