// Debugger commands: the one command language of every way in (the
// desktop's debugger view, the monitor socket, the headless runner's
// scripts), and the views they share: a disassembly line with symbols,
// the registers line, the trace line. Short words in the manner of a
// classic monitor; values are expressions (debug_expr.cpp), bare numbers
// decimal, $ or 0x hexadecimal.
#include "debug/debugger_internal.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <strings.h>

#include "cpu/mc6809.h"
#include "machine/to7.h"

namespace {

// The commands here work on this one shared debugger state, so a breakpoint set through one way in
// is listed, hit and deleted through the others as well.
DebugState &st = debug_state;

// `words` is the whole command split at white space, with the command itself at index 0, so
// arguments start at 1. `rest` is the raw text from the command word on, for arguments whose own
// spacing matters.
typedef DebugAnswer (*Handler)(const std::vector<std::string> &words, const std::string &rest);

DebugAnswer answer(const std::string &line)
{
    DebugAnswer a;
    a.lines.push_back(line);
    return a;
}

// The "error: " prefix and the cleared `ok` go together: the text is for a reader, the flag for a
// caller that has to count or act on failures.
DebugAnswer refuse(const std::string &why)
{
    DebugAnswer a = answer("error: " + why);
    a.ok = false;
    return a;
}

// `digits` is a minimum width, not a limit: hex(5, 4) gives 0005, while a negative value is
// printed as its 32-bit pattern, so -1 gives FFFFFFFF. Eight digits at most fit the buffer easily.
std::string hex(int32_t v, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, unsigned(v));
    return text;
}

// A value of one word; `error` says why not.
bool value_of(const std::string &word, int32_t &v, std::string &error)
{
    return debug_parse_value(word, v, error);
}

// On failure `error` is filled. Callers depend on that: an empty `error` after a refused command
// means the form of the command was wrong, and they answer with the usage text instead.
bool address_of(const std::string &word, int32_t &v, std::string &error)
{
    if (!value_of(word, v, error))
        return false;
    if (v < 0 || v > 0xFFFF) {
        error = word + " is not an address (0-$FFFF)";
        return false;
    }
    return true;
}

// ---- Breakpoints, watchpoints, catches ---------------------------------------------

const struct { const char *name; int32_t flag; } CATCHES[] = {
    { "irq", DEBUG_CATCH_IRQ }, { "undef", DEBUG_CATCH_UNDEFINED }, { "trap", DEBUG_CATCH_TRAP },
};

std::string watch_text(const DebugWatch &w)
{
    // The kind bits index this table directly, so its order has to follow the flag values: 1 read,
    // 2 write, 3 both. Entry 0 is a filler, as cmd_watch refuses a watch without a kind.
    const char *kinds[] = { "", "r", "w", "rw" };
    std::string text = "#" + std::to_string(w.id) + " watch " + kinds[w.kinds] + " $" + hex(w.first, 4);
    if (w.last != w.first)
        text += " $" + hex(w.last, 4);
    // A negative bank means the watch is not tied to one, so nothing is said about it.
    if (w.bank >= 0)
        text += " bank " + std::to_string(w.bank);
    return text + " (" + std::to_string(w.hits) + " hits)";
}

// Breakpoints and watchpoints carry the number that `delete` takes. Catches have no number and are
// listed by the name that sets and deletes them.
DebugAnswer list_stops(void)
{
    DebugAnswer a;
    for (const DebugBreak &b : st.breaks) {
        std::string name = debug_symbol_at(b.address);
        std::string line = "#" + std::to_string(b.id) + " break $" + hex(b.address, 4);
        if (!name.empty())
            line += " <" + name + ">";
        // A count of 1 is what a plain breakpoint gets, so it is left out of the listing.
        if (b.count > 1)
            line += " count " + std::to_string(b.count);
        if (!b.condition.empty())
            line += " if " + b.condition.text;
        a.lines.push_back(line + " (" + std::to_string(b.hits) + " hits)");
    }
    for (const DebugWatch &w : st.watches)
        a.lines.push_back(watch_text(w));
    for (const auto &c : CATCHES)
        if (st.catches & c.flag)
            a.lines.push_back(std::string("break ") + c.name);
    if (a.lines.empty())
        a.lines.push_back("no breakpoints");
    return a;
}

