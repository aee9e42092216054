// 6809 assembler, pass loop: walks the flattened source twice, keeps the
// symbol table, runs the directives, collects the bytes and the listing.
// Pass 1 fixes every address and every operand size; pass 2 reuses those
// choices, so a forward reference can never shift the code under a label.
// Entry points of asm6809_lib; called by the asm6809 program and the tests.
#include "tools/asm6809/asm6809_internal.h"

#include "cpu/mc6809.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

// One past the highest 6809 address. It is 64-bit so that sums such as pc plus a byte count can be
// compared with it before anything wraps; pc may equal it once $FFFF has been filled.
static const int64_t ASM_ADDRESS_LIMIT = 0x10000;

namespace {

// A name can be in the table while `known` is false: its expression failed or used a name defined
// further down. Such an entry still counts for duplicate checks, but lookups treat it as
// undefined.
struct Symbol {
    int64_t value = 0;
    bool known = false;
    bool redefinable = false;   // SET
    int line = -1;              // defining line (index into the source list)
};

// What pass 1 learnt about one line, for pass 2 to repeat.
struct LineMemo {
    // The encoder gets a pointer to this field in both passes, which is how the operand form
    // settled in pass 1 reaches pass 2.
    AsmForm form = ASM_FORM_UNSET;
    // Stays false when pass 1 could not get the value; layout_value() then fails again in pass 2
    // without a second message.
    bool has_value = false;
    int64_t value = 0;          // RMB, ORG, FILL and ALIGN counts, SETDP
    // Used in pass 2 as the number of filler bytes when the instruction fails to encode.
    size_t size = 0;            // bytes of the instruction in pass 1
};

// State of one assembly. Symbols, memo and errors carry over from pass 1 to pass 2, while pc, dp
// and entry restart with each pass, so one object serves one source. `options` is a reference and
// must outlive the object.
struct Assembler {
    const AsmOptions &options;
    AsmSource source;
    std::map<std::string, Symbol> symbols;
    std::vector<LineMemo> memo;
    std::vector<std::pair<int, std::string>> errors;   // line index, message
    std::set<std::string> seen_errors;
    // One cell per address. The 16-bit type leaves room for -1, meaning nothing was emitted there,
    // beside the byte values 0-255.
    std::vector<int16_t> memory = std::vector<int16_t>(ASM_ADDRESS_LIMIT, -1);
    // Index of the source line that wrote each address, -1 if none; emit() uses it to detect
    // overlaps and to name the other line.
    std::vector<int> owner = std::vector<int>(ASM_ADDRESS_LIMIT, -1);
    std::string listing;
    int pass = 1;
    int64_t pc = 0;
    int dp = 0;
    int32_t entry = -1;
    int current = 0;            // line being assembled

    explicit Assembler(const AsmOptions &o) : options(o) {}

    std::string where(int line) const
    {
        const AsmLine &l = source.lines[line];
        return source.files[l.file] + ":" + std::to_string(l.number);
    }

    // Both passes report most faults; each message is kept once.
    void error(const std::string &message)
    {
        // The file and line are part of the key, so the same fault on two lines gives two
        // messages, while a fault met in both passes gives one.
        std::string text = where(current) + ": " + message;
        if (seen_errors.insert(text).second)
            errors.emplace_back(current, text);
    }

    AsmEval make_eval()
    {
        // The evaluator takes a copy of pc as it stands now, so build it before the statement
        // moves pc. Its lookup captures `this` and reads the live symbol table.
        AsmEval ev;
        ev.pc = pc;
        ev.hex_default = options.disasm_dialect;
        ev.lookup = [this](const std::string &name, int64_t &value) {
            auto it = symbols.find(name);
            if (it == symbols.end() || !it->second.known)
                return false;
            value = it->second.value;
            return true;
        };
        return ev;
    }

    // Evaluates; in pass 2 an unknown symbol is an error. `known` tells
    // pass 1 whether the value can be trusted.
    bool evaluate(const std::string &text, int64_t &value, bool &known)
    {
        // A true result does not mean the value is usable: in pass 1 a forward reference returns
        // true with `known` false. When the result is false, `known` may not have been written, so
        // callers either initialise it or look at the result first.
        AsmEval ev = make_eval();
        if (asm_trim(text).empty()) {
            error("missing operand");
            return false;
        }
        if (!asm_eval(text, ev, value)) {
            error(ev.error);
            return false;
        }
        known = ev.known;
        if (!known && pass == 2) {
            error("undefined symbol '" + ev.undefined + "'");
            return false;
        }
        return true;
    }

