// Debugger expressions: parses the conditions of breakpoints and the
// values of every command (addresses, counts, checks) into a small
// postfix program, and evaluates it against the processor's registers
// and memory as it stands. Called by the commands and, at each hit of a
// conditional breakpoint, by the run control.
#include "debug/debugger_internal.h"

#include <cctype>
#include <cstring>
#include <strings.h>

#include "cpu/mc6809.h"
#include "machine/to7.h"

namespace {

// The order matters: everything up to OP_LNOT takes at most one operand and everything after it
// takes two. debug_eval tells them apart by comparing against OP_LNOT, so a new operator must go
// on the right side of it.
enum : int32_t {
    OP_NUMBER, OP_REGISTER, OP_BYTE, OP_WORD, OP_NEG, OP_NOT, OP_LNOT,
    OP_MUL, OP_DIV, OP_MOD, OP_ADD, OP_SUB, OP_SHL, OP_SHR,
    OP_LT, OP_LE, OP_GT, OP_GE, OP_EQ, OP_NE, OP_AND, OP_XOR, OP_OR, OP_LAND, OP_LOR,
};

// These values index REGISTER_NAMES, so both lists must keep the same order and length.
enum : int32_t { REG_A, REG_B, REG_D, REG_X, REG_Y, REG_U, REG_S, REG_PC, REG_DP, REG_CC };
const char *const REGISTER_NAMES[] = { "A", "B", "D", "X", "Y", "U", "S", "PC", "DP", "CC" };

// Binary operators by precedence level, loosest first.
struct Binary { const char *text; int32_t op; int level; };
const Binary BINARIES[] = {
    { "||", OP_LOR, 0 }, { "&&", OP_LAND, 1 }, { "|", OP_OR, 2 }, { "^", OP_XOR, 3 },
    { "&", OP_AND, 4 }, { "==", OP_EQ, 5 }, { "!=", OP_NE, 5 },
    { "<=", OP_LE, 6 }, { ">=", OP_GE, 6 }, { "<<", OP_SHL, 7 }, { ">>", OP_SHR, 7 },
    { "<", OP_LT, 6 }, { ">", OP_GT, 6 },
    { "+", OP_ADD, 8 }, { "-", OP_SUB, 8 }, { "*", OP_MUL, 9 }, { "/", OP_DIV, 9 }, { "%", OP_MOD, 9 },
};
// One more than the tightest level in BINARIES; expression() hands over to term() when it gets
// there.
constexpr int LEVELS = 10;

// Recursive descent over `p`, appending to `out` as it goes. Operands are emitted before their
// operator, so "1+2*3" becomes 1 2 3 * + and needs no tree.
struct Parser {
    const char *p;
    std::vector<DebugExpr::Op> &out;
    std::string error;

    void skip(void) { while (*p == ' ' || *p == '\t') p++; }
    // Keeps only the first error, the one nearest the cause, and returns false so that callers can
    // return its result directly.
    bool fail(const std::string &why) { if (error.empty()) error = why; return false; }

    bool number(int base, const char *digits)
    {
        int64_t v = 0;
        const char *start = p;
        // The test of *p comes first because strchr also finds the terminating zero of `digits`.
        while (*p && std::strchr(digits, std::tolower((unsigned char)*p))) {
            v = v * base + (std::isdigit((unsigned char)*p) ? *p - '0' : std::tolower(*p) - 'a' + 10);
            // Checked at each digit, so `v` stays far below the limit of 64 bits however long the
            // number is.
            if (v > 0xFFFFFFFFll)
                return fail("number too large");
            p++;
        }
        if (p == start)
            return fail("digits expected");
        // The 32 bits are kept as they are: $FFFFFFFF is stored as -1, and debug_eval goes back to
        // unsigned where the sign would matter.
        out.push_back({ OP_NUMBER, int32_t(uint32_t(v)) });
        return true;
    }