// break [ADDR [count N] [if COND]] | break irq|undef|trap
DebugAnswer cmd_break(const std::vector<std::string> &w, const std::string &rest)
{
    if (w.size() < 2)
        return list_stops();
    // The catch names are tried before the address, so a lone "irq" sets the catch even if a
    // symbol has the same name. With further words after it, the word is read as an address.
    for (const auto &c : CATCHES)
        if (strcasecmp(w[1].c_str(), c.name) == 0 && w.size() == 2) {
            st.catches |= c.flag;
            debug_update();
            return answer(std::string("break ") + c.name + " set");
        }
    std::string error;
    // The number is only borrowed here. `st.next_id` moves on after the whole command has been
    // accepted, so a refused command uses up no number and leaves the list as it was.
    DebugBreak b{ st.next_id, 0, {}, 1, 0 };
    if (!address_of(w[1], b.address, error))
        return refuse(error);
    size_t i = 2;
    // "count" needs a word after it. A trailing "count" alone is not taken here and falls to the
    // check for "if" below, which refuses it with the usage text.
    if (i + 1 < w.size() + 0 && w[i] == "count") {
        int32_t n;
        if (!value_of(w[i + 1], n, error) || n < 1)
            return refuse(error.empty() ? "count is 1 or more" : error);
        b.count = n;
        i += 2;
    }
    if (i < w.size()) {
        // The condition is cut from the raw text so that it keeps its spacing and may run over
        // several words. In "break $6000 count 3 if COND", `i` has reached 4, the word "if", and
        // the text after " if " goes to the parser. An "if" with nothing after it has no space
        // behind it, is not found, and is refused.
        size_t at = rest.find(" if ");
        if (w[i] != "if" || at == std::string::npos)
            return refuse("expected: break ADDR [count N] [if CONDITION]");
        if (!debug_parse_expr(rest.substr(at + 4), b.condition, error))
            return refuse(error);
    }
    // From here on nothing can refuse the command: the number is taken, the breakpoint stored, and
    // debug_update() called after the list has changed, as after the other changes to the stops.
    st.next_id++;
    st.breaks.push_back(b);
    debug_update();
    std::string name = debug_symbol_at(b.address);
    return answer("break #" + std::to_string(b.id) + " at $" + hex(b.address, 4)
                  + (name.empty() ? "" : " <" + name + ">"));
}

// watch r|w|rw FIRST [LAST] [bank N]
DebugAnswer cmd_watch(const std::vector<std::string> &w, const std::string &)
{
    if (w.size() < 2)
        return list_stops();
    // The -1 is the bank: no bank given, which differs from bank 0.
    DebugWatch watch{ st.next_id, 0, 0, 0, -1, 0 };
    std::string k = w[1];
    watch.kinds = k == "r" ? DEBUG_WATCH_READ : k == "w" ? DEBUG_WATCH_WRITE
                : (k == "rw" || k == "wr") ? DEBUG_WATCH_READ | DEBUG_WATCH_WRITE : 0;
    std::string error;
    if (!watch.kinds || w.size() < 3)
        return refuse("expected: watch r|w|rw FIRST [LAST] [bank N]");
    if (!address_of(w[2], watch.first, error))
        return refuse(error);
    // With no LAST the range is a single address; both ends are inclusive, so first and last are
    // then equal.
    watch.last = watch.first;
    size_t i = 3;
    // LAST is optional, so a word here that is not "bank" must be an address. "watch w $6000 bank
    // 2" therefore skips this step and keeps the one-address range.
    if (i < w.size() && w[i] != "bank") {
        if (!address_of(w[i], watch.last, error))
            return refuse(error);
        i++;
    }
    if (i < w.size()) {
        int32_t bank;
        // The size test requires "bank N" to end the command, and it comes before w[i + 1] is
        // read, so a bare "bank" does not reach past the words.
        if (w[i] != "bank" || i + 2 != w.size() || !value_of(w[i + 1], bank, error)
            || bank < 0 || bank >= TO7_DEBUG_BANKS)
            return refuse(error.empty() ? "bank is 0-7" : error);
        watch.bank = bank;
    }
    if (watch.last < watch.first)
        return refuse("the range ends before it starts");
    st.next_id++;
    st.watches.push_back(watch);
    debug_update();
    // watch_text begins with "#"; that character is dropped and "set #" put in its place, so "#3
    // watch w $6000 (0 hits)" becomes "set #3 watch w $6000 (0 hits)".
    return answer(watch_text(watch).substr(1).insert(0, "set #"));
}

// delete N|all|irq|undef|trap
DebugAnswer cmd_delete(const std::vector<std::string> &w, const std::string &)
{
    if (w.size() != 2)
        return refuse("expected: delete N|all|irq|undef|trap");
    if (w[1] == "all") {
        st.breaks.clear();
        st.watches.clear();
        st.catches = 0;
        debug_update();
        return answer("deleted all");
    }
    // Names come before numbers, as in cmd_break. Deleting a catch that is not set changes nothing
    // and is still answered as done.
    for (const auto &c : CATCHES)
        if (strcasecmp(w[1].c_str(), c.name) == 0) {
            st.catches &= ~c.flag;
            debug_update();
            return answer(std::string("deleted break ") + c.name);
        }
    std::string error;
    int32_t id;
    if (!value_of(w[1], id, error))
        return refuse(error);
    // Breakpoints and watchpoints draw their numbers from the same counter, so one number can be
    // looked for in both lists. The total size before and after tells whether anything was
    // removed.
    size_t before = st.breaks.size() + st.watches.size();
    std::erase_if(st.breaks, [id](const DebugBreak &b) { return b.id == id; });
    std::erase_if(st.watches, [id](const DebugWatch &x) { return x.id == id; });
    if (st.breaks.size() + st.watches.size() == before)
        return refuse("no breakpoint #" + std::to_string(id));
    debug_update();
    return answer("deleted #" + std::to_string(id));
}