    // Counts and origins shape the layout, so pass 1 must know them and
    // pass 2 replays pass 1's value.
    bool layout_value(const std::string &text, int64_t &value)
    {
        // With `RMB N`, pass 1 needs N defined above the line and stores its value; pass 2 returns
        // the stored number without evaluating the text again, so both passes move pc by the same
        // amount.
        LineMemo &m = memo[current];
        if (pass == 2) {
            value = m.value;
            return m.has_value;
        }
        bool known;
        if (!evaluate(text, value, known))
            return false;
        if (!known) {
            // evaluate() discards its evaluator, so the expression is run once more just to
            // recover the name of the undefined symbol for the message.
            AsmEval ev = make_eval();
            int64_t ignored;
            asm_eval(text, ev, ignored);
            error("value must be known before use here: '" + ev.undefined + "' is defined later");
            return false;
        }
        m.has_value = true;
        m.value = value;
        return true;
    }

    // Adds or updates a symbol. Both passes come through here for the same line, so meeting a name
    // again on its own defining line is normal and not a duplicate.
    void define(const std::string &name, int64_t value, bool known, bool redefinable)
    {
        if (!asm_is_symbol_start(name[0]) ||
            !std::all_of(name.begin(), name.end(), asm_is_symbol_char)) {
            error("bad label '" + name + "'");
            return;
        }
        auto it = symbols.find(name);
        // Two definitions on different lines are accepted when both are SET: `X SET 1` then `X SET
        // 2` passes, `X EQU 1` then `X SET 2` is rejected.
        if (it != symbols.end() && it->second.line != current && !(redefinable && it->second.redefinable)) {
            error("duplicate symbol '" + name + "' (first defined at " + where(it->second.line) + ")");
            return;
        }
        Symbol &s = symbols[name];
        // A label or EQU known in both passes must have the same value in each; a difference means
        // some line changed size. An EQU left unknown by pass 1 because of a forward reference is
        // exempt and gets its value here.
        if (pass == 2 && !redefinable && s.known && known && s.value != value)
            error("internal phase error: '" + name + "' moved between passes");
        s.value = value;
        s.known = known;
        s.redefinable = redefinable;
        // A SET symbol keeps the line of its first definition through later ones, so duplicate
        // messages point there. `it` was looked up before the insertion and still tells whether
        // the name was new.
        if (it == symbols.end() || !redefinable)
            s.line = current;
    }

    // Places a statement's bytes at pc and advances it. Pass 1 only counts; pass 2 also stores.
    // Two bytes at $FFFE end at exactly $10000 and fit, three do not. pc advances even on failure,
    // which keeps the addresses of later lines the same in both passes.
    bool emit(const std::vector<uint8_t> &bytes)
    {
        if (pc + (int64_t)bytes.size() > ASM_ADDRESS_LIMIT) {
            error("code runs past $FFFF");
            pc += bytes.size();
            return false;
        }
        if (pass == 2) {
            for (size_t i = 0; i < bytes.size(); i++) {
                int64_t a = pc + i;
                // Stops at the first clash, so a line gives one overlap message and the earlier
                // line's byte stays in place.
                if (owner[a] >= 0 && owner[a] != current) {
                    char text[80];
                    snprintf(text, sizeof text, "code at $%04X overlaps code from ", (unsigned)a);
                    error(text + where(owner[a]));
                    break;
                }
                memory[a] = bytes[i];
                owner[a] = current;
            }
        }
        pc += bytes.size();
        return true;
    }

    // ---- directives ----

    std::vector<std::string> split_list(const std::string &text)
    {
        // Quotes stay in the items because data() recognises a string by them. For `"A,B",5` the
        // result is `"A,B"` and `5`. Empty text still yields one empty item, so callers may use
        // items[0] without a size check.
        std::vector<std::string> items;
        std::string item;
        bool quote = false;
        for (size_t i = 0; i < text.size(); i++) {
            char c = text[i];
            // 'c' is one character, with or without its closing quote, so
            // a quoted comma or quote never splits the list.
            if (c == '\'' && !quote && i + 1 < text.size()) {
                // In `',',5` the quote, the comma and the closing quote are taken together, so the
                // next comma is the separator and the items are `','` and `5`.
                item += c;
                item += text[++i];
                if (i + 1 < text.size() && text[i + 1] == '\'')
                    item += text[++i];
                continue;
            }
            if (c == '"')
                quote = !quote;
            if (c == ',' && !quote) {
                items.push_back(asm_trim(item));
                item.clear();
            } else {
                item += c;
            }
        }
        items.push_back(asm_trim(item));
        return items;
    }

