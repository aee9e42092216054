// 6809 assembler, expressions: a recursive-descent evaluator over 64-bit
// integers with C precedence. Called by the encoder and the directives.
// Operators, loosest first: |  ^  &  << >>  + -  * / %  then unary - + ~.
// Terms: $hex, %binary, 'c', decimal, * (the current address), symbols,
// parentheses.
#include "tools/asm6809/asm6809_internal.h"

#include <cctype>

// Evaluates an operand expression in one left-to-right scan, without building a tree. asm_eval
// starts a Parser whose methods call each other from the loosest operator down to primary(), each
// reading its operands from the next tighter level and folding them into value at once. They share
// the position pos and the caller's AsmEval. A syntax error makes each level return false in turn,
// while a symbol without a value counts as 0, clears ev.known and lets the scan go on.
bool asm_is_symbol_start(char c)
{
    return isalpha((unsigned char)c) || c == '_' || c == '.' || c == '@';
}

bool asm_is_symbol_char(char c)
{
    return isalnum((unsigned char)c) || c == '_' || c == '.' || c == '@';
}

namespace {

struct Parser {
    const std::string &s;
    size_t pos;
    AsmEval &ev;

    void skip()
    {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
            pos++;
    }
    bool fail(const std::string &message)
    {
        // The first message wins. asm_eval does not clear ev.error itself, so a caller that reuses
        // an AsmEval must do that, or an old message hides the new one.
        if (ev.error.empty())
            ev.error = message;
        return false;
    }
    bool accept(const char *op)
    {
        skip();
        size_t n = std::char_traits<char>::length(op);
        if (s.compare(pos, n, op) != 0)
            return false;
        pos += n;
        return true;
    }

    bool digits(int base, int64_t &value)
    {
        size_t begin = pos;
        value = 0;
        while (pos < s.size() && isxdigit((unsigned char)s[pos])) {
            int d = isdigit((unsigned char)s[pos]) ? s[pos] - '0' : toupper((unsigned char)s[pos]) - 'A' + 10;
            if (d >= base)
                break;
            value = value * base + d;
            // Tested after each digit, so value stays far below the 64-bit limit however long the
            // number is.
            if (value > 0xFFFFFFFFLL)
                return fail("number too large");
            pos++;
        }
        if (pos == begin)
            return fail("missing digits");
        // Catches digits too large for the base as well as letters stuck to the number: %102 stops
        // at the 2 and is reported as 102, instead of leaving the 2 behind as stray text.
        if (pos < s.size() && asm_is_symbol_char(s[pos]))
            return fail("bad digit in number: " + s.substr(begin, pos - begin + 1));
        return true;
    }

    bool primary(int64_t &value)
    {
        skip();
        if (pos >= s.size())
            return fail("missing value");
        char c = s[pos];
        if (c == '(') {
            pos++;
            if (!expr(value))
                return false;
            if (!accept(")"))
                return fail("missing ')'");
            return true;
        }
        if (c == '$') {
            pos++;
            return digits(16, value);
        }
        if (c == '%') {
            pos++;
            return digits(2, value);
        }
        if (c == '\'') {
            if (pos + 1 >= s.size())
                return fail("missing character after '");
            value = (unsigned char)s[pos + 1];
            pos += 2;
            if (pos < s.size() && s[pos] == '\'')
                pos++;
            return true;
        }
        // Here * is a term; mul() sees it as an operator only after a complete operand. So *-2 is
        // two below the current address, and 2** is twice that address. % works the same way:
        // 5%%10 is 5 modulo binary 10, which is 1.
        if (c == '*') {
            pos++;
            value = ev.pc;
            return true;
        }
        if (ev.hex_default && isxdigit((unsigned char)c)) {
            size_t end = pos;
            // Looks at the whole word before deciding: B0 is the number 176, but BUF holds a U and
            // stays a symbol. A symbol spelled only with hex digits is therefore read as a number
            // in this dialect.
            while (end < s.size() && asm_is_symbol_char(s[end]))
                end++;
            bool all_hex = true;
            for (size_t i = pos; i < end; i++)
                all_hex = all_hex && isxdigit((unsigned char)s[i]);
            if (all_hex)
                return digits(16, value);
        }
        if (isdigit((unsigned char)c))
            return digits(10, value);
        if (asm_is_symbol_start(c)) {
            size_t begin = pos;
            while (pos < s.size() && asm_is_symbol_char(s[pos]))
                pos++;
            std::string name = s.substr(begin, pos - begin);
            value = 0;
            if (!ev.lookup || !ev.lookup(name, value)) {
                value = 0;
                if (ev.known)
                    ev.undefined = name;
                ev.known = false;
            }
            return true;
        }
        return fail(std::string("unexpected character '") + c + "'");
    }