// ---- Running -------------------------------------------------------------------------

DebugAnswer running(void) { return answer("running"); }

// Steps are made at once, within the command, unlike the running commands below that set a goal
// and return. Only the report of the last step is answered.
DebugAnswer cmd_step(const std::vector<std::string> &w, const std::string &)
{
    int32_t n = 1;
    std::string error;
    if (w.size() > 1 && (!value_of(w[1], n, error) || n < 1))
        return refuse(error.empty() ? "a count of 1 or more" : error);
    std::string last;
    for (int32_t i = 0; i < n; i++) {
        last = debug_step();
        // rfind with position 0 tests for a prefix: a report that does not begin with "step" ends
        // the loop early, so "step 100" may make fewer steps, and the answer then tells why.
        if (last.rfind("step", 0) != 0)
            break;                               // a watchpoint or the like stopped it
    }
    // The result is dropped on purpose of this call's position: the last report is already in the
    // answer, and taking the stops here keeps them from being handed out again.
    debug_take_stops();
    return answer(last);
}

// At an instruction that is not a call this is a single step, finished when the answer is given.
// At a call the machine is set going towards the goal, and the answer is "running" before the
// routine has returned.
DebugAnswer cmd_next(const std::vector<std::string> &, const std::string &)
{
    Mc6809Regs r;
    mc6809_get_regs(&r);
    if (!debug_is_call(r.pc)) {
        std::string text = debug_step();
        debug_take_stops();
        return answer(text);
    }
    debug_go(DEBUG_GOAL_NEXT, 0);
    return running();
}

DebugAnswer cmd_finish(const std::vector<std::string> &, const std::string &)
{
    debug_go(DEBUG_GOAL_FINISH, 0);
    return running();
}

DebugAnswer cmd_go(const std::vector<std::string> &w, const std::string &)
{
    if (w.size() == 1) {
        debug_go(DEBUG_GOAL_NONE, 0);
        return running();
    }
    std::string error;
    int32_t address;
    // `error` stays empty when the number of words is wrong, because address_of is then not
    // evaluated; that is what chooses between the usage text and the parser's message.
    if (w.size() != 2 || !address_of(w[1], address, error))
        return refuse(error.empty() ? "expected: go [ADDR]" : error);
    debug_go(DEBUG_GOAL_ADDRESS, uint64_t(address));
    return running();
}

// Shared by `frames` and `cycles`, which differ in the goal and the usage text. Zero and negative
// amounts are refused before the conversion to unsigned, where a negative one would turn into a
// huge goal.
DebugAnswer run_for(const std::vector<std::string> &w, DebugGoal goal, const char *usage)
{
    std::string error;
    int32_t n;
    if (w.size() != 2 || !value_of(w[1], n, error) || n < 1)
        return refuse(error.empty() ? usage : error);
    debug_go(goal, uint64_t(uint32_t(n)));
    return running();
}

DebugAnswer cmd_frames(const std::vector<std::string> &w, const std::string &)
{
    return run_for(w, DEBUG_GOAL_FRAMES, "expected: frames N");
}

DebugAnswer cmd_cycles(const std::vector<std::string> &w, const std::string &)
{
    return run_for(w, DEBUG_GOAL_CYCLES, "expected: cycles N");
}

DebugAnswer cmd_stop(const std::vector<std::string> &, const std::string &)
{
    // A machine already stopped is not broken into again; the command then just reports where it
    // stands, so it may be repeated freely.
    if (st.stopped)
        return answer("stopped | " + debug_where());
    debug_break_in();
    std::vector<std::string> stops = debug_take_stops();
    // Several stops may have gathered by now; the answer carries the latest one.
    return answer(stops.empty() ? "stopped" : stops.back());
}

// ---- Registers and memory ----------------------------------------------------------

const struct { const char *name; int32_t mask; int32_t Mc6809Regs::*field; int32_t max; } REGISTERS[] = {
    { "A", MC6809_REG_A, &Mc6809Regs::a, 0xFF },     { "B", MC6809_REG_B, &Mc6809Regs::b, 0xFF },
    { "X", MC6809_REG_X, &Mc6809Regs::x, 0xFFFF },   { "Y", MC6809_REG_Y, &Mc6809Regs::y, 0xFFFF },
    { "U", MC6809_REG_U, &Mc6809Regs::u, 0xFFFF },   { "S", MC6809_REG_S, &Mc6809Regs::s, 0xFFFF },
    { "PC", MC6809_REG_PC, &Mc6809Regs::pc, 0xFFFF }, { "DP", MC6809_REG_DP, &Mc6809Regs::dp, 0xFF },
    { "CC", MC6809_REG_CC, &Mc6809Regs::cc, 0xFF },
};