    // Every item yields its bytes even when it is in error, so the bytes
    // after it keep the addresses pass 1 gave them. A "string" item of FCB
    // gives its characters.
    void data(const std::string &operand, int width, std::vector<uint8_t> &out)
    {
        for (const std::string &item : split_list(operand)) {
            // `"AB"` gives two bytes and `""` gives none. With width 2 a quoted item goes to the
            // expression evaluator instead.
            if (width == 1 && item.size() >= 2 && item.front() == '"' && item.back() == '"') {
                out.insert(out.end(), item.begin() + 1, item.end() - 1);
                continue;
            }
            int64_t v = 0;
            bool known = false;
            if (!evaluate(item, v, known))
                v = 0;
            // The range covers signed and unsigned readings, so -1 and 255 both pass and both
            // store $FF. A forward reference is not checked in pass 1; pass 2 checks it once the
            // value is known.
            const int64_t low = width == 1 ? -128 : -32768, high = width == 1 ? 255 : 65535;
            if (known && (v < low || v > high))
                error(std::string("value too large for a ") + (width == 1 ? "byte: " : "word: ") + std::to_string(v));
            // Words go high byte first, as the 6809 stores them: -2 becomes $FF $FE.
            if (width == 2)
                out.push_back((uint8_t)((v >> 8) & 0xFF));
            out.push_back((uint8_t)(v & 0xFF));
        }
    }

    // Fill values go through data(), so FILL and ALIGN get the same range check and messages as
    // FCB, and a one-character string works too: `"A"` gives $41.
    uint8_t data_byte(const std::string &operand)
    {
        std::vector<uint8_t> one;
        data(operand, 1, one);
        return one.size() == 1 ? one[0] : 0;
    }

    // When the expression fails, the name is still entered as unknown, so a second definition
    // elsewhere is still reported as a duplicate.
    void define_value(const AsmFields &f, bool redefinable)
    {
        if (f.label.empty()) {
            error(asm_upper(f.op) + " needs a label");
            return;
        }
        int64_t v = 0;
        bool known = false;
        if (!evaluate(f.operand, v, known))
            known = false;
        define(f.label, v, known, redefinable);
    }

    // Thin wrappers that give these directives the one signature the dispatch table needs.
    void run_equ(const AsmFields &f, std::vector<uint8_t> &) { define_value(f, false); }
    void run_set(const AsmFields &f, std::vector<uint8_t> &) { define_value(f, true); }
    void run_fcb(const AsmFields &f, std::vector<uint8_t> &out) { data(f.operand, 1, out); }
    void run_fdb(const AsmFields &f, std::vector<uint8_t> &out) { data(f.operand, 2, out); }
    void run_fcc(const AsmFields &f, std::vector<uint8_t> &out) { text(f.operand, false, out); }
    void run_fcs(const AsmFields &f, std::vector<uint8_t> &out) { text(f.operand, true, out); }
    void run_include(const AsmFields &, std::vector<uint8_t> &) {}   // spliced in by the source reader

    // Moves pc without emitting, so skipped addresses stay gaps. Moving backwards is allowed;
    // emit() reports it if code then lands on code. $10000 itself is refused because an origin
    // must be an address that can hold a byte.
    void run_org(const AsmFields &f, std::vector<uint8_t> &)
    {
        int64_t v;
        if (!layout_value(f.operand, v))
            return;
        if (v < 0 || v >= ASM_ADDRESS_LIMIT)
            error("origin out of range: " + std::to_string(v));
        else
            pc = v;
    }

    // Reserves space without emitting or owning it, so code placed there later by an ORG is not an
    // overlap. The space may end exactly at the limit: at $FFF0, `RMB 16` is accepted and `RMB 17`
    // is an error.
    void run_rmb(const AsmFields &f, std::vector<uint8_t> &)
    {
        int64_t v;
        if (!layout_value(f.operand, v))
            return;
        if (v < 0 || pc + v > ASM_ADDRESS_LIMIT)
            error("bad RMB count: " + std::to_string(v));
        else
            pc += v;
    }

