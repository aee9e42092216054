// Processor tests: instruction families as tables of rows (code,
// registers and memory before -> registers, CC, memory and cycles after),
// then the run loop, interrupt, trap and event edge cases. The bus is a
// flat 64 KiB RAM that logs reads, so a test can tell which locations an
// instruction touched.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cpu/mc6809_internal.h"
#include "tests/cpu/model/mc6809_model.h"
#include "tools/asm6809/asm6809.h"

namespace {

// Filled with NOPs by SetUp and shared by the bus callbacks and the page arrays below, so a byte a
// test pokes here is what the processor sees on each path.
uint8_t ram[0x10000];
// Addresses passed to bus_read_byte, each reduced to 16 bits. Instruction fetches through
// bus_fetch are not logged, so an immediate operand shows up here only when the processor asks for
// it again as a read.
std::vector<int32_t> reads;
// Counts calls of the fetch callback, not bytes. A zero after a run shows that the code came from
// pages alone.
int fetch_calls;

// Hands over five bytes whatever the instruction's length. Each address wraps by itself, so a
// fetch at 0xFFFE yields the bytes at FFFE, FFFF, 0000, 0001 and 0002.
void bus_fetch(int32_t address, uint8_t *buffer)
{
    fetch_calls++;
    for (int i = 0; i < 5; i++)
        buffer[i] = ram[(address + i) & 0xFFFF];
}
// The step start as a device saw it during its last read.
uint64_t seen_step_start;

int32_t bus_read_byte(int32_t address)
{
    // Sampled while the instruction is still running, because a value read after the run could not
    // show what a device would have been told in mid-step.
    seen_step_start = mc6809_get_step_start();
    reads.push_back(address & 0xFFFF);
    return ram[address & 0xFFFF];
}
int32_t bus_read_word(int32_t address)
{
    // Big-endian: the byte at the lower address is the high half. Both halves go through
    // bus_read_byte, so a word leaves two entries in the log, and a word at 0xFFFF takes its low
    // half from 0x0000.
    return bus_read_byte(address) << 8 | bus_read_byte(address + 1);
}
// What a remap by a device register write would do, when set.
void (*write_hook)(int32_t address, int32_t value);
void bus_write_byte(int32_t address, int32_t value)
{
    // The mask matters: bus_write_word passes the whole word for its low half. The hook runs after
    // the store, so it finds the new value already in RAM.
    ram[address & 0xFFFF] = value & 0xFF;
    if (write_hook)
        write_hook(address & 0xFFFF, value & 0xFF);
}
void bus_write_word(int32_t address, int32_t value)
{
    // High byte first, then low byte; a set hook is therefore called twice for one word.
    bus_write_byte(address, value >> 8);
    bus_write_byte(address + 1, value);
}

// The trap answer and what the machine saw; `trap_edit` may change the
// record the way a ROM routine replacement would.
int32_t trap_answer = 0x12;
int trap_calls;
// Copied before `trap_edit` runs, so it keeps the registers as the processor handed them over even
// when the edit changes the record.
Mc6809Regs trap_seen;
void (*trap_edit)(Mc6809Regs *regs);
// The answer is an opcode that the processor executes in place of the trap byte, with whatever
// registers the edit left in the record. An answer of 0x12 makes the trap behave as a NOP.
int32_t bus_trap(Mc6809Regs *regs)
{
    trap_calls++;
    trap_seen = *regs;
    if (trap_edit)
        trap_edit(regs);
    return trap_answer;
}

const Mc6809Bus RAM_BUS = { bus_fetch, bus_read_byte, bus_read_word,
                            bus_write_byte, bus_write_word, bus_trap };

// Leaves page 0 free for direct-mode operands and lies well below the stack at 0x8000. Expected
// addresses in the rows are worked out from it: a two-byte instruction here ends at 0x0102.
constexpr int32_t CODE = 0x0100;
constexpr int32_t C = MC6809_CC_C, V = MC6809_CC_V, Z = MC6809_CC_Z, N = MC6809_CC_N;
constexpr int32_t I = MC6809_CC_I, H = MC6809_CC_H, F = MC6809_CC_F, E = MC6809_CC_E;

// The ways to memory: every access through the bus, or the same RAM
// handed over as pages for reads, writes and fetches, which the processor
// then reads and writes itself; page 0x3000 stays on the bus, as a page
// with a device on it would. Fetch adds a fetch array with every page
// set, page 0x3000 too, as the machine gives one: the run then fetches
// without looking for null pages. Every test of registers, memory and
// cycles runs on all three.
enum class Path { Bus, Pages, Fetch };

// Indexed by the top four bits of an address; each entry points to the first byte of its 4 KiB
// page. The null entry 3 is what lets a test at 0x3000 watch the bus on every path.
uint8_t *const RAM_PAGES[16] = {
    ram + 0x0000, ram + 0x1000, ram + 0x2000, nullptr,      ram + 0x4000, ram + 0x5000,
    ram + 0x6000, ram + 0x7000, ram + 0x8000, ram + 0x9000, ram + 0xA000, ram + 0xB000,
    ram + 0xC000, ram + 0xD000, ram + 0xE000, ram + 0xF000,
};
// Not const, unlike RAM_PAGES, because the FetchCpu test changes entries. The array outlives a
// single test, so whoever changes an entry must put it back.
uint8_t *RAM_FETCH[16] = {
    ram + 0x0000, ram + 0x1000, ram + 0x2000, ram + 0x3000, ram + 0x4000, ram + 0x5000,
    ram + 0x6000, ram + 0x7000, ram + 0x8000, ram + 0x9000, ram + 0xA000, ram + 0xB000,
    ram + 0xC000, ram + 0xD000, ram + 0xE000, ram + 0xF000,
};

struct Cpu : testing::TestWithParam<Path> {
    // Also called by hand inside loops over rows, so it must restore everything a previous row
    // could have changed, not just what a fresh fixture needs.
    void SetUp() override
    {
        if (GetParam() == Path::Bus)
            mc6809_set_pages(nullptr, nullptr);
        else
            mc6809_set_pages(RAM_PAGES, RAM_PAGES);
        if (GetParam() == Path::Fetch)
            mc6809_set_fetch_pages(RAM_FETCH);
        fetch_calls = 0;
        write_hook = nullptr;
        // A run that goes past the poked code just executes two-cycle NOPs. Locations nobody set
        // read as 0x12, so an unset vector would lead to 0x1212.
        std::memset(ram, 0x12, sizeof ram);   // NOP everywhere
        reads.clear();
        trap_answer = 0x12;
        trap_calls = 0;
        trap_edit = nullptr;
        // Init comes before the register load because it zeroes the counter and disarms the event;
        // a load done earlier would be partly lost.
        mc6809_init(&RAM_BUS);
        mc6809_set_event(MC6809_NEVER, nullptr, nullptr);
        mc6809_irq_line = 0;
        Mc6809Regs r = {};
        r.s = 0x8000;
        r.pc = CODE;
        // The zero left by `{}` would mean a deadline already due at cycle 0, and the full mask
        // below loads this field too.
        r.event_deadline = MC6809_NEVER;
        mc6809_set_regs(&r, 0xFFFF);
    }
    // Writes straight into RAM, wrapping at the end of memory, so setting up code neither adds to
    // the read log nor triggers the write hook.
    static void poke(int32_t address, const std::vector<uint8_t> &bytes)
    {
        for (size_t i = 0; i < bytes.size(); i++)
            ram[(address + i) & 0xFFFF] = bytes[i];
    }
    // Returns a copy: changing it has no effect on the processor until it is given back through
    // mc6809_set_regs.
    static Mc6809Regs regs()
    {
        Mc6809Regs r;
        mc6809_get_regs(&r);
        return r;
    }
    // Reads all registers, lets the caller edit them and loads back just the fields in the mask.
    // An edit to a field missing from the mask is silently dropped. The plain function pointer
    // means a lambda passed here cannot capture.
    static void set(int32_t mask, void (*edit)(Mc6809Regs &))
    {
        Mc6809Regs r = regs();
        edit(r);
        mc6809_set_regs(&r, mask);
    }
};

// Tests of what the bus itself sees, on the bus path only.
struct BusCpu : Cpu {};

// ---- Row format --------------------------------------------------------
// Registers and memory as "KEY=hex" words: CC DP A B X Y U S PC, Maaaa=bb
// (byte) and Waaaa=wwww (word). The expected side starts from the state
// before and the code's length added to PC, so a row names only what the
// instruction changes and everything else is checked unchanged.

struct Row {
    const char *name;
    const char *code;     // hex bytes placed at CODE
    const char *before;
    const char *after;
    // Total over all steps of the row, not the cost of one instruction.
    int32_t cycles;
    // How many instructions to run. A prefix followed by an undefined code is a step of its own,
    // so "10 10 10 12" needs four.
    int steps = 1;
};

struct State {
    Mc6809Regs r = {};
    // Address and value pairs in the order they were written. On the before side a later pair for
    // the same address wins; on the after side every pair has to match.
    std::vector<std::pair<int32_t, int32_t>> bytes;
};

// Takes two characters per byte and skips spaces between bytes, so digits must come in pairs. An
// empty string gives no bytes.
std::vector<uint8_t> parse_hex_bytes(const char *text)
{
    std::vector<uint8_t> out;
    for (const char *p = text; *p;) {
        if (*p == ' ') { p++; continue; }
        char pair[3] = { p[0], p[1], 0 };
        out.push_back((uint8_t)std::strtol(pair, nullptr, 16));
        p += 2;
    }
    return out;
}

// Changes just the keys found in the text and leaves the rest of `st` alone, which is how an
// expected state inherits the state before. An empty string changes nothing.
void parse_state(const char *text, State &st)
{
    char key[8];
    unsigned value;
    int used;
    // The scan reports in `used` how far it read, and the loop moves on by that much. The limit of
    // 7 characters leaves room for the terminator in `key`. Scanning ends at the first word that
    // is not KEY=hex, or at the end of the text.
    for (const char *p = text; std::sscanf(p, " %7[A-Z0-9]=%x%n", key, &value, &used) == 2; p += used) {
        std::string k = key;
        int32_t v = (int32_t)value;
        if (k == "CC") st.r.cc = v;
        else if (k == "DP") st.r.dp = v;
        else if (k == "A") st.r.a = v;
        else if (k == "B") st.r.b = v;
        else if (k == "X") st.r.x = v;
        else if (k == "Y") st.r.y = v;
        else if (k == "U") st.r.u = v;
        else if (k == "S") st.r.s = v;
        else if (k == "PC") st.r.pc = v;
        else if (k[0] == 'M') st.bytes.push_back({ (int32_t)std::strtol(key + 1, nullptr, 16), v });
        else if (k[0] == 'W') {
            // Split into bytes in memory order: W3000=4000 becomes 40 at 3000 and 00 at 3001. The
            // second address wraps, so a word at FFFF ends at 0000.
            int32_t a = (int32_t)std::strtol(key + 1, nullptr, 16);
            st.bytes.push_back({ a, v >> 8 });
            st.bytes.push_back({ (a + 1) & 0xFFFF, v & 0xFF });
        } else
            ADD_FAILURE() << "bad key " << k;
    }
}

// One string for all registers, so a failed comparison shows the whole state at once. The counter
// and the event deadline are left out and need their own checks. The widths are minimums: an A
// holding 1234 prints as A=1234, which the row "TFR X,A unreduced" relies on.
std::string describe(const Mc6809Regs &r)
{
    char text[160];
    std::snprintf(text, sizeof text, "CC=%02X DP=%02X A=%02X B=%02X X=%04X Y=%04X U=%04X S=%04X PC=%04X",
                  r.cc, r.dp, r.a, r.b, r.x, r.y, r.u, r.s, r.pc);
    return text;
}

// ---- The plain model beside every row -----------------------------------
// Each row runs again on the plain model (tests/cpu/model) over a copy of
// the memory it started from: both must end with the same registers,
// counter and memory. When they do not, both run the row again one step
// at a time and the first step that parts them is named.

uint8_t model_ram[0x10000];
Mc6809Model model;

void model_fetch(int32_t address, uint8_t *buffer)
{
    for (int i = 0; i < 5; i++)
        buffer[i] = model_ram[(address + i) & 0xFFFF];
}
int32_t model_read_byte(int32_t address) { return model_ram[address & 0xFFFF]; }
int32_t model_read_word(int32_t address) { return model_read_byte(address) << 8 | model_read_byte(address + 1); }
void model_write_byte(int32_t address, int32_t value) { model_ram[address & 0xFFFF] = (uint8_t)value; }
void model_write_word(int32_t address, int32_t value)
{
    model_write_byte(address, value >> 8);
    model_write_byte(address + 1, value);
}
int32_t model_trap(Mc6809Regs *) { return trap_answer; }

const Mc6809Bus MODEL_BUS = { model_fetch, model_read_byte, model_read_word,
                              model_write_byte, model_write_word, model_trap };

void model_start(const Mc6809Regs &start, const uint8_t *start_ram)
{
    std::memcpy(model_ram, start_ram, sizeof model_ram);
    model = Mc6809Model {};
    model.init(&MODEL_BUS);
    model.set_regs(&start, 0xFFFF);
}

// What differs between the product and the model now, or "".
std::string model_difference(void)
{
    Mc6809Regs p;
    mc6809_get_regs(&p);
    std::string out;
    if (!(p == model.r))
        out += "  model:   " + describe(model.r) + " cycles=" + std::to_string(model.r.cycles)
             + "\n  product: " + describe(p) + " cycles=" + std::to_string(p.cycles) + "\n";
    for (int32_t a = 0; a < 0x10000; a++)
        if (ram[a] != model_ram[a]) {
            char text[80];
            std::snprintf(text, sizeof text, "  memory: at %04X the model holds %02X, the product %02X\n",
                          a, model_ram[a], ram[a]);
            out += text;
            break;
        }
    return out;
}

std::string lockstep_row(const Mc6809Regs &start, const uint8_t *start_ram, int steps)
{
    model_start(start, start_ram);
    model.run_instructions(steps);
    if (model_difference().empty())
        return "";
    std::memcpy(ram, start_ram, sizeof ram);
    mc6809_set_regs(&start, 0xFFFF);
    model_start(start, start_ram);
    for (int step = 0; step < steps; step++) {
        mc6809_run_instructions(1);
        model.step();
        std::string diff = model_difference();
        if (diff.empty())
            continue;
        char line[MC6809_DISASM_LINE_MAX];
        mc6809_disassemble(line, model.step_bytes, model.step_pc, 0);
        return "step " + std::to_string(step) + ": " + line + "\n" + diff;
    }
    return "the row differs run whole, but not a step at a time\n";
}

class Rows : public Cpu {
protected:
    void run_rows(const std::vector<Row> &rows)
    {
        for (const Row &row : rows) {
            SetUp();
            std::vector<uint8_t> code = parse_hex_bytes(row.code);
            poke(CODE, code);
            State before;
            before.r.s = 0x8000;
            before.r.pc = CODE;
            parse_state(row.before, before);
            for (auto &b : before.bytes)
                ram[b.first] = (uint8_t)b.second;
            before.r.event_deadline = MC6809_NEVER;
            mc6809_set_regs(&before.r, 0xFFFF);

            State expected;
            expected.r = before.r;
            expected.r.pc = (CODE + (int32_t)code.size()) & 0xFFFF;
            parse_state(row.after, expected);

            static uint8_t start_ram[0x10000];
            std::memcpy(start_ram, ram, sizeof ram);
            int32_t cycles = mc6809_run_instructions(row.steps);
            Mc6809Regs got = regs();
            EXPECT_EQ(describe(expected.r), describe(got)) << row.name;
            EXPECT_EQ(row.cycles, cycles) << row.name;
            for (auto &b : expected.bytes)
                EXPECT_EQ(b.second, ram[b.first]) << row.name << " at " << std::hex << b.first;
            EXPECT_EQ("", lockstep_row(before.r, start_ram, row.steps)) << row.name;
        }
    }
};

// ---- Instruction families ---------------------------------------------

TEST_P(Rows, EightBitAccumulatorInstructions)
{
    // Flags follow from the result and the operation. 08+08=10 carries out of bit 3, so H (20) is
    // set. 70+10=80 turns two positives into a negative: N and V, 0A. 00-80=80 borrows and
    // overflows: N, V and C, 0B. SBCA of 0 from 80 with C set gives 7F and V alone. Loads and
    // logic operations clear V but keep C, which is why those rows start with one of them set.
    // Subtraction leaves H as it was.
    run_rows({
        { "LDA imm zero keeps C",   "86 00",    "CC=01 A=55",        "CC=05 A=00", 2 },
        { "LDA imm negative",       "86 80",    "CC=02",             "CC=08 A=80", 2 },
        { "LDB direct via DP",      "D6 34",    "DP=12 M1234=7F",    "B=7F", 4 },
        { "LDA extended",           "B6 40 00", "M4000=C3",          "CC=08 A=C3", 5 },
        { "STA direct",             "97 10",    "A=81 CC=04",        "CC=08 M0010=81", 4 },
        { "STB extended zero",      "F7 20 00", "B=00 M2000=FF",     "CC=04 M2000=00", 5 },
        { "ADDA half carry",        "8B 08",    "A=08",              "CC=20 A=10", 2 },
        { "ADDA overflow",          "8B 10",    "A=70",              "CC=0A A=80", 2 },
        { "ADDB carry to zero",     "CB 01",    "B=FF",              "CC=25 B=00", 2 },
        { "ADCA 0F with carry",     "89 0F",    "CC=01 A=00",        "CC=20 A=10", 2 },
        { "SUBA borrow",            "80 01",    "A=00",              "CC=09 A=FF", 2 },
        { "SUBA keeps H",           "80 01",    "CC=20 A=05",        "CC=20 A=04", 2 },
        { "CMPA 80 from 0",         "81 80",    "A=00",              "CC=0B", 2 },
        { "CMPA 80 from 80",        "81 80",    "A=80",              "CC=04", 2 },
        { "SBCA 0 C from 80",       "82 00",    "CC=01 A=80",        "CC=02 A=7F", 2 },
        { "SBCA 0 C from 0",        "82 00",    "CC=01 A=00",        "CC=09 A=FF", 2 },
        { "ANDA keeps C clears V",  "84 0F",    "CC=03 A=F0",        "CC=05 A=00", 2 },
        { "BITA leaves A",          "85 80",    "A=C0",              "CC=08", 2 },
        { "ORB",                    "CA 01",    "B=80",              "CC=08 B=81", 2 },
        { "EORA to zero",           "88 FF",    "A=FF CC=02",        "CC=04 A=00", 2 },
        { "LDA ,X indexed",         "A6 84",    "X=3000 M3000=44",   "A=44", 4 },
        { "SUBB indexed 5-bit",     "E0 1F",    "X=3001 B=10 M3000=01", "B=0F", 5 },
    });
}

TEST_P(Rows, ReadModifyWriteInstructions)
{
    // Left shifts set V when bits 7 and 6 of the old value differ: 40 becomes 80 with N and V, and
    // 80 becomes 00 with Z, V and C. NEG of 80 gives 80 again, with V and C. INC and DEC leave C
    // alone, so both start with it set. LSR leaves V alone, so CC 0A turns into 07. CLR keeps H,
    // hence 2B to 24. JMP sits in this opcode block but writes nothing, so its row names PC alone.
    run_rows({
        { "NEGA 80",            "40",       "A=80",          "CC=0B A=80", 2 },
        { "NEGA 0",             "40",       "A=00 CC=0B",    "CC=04 A=00", 2 },
        { "NEGB 1",             "50",       "B=01",          "CC=09 B=FF", 2 },
        { "COMA",               "43",       "A=0F CC=02",    "CC=09 A=F0", 2 },
        { "LSRA to carry",      "44",       "A=01 CC=0A",    "CC=07 A=00", 2 },
        { "RORA carry in",      "46",       "A=02 CC=01",    "CC=08 A=81", 2 },
        { "ASRA keeps sign",    "47",       "A=81",          "CC=09 A=C0", 2 },
        { "ASLA overflow carry","48",       "A=80",          "CC=07 A=00", 2 },
        { "ASLB 40 overflow",   "58",       "B=40",          "CC=0A B=80", 2 },
        { "ROLA carry in",      "49",       "A=40 CC=01",    "CC=0A A=81", 2 },
        { "DECA 80 overflow",   "4A",       "A=80 CC=01",    "CC=03 A=7F", 2 },
        { "DECB 0 wraps",       "5A",       "B=00",          "CC=08 B=FF", 2 },
        { "INCA 7F overflow",   "4C",       "A=7F CC=01",    "CC=0B A=80", 2 },
        { "INCB FF to zero",    "5C",       "B=FF",          "CC=04 B=00", 2 },
        { "TSTA keeps C",       "4D",       "A=80 CC=03",    "CC=09", 2 },
        { "CLRB",               "5F",       "B=12 CC=2B",    "CC=24 B=00", 2 },
        { "NEG direct",         "00 40",    "M0040=01",      "CC=09 M0040=FF", 6 },
        { "INC indexed ,X+",    "6C 80",    "X=2000 M2000=09", "X=2001 M2000=0A", 8 },
        { "DEC extended",       "7A 30 00", "M3000=01",      "CC=04 M3000=00", 7 },
        { "COM extended",       "73 30 00", "M3000=00",      "CC=09 M3000=FF", 7 },
        { "ROL direct",         "09 20",    "M0020=80",      "CC=07 M0020=00", 6 },
        { "TST extended",       "7D 30 00", "M3000=00",      "CC=04", 7 },
        { "JMP extended",       "7E 12 34", "",              "PC=1234", 4 },
        { "JMP indexed",        "6E A4",    "Y=4321",        "PC=4321", 3 },
    });
}

TEST_P(Rows, SixteenBitInstructions)
{
    // N and Z come from all 16 bits: D=8001 is negative although B is 01. The page-2 prefix adds a
    // cycle, so LDY immediate costs 4 where LDX costs 3. LEAX and LEAY touch Z alone, and the
    // count wraps: 0000-1=FFFF. LEAS sets no flag even when S reaches 0. For LEAU D,U the offset
    // is A:B=0102, giving 1102.
    run_rows({
        { "LDD imm",            "CC 80 01",    "CC=03",          "CC=09 A=80 B=01", 3 },
        { "LDX imm zero",       "8E 00 00",    "X=1234",         "CC=04 X=0000", 3 },
        { "LDY imm page 2",     "10 8E 12 34", "",               "Y=1234", 4 },
        { "LDS direct page 2",  "10 DE 40",    "W0040=9000",     "CC=08 S=9000", 6 },
        { "LDU extended",       "FE 20 00",    "W2000=00FF",     "U=00FF", 6 },
        { "STD direct",         "DD 10",       "A=12 B=34",      "W0010=1234", 5 },
        { "STX extended",       "BF 20 00",    "X=8000",         "CC=08 W2000=8000", 6 },
        { "STY indexed page 2", "10 AF 84",    "X=3000 Y=0000",  "CC=04 W3000=0000", 6 },
        { "STS extended",       "10 FF 20 00", "S=7FF0",         "W2000=7FF0", 7 },
        { "ADDD carry",         "C3 00 01",    "A=FF B=FF",      "CC=05 A=00 B=00", 4 },
        { "ADDD overflow",      "C3 00 01",    "A=7F B=FF",      "CC=0A A=80 B=00", 4 },
        { "SUBD borrow",        "83 00 01",    "A=00 B=00",      "CC=09 A=FF B=FF", 4 },
        { "CMPX 8000 from 0",   "8C 80 00",    "X=0000",         "CC=0B", 4 },
        { "CMPX equal",         "AC 84",       "X=3000 W3000=3000", "CC=04", 6 },
        { "CMPD page 2",        "10 83 00 10", "A=00 B=20",      "", 5 },
        { "CMPY direct",        "10 9C 40",    "Y=0001 W0040=0002", "CC=09", 7 },
        { "CMPU page 3",        "11 83 12 34", "U=1234",         "CC=04", 5 },
        { "CMPS extended",      "11 BC 20 00", "S=1000 W2000=0FFF", "", 8 },
        { "LEAX -1,X from 0",   "30 1F",       "X=0000 CC=04",   "X=FFFF CC=00", 5 },
        { "LEAX -1,X from 1",   "30 1F",       "X=0001",         "X=0000 CC=04", 5 },
        { "LEAY keeps C",       "31 21",       "Y=FFFF CC=01",   "Y=0000 CC=05", 5 },
        { "LEAS no flags",      "32 7F",       "S=0001 CC=00",   "S=0000", 5 },
        { "LEAU D,U",           "33 CB",       "U=1000 A=01 B=02", "U=1102", 8 },
    });
}

TEST_P(Rows, Branches)
{
    // Offsets count from the end of the instruction: BRA +10 goes to 0102+10=0112, LBRA to
    // 0103+1000=1103, and LBEQ with FF00 wraps from 0104 to 0004. Short branches cost 3 cycles
    // taken or not, while a long conditional one costs 5, or 6 when taken. Signed conditions
    // compare N with V, so BGE is taken with both set and BLT with just one. Calls push the
    // address after themselves, so the width of the offset decides the value at 7FFE.
    run_rows({
        { "BRA forward",        "20 10",       "",            "PC=0112", 3 },
        { "BRA -2 loops",       "20 FE",       "",            "PC=0100", 3 },
        { "BRN",                "21 10",       "",            "", 3 },
        { "BHI taken",          "22 10",       "",            "PC=0112", 3 },
        { "BHI with Z",         "22 10",       "CC=04",       "", 3 },
        { "BLS with C",         "23 10",       "CC=01",       "PC=0112", 3 },
        { "BCC with C",         "24 10",       "CC=01",       "", 3 },
        { "BLO with C back",    "25 F0",       "CC=01",       "PC=00F2", 3 },
        { "BNE with Z",         "26 10",       "CC=04",       "", 3 },
        { "BEQ with Z",         "27 10",       "CC=04",       "PC=0112", 3 },
        { "BVC with V",         "28 10",       "CC=02",       "", 3 },
        { "BVS with V",         "29 10",       "CC=02",       "PC=0112", 3 },
        { "BPL with N",         "2A 10",       "CC=08",       "", 3 },
        { "BMI with N",         "2B 10",       "CC=08",       "PC=0112", 3 },
        { "BGE N and V",        "2C 10",       "CC=0A",       "PC=0112", 3 },
        { "BLT N alone",        "2D 10",       "CC=08",       "PC=0112", 3 },
        { "BGT N=V but Z",      "2E 10",       "CC=04",       "", 3 },
        { "BGT clear",          "2E 10",       "",            "PC=0112", 3 },
        { "BLE V alone",        "2F 10",       "CC=02",       "PC=0112", 3 },
        { "LBRA",               "16 10 00",    "",            "PC=1103", 5 },
        { "LBRN",               "10 21 10 00", "",            "", 5 },
        { "LBEQ taken",         "10 27 FF 00", "CC=04",       "PC=0004", 6 },
        { "LBEQ not taken",     "10 27 FF 00", "",            "", 5 },
        { "LBHI wraps",         "10 22 FF 00", "",            "PC=0004", 6 },
        { "BSR",                "8D 10",       "",            "PC=0112 S=7FFE W7FFE=0102", 7 },
        { "LBSR",               "17 00 20",    "",            "PC=0123 S=7FFE W7FFE=0103", 9 },
        { "JSR extended",       "BD 20 00",    "",            "PC=2000 S=7FFE W7FFE=0103", 8 },
        { "JSR [,X]",           "AD 94",       "X=3000 W3000=4000", "PC=4000 S=7FFE W7FFE=0102", 10 },
        { "RTS",                "39",          "S=7FFE W7FFE=1234", "PC=1234 S=8000", 5 },
    });
}

TEST_P(Rows, StackAndInterruptInstructions)
{
    run_rows({
        { "PSHS all but PC then PULS", "34 7F 35 7F",
          "CC=0F A=01 B=02 DP=03 X=1111 Y=2222 U=3333", "", 5 + 10 + 5 + 10, 2 },
        { "PSHS order", "34 FF",
          "CC=2F A=01 B=02 DP=03 X=1111 Y=2222 U=3333",
          "S=7FF4 M7FF4=2F M7FF5=01 M7FF6=02 M7FF7=03 W7FF8=1111 W7FFA=2222 W7FFC=3333 W7FFE=0102", 17 },
        { "PSHU pushes S", "36 40",    "U=4000 S=8000",  "U=3FFE W3FFE=8000", 7 },
        { "PULU pulls S",  "37 40",    "U=3FFE W3FFE=1234", "U=4000 S=1234", 7 },
        { "PULS CC and PC", "35 81",   "S=7FFD M7FFD=05 W7FFE=2000", "CC=05 S=8000 PC=2000", 8 },
        { "RTI short frame", "3B",     "S=7FFD M7FFD=01 W7FFE=2000", "CC=01 S=8000 PC=2000", 6 },
        { "RTI full frame", "3B",
          "S=7FF4 M7FF4=80 M7FF5=01 M7FF6=02 M7FF7=03 W7FF8=1111 W7FFA=2222 W7FFC=3333 W7FFE=4444",
          "CC=80 A=01 B=02 DP=03 X=1111 Y=2222 U=3333 S=8000 PC=4444", 15 },
        { "SWI", "3F",  "CC=05 WFFFA=5000",
          "CC=D5 S=7FF4 PC=5000 M7FF4=85 W7FFE=0101", 19 },
        { "SWI2 keeps F and I", "10 3F", "WFFF4=5000",
          "CC=80 S=7FF4 PC=5000 M7FF4=80 W7FFE=0102", 20 },
        { "SWI3 pushes the address after it", "11 3F", "CC=10 WFFF2=6000",
          "CC=90 S=7FF4 PC=6000 M7FF4=90 W7FFE=0102", 20 },
    });
}

TEST_P(Rows, RegisterInstructions)
{
    run_rows({
        { "TFR X,Y",            "1F 12",   "X=1234",           "Y=1234", 6 },
        { "TFR A,DP",           "1F 8B",   "A=12",             "DP=12", 6 },
        { "TFR CC,A",           "1F A8",   "CC=2B",            "A=2B", 6 },
        { "TFR B,CC",           "1F 9A",   "B=FF",             "CC=FF", 6 },
        { "TFR code 6 acts as CC", "1F 68", "CC=05",           "A=05", 6 },
        { "TFR D,U",            "1F 03",   "A=12 B=34",        "U=1234", 6 },
        { "TFR X,D splits",     "1F 10",   "X=ABCD",           "A=AB B=CD", 6 },
        { "TFR A,X high zero",  "1F 81",   "A=80 X=FFFF",      "X=0080", 6 },
        { "TFR X,A unreduced",  "1F 18",   "X=1234",           "A=1234", 6 },
        { "EXG A,B",            "1E 89",   "A=01 B=02",        "A=02 B=01", 8 },
        { "EXG D,X",            "1E 01",   "A=12 B=34 X=5678", "A=56 B=78 X=1234", 8 },
        { "EXG X,PC",           "1E 15",   "X=3000",           "X=0102 PC=3000", 8 },
        { "EXG A,CC",           "1E 8A",   "A=0F CC=50",       "A=50 CC=0F", 8 },
        { "ANDCC clears I",     "1C EF",   "CC=5F",            "CC=4F", 3 },
        { "ORCC sets F and I",  "1A 50",   "CC=01",            "CC=51", 3 },
        { "SEX negative",       "1D",      "B=80 CC=03",       "A=FF CC=0B", 2 },
        { "SEX zero",           "1D",      "A=55 B=00",        "A=00 CC=04", 2 },
        { "ABX unsigned",       "3A",      "X=10FF B=FF CC=0F", "X=11FE", 3 },
        { "MUL",                "3D",      "A=80 B=03",        "A=01 B=80 CC=01", 11 },
        { "MUL zero",           "3D",      "A=00 B=33",        "A=00 B=00 CC=04", 11 },
        { "DAA after 19+28",    "8B 28 19", "A=19",            "A=47 CC=20", 4, 2 },
        { "DAA after 91+91",    "8B 91 19", "A=91",            "A=82 CC=0B", 4, 2 },
        { "DAA after 09+01",    "8B 01 19", "A=09",            "A=10", 4, 2 },
        { "DAA after 99+01",    "8B 01 19", "A=99",            "A=00 CC=05", 4, 2 },
        { "DAA after 50+50",    "8B 50 19", "A=50",            "A=00 CC=07", 4, 2 },
        { "DAA high digit 9, low 4 with H", "19", "A=94 CC=20", "A=9A CC=28", 2 },
        { "DAA high digit 9, low past 9", "19", "A=9A",          "A=00 CC=05", 2 },
        { "DAA keeps a carry in",  "19",    "A=9A CC=01",      "A=00 CC=05", 2 },
        { "DAA carry in, small A", "19",    "A=12 CC=01",      "A=72 CC=01", 2 },
        { "NOP",                "12",      "CC=0F",            "", 2 },
        { "SYNC does not wait", "13",      "",                 "", 4 },
        { "CWAI changes nothing", "3C EF", "CC=50",            "", 20 },
    });
}

TEST_P(Rows, UndefinedCodesAndPrefixes)
{
    // When the code after a prefix is undefined, the step ends behind the prefix alone, at a cost
    // of one cycle. The second byte is then executed as a page-1 code, so "10 12" runs a NOP in
    // its second step. Code 01 is the exception in length: it swallows the next byte and costs 2.
    run_rows({
        { "page-1 undefined",        "05",       "",  "", 1 },
        { "page-1 0x72",             "72",       "",  "", 1 },
        { "page-1 0x01 takes two",   "01 FF",    "",  "", 2 },
        { "page-2 undefined then NOP", "10 12",  "",  "PC=0102", 1 + 2, 2 },
        { "page-2 undefined alone",  "10 12",    "",  "PC=0101", 1 },
        { "page-3 undefined alone",  "11 8E",    "",  "PC=0101", 1 },
        { "repeated prefixes",       "10 10 10 12", "", "PC=0104", 1 + 1 + 1 + 2, 4 },
    });
}

// Code that runs into a field of undefined bytes or of prefixes must still
// move the counter, or a frame could never reach its end.
TEST_P(Cpu, FieldsOfUndefinedCodesAndPrefixesStillCountCycles)
{
    for (uint8_t fill : { 0x72, 0x10, 0x11, 0x05 }) {
        SetUp();
        // Comes after SetUp, which would otherwise put the NOPs back and let the run advance on
        // them.
        std::memset(ram, fill, sizeof ram);
        EXPECT_GT(mc6809_run_until(1000), 0) << (int)fill;
        // The run stops at the first step boundary at or past the target, so the counter may end
        // above 1000.
        EXPECT_GE(mc6809_get_cycles(), 1000u) << (int)fill;
    }
}

// Every undefined code except the trap costs at least one cycle, and the
// prefixes alone cost nothing because their second byte pays; lengths are
// the disassembler's, so it steps over the same bytes the processor does.
TEST(Mc6809Tables, UndefinedCodesCostACycleAndKeepTheirLengths)
{
    for (int i = 0; i < MC6809_TABLE_SIZE; i++) {
        // The four characters are how the mnemonic table marks a code without an instruction; the
        // table has no separate flag for it.
        bool undefined = std::memcmp(mc6809_mnemonics[i], "??  ", 4) == 0;
        // The trap spends no cycles of its own, since the opcode it is answered with pays, so the
        // one-cycle rule cannot hold for it.
        if (!undefined || i == MC6809_TRAP_OPCODE)
            continue;
        EXPECT_EQ(i == 1 ? 2 : 1, mc6809_cycles[i]) << std::hex << i;
        // The tables hold three pages of 256 codes in a row. Index 300 (0x12C) stands for the
        // bytes 10 2C. For a page-1 index the second byte merely repeats the code.
        uint8_t bytes[5] = { (uint8_t)(i < 256 ? i : i < 512 ? 0x10 : 0x11), (uint8_t)i, 0, 0, 0 };
        char line[MC6809_DISASM_LINE_MAX];
        EXPECT_EQ(i == 1 ? 2 : 1, mc6809_disassemble(line, bytes, 0, 0)) << std::hex << i;
        EXPECT_EQ(i == 1 ? 2 : 1, mc6809_lengths[i]) << std::hex << i;
    }
}

// ---- Indexed post-bytes -----------------------------------------------
// JMP indexed (3 cycles) exposes the effective address as PC without
// touching memory, so each row shows the address, the extra cycles, the
// register side effects and the instruction length.

struct IndexedRow {
    const char *code;
    const char *before;
    const char *after;
    // Cycles the addressing mode adds to the 3 that JMP itself costs.
    int32_t extra;
};

TEST_P(Rows, IndexedPostBytes)
{
    // With bit 7 clear, the low five bits are a signed offset: 10 is -16, so 1000 becomes 0FF0.
    // Bits 5 and 6 choose X, Y, U or S. Bit 4 on the other forms adds an indirection for 3 more
    // cycles: 84 costs 0 extra, 94 costs 3. Increments use the old register, decrements the new
    // one. A and B offsets are signed, so B=FF is -1. PC offsets count from the end of the
    // instruction: 8C 10 gives 0103+10=0113. Post-bytes 87, 8A and 8E yield address 0 whatever X
    // holds.
    const IndexedRow table[] = {
        { "6E 05",       "X=1000",          "PC=1005", 1 },
        { "6E 10",       "X=1000",          "PC=0FF0", 1 },
        { "6E 3F",       "Y=0000",          "PC=FFFF", 1 },
        { "6E 80",       "X=1000",          "PC=1000 X=1001", 2 },
        { "6E A1",       "Y=FFFF",          "PC=FFFF Y=0001", 3 },
        { "6E C2",       "U=0000",          "PC=FFFF U=FFFF", 2 },
        { "6E E3",       "S=2000",          "PC=1FFE S=1FFE", 3 },
        { "6E 84",       "X=1234",          "PC=1234", 0 },
        { "6E 85",       "X=1000 B=FF",     "PC=0FFF", 1 },
        { "6E 86",       "X=1000 A=7F",     "PC=107F", 1 },
        { "6E 87",       "X=1000",          "PC=0000", 0 },
        { "6E 88 80",    "X=1000",          "PC=0F80", 1 },
        { "6E 89 80 00", "X=1000",          "PC=9000", 4 },
        { "6E 8A",       "X=1000",          "PC=0000", 0 },
        { "6E 8B",       "X=1000 A=01 B=02", "PC=1102", 4 },
        { "6E 8C 10",    "",                "PC=0113", 1 },
        { "6E 8D FF 00", "",                "PC=0004", 5 },
        { "6E 8E",       "X=1000",          "PC=0000", 0 },
        { "6E 8F 12 34", "",                "PC=1234", 2 },
        { "6E 90",       "X=3000 W3000=4000", "PC=4000 X=3001", 5 },
        { "6E 94",       "X=3000 W3000=4000", "PC=4000", 3 },
        { "6E 98 02",    "X=3000 W3002=4000", "PC=4000", 4 },
        { "6E 9F 30 00", "W3000=4000",      "PC=4000", 5 },
        { "6E 9D 00 10", "W0114=4000",      "PC=4000", 8 },
        { "6E B3",       "Y=3002 W3000=4000", "PC=4000 Y=3000", 6 },
    };
    // The code string doubles as the row's name, so a failure shows the post-byte.
    std::vector<Row> rows;
    for (const IndexedRow &t : table)
        rows.push_back({ t.code, t.code, t.before, t.after, 3 + t.extra, 1 });
    run_rows(rows);
}

// A 16-bit store through its own register with auto-increment or
// auto-decrement: the address and the register update come first, then
// the register is stored (and sets N and Z) as it now stands. Every
// register with each moving form, direct and indirect.
TEST_P(Rows, StoreOfTheRegisterThatTheAddressMoves)
{
    struct Reg { const char *name; const char *store; int32_t base_cycles; int32_t code; };
    // `code` is the register number that goes into bits 5 and 6 of the post-byte. Y and S need the
    // page-2 prefix, hence one cycle more.
    const Reg regs[] = { { "X", "AF", 5, 0 }, { "Y", "10 AF", 6, 1 }, { "U", "EF", 5, 2 }, { "S", "10 EF", 6, 3 } };
    struct Form { int32_t post; int32_t before; const char *ea; int32_t after; int32_t extra; const char *cc; };
    // `,R+` from 8000 stores 8001 at 8000, so N is set; a store of the old value would leave 8000
    // there. `,-R` from 0001 stores 0000 at address 0, so Z is set. The indirect forms take the
    // pointer 5000 from the word at 3000 and store the moved register there.
    const Form forms[] = {
        { 0x80, 0x8000, "8000", 0x8001, 2, "08" },   // ,R+
        { 0x81, 0x8000, "8000", 0x8002, 3, "08" },   // ,R++
        { 0x82, 0x0001, "0000", 0x0000, 2, "04" },   // ,-R
        { 0x83, 0x3002, "3000", 0x3000, 3, "00" },   // ,--R
        { 0x91, 0x3000, "5000", 0x3002, 6, "00" },   // [,R++]
        { 0x93, 0x3002, "5000", 0x3000, 6, "00" },   // [,--R]
    };
    std::vector<std::string> text;
    std::vector<Row> rows;
    // The rows keep c_str pointers into these strings, so the vector must not reallocate while it
    // grows. The product is registers times forms times strings per row; adding a register or a
    // form means raising it.
    text.reserve(4 * 6 * 4);
    for (const Reg &r : regs)
        for (const Form &f : forms) {
            char code[16], before[48], after[48], name[40];
            // For Y with `,R++` this is 81 | 1 << 5 = A1.
            std::snprintf(code, sizeof code, "%s %02X", r.store, f.post | r.code << 5);
            std::snprintf(before, sizeof before, "%s=%04X W3000=5000", r.name, f.before);
            std::snprintf(after, sizeof after, "%s=%04X CC=%s W%s=%04X", r.name, f.after, f.cc, f.ea, f.after);
            std::snprintf(name, sizeof name, "ST%s post-byte %02X", r.name, f.post | r.code << 5);
            for (const char *t : { name, code, before, after })
                text.push_back(t);
            // The four strings just added sit at n-4 to n-1, in the order of the fields of Row.
            size_t n = text.size();
            rows.push_back({ text[n - 4].c_str(), text[n - 3].c_str(), text[n - 2].c_str(),
                             text[n - 1].c_str(), r.base_cycles + f.extra, 1 });
        }
    run_rows(rows);
}

TEST_P(Cpu, LeaOnPostIncrementKeepsTheOldAddress)
{
    // The increment makes X 1001 first, then LEAX loads the effective address, 1000, over it. The
    // net effect is that X does not move.
    poke(CODE, { 0x30, 0x80 });   // LEAX ,X+
    set(MC6809_REG_X, [](Mc6809Regs &r) { r.x = 0x1000; });
    mc6809_run_instructions(1);
    EXPECT_EQ(0x1000, regs().x);
}

TEST_P(Cpu, ClrOnMemoryWritesWithoutReading)
{
    // CLR goes to page 0x3000, which is on the bus on every path; anywhere else a stray read could
    // be served from a page and never reach the log.
    poke(CODE, { 0x7F, 0x30, 0x00 });
    ram[0x3000] = 0x55;
    mc6809_run_instructions(1);
    EXPECT_EQ(0, ram[0x3000]);
    EXPECT_TRUE(reads.empty());
}

TEST_P(BusCpu, ImmediateDataIsReadThroughTheBus)
{
    poke(CODE, { 0x86, 0x42, 0x10, 0x8E, 0x12, 0x34 });   // LDA #42, LDY #1234
    mc6809_run_instructions(2);
    // Opcodes and the prefix at 0x0102 arrive by fetch and are not logged. The operand of LDA is
    // at 0101 and that of LDY at 0104, after prefix and opcode. On the page paths the processor
    // would read them itself and the log would stay empty.
    EXPECT_EQ((std::vector<int32_t>{ 0x0101, 0x0104, 0x0105 }), reads);
}

// A page entry stands for the bus; a page without one, and a word that
// straddles two pages, still go through it.
TEST_P(Cpu, OnlyAccessesOutsideThePagesReachTheBus)
{
    // Three cases in one run: a page without an entry, a page with one, and a word whose first
    // byte has a page while its second does not.
    poke(CODE, { 0xB6, 0x30, 0x00,      // LDA $3000
                 0xF6, 0x40, 0x00,      // LDB $4000
                 0xBE, 0x2F, 0xFF });   // LDX $2FFF
    ram[0x3000] = 0x11;
    ram[0x4000] = 0x22;
    ram[0x2FFF] = 0x33;
    mc6809_run_instructions(3);
    Mc6809Regs r = regs();
    EXPECT_EQ(0x11, r.a);
    EXPECT_EQ(0x22, r.b);
    // High byte from 2FFF, low byte from 3000.
    EXPECT_EQ(0x3311, r.x);
    // With pages, just the read of 4000 disappears. The byte at 2FFF has a page, yet the
    // straddling word still goes to the bus as a whole.
    if (GetParam() != Path::Bus)
        EXPECT_EQ((std::vector<int32_t>{ 0x3000, 0x2FFF, 0x3000 }), reads);
    else
        EXPECT_EQ((std::vector<int32_t>{ 0x3000, 0x4000, 0x2FFF, 0x3000 }), reads);
}

// Handlers know their addressing mode at compile time; the bus still
// sees each mode take its operand from the right byte, after a prefix and
// in the opcode a trap answers with too.
TEST_P(BusCpu, EachModeTakesItsOperandFromTheRightByte)
{
    struct ModeRow { const char *name; std::vector<uint8_t> code; int32_t answer; std::vector<int32_t> reads; };
    // BSR only writes, so its list is empty. In the last row the trap is answered with prefix 10,
    // so the byte after the trap, CE, becomes the second half of the opcode and the operand moves
    // on to 0102.
    const ModeRow table[] = {
        { "RTS",         { 0x39 },                    0,    { 0x8000, 0x8001 } },
        { "BSR",         { 0x8D, 0x00 },              0,    {} },
        { "LDA #",       { 0x86, 0x01 },              0,    { 0x0101 } },
        { "LDA <",       { 0x96, 0x07 },              0,    { 0x0007 } },
        { "LDA ,X",      { 0xA6, 0x84 },              0,    { 0x0000 } },
        { "LDY >",       { 0x10, 0xBE, 0x12, 0x34 },  0,    { 0x1234, 0x1235 } },
        { "CMPU #",      { 0x11, 0x83, 0x12, 0x34 },  0,    { 0x0102, 0x0103 } },
        { "trap->LDA #", { 0x02, 0x05 },              0x86, { 0x0101 } },
        { "trap->LDS #", { 0x02, 0xCE, 0x12, 0x34 },  0x10, { 0x0102, 0x0103 } },
    };
    for (const ModeRow &row : table) {
        SetUp();
        poke(CODE, row.code);
        // Set after SetUp, which puts the NOP answer back. Rows without a trap byte never use it.
        trap_answer = row.answer;
        mc6809_run_instructions(1);
        EXPECT_EQ(row.reads, reads) << row.name;
    }
}

TEST_P(Cpu, PackUnpackIsIdentityForAllBytes)
{
    for (int32_t v = 0; v < 256; v++) {
        mc6809_unpack_cc(v);
        // The value goes through the processor's unpacked flags and back, so a bit lost or moved
        // in either direction shows up. The test stops at the first bad value.
        ASSERT_EQ(v, mc6809_pack_cc()) << v;
    }
}

// ---- Interrupts --------------------------------------------------------

TEST_P(Cpu, IrqEntryPushesEClearIAndCosts19Cycles)
{
    // The IRQ vector at FFF8, high byte first, points to a NOP at 4000.
    ram[0xFFF8] = 0x40;
    ram[0xFFF9] = 0x00;
    ram[0x4000] = 0x12;   // NOP
    set(MC6809_REG_CC, [](Mc6809Regs &r) { r.cc = F | N; });
    mc6809_irq_line = 1;
    // Entry and the handler's first instruction belong to the same step, so running one
    // instruction costs 19 for the entry plus 2 for the NOP.
    EXPECT_EQ(19 + 2, mc6809_run_instructions(1));
    Mc6809Regs r = regs();
    EXPECT_EQ(0x4001, r.pc);
    // The full frame: two bytes each for PC, U, Y and X, one each for DP, B, A and CC.
    EXPECT_EQ(0x8000 - 12, r.s);
    EXPECT_EQ(E | F | N, ram[r.s]);           // pushed: E set, I clear
    EXPECT_EQ(E | F | I | N, r.cc);            // live: E and I set, F kept
    // The interrupted address, 0100, lies at the top of the frame because PC is pushed first.
    EXPECT_EQ(0x01, ram[0x7FFE]);
    EXPECT_EQ(0x00, ram[0x7FFF]);
    EXPECT_EQ(1, mc6809_irq_line);             // the line is level, not cleared
}

// A device answering by the time an instruction began (the gate array's
// beam bits) sees the start of the whole step: before the interrupt entry
// that the step began with, and before the instruction's own cycles.
TEST_P(Cpu, StepStartIsTheCounterBeforeTheInterruptEntryAndTheInstruction)
{
    // Both LDAs read 0x3000, which is on the bus on every path; a read served from a page would
    // never call bus_read_byte and so would not sample the step start.
    ram[0xFFF8] = 0x40;
    ram[0xFFF9] = 0x00;
    poke(0x4000, { 0xB6, 0x30, 0x00 });        // LDA $3000
    poke(CODE, { 0x12, 0xB6, 0x30, 0x00 });    // NOP, LDA $3000
    set(MC6809_REG_CC, [](Mc6809Regs &r) { r.cc = I; });
    mc6809_run_instructions(1);
    // After a run the value still refers to the last step that was started, which began at 0
    // although the counter is now 2.
    EXPECT_EQ(0u, mc6809_get_step_start());
    mc6809_run_instructions(1);
    EXPECT_EQ(2u, seen_step_start);            // the LDA began after the NOP's 2 cycles
    EXPECT_EQ(2u + 5u, mc6809_get_cycles());

    SetUp();
    poke(0x4000, { 0xB6, 0x30, 0x00 });
    ram[0xFFF8] = 0x40;
    ram[0xFFF9] = 0x00;
    set(MC6809_REG_CYCLES, [](Mc6809Regs &r) { r.cycles = 100; });
    mc6809_irq_line = 1;
    // A target one cycle ahead is enough for a single step, however far that step overshoots.
    mc6809_run_until(101);                     // entry and the handler's LDA: one step
    EXPECT_EQ(100u, seen_step_start);
    EXPECT_EQ(100u + 19u + 5u, mc6809_get_cycles());
}

TEST_P(Cpu, IrqWaitsForIClearAndReentersAfterRti)
{
    ram[0xFFF8] = 0x40;
    ram[0xFFF9] = 0x00;
    ram[0x4000] = 0x3B;                        // RTI
    poke(CODE, { 0x12, 0x1C, 0xEF, 0x12 });    // NOP, ANDCC #EF, NOP
    set(MC6809_REG_CC, [](Mc6809Regs &r) { r.cc = I; });
    mc6809_irq_line = 1;
    mc6809_run_instructions(2);                // masked: NOP, ANDCC
    EXPECT_EQ(CODE + 3, regs().pc);
    EXPECT_EQ(1, mc6809_run_until(mc6809_get_cycles() + 1));   // entry + RTI is one step
    EXPECT_EQ(CODE + 3, regs().pc);
    EXPECT_EQ(0, regs().cc & I);
    uint64_t start = mc6809_get_cycles();
    mc6809_run_instructions(1);                // line still high: enters again
    // 19 for the entry and 15 for the RTI. The RTI takes the long form because the entry pushed CC
    // with E set.
    EXPECT_EQ(19u + 15u, mc6809_get_cycles() - start);
    // Dropping the line by hand stands in for the handler that would quiet the device; after that
    // the NOP finally runs.
    mc6809_irq_line = 0;
    mc6809_run_instructions(1);
    EXPECT_EQ(CODE + 4, regs().pc);
}

// ---- Trap --------------------------------------------------------------

// PC runs through 0xFFFF into page 0: an operand that straddles the end
// of memory, PC read back as a register, in the trap's record and at the
// end of a run, and a return address of 0x0002 pushed by a call that ends
// memory, each the 16 bits the program expects.
// A fetch array is fetched from without looking for null pages only when
// a run finds every page set: one null page is fetched through the bus.
// Its pages may be swapped in place while a run goes on, as the machine
// does on a bank switch, and the next fetch takes the new page.
class FetchCpu : public Cpu {};

TEST_P(FetchCpu, ANullFetchPageGoesThroughTheBusAndASwappedPageIsFetchedAtOnce)
{
    AsmResult program = asm6809_assemble(R"(
        ORG   $0100
        LDA   #$11
        STA   $3000       ; the bus: the hook swaps the fetch page at $2000
        JMP   $2000
        ORG   $2000
        LDB   #$22        ; in RAM; the swapped-in page holds LDB #$77
        END
)");
    ASSERT_TRUE(program.ok);
    poke((int32_t)program.origin, program.bytes);
    poke(0x2000, { 0xC6, 0x22 });
    // Static so that the lambda below, which cannot capture, can reach it.
    static uint8_t other[4096];
    std::memset(other, 0x12, sizeof other);
    other[0] = 0xC6;                           // LDB #$77
    other[1] = 0x77;

    // Page 0x1000 null: the run must not trust the array.
    RAM_FETCH[1] = nullptr;
    // A code that differs from the NOP filling, placed in the page whose entry is null.
    ram[0x1000] = 0x4C;                        // INCA
    set(MC6809_REG_PC, [](Mc6809Regs &r) { r.pc = 0x1000; });
    mc6809_run_instructions(1);
    // Put back before the checks: the array is shared by later tests, and the second half of this
    // one needs it complete.
    RAM_FETCH[1] = ram + 0x1000;
    EXPECT_EQ(1, fetch_calls);
    EXPECT_EQ(0x1001, regs().pc);

    fetch_calls = 0;
    // STA to 0x3000 reaches this hook because that page is not among the write pages. The swap
    // thus happens in the middle of the run, between STA and JMP.
    write_hook = [](int32_t address, int32_t) {
        if (address == 0x3000)
            RAM_FETCH[2] = other;
    };
    set(MC6809_REG_PC, [](Mc6809Regs &r) { r.pc = 0x0100; });
    // LDA, STA, JMP, then the LDB from whichever page is current.
    mc6809_run_instructions(4);
    RAM_FETCH[2] = ram + 0x2000;
    // All entries were set when the run began, so it kept to the array for all four instructions.
    EXPECT_EQ(0, fetch_calls);
    EXPECT_EQ(0x11, regs().a);
    // 22 here would mean that the run had kept using the page it saw at its start.
    EXPECT_EQ(0x77, regs().b);
    EXPECT_EQ(0x2002, regs().pc);
}

// The run keeps fetching from the page it is in without looking at the
// array: a bank switched under the running code (a cartridge selecting
// its own bank) is taken at the next instruction once the owner says the
// pages changed, and a page that has not changed costs no look-up.
TEST_P(FetchCpu, APageSwappedUnderTheRunningCodeIsFetchedFromOnceTheOwnerSaysSo)
{
    AsmResult program = asm6809_assemble(R"(
        ORG   $2000
        LDA   #$11
        STA   $3000       ; the bus: the hook swaps the page this code runs in
        LDB   #$22        ; $2005: the swapped-in page holds LDB #$77 here
        END
)");
    ASSERT_TRUE(program.ok);
    poke((int32_t)program.origin, program.bytes);
    static uint8_t other[4096];
    std::memset(other, 0x12, sizeof other);
    other[5] = 0xC6;                           // LDB #$77
    other[6] = 0x77;
    write_hook = [](int32_t address, int32_t) {
        if (address == 0x3000) {
            RAM_FETCH[2] = other;
            mc6809_pages_changed();
        }
    };
    set(MC6809_REG_PC, [](Mc6809Regs &r) { r.pc = 0x2000; });
    mc6809_run_instructions(10);               // 7 NOPs after, in one run
    RAM_FETCH[2] = ram + 0x2000;
    EXPECT_EQ(0, fetch_calls);
    EXPECT_EQ(0x11, regs().a);
    EXPECT_EQ(0x77, regs().b);
    EXPECT_EQ(0x200E, regs().pc);
}

TEST_P(Cpu, PcWrapsFromTheEndOfMemoryToItsStart)
{
    AsmResult top = asm6809_assemble(R"(
        ORG   $FFFA
        LDX   #$1234      ; $FFFA-$FFFC
        NOP
        TFR   PC,D        ; $FFFE-$FFFF: D = $0000
        END
)");
    AsmResult low = asm6809_assemble(R"(
        ORG   $0000
        LDY   #$ABCD
        END
)");
    ASSERT_TRUE(top.ok && low.ok);
    poke((int32_t)top.origin, top.bytes);
    poke((int32_t)low.origin, low.bytes);
    set(MC6809_REG_PC, [](Mc6809Regs &r) { r.pc = 0xFFFA; });
    // The bytes fill FFFA to FFFF exactly, so TFR reads a PC that has just passed the end: 0000
    // and not 10000.
    mc6809_run_instructions(3);
    EXPECT_EQ(0x1234, regs().x);
    EXPECT_EQ(0x0000, regs().a << 8 | regs().b);
    EXPECT_EQ(0x0000, regs().pc);
    mc6809_run_instructions(1);
    EXPECT_EQ(0xABCD, regs().y);
    // LDY takes four bytes with its prefix, 0000 to 0003.
    EXPECT_EQ(0x0004, regs().pc);

    // A trap as the last byte of memory: its record's PC is 0.
    static int32_t trap_pc;
    // Static for the capture-less lambda. The -1 cannot come from a 16-bit PC, so a callback that
    // never ran would fail the check.
    trap_pc = -1;
    trap_edit = [](Mc6809Regs *r) { trap_pc = r->pc; };
    ram[0xFFFF] = MC6809_TRAP_OPCODE;
    set(MC6809_REG_PC, [](Mc6809Regs &r) { r.pc = 0xFFFF; });
    mc6809_run_instructions(1);
    EXPECT_EQ(0x0000, trap_pc);

    // JSR $2000 at $FFFF, whose address begins memory (written as data:
    // the assembler does not lay an instruction across the end).
    trap_edit = nullptr;
    // The opcode is the last byte of memory and its operand 2000 lies at 0000 and 0001, over the
    // LDY used above. The return address is therefore 0002.
    ram[0xFFFF] = 0xBD;
    ram[0x0000] = 0x20;
    ram[0x0001] = 0x00;
    ram[0x2000] = 0x39;                        // RTS
    set(MC6809_REG_PC, [](Mc6809Regs &r) { r.pc = 0xFFFF; });
    mc6809_run_instructions(1);
    EXPECT_EQ(0x2000, regs().pc);
    EXPECT_EQ(0x00, ram[regs().s]);            // the return address, 0x0002
    EXPECT_EQ(0x02, ram[regs().s + 1]);
    // RTS pulls the address back, which shows that the pushed word leads to the byte after the
    // wrapped operand.
    mc6809_run_instructions(1);
    EXPECT_EQ(0x0002, regs().pc);
}

TEST_P(Cpu, TrapAnsweredWithNopResumesAfterTheTrapByte)
{
    // The bytes after the trap are an LDA that must not run in this step: A staying 33 and PC at
    // CODE+1 show that the NOP consumed nothing.
    poke(CODE, { 0x02, 0x86, 0x11 });
    set(MC6809_REG_A | MC6809_REG_CC, [](Mc6809Regs &r) { r.a = 0x33; r.cc = C; });
    EXPECT_EQ(2, mc6809_run_instructions(1));
    EXPECT_EQ(1, trap_calls);
    // The record's PC is already past the trap byte.
    EXPECT_EQ(CODE + 1, trap_seen.pc);
    EXPECT_EQ(0x33, trap_seen.a);
    EXPECT_EQ(C, trap_seen.cc);
    EXPECT_EQ(CODE + 1, regs().pc);
}

TEST_P(Cpu, TrapAnsweredWithRtsReturnsWithTheMachinesRegisters)
{
    poke(CODE, { 0x02 });
    ram[0x7FFE] = 0x20;
    ram[0x7FFF] = 0x00;
    set(MC6809_REG_S, [](Mc6809Regs &r) { r.s = 0x7FFE; });
    trap_answer = 0x39;
    // The edited A and CC must still be there after the RTS, which changes PC and S alone.
    trap_edit = [](Mc6809Regs *r) { r->a = 0x5A; r->cc = Z | C; r->cycles = 0; };
    // The cost is that of RTS; the trap adds nothing.
    EXPECT_EQ(5, mc6809_run_instructions(1));
    Mc6809Regs r = regs();
    EXPECT_EQ(0x2000, r.pc);
    EXPECT_EQ(0x8000, r.s);
    EXPECT_EQ(0x5A, r.a);
    EXPECT_EQ(Z | C, r.cc);
    EXPECT_EQ(5u, r.cycles);                   // the record's counter is ignored
}

TEST_P(Cpu, TrapAnsweredWithAReplacedBranchUsesTheFollowingByte)
{
    // The answer replaces just the opcode, so the offset comes from the byte after the trap:
    // 0102+10=0112.
    poke(CODE, { 0x02, 0x10 });                // BPL +16 in place of the trap
    trap_answer = 0x2A;
    EXPECT_EQ(3, mc6809_run_instructions(1));
    EXPECT_EQ(CODE + 2 + 0x10, regs().pc);
    set(MC6809_REG_PC | MC6809_REG_CC, [](Mc6809Regs &r) { r.pc = CODE; r.cc = N; });
    mc6809_run_instructions(1);
    EXPECT_EQ(CODE + 2, regs().pc);
}

TEST_P(Cpu, TrapAnsweredWithItselfDoesNotRecurse)
{
    poke(CODE, { 0x02, 0x12 });
    trap_answer = MC6809_TRAP_OPCODE;
    // The repeated answer is dropped: no second call and no cycles, but PC still moves past the
    // byte, so the next step finds the NOP.
    EXPECT_EQ(0, mc6809_run_instructions(1));
    EXPECT_EQ(1, trap_calls);
    EXPECT_EQ(CODE + 1, regs().pc);
}

// ---- Run loop, counter, registers --------------------------------------

int event_calls;
// Counter at the latest call, which shows the instruction boundary where the event fired.
uint64_t event_seen_at;
// A non-null argument makes the event fire once, because the callback then moves the deadline to
// never. With null it leaves the deadline in the past, so the event stays due.
void count_event(void *arg)
{
    event_calls++;
    event_seen_at = mc6809_get_cycles();
    if (arg)
        mc6809_set_event(MC6809_NEVER, count_event, nullptr);
}

TEST_P(Cpu, RunUntilAtOrBelowTheCounterDoesNothing)
{
    event_calls = 0;
    set(MC6809_REG_CYCLES, [](Mc6809Regs &r) { r.cycles = 100; });
    // Already overdue at counter 100. It still must not fire, since events are looked at before an
    // instruction and no instruction starts here.
    mc6809_set_event(50, count_event, nullptr);
    EXPECT_EQ(0, mc6809_run_until(100));
    EXPECT_EQ(0, mc6809_run_until(10));
    EXPECT_EQ(0, event_calls);
    EXPECT_EQ(CODE, regs().pc);
}

TEST_P(Cpu, RunUntilOvershootIsAbsorbedByTheNextTarget)
{
    std::memset(ram + CODE, 0x3A, 64);         // ABX: 3 cycles each
    EXPECT_EQ(4, mc6809_run_until(10));        // 12 cycles: 2 past the target
    // Targets are absolute counter values, so an overshoot shortens the next slice: from 12 to 20
    // takes three instructions (15, 18, 21), not the three and a bit that a slice length of 10
    // would need.
    EXPECT_EQ(12u, mc6809_get_cycles());
    EXPECT_EQ(0, mc6809_run_until(12));
    EXPECT_EQ(3, mc6809_run_until(20));        // the next slice runs 9 cycles
    EXPECT_EQ(21u, mc6809_get_cycles());
}

TEST_P(Cpu, EventThatDoesNotRearmRunsBeforeEveryInstruction)
{
    event_calls = 0;
    mc6809_set_event(4, count_event, nullptr);
    // The deadline 4 is due before the instructions that begin at 4, 6 and 8: three calls, the
    // last at 8.
    mc6809_run_instructions(5);                // NOPs at 0, 2, 4, 6, 8
    EXPECT_EQ(3, event_calls);
    EXPECT_EQ(8u, event_seen_at);
    mc6809_set_event(MC6809_NEVER, count_event, nullptr);
    mc6809_run_instructions(3);
    EXPECT_EQ(3, event_calls);
}

TEST_P(Cpu, EventFiresBeforeTheIrqItRaisesIsChecked)
{
    ram[0xFFF8] = 0x40;
    ram[0xFFF9] = 0x00;
    mc6809_set_event(0, [](void *) {
        mc6809_irq_line = 1;
        mc6809_set_event(MC6809_NEVER, nullptr, nullptr);
    }, nullptr);
    mc6809_run_instructions(1);
    EXPECT_EQ(0x4001, regs().pc);
}

TEST_P(Cpu, EventDeadlineRestoredThroughSetRegsFiresAtTheSameCycle)
{
    event_calls = 0;
    // The address is passed just as a non-null argument, which makes the callback fire once.
    mc6809_set_event(7, count_event, &event_calls);
    Mc6809Regs snapshot = regs();
    // Moves the deadline away but keeps the callback registered. The snapshot carries a deadline
    // and no callback, so its restore depends on this one still being set.
    mc6809_set_event(MC6809_NEVER, count_event, &event_calls);
    mc6809_run_until(20);
    EXPECT_EQ(0, event_calls);

    mc6809_set_regs(&snapshot, 0xFFFF);        // counter 0, deadline 7
    mc6809_run_until(20);
    EXPECT_EQ(1, event_calls);
    // The NOPs begin at 0, 2, 4, 6 and 8.
    EXPECT_EQ(8u, event_seen_at);              // first boundary at or past 7
}

TEST_P(Cpu, DueDeadlineWithoutCallbackIsIgnored)
{
    // Clears the callback; the line after it puts a due deadline back through the registers, a
    // state that mc6809_set_event is not asked for here. The run must simply go on.
    mc6809_set_event(MC6809_NEVER, nullptr, nullptr);
    set(MC6809_REG_EVENT, [](Mc6809Regs &r) { r.event_deadline = 0; });
    EXPECT_EQ(2, mc6809_run_instructions(1));
}

TEST_P(Cpu, CounterCarriesPast32Bits)
{
    set(MC6809_REG_CYCLES, [](Mc6809Regs &r) { r.cycles = 0xFFFFFFFFu; });
    EXPECT_EQ(2, mc6809_run_instructions(1));
    // FFFFFFFF+2. A 32-bit counter would wrap to 1 and never reach the next target.
    EXPECT_EQ(0x100000001u, mc6809_get_cycles());
    EXPECT_EQ(1, mc6809_run_until(0x100000002u));
    EXPECT_EQ(0x100000003u, mc6809_get_cycles());
}

TEST_P(Cpu, ResetKeepsRegistersAndCounter)
{
    ram[0xFFFE] = 0xE8;
    ram[0xFFFF] = 0x00;
    Mc6809Regs r = regs();
    r.cc = E | H | N | Z | V | C;
    r.dp = 0x12; r.a = 1; r.b = 2; r.x = 3; r.y = 4; r.u = 5; r.s = 6; r.cycles = 777;
    mc6809_set_regs(&r, 0xFFFF);
    mc6809_irq_line = 1;
    mc6809_reset();
    Mc6809Regs got = regs();
    // What the reset changes: both masks on, DP cleared and PC from the vector at FFFE. The
    // expected record keeps all the rest.
    r.cc |= F | I;
    r.dp = 0;
    r.pc = 0xE800;
    EXPECT_EQ(describe(r), describe(got));
    EXPECT_EQ(777u, got.cycles);
    EXPECT_EQ(0, mc6809_irq_line);
}

TEST_P(Cpu, SetRegsLoadsOnlyTheMaskedFields)
{
    Mc6809Regs before = regs();
    // In field order: CC, DP, A, B, X, Y, U, S, PC, counter, deadline. Each value differs from the
    // current state, so any field that slips past the mask is noticed.
    Mc6809Regs other = { 0xFF, 0x11, 0x22, 0x33, 0x4444, 0x5555, 0x6666, 0x7777, 0x8888, 99, 123 };
    mc6809_set_regs(&other, 0);
    Mc6809Regs got = regs();
    EXPECT_EQ(describe(before), describe(got));
    EXPECT_EQ(before.cycles, got.cycles);
    mc6809_set_regs(&other, MC6809_REG_CYCLES);
    got = regs();
    EXPECT_EQ(describe(before), describe(got));
    EXPECT_EQ(99u, got.cycles);
    // The other record asks for 123; the mask named just the counter.
    EXPECT_EQ(before.event_deadline, got.event_deadline);
}

TEST_P(Cpu, SetRegsReducesValuesToRegisterWidths)
{
    // Too large and negative values alike are cut to the low 8 or 16 bits: 1FF becomes FF, -1
    // becomes FF in B, -2 becomes FFFE in Y and 10000 becomes 0000.
    Mc6809Regs wild = { 0x1FF, 0x123, 0x1AB, -1, 0x12345, -2, 0x10000, 0x1FFFF, 0x20001, 0, MC6809_NEVER };
    mc6809_set_regs(&wild, 0xFFFF);
    Mc6809Regs got = regs();
    EXPECT_EQ("CC=FF DP=23 A=AB B=FF X=2345 Y=FFFE U=0000 S=FFFF PC=0001", describe(got));
}

TEST_P(Cpu, InitZeroesCounterAndDisarmsEvent)
{
    set(MC6809_REG_CYCLES | MC6809_REG_EVENT, [](Mc6809Regs &r) { r.cycles = 5; r.event_deadline = 9; });
    // The counter and deadline were both moved off their initial values first, so the checks
    // cannot pass on what SetUp left.
    mc6809_init(&RAM_BUS);
    EXPECT_EQ(0u, regs().cycles);
    EXPECT_EQ(MC6809_NEVER, regs().event_deadline);
}

// Gives the runs readable names; the suffix must be unique within a suite and made of letters,
// digits or underscores.
const auto PATH_NAME = [](const testing::TestParamInfo<Path> &info) {
    return std::string(info.param == Path::Bus ? "Bus" : info.param == Path::Pages ? "Pages" : "Fetch");
};
// Each fixture class is a suite of its own, even when it derives from Cpu, so a new one needs its
// own line here or its tests will not be run.
INSTANTIATE_TEST_SUITE_P(Paths, Cpu, testing::Values(Path::Bus, Path::Pages, Path::Fetch), PATH_NAME);
INSTANTIATE_TEST_SUITE_P(Paths, Rows, testing::Values(Path::Bus, Path::Pages, Path::Fetch), PATH_NAME);
// Bus path alone, because these tests expect operand reads that the page paths would serve without
// a callback.
INSTANTIATE_TEST_SUITE_P(Paths, BusCpu, testing::Values(Path::Bus), PATH_NAME);
// Needs a fetch array in use, which SetUp installs for this path alone.
INSTANTIATE_TEST_SUITE_P(Paths, FetchCpu, testing::Values(Path::Fetch), PATH_NAME);

}  // namespace