// regs [NAME=VALUE ...]: every assignment is checked before any is made.
DebugAnswer cmd_regs(const std::vector<std::string> &w, const std::string &)
{
    Mc6809Regs r;
    mc6809_get_regs(&r);
    // `r` is a working copy of all registers, and `mask` gathers those named in the command. With
    // no assignment the mask stays 0, nothing is set, and the command only shows the registers.
    int32_t mask = 0;
    for (size_t i = 1; i < w.size(); i++) {
        size_t eq = w[i].find('=');
        if (eq == std::string::npos)
            return refuse("expected: regs [NAME=VALUE ...]");
        std::string name = w[i].substr(0, eq), error;
        int32_t v;
        if (!value_of(w[i].substr(eq + 1), v, error))
            return refuse(error);
        bool known = false;
        // D is not in the table because it is A and B seen as one 16-bit register, A being the
        // high byte: D=$1234 puts $12 in A and $34 in B and marks both in the mask.
        if (strcasecmp(name.c_str(), "D") == 0 && v >= 0 && v <= 0xFFFF) {
            r.a = v >> 8;
            r.b = v & 0xFF;
            mask |= MC6809_REG_A | MC6809_REG_B;
            known = true;
        }
        for (const auto &reg : REGISTERS)
            if (strcasecmp(name.c_str(), reg.name) == 0) {
                // The width 2 is a minimum, so the same call prints FF for the 8-bit registers and
                // FFFF for the 16-bit ones.
                if (v < 0 || v > reg.max)
                    return refuse(name + " takes 0-$" + hex(reg.max, 2));
                // The table holds a pointer to the member, which lets one loop assign any
                // register. When a register is named twice, the later value stands.
                r.*reg.field = v;
                mask |= reg.mask;
                known = true;
            }
        if (!known)
            return refuse("no register " + name);
    }
    if (mask)
        mc6809_set_regs(&r, mask);
    // The line reads the registers afresh, so it shows what the processor now holds rather than
    // the values asked for.
    return answer(debug_registers_line());
}

// Where a memory command reads and writes: processor addresses, or a
// bank's own offsets after "bank N".
struct Place {
    uint8_t *bank = nullptr;       // null: the processor's view
    int32_t limit = 0x10000;
};

// Takes an optional "bank N" at word `i` and moves `i` past it, so callers go on reading at `i` in
// either case. Without it both `i` and `place` stay as they were, which means processor addresses.
bool place_of(const std::vector<std::string> &w, size_t &i, Place &place, std::string &error)
{
    if (i < w.size() && w[i] == "bank") {
        int32_t n;
        if (i + 1 >= w.size() || !value_of(w[i + 1], n, error) || !(place.bank = to7_ram_bank(n))) {
            // An `error` already set by the value parser is kept; the range message is for a
            // number that was read well but has no bank, or for a missing number.
            if (error.empty())
                error = "bank is 0-7";
            return false;
        }
        place.limit = TO7_DEBUG_BANK_SIZE;
        i += 2;
    }
    return true;
}

// The modulo keeps a bank read inside the bank's array, whatever offset the caller has run up to.
int32_t place_read(const Place &p, int32_t at)
{
    return p.bank ? p.bank[at % p.limit] : to7_peek(at);
}

// Writes reach memory as the processor's would (video memory is drawn,
// registers act, ROM stays) but no watchpoint sees them.
void place_write(const Place &p, int32_t at, int32_t v)
{
    // A bank is changed directly in its array, without the bus. Both ways keep the low eight bits,
    // so -1 is stored as $FF.
    if (p.bank)
        p.bank[at % p.limit] = uint8_t(v);
    else
        to7_bus()->write_byte(at & 0xFFFF, v & 0xFF);
}

// The upper bound depends on the place, so place_of has to run first: $FFFF is the last processor
// address, while a bank ends at its own size.
bool offset_of(const std::string &word, const Place &p, int32_t &v, std::string &error)
{
    if (!value_of(word, v, error))
        return false;
    if (v < 0 || v >= p.limit) {
        error = word + " lies outside (0-$" + hex(p.limit - 1, 4) + ")";
        return false;
    }
    return true;
}

