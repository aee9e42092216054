// Character keys: which TO7/70 key types each character of typed text.
// Shared by everything that types into the machine: the front-end's
// virtual keyboard and start commands, the headless runner's --type.
#include "machine/to7.h"

#include "base/char_codes.h"

// First match wins. Lower-case letters, "_[]{}\~|`" and NOK have no key:
// the TO7/70 keyboard has none for them (the key table's grave accent is
// A with SHIFT toggled, which the monitor types as a small a, as every
// shifted letter).
const To7CharKey TO7_CHAR_KEYS[] = {
    /* digits */   { '1',  0 }, { '2',  1 }, { '3',  2 }, { '4',  3 }, { '5',  4 },
                   { '6',  5 }, { '7',  6 }, { '8',  7 }, { '9',  8 }, { '0',  9 },
    /* symbols */  { '-', 10 }, { '+', 11 }, { '/', 13 }, { '*', 14 }, { ',', 15 },
                   { '.', 16 }, { '@', 17 }, { '!', 18 }, { '"', 19 }, { '#', 20 },
                   { '$', 21 }, { '%', 22 }, { '&', 23 }, { '\'', 24 }, { '(', 25 },
                   { ')', 26 }, {  -1, 27 }, { '=', 28 }, { ';', 29 }, { '?', 30 },
                   { ':', 31 }, { '<', 32 }, { '>', 33 }, { '^', 34 },
    /* letters */  { 'A', 40 }, { 'B', 41 }, { 'C', 42 }, { 'D', 43 }, { 'E', 44 },
                   { 'F', 45 }, { 'G', 46 }, { 'H', 47 }, { 'I', 48 }, { 'J', 49 },
                   { 'K', 50 }, { 'L', 51 }, { 'M', 52 }, { 'N', 53 }, { 'O', 54 },
                   { 'P', 55 }, { 'Q', 56 }, { 'R', 57 }, { 'S', 58 }, { 'T', 59 },
                   { 'U', 60 }, { 'V', 61 }, { 'W', 62 }, { 'X', 63 }, { 'Y', 64 },
                   { 'Z', 65 },
    /* space */    { ' ', 66 },
    /* control */  { CHAR_DEL, 69 }, { CHAR_STP, 35 }, { CHAR_SHL, 38 }, { CHAR_SHR, 39 },
                   { CHAR_RET, 67 }, { CHAR_CNT, 36 }, { CHAR_RAZ, 37 }, { CHAR_TOP, 68 },
                   { CHAR_INS, 70 }, { CHAR_CAP, 71 }, { CHAR_ACC, 12 },
    /* cursor */   {  -1, 73 }, {  -1, 75 }, {  -1, 72 }, {  -1, 74 },
};

// The cursor rows carry no character: a byte of text that reads as -1
// (0xFF in Latin-1) must not move the TO7/70 cursor.
int to7_char_key(int code)
{
    if (code < 0)
        return -1;
    for (const To7CharKey &entry : TO7_CHAR_KEYS) {
        if (entry.code == code)
            return entry.key;
    }
    return -1;
}