    bool unary(int64_t &value)
    {
        skip();
        if (pos < s.size() && (s[pos] == '-' || s[pos] == '+' || s[pos] == '~')) {
            char op = s[pos++];
            if (!unary(value))
                return false;
            value = op == '-' ? -value : op == '~' ? ~value : value;
            return true;
        }
        return primary(value);
    }

    bool mul(int64_t &value)
    {
        if (!unary(value))
            return false;
        for (;;) {
            skip();
            if (pos >= s.size() || (s[pos] != '*' && s[pos] != '/' && s[pos] != '%'))
                return true;
            char op = s[pos++];
            int64_t rhs;
            if (!unary(rhs))
                return false;
            if (op == '*') {
                value *= rhs;
            } else if (rhs == 0) {
                // An unknown divisor is 0 only until pass 2 knows it.
                if (ev.known)
                    return fail("division by zero");
                value = 0;
            } else {
                value = op == '/' ? value / rhs : value % rhs;
            }
            // Each operator folds its result to signed 32 bits, while a lone literal is left as it
            // is: $FFFFFFFF is 4294967295, but $FFFFFFFF*1 is -1.
            value = (int64_t)(int32_t)value;
        }
    }

    bool add(int64_t &value)
    {
        if (!mul(value))
            return false;
        for (;;) {
            skip();
            if (pos >= s.size() || (s[pos] != '+' && s[pos] != '-'))
                return true;
            char op = s[pos++];
            int64_t rhs;
            if (!mul(rhs))
                return false;
            value = (int64_t)(int32_t)(op == '+' ? value + rhs : value - rhs);
        }
    }

    bool shift(int64_t &value)
    {
        if (!add(value))
            return false;
        for (;;) {
            skip();
            bool left = s.compare(pos, 2, "<<") == 0;
            if (!left && s.compare(pos, 2, ">>") != 0)
                return true;
            pos += 2;
            int64_t rhs;
            if (!add(rhs))
                return false;
            // C leaves shifts by a negative count or by 32 and more undefined, so they are settled
            // here: 1<<40 gives 0 and -8>>40 gives -1.
            if (rhs < 0 || rhs > 31)
                value = left ? 0 : (value < 0 ? -1 : 0);
            else
                value = left ? (int64_t)(int32_t)((uint32_t)value << rhs) : (int64_t)((int32_t)value >> rhs);
        }
    }

    // One method serves three precedence levels, 0 for |, 1 for ^ and 2 for &; level 3 passes on
    // to the shifts. In 1|2^3&1 the & gives 1, then 2^1 gives 3, then 1|3 gives 3.
    bool binary(int level, int64_t &value)
    {
        static const char OPS[3] = {'|', '^', '&'};
        if (level == 3)
            return shift(value);
        if (!binary(level + 1, value))
            return false;
        for (;;) {
            skip();
            if (pos >= s.size() || s[pos] != OPS[level])
                return true;
            pos++;
            int64_t rhs;
            if (!binary(level + 1, rhs))
                return false;
            value = level == 0 ? (value | rhs) : level == 1 ? (value ^ rhs) : (value & rhs);
        }
    }

    bool expr(int64_t &value) { return binary(0, value); }
};

} // namespace

bool asm_eval(const std::string &text, AsmEval &ev, int64_t &value)
{
    Parser p{text, 0, ev};
    value = 0;
    if (!p.expr(value))
        return false;
    p.skip();
    // The grammar stops quietly at the first thing it cannot use, so leftovers must be refused
    // here: 1 2 parses as 1 and fails on the 2.
    if (p.pos != text.size())
        return p.fail("unexpected text in expression: " + text.substr(p.pos));
    return true;
}