// mem [bank N] ADDR [LENGTH]: 16 bytes a line.
DebugAnswer cmd_mem(const std::vector<std::string> &w, const std::string &)
{
    size_t i = 1;
    Place p;
    std::string error;
    // Without LENGTH, 64 bytes are shown, which makes four lines.
    int32_t first, length = 64;
    if (!place_of(w, i, p, error) || i >= w.size() || !offset_of(w[i], p, first, error))
        return refuse(error.empty() ? "expected: mem [bank N] ADDR [LENGTH]" : error);
    if (i + 1 < w.size() && (!value_of(w[i + 1], length, error) || length < 1 || length > 4096))
        return refuse(error.empty() ? "a length of 1-4096" : error);
    DebugAnswer a;
    // Addresses wrap at the end of the place: 16 bytes from $FFF8 run to $FFFF and go on at $0000.
    // A length that is not a multiple of 16 gives a shorter last line, so 20 bytes are shown as 16
    // and 4.
    for (int32_t line = 0; line < length; line += 16) {
        std::string text = hex((first + line) % p.limit, 4) + " ", chars;
        for (int32_t k = line; k < line + 16 && k < length; k++) {
            int32_t v = place_read(p, (first + k) % p.limit);
            text += " " + hex(v, 2);
            // Bytes outside printable ASCII, $20 to $7E, become dots, so control codes never reach
            // the reader's terminal and each byte keeps one column.
            chars += v >= 0x20 && v < 0x7F ? char(v) : '.';
        }
        a.lines.push_back(text + "  " + chars);
    }
    return a;
}

// poke [bank N] ADDR BYTE...
DebugAnswer cmd_poke(const std::vector<std::string> &w, const std::string &)
{
    size_t i = 1;
    Place p;
    std::string error;
    int32_t at;
    if (!place_of(w, i, p, error) || i + 1 >= w.size() || !offset_of(w[i], p, at, error))
        return refuse(error.empty() ? "expected: poke [bank N] ADDR BYTE..." : error);
    std::vector<int32_t> bytes;
    // The whole list is read before the first write, so one bad byte refuses the command with
    // memory untouched. The range takes signed and unsigned bytes alike: -1 and 255 write the same
    // value.
    for (size_t k = i + 1; k < w.size(); k++) {
        int32_t v;
        if (!value_of(w[k], v, error) || v < -128 || v > 255)
            return refuse(error.empty() ? w[k] + " is no byte" : error);
        bytes.push_back(v);
    }
    // Writing wraps as reading does: two bytes poked at $FFFF land at $FFFF and $0000.
    for (size_t k = 0; k < bytes.size(); k++)
        place_write(p, (at + int32_t(k)) % p.limit, bytes[k]);
    return answer("wrote " + std::to_string(bytes.size()) + " bytes at $" + hex(at, 4));
}

// fill [bank N] FIRST LAST BYTE
DebugAnswer cmd_fill(const std::vector<std::string> &w, const std::string &)
{
    size_t i = 1;
    Place p;
    std::string error;
    int32_t first, last, v;
    if (!place_of(w, i, p, error) || i + 3 != w.size() || !offset_of(w[i], p, first, error)
        || !offset_of(w[i + 1], p, last, error) || !value_of(w[i + 2], v, error) || last < first)
        return refuse(error.empty() ? "expected: fill [bank N] FIRST LAST BYTE" : error);
    // LAST is included. Both ends were checked against the place and are in order, so the loop
    // cannot run past its end and needs no wrapping.
    for (int32_t at = first; at <= last; at++)
        place_write(p, at, v);
    return answer("filled $" + hex(first, 4) + "-$" + hex(last, 4));
}

// find [bank N] FIRST LAST BYTE...: every address where the bytes start.
DebugAnswer cmd_find(const std::vector<std::string> &w, const std::string &)
{
    size_t i = 1;
    Place p;
    std::string error;
    int32_t first, last;
    // At least one byte must follow the range, so the pattern below is never empty.
    if (!place_of(w, i, p, error) || i + 3 > w.size() || !offset_of(w[i], p, first, error)
        || !offset_of(w[i + 1], p, last, error) || last < first)
        return refuse(error.empty() ? "expected: find [bank N] FIRST LAST BYTE..." : error);
    std::vector<int32_t> bytes;
    for (size_t k = i + 2; k < w.size(); k++) {
        int32_t v;
        if (!value_of(w[k], v, error) || v < 0 || v > 255)
            return refuse(error.empty() ? w[k] + " is no byte" : error);
        bytes.push_back(v);
    }
    std::string found;
    int count = 0;
    // A match has to lie wholly within the range: with two bytes and $6000 to $6003, the last
    // start tried is $6002. The start moves on by one after a match too, so overlapping matches
    // are counted.
    for (int32_t at = first; at + int32_t(bytes.size()) - 1 <= last; at++) {
        bool same = true;
        for (size_t k = 0; k < bytes.size() && same; k++)
            same = place_read(p, at + int32_t(k)) == bytes[k];
        // Every match is counted, but the addresses of the first 64 alone are listed, which bounds
        // the length of the answer. The number shown may thus be larger than the list.
        if (same && count++ < 64)
            found += " $" + hex(at, 4);
    }
    return answer(count ? "found " + std::to_string(count) + ":" + found : "not found");
}