    // The count shapes the layout and must be known in pass 1; the value may be a forward
    // reference, since pass 2 supplies it. The count is checked before the assignment, which
    // bounds the size of `out`.
    void run_fill(const AsmFields &f, std::vector<uint8_t> &out)
    {
        std::vector<std::string> items = split_list(f.operand);
        int64_t v;
        if (items.size() != 2)
            error("FILL needs value,count");
        else if (!layout_value(items[1], v))
            return;
        else if (v < 0 || pc + v > ASM_ADDRESS_LIMIT)
            error("bad FILL count: " + std::to_string(v));
        else
            out.assign((size_t)v, data_byte(items[0]));
    }

    void run_align(const AsmFields &f, std::vector<uint8_t> &out)
    {
        std::vector<std::string> items = split_list(f.operand);
        int64_t v;
        if (items.size() > 2) {
            error("ALIGN takes n or n,value");
            return;
        }
        if (!layout_value(items[0], v))
            return;
        if (v <= 0 || v > ASM_ADDRESS_LIMIT) {
            error("bad ALIGN boundary: " + std::to_string(v));
            return;
        }
        // The outer remainder turns a full step into zero. With v = 16, pc = $1003 gives 16 - 3 =
        // 13, and pc = $1010 gives 16 % 16 = 0. The boundary need not be a power of two.
        int64_t pad = (v - pc % v) % v;
        if (items.size() == 2)
            out.assign((size_t)pad, data_byte(items[1]));
        else
            pc += pad;
    }

    // Emits no code: it only changes the page passed to the encoder for the instructions below it.
    // Loading the processor's DP register is up to the program.
    void run_setdp(const AsmFields &f, std::vector<uint8_t> &)
    {
        int64_t v;
        if (!layout_value(f.operand, v))
            return;
        if (v < 0 || v > 255)
            error("SETDP takes a page number 0-255: " + std::to_string(v));
        else
            dp = (int)v;
    }

    // A forward reference is fine here: run_pass() clears `entry` and pass 2 sets it again with
    // the final value. The statement ends the pass even if the operand is missing or bad.
    void run_end(const AsmFields &f, std::vector<uint8_t> &)
    {
        int64_t v;
        bool known;
        if (!f.operand.empty() && evaluate(f.operand, v, known))
            entry = (int32_t)(v & 0xFFFF);
    }

    // Drops the first and last characters as delimiters and takes the rest as it stands, so `/AB/`
    // gives $41 $42. FCS marks the end of the string by setting bit 7 of the last character: $41
    // $C2.
    bool text(const std::string &operand, bool last_high, std::vector<uint8_t> &out)
    {
        if (operand.size() < 2) {
            error("missing delimited string");
            return false;
        }
        std::string body = operand.substr(1, operand.size() - 2);
        // Must come before out.back() below, which is undefined on an empty vector. An empty FCC
        // string is accepted and emits nothing.
        if (last_high && body.empty()) {
            error("FCS needs at least one character");
            return false;
        }
        out.assign(body.begin(), body.end());
        if (last_high)
            out.back() |= 0x80;
        return true;
    }

    typedef void (Assembler::*DirectiveFn)(const AsmFields &, std::vector<uint8_t> &);
    struct Directive {
        const char *name;
        DirectiveFn run;
    };

    // Returns false when the operation is not a directive.
    bool directive(const std::string &op, const AsmFields &f, std::vector<uint8_t> &out)
    {
        // The comparison is exact, so `op` must already be in upper case. statement() tries this
        // table before the opcodes, so a name found here is not looked up as an instruction.
        static const Directive DIRECTIVES[] = {
            { "ORG",     &Assembler::run_org     },
            { "EQU",     &Assembler::run_equ     },
            { "SET",     &Assembler::run_set     },
            { "FCB",     &Assembler::run_fcb     },
            { "FDB",     &Assembler::run_fdb     },
            { "FCC",     &Assembler::run_fcc     },
            { "FCS",     &Assembler::run_fcs     },
            { "RMB",     &Assembler::run_rmb     },
            { "FILL",    &Assembler::run_fill    },
            { "ALIGN",   &Assembler::run_align   },
            { "SETDP",   &Assembler::run_setdp   },
            { "INCLUDE", &Assembler::run_include },
            { "END",     &Assembler::run_end     },
        };
        for (const Directive &d : DIRECTIVES) {
            if (op == d.name) {
                (this->*d.run)(f, out);
                return true;
            }
        }
        return false;
    }

    // ---- listing ----