    bool name(void)
    {
        const char *start = p;
        while (std::isalnum((unsigned char)*p) || *p == '_' || *p == '.' || *p == '@')
            p++;
        std::string word(start, p);
        // "w[...]" reads a word, with blanks allowed before the bracket. A "w" without a bracket
        // goes on as an ordinary name.
        if ((word == "w" || word == "W") && (skip(), *p == '[')) {
            p++;
            if (!expression(0) || !close(']'))
                return false;
            out.push_back({ OP_WORD, 0 });
            return true;
        }
        // Registers are tried before symbols and in either case, so a symbol called "x" or "pc"
        // can't be reached from an expression.
        for (int i = 0; i < 10; i++)
            if (strcasecmp(word.c_str(), REGISTER_NAMES[i]) == 0) {
                out.push_back({ OP_REGISTER, i });
                return true;
            }
        int32_t value = debug_symbol_value(word);
        if (value < 0)
            return fail("unknown name " + word);
        out.push_back({ OP_NUMBER, value });
        return true;
    }

    bool close(char c)
    {
        skip();
        if (*p != c)
            return fail(std::string("'") + c + "' expected");
        p++;
        return true;
    }

    bool term(void)
    {
        skip();
        char c = *p;
        if (c == '-' || c == '~' || c == '!' || c == '+') {
            // The operand is parsed by term() itself, so a prefix binds tighter than any binary
            // operator, and "-~1" emits 1, OP_NOT, OP_NEG.
            p++;
            if (!term())
                return false;
            if (c != '+')
                out.push_back({ c == '-' ? OP_NEG : c == '~' ? OP_NOT : OP_LNOT, 0 });
            return true;
        }
        if (c == '(') {
            p++;
            return expression(0) && close(')');
        }
        if (c == '[') {
            p++;
            if (!expression(0) || !close(']'))
                return false;
            out.push_back({ OP_BYTE, 0 });
            return true;
        }
        if (c == '$') { p++; return number(16, "0123456789abcdef"); }
        // '%' is a binary prefix here, where a value is due, and modulo in expression(), after
        // one: "5%%10" is 5 modulo 2, giving 1.
        if (c == '%') { p++; return number(2, "01"); }
        // Must come before the decimal case, which would take the "0" and leave the "x" behind as
        // an error.
        if (c == '0' && (p[1] == 'x' || p[1] == 'X')) { p += 2; return number(16, "0123456789abcdef"); }
        if (std::isdigit((unsigned char)c))
            return number(10, "0123456789");
        if (std::isalpha((unsigned char)c) || c == '_' || c == '.' || c == '@')
            return name();
        return fail(c ? std::string("unexpected '") + c + "'" : "value expected");
    }

    // A one-character operator is not the start of a two-character one
    // ("|" of "||", "<" of "<<" or "<=").
    bool matches(const char *text) const
    {
        size_t n = std::strlen(text);
        if (std::strncmp(p, text, n) != 0)
            return false;
        if (n == 2)
            return true;
        // Needed because tighter levels look first: in "a||b" level 2 would otherwise take the
        // first '|' before level 0 ever saw "||".
        char next = p[1];
        switch (text[0]) {
        case '|': return next != '|';
        case '&': return next != '&';
        case '<': return next != '<' && next != '=';
        case '>': return next != '>' && next != '=';
        default:  return true;
        }
    }

    // Parses operators of `level`, with operands made of tighter ones. The loop groups from the
    // left: "10-3-2" emits 10 3 - 2 -, which is 5.
    bool expression(int level)
    {
        if (level == LEVELS)
            return term();
        if (!expression(level + 1))
            return false;
        for (;;) {
            skip();
            const Binary *found = nullptr;
            for (const Binary &b : BINARIES)
                if (b.level == level && matches(b.text)) {
                    found = &b;
                    break;
                }
            if (!found)
                return true;
            p += std::strlen(found->text);
            if (!expression(level + 1))
                return false;
            out.push_back({ found->op, 0 });
        }
    }
};

int32_t register_value(int32_t which)
{
    Mc6809Regs r;
    mc6809_get_regs(&r);
    switch (which) {
    case REG_A: return r.a;
    case REG_B: return r.b;
    // A is the high byte: A=$12 and B=$34 give $1234.
    case REG_D: return r.a << 8 | r.b;
    case REG_X: return r.x;
    case REG_Y: return r.y;
    case REG_U: return r.u;
    case REG_S: return r.s;
    case REG_PC: return r.pc;
    case REG_DP: return r.dp;
    default: return r.cc;
    }
}

}  // namespace