// dis [ADDR [COUNT]]: from PC by default.
DebugAnswer cmd_dis(const std::vector<std::string> &w, const std::string &)
{
    Mc6809Regs r;
    mc6809_get_regs(&r);
    int32_t at = r.pc, count = 10;
    std::string error;
    if (w.size() > 1 && !address_of(w[1], at, error))
        return refuse(error);
    if (w.size() > 2 && (!value_of(w[2], count, error) || count < 1 || count > 500))
        return refuse(error.empty() ? "a count of 1-500" : error);
    DebugAnswer a;
    for (int32_t k = 0; k < count; k++) {
        std::string name = debug_symbol_at(at), line;
        if (!name.empty())
            a.lines.push_back(name + ":");
        // The length that debug_disassemble returns leads to the next instruction, so the listing
        // is only in step if it starts on an instruction boundary. The mask takes it from $FFFF
        // round to $0000.
        at = (at + debug_disassemble(at, line)) & 0xFFFF;
        a.lines.push_back(line);
    }
    return a;
}

// trace FILE [FIRST LAST] | trace off
DebugAnswer cmd_trace(const std::vector<std::string> &w, const std::string &)
{
    if (w.size() == 2 && w[1] == "off") {
        if (st.trace)
            std::fclose(st.trace);
        // Clearing the pointer marks tracing as off and keeps a second "trace off" from closing
        // the same file twice.
        st.trace = nullptr;
        return answer("trace off");
    }
    std::string error;
    int32_t first = 0, last = 0xFFFF;
    // The range is given whole or not at all: three words, a FIRST without a LAST, are refused.
    // Without a range all addresses are traced.
    if ((w.size() != 2 && w.size() != 4)
        || (w.size() == 4 && (!address_of(w[2], first, error) || !address_of(w[3], last, error))))
        return refuse(error.empty() ? "expected: trace FILE [FIRST LAST] | trace off" : error);
    // The new file is opened before the old one is closed, so a name that cannot be written leaves
    // the running trace and its range in place.
    FILE *file = std::fopen(w[1].c_str(), "w");
    if (!file)
        return refuse("cannot write " + w[1]);
    if (st.trace)
        std::fclose(st.trace);
    // The state now owns the file; it is closed by "trace off" or when another trace takes its
    // place.
    st.trace = file;
    st.trace_first = first;
    st.trace_last = last;
    return answer("trace to " + w[1]);
}

// sym load FILE | sym NAME-OR-ADDRESS | sym
DebugAnswer cmd_sym(const std::vector<std::string> &w, const std::string &)
{
    if (w.size() == 1)
        return answer(std::to_string(debug_symbol_count()) + " symbols");
    if (w[1] == "load" && w.size() == 3) {
        int loaded, skipped;
        std::string error;
        if (!debug_load_symbols(w[2], loaded, skipped, error))
            return refuse(error);
        return answer("loaded " + std::to_string(loaded) + " symbols"
                      + (skipped ? ", skipped " + std::to_string(skipped) + " lines" : ""));
    }
    if (w.size() != 2)
        return refuse("expected: sym load FILE | sym NAME | sym ADDR");
    // A negative value means there is no such symbol, so 0 is still a valid one. The name is tried
    // first, and a word that is no symbol is then read as an address to be named.
    int32_t value = debug_symbol_value(w[1]);
    if (value >= 0)
        return answer(w[1] + " = $" + hex(value, 4));
    std::string error;
    if (!address_of(w[1], value, error))
        return refuse(error);
    std::string name = debug_symbol_at(value);
    return name.empty() ? refuse("no symbol at $" + hex(value, 4)) : answer("$" + hex(value, 4) + " = " + name);
}

DebugAnswer cmd_save(const std::vector<std::string> &w, const std::string &)
{
    if (w.size() != 2)
        return refuse("expected: save FILE");
    if (!to7_save_snapshot(w[1].c_str()))
        return refuse("cannot save " + w[1]);
    return answer("saved " + w[1]);
}

// A state is loaded whole or not at all (the machine's own check).
DebugAnswer cmd_load(const std::vector<std::string> &w, const std::string &)
{
    if (w.size() != 2)
        return refuse("expected: load FILE");
    if (!to7_load_snapshot(w[1].c_str()))
        return refuse("cannot load " + w[1]);
    // The debugger is brought up to date after the machine has changed under it and before the
    // answer describes the new position.
    debug_update();
    return answer("loaded " + w[1] + " | " + debug_where());
}