    void list_line(int64_t address, const std::vector<uint8_t> &bytes, int cycles, const std::string &text,
                   const std::string &value_text)
    {
        char head[64];
        // Five bytes at three characters each fill the 15-column field exactly; the rest go on
        // continuation rows.
        size_t shown = std::min<size_t>(bytes.size(), 5);
        std::string dump;
        for (size_t i = 0; i < shown; i++) {
            char b[4];
            snprintf(b, sizeof b, "%02X ", bytes[i]);
            dump += b;
        }
        if (!value_text.empty())
            dump = value_text;
        std::string cyc = cycles > 0 ? "[" + std::to_string(cycles) + "]" : "";
        // An address of -1 leaves six blanks in place of the four digits and two spaces, so the
        // columns still line up.
        if (address >= 0)
            snprintf(head, sizeof head, "%04X  %-15s %-5s ", (unsigned)(address & 0xFFFF), dump.c_str(), cyc.c_str());
        else
            snprintf(head, sizeof head, "      %-15s %-5s ", dump.c_str(), cyc.c_str());
        // The source text is appended outside `head`, so a long line is not cut to the buffer's
        // size.
        listing += head + text + "\n";
        // Twelve bytes at $1000 print as five on the main row, five at $1005 and two at $100A.
        for (size_t i = shown; i < bytes.size(); i += 5) {
            std::string more;
            for (size_t k = i; k < std::min(bytes.size(), i + 5); k++) {
                char b[4];
                snprintf(b, sizeof b, "%02X ", bytes[k]);
                more += b;
            }
            snprintf(head, sizeof head, "%04X  %s", (unsigned)((address + i) & 0xFFFF), more.c_str());
            listing += asm_trim(head) + "\n";
        }
    }

    // ---- one statement ----

    // Returns false after END.
    bool statement(int line)
    {
        // Set before anything else, because error(), define(), emit() and layout_value() all work
        // on `current`.
        current = line;
        const std::string &text = source.lines[line].text;
        AsmFields f;
        std::string message;
        int64_t start = pc;
        std::vector<uint8_t> out;
        int cycles = 0;
        std::string value_text;
        bool more = true;
        if (!asm_split_line(text, f, message)) {
            error(message);
        } else {
            std::string op = asm_upper(f.op);
            bool is_org = op == "ORG";
            // An ordinary label is defined before its operation runs, so it names the statement's
            // first byte and `LOOP BRA LOOP` can refer to itself. EQU and SET define their own
            // label from the operand, and ORG's label waits until pc has moved.
            if (!f.label.empty() && !is_org && op != "EQU" && op != "SET") {
                define(f.label, pc, true, false);
            }
            if (!op.empty() && !directive(op, f, out)) {
                const AsmOpcode *opcode = asm_find_opcode(op);
                if (!opcode) {
                    error("unknown instruction '" + f.op + "'");
                } else {
                    AsmInstruction ins;
                    ins.name = op;
                    ins.opcode = opcode;
                    ins.operand = f.operand;
                    ins.pc = pc;
                    ins.dp = dp;
                    ins.final_pass = pass == 2;
                    ins.dialect = options.disasm_dialect;
                    // Points into the memo, so what is stored through it in pass 1 is still there
                    // for pass 2.
                    ins.form = &memo[line].form;
                    AsmEval ev = make_eval();
                    if (asm_encode(ins, ev)) {
                        out = ins.bytes;
                        cycles = mc6809_cycles[ins.table_index];
                    } else {
                        error(ins.error);
                        // Keep the size pass 1 counted so that the labels
                        // below do not move and bury this error under others.
                        out.assign(pass == 2 ? memo[line].size : ins.bytes.size(), 0);
                    }
                    // Recorded in pass 1 alone; pass 2 reads it above and must not replace it.
                    if (pass == 1)
                        memo[line].size = out.size();
                }
            }
            // `ORG $2000` with a label gives that label $2000, not the address before the move,
            // and the listing shows the new origin too.
            if (is_org) {
                start = pc;
                if (!f.label.empty())
                    define(f.label, pc, true, false);
            }
            // The listing shows the symbol's value in place of address and bytes, cut to 16 bits:
            // -1 appears as =FFFF.
            if (op == "EQU" || op == "SET") {
                auto it = symbols.find(f.label);
                if (it != symbols.end() && it->second.known) {
                    char v[16];
                    snprintf(v, sizeof v, "=%04X", (unsigned)(it->second.value & 0xFFFF));
                    value_text = v;
                }
            }
            // Runs for every line that could be split, including those that produced no bytes.
            // Directives that move pc themselves leave `out` empty, so pc is not advanced twice.
            emit(out);
            more = op != "END";
        }
        // Listed in pass 2 because only then are forward references resolved and the bytes final.
        // Comment and blank lines get no address.
        if (pass == 2) {
            bool shows_address = !f.op.empty() || !f.label.empty();
            list_line(shows_address && value_text.empty() ? start : -1, out, cycles, text, value_text);
        }
        return more;
    }