bool debug_parse_expr(const std::string &text, DebugExpr &out, std::string &error)
{
    // Built aside, so `out` is left untouched when the parse fails.
    std::vector<DebugExpr::Op> program;
    Parser parser{ text.c_str(), program, {} };
    bool ok = parser.expression(0);
    parser.skip();
    // Text left after a complete expression is an error: "1 2" fails on the '2'.
    if (ok && *parser.p)
        ok = parser.fail(std::string("unexpected '") + *parser.p + "'");
    if (!ok) {
        error = parser.error + " in \"" + text + "\"";
        return false;
    }
    out.program = std::move(program);
    out.text = text;
    return true;
}

// Evaluates at once, so registers and memory are read as they stand at the call, not later.
bool debug_parse_value(const std::string &text, int32_t &value, std::string &error)
{
    DebugExpr expr;
    if (!debug_parse_expr(text, expr, error))
        return false;
    value = debug_eval(expr);
    return true;
}

// Division by zero gives 0 rather than a fault: a condition is evaluated
// inside the run, on whatever the registers hold.
int32_t debug_eval(const DebugExpr &expr)
{
    int32_t stack[64];
    int top = 0;
    for (const DebugExpr::Op &op : expr.program) {
        if (op.kind == OP_NUMBER || op.kind == OP_REGISTER) {
            // Left-grouped chains such as 1+1+1 need only two slots; nesting to the right, as in
            // 1+(1+(1+1)), takes one more each time. Past 64 the result is 0, which a condition
            // takes as false.
            if (top == 64)
                return 0;
            stack[top++] = op.kind == OP_NUMBER ? op.value : register_value(op.value);
            continue;
        }
        // `a` is the slot that receives the result: the operand itself for a unary operator, the
        // left operand for a binary one. `b` is a copy of the top, so writing `a` can't disturb
        // it.
        int32_t &a = stack[top - (op.kind <= OP_LNOT ? 1 : 2)];
        int32_t b = stack[top - 1];
        // Arithmetic and ordering are unsigned, so overflow wraps and -1 > 1 is true, as
        // $FFFFFFFF.
        uint32_t ua = uint32_t(a), ub = uint32_t(b);
        switch (op.kind) {
        case OP_BYTE: a = to7_peek(b); break;
        case OP_WORD: a = to7_peek(b) << 8 | to7_peek(b + 1); break;
        case OP_NEG:  a = int32_t(0u - ub); break;
        case OP_NOT:  a = ~b; break;
        case OP_LNOT: a = !b; break;
        case OP_MUL:  a = int32_t(ua * ub); break;
        case OP_DIV:  a = b ? int32_t(ua / ub) : 0; break;
        case OP_MOD:  a = b ? int32_t(ua % ub) : 0; break;
        case OP_ADD:  a = int32_t(ua + ub); break;
        case OP_SUB:  a = int32_t(ua - ub); break;
        // C++ leaves shifts of 32 or more undefined, hence the test.
        case OP_SHL:  a = ub < 32 ? int32_t(ua << ub) : 0; break;
        case OP_SHR:  a = ub < 32 ? int32_t(ua >> ub) : 0; break;
        case OP_LT:   a = ua < ub; break;
        case OP_LE:   a = ua <= ub; break;
        case OP_GT:   a = ua > ub; break;
        case OP_GE:   a = ua >= ub; break;
        case OP_EQ:   a = a == b; break;
        case OP_NE:   a = a != b; break;
        case OP_AND:  a = a & b; break;
        case OP_XOR:  a = a ^ b; break;
        case OP_OR:   a = a | b; break;
        // Both sides have already been evaluated: "X && [X]" reads memory even when X is 0.
        case OP_LAND: a = a && b; break;
        case OP_LOR:  a = a || b; break;
        default: break;
        }
        // Drops the right operand; the result is already in the left one's slot.
        if (op.kind > OP_LNOT)
            top--;
    }
    // An empty program gives 0.
    return top ? stack[top - 1] : 0;
}