// time [reset]
DebugAnswer cmd_time(const std::vector<std::string> &w, const std::string &)
{
    if (w.size() == 2 && w[1] == "reset") {
        // Only the origins move; the processor's cycle counter and the frame counter themselves
        // are not set back.
        st.cycle_origin = mc6809_get_cycles();
        st.frame_origin = st.frames;
    } else if (w.size() != 1) {
        return refuse("expected: time [reset]");
    }
    char text[96];
    std::snprintf(text, sizeof text, "cycles %" PRIu64 " frame %" PRIu64, debug_cycles_shown(),
                  debug_frames_shown());
    return answer(text);
}

DebugAnswer cmd_print(const std::vector<std::string> &w, const std::string &rest)
{
    DebugExpr e;
    std::string error;
    if (w.size() < 2 || !debug_parse_expr(rest.substr(rest.find(w[1])), e, error))
        return refuse(error.empty() ? "expected: print EXPR" : error);
    int32_t v = debug_eval(e);
    // The hexadecimal width follows the size of the value: 5 prints as $05, 300 as $012C, and -1
    // as $FFFFFFFF. The decimal after it keeps the sign.
    return answer("$" + hex(v, v >= 0 && v <= 0xFF ? 2 : v >= 0 && v <= 0xFFFF ? 4 : 8) + " "
                  + std::to_string(v));
}

// check EXPR: a script's assertion; a false one counts as a failure.
DebugAnswer cmd_check(const std::vector<std::string> &w, const std::string &rest)
{
    DebugExpr e;
    std::string error;
    if (w.size() < 2 || !debug_parse_expr(rest.substr(rest.find(w[1])), e, error)) {
        // A check that cannot be parsed counts as failed too, so a misspelt line in a script does
        // not go by as a pass.
        st.failed_checks++;
        return refuse(error.empty() ? "expected: check EXPR" : error);
    }
    // Any value other than zero passes, so a bare register or memory byte can be checked without a
    // comparison.
    if (debug_eval(e))
        return answer("check passed: " + e.text);
    st.failed_checks++;
    // Built with answer() and not refuse(), since the command itself was understood: the text has
    // no "error: " prefix, yet `ok` is cleared. The registers are added to show the state that
    // made it fail.
    DebugAnswer a = answer("check failed: " + e.text + " | " + debug_registers_line());
    a.ok = false;
    return a;
}

DebugAnswer cmd_quit(const std::vector<std::string> &, const std::string &)
{
    DebugAnswer a = answer("bye");
    // Nothing is shut down here; the flag tells whoever sent the command to end the session.
    a.quit = true;
    return a;
}

// Declared ahead because the two need each other: the table names this handler, and the handler
// walks the table.
DebugAnswer cmd_help(const std::vector<std::string> &, const std::string &);

struct Command {
    const char *name, *alias, *usage;
    Handler handler;
};

// One table serves both the lookup and the help, so a new command needs a single row. The first
// row whose name or alias matches wins, so these words must stay distinct. A null alias means
// there is no short form.
const Command COMMANDS[] = {
    /* name      alias  usage */
    { "break",   "b",   "break [ADDR [count N] [if COND]] | break irq|undef|trap", cmd_break },
    { "watch",   "w",   "watch r|w|rw FIRST [LAST] [bank N]",                     cmd_watch },
    { "delete",  "del", "delete N|all|irq|undef|trap",                            cmd_delete },
    { "step",    "s",   "step [N]: N instructions",                               cmd_step },
    { "next",    "n",   "next: over a JSR/BSR",                                   cmd_next },
    { "finish",  "f",   "finish: to after the routine's RTS/RTI",                 cmd_finish },
    { "go",      "g",   "go [ADDR]: on, or to ADDR",                              cmd_go },
    { "frames",  nullptr, "frames N: run N frames",                               cmd_frames },
    { "cycles",  nullptr, "cycles N: run N cycles",                               cmd_cycles },
    { "stop",    nullptr, "stop: stop where the machine stands",                  cmd_stop },
    { "regs",    "r",   "regs [NAME=VALUE ...]",                                  cmd_regs },
    { "mem",     "m",   "mem [bank N] ADDR [LENGTH]",                             cmd_mem },
    { "poke",    nullptr, "poke [bank N] ADDR BYTE...",                           cmd_poke },
    { "fill",    nullptr, "fill [bank N] FIRST LAST BYTE",                        cmd_fill },
    { "find",    nullptr, "find [bank N] FIRST LAST BYTE...",                     cmd_find },
    { "dis",     "d",   "dis [ADDR [COUNT]]",                                     cmd_dis },
    { "trace",   nullptr, "trace FILE [FIRST LAST] | trace off",                  cmd_trace },
    { "sym",     nullptr, "sym load FILE | sym NAME | sym ADDR",                  cmd_sym },
    { "save",    nullptr, "save FILE: machine state",                             cmd_save },
    { "load",    nullptr, "load FILE: machine state",                             cmd_load },
    { "time",    nullptr, "time [reset]: cycles and frame",                       cmd_time },
    { "print",   "p",   "print EXPR",                                             cmd_print },
    { "check",   nullptr, "check EXPR: fails the run when false",                 cmd_check },
    { "help",    "h",   "help",                                                   cmd_help },
    { "quit",    "q",   "quit: end the session",                                  cmd_quit },
};