    // Restarts the position, direct page and entry, but keeps the symbols: labels and EQUs learnt
    // in pass 1 are what resolve forward references in pass 2.
    void run_pass(int number)
    {
        pass = number;
        pc = 0;
        dp = 0;
        entry = -1;
        // A SET symbol holds, at each line, the last value set above it.
        for (auto &s : symbols)
            if (s.second.redefinable)
                s.second.known = false;
        // Lines after END are neither assembled nor listed, in either pass.
        for (size_t i = 0; i < source.lines.size(); i++)
            if (!statement((int)i))
                break;
    }

    // On failure the listing, the known symbols and the entry are still returned; the byte image
    // stays empty.
    AsmResult finish()
    {
        AsmResult result;
        // Messages in source order, whichever pass found them.
        std::stable_sort(errors.begin(), errors.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &e : errors)
            result.errors.push_back(e.second);
        result.ok = errors.empty();
        result.listing = listing;
        result.entry = entry;
        // A SET symbol is reported with its last value; names that never got a value are left out.
        for (const auto &s : symbols)
            if (s.second.known)
                result.symbols[s.first] = (int32_t)s.second.value;
        if (!result.ok)
            return result;
        int low = -1, high = -1;
        for (int a = 0; a < ASM_ADDRESS_LIMIT; a++) {
            if (memory[a] < 0)
                continue;
            if (low < 0)
                low = a;
            high = a;
        }
        // Bytes at $1000 and $1003 alone give origin $1000, four bytes with $FF in the middle two,
        // and `emitted` true, false, false, true. A source that emits nothing still succeeds, with
        // origin 0 and no bytes.
        if (low >= 0) {
            result.origin = (uint32_t)low;
            for (int a = low; a <= high; a++) {
                result.bytes.push_back(memory[a] < 0 ? 0xFF : (uint8_t)memory[a]);
                result.emitted.push_back(memory[a] >= 0);
            }
        }
        return result;
    }
};

} // namespace

// Errors from reading the source come first but do not stop the passes, so one run reports reading
// and assembly faults together. The memo needs one entry per line before pass 1, since statements
// index it directly.
static AsmResult assemble_loaded(Assembler &a)
{
    a.errors = a.source.errors;
    for (const auto &e : a.errors)
        a.seen_errors.insert(e.second);
    a.memo.assign(a.source.lines.size(), LineMemo());
    if (a.source.lines.empty())
        return a.finish();
    a.run_pass(1);
    a.listing.clear();
    a.run_pass(2);
    return a.finish();
}

AsmResult asm6809_assemble(const std::string &source, const AsmOptions &options)
{
    Assembler a(options);
    // INCLUDE starts from the directory in the file name; a bare name such as the default gives an
    // empty directory.
    std::string dir = options.file_name.find('/') != std::string::npos ? asm_dir_of(options.file_name) : "";
    asm_read_source(a.source, source, options.file_name, dir, options.include_dirs, 0);
    return assemble_loaded(a);
}

AsmResult asm6809_assemble_file(const std::string &path, const AsmOptions &options)
{
    struct stat st;
    // Opening a directory as a stream can succeed on some systems, so the file type is checked
    // separately.
    bool regular = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    if (in)
        buffer << in.rdbuf();
    // Tests `in`, not `buffer`: copying an empty file sets the fail bit on `buffer`, yet an empty
    // file is valid input.
    if (!regular || !in || in.bad()) {
        AsmResult failed;
        failed.errors.push_back(path + ":0: cannot read file");
        return failed;
    }
    AsmOptions o = options;
    // Equality with the default name is how an unset name is recognised.
    if (o.file_name == AsmOptions().file_name)
        o.file_name = path;
    // `a` refers to `o`, so `o` has to be declared first and live as long.
    Assembler a(o);
    // The include directory comes from the real path, not the display name, so a caller's own name
    // for messages does not change where INCLUDE looks.
    asm_read_source(a.source, buffer.str(), o.file_name, asm_dir_of(path), o.include_dirs, 0);
    return assemble_loaded(a);
}