DebugAnswer cmd_help(const std::vector<std::string> &, const std::string &)
{
    DebugAnswer a;
    for (const Command &c : COMMANDS)
        a.lines.push_back(std::string(c.usage) + (c.alias ? std::string(" (") + c.alias + ")" : ""));
    a.lines.push_back("values: 123 decimal, $7B or 0x7B hex, %1111011, registers, symbols, [ADDR] byte, w[ADDR] word");
    return a;
}

}  // namespace

// The command word must match a name or alias exactly, in lower case and not as a mere beginning:
// "b" works because it is an alias, "br" is refused. An empty or blank line is refused as well, so
// a caller that allows them must skip them itself.
DebugAnswer debug_command(const std::string &line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    if (words.empty())
        return refuse("empty command (help lists them)");
    for (const Command &c : COMMANDS)
        if (words[0] == c.name || (c.alias && words[0] == c.alias)) {
            // Leading white space is dropped here, so `rest` always begins with the command word,
            // as words[0] does.
            size_t start = line.find(words[0]);
            return c.handler(words, line.substr(start));
        }
    return refuse("unknown command " + words[0] + " (help lists them)");
}

// ---- Views ------------------------------------------------------------------------------

int debug_disassemble(int32_t address, std::string &line)
{
    // Five bytes are the longest 6809 instruction, so they are enough for any opcode. Each address
    // is masked, letting an instruction near $FFFF take its tail from $0000.
    uint8_t bytes[5];
    for (int i = 0; i < 5; i++)
        bytes[i] = uint8_t(to7_peek((address + i) & 0xFFFF));
    char text[MC6809_DISASM_LINE_MAX];
    int length = mc6809_disassemble(text, bytes, address, MC6809_DISASM_WITH_BYTES);
    line = text;
    // The address an operand names: extended, a branch target, direct
    // through DP, or an indirect address.
    int32_t named = -1;
    // The operand is found by its fixed column in the disassembler's text with bytes, so this
    // number has to follow any change in that layout. The length test comes before the operand is
    // read, for instructions that have none.
    const char *operand = text + 27;
    if (std::strlen(text) > 27) {
        unsigned v;
        if ((operand[0] == '>' || operand[0] == '[') && std::sscanf(operand + 1, "%4X", &v) == 1
            && std::strlen(operand) >= 5)
            named = int32_t(v);
        else if (operand[0] == '.' && std::sscanf(operand + 1, "%2X", &v) == 1) {
            Mc6809Regs r;
            mc6809_get_regs(&r);
            // A direct operand gives the low byte and DP the high one: ".19" with DP at $60 names
            // $6019. DP is the processor's present value, so in a listing of code elsewhere the
            // symbol shown depends on where the machine now stands.
            named = r.dp << 8 | int32_t(v);
        }
    }
    std::string name = named >= 0 ? debug_symbol_at(named) : "";
    // The symbol starts at column 40 to line up in a listing; a longer line gets a single space
    // before it.
    if (!name.empty())
        line += std::string(line.size() < 40 ? 40 - line.size() : 1, ' ') + "; " + name;
    return length;
}

std::string debug_registers_line(void)
{
    Mc6809Regs r;
    mc6809_get_regs(&r);
    char flags[9];
    for (int i = 0; i < 8; i++)
        flags[i] = (r.cc & (0x80 >> i)) ? "EFHINZVC"[i] : '.';
    flags[8] = 0;
    char text[96];
    std::snprintf(text, sizeof text, "A=%02X B=%02X X=%04X Y=%04X U=%04X S=%04X DP=%02X CC=%02X %s",
                  unsigned(r.a), unsigned(r.b), unsigned(r.x), unsigned(r.y), unsigned(r.u),
                  unsigned(r.s), unsigned(r.dp), unsigned(r.cc), flags);
    return text;
}

// This describes the machine as it stands and executes nothing: the instruction at PC is shown
// with the registers as they are before it runs, provided the caller asks ahead of the step.
std::string debug_trace_line(void)
{
    Mc6809Regs r;
    mc6809_get_regs(&r);
    std::string line;
    debug_disassemble(r.pc, line);
    // The test matters because resize would cut a longer line; those keep their text and push the
    // registers to the right.
    if (line.size() < 48)
        line.resize(48, ' ');
    char cycles[24];
    std::snprintf(cycles, sizeof cycles, "%10" PRIu64 "  ", debug_cycles_shown());
    return cycles + line + "  " + debug_registers_line();
}

std::string debug_where(void)
{
    Mc6809Regs r;
    mc6809_get_regs(&r);
    std::string line;
    debug_disassemble(r.pc, line);
    return line + " | " + debug_registers_line();
}
