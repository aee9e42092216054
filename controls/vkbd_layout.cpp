// Virtual keyboard tables: what each cell of the four pages types, which
// TO7/70 key a character presses, and the skin's image files. Read by the
// selection, by the typed text and by the skin painter of tools/, which
// draws the pictures from VKBD_LAYOUT so they always show what the keys
// type.
#include "controls/controls.h"

// Codes 0x03-0x0F name the TO7/70's control keys, in the order of the
// character-to-key table below.
#define DEL 0x04
#define STP 0x06
#define SHL 0x07
#define SHR 0x08
#define RET 0x09
#define CNT 0x0A
#define RAZ 0x0B
#define TOP 0x0C
#define INS 0x0D
#define CAP 0x0E
#define ACC 0x0F
#define NOK 0x03        // shown on the numbers page, types nothing

const signed char VKBD_LAYOUT[VKBD_PAGES][VKBD_CELLS][4] = {
    {   // 0 letters          X    Y    B    A
        /* (0,0) */ {  ',', 'A', 'B', 'C' },
        /* (1,0) */ {  '.', 'D', 'E', 'F' },
        /* (2,0) */ {  '!', 'G', 'H', 'I' },
        /* (0,1) */ {  '-', 'J', 'K', 'L' },
        /* (1,1) */ {  DEL, 'M', ' ', 'N' },
        /* (2,1) */ {  '?', 'O', 'P', 'Q' },
        /* (0,2) */ {  '(', 'R', 'S', 'T' },
        /* (1,2) */ {  ':', 'U', 'V', 'W' },
        /* (2,2) */ {  ')', 'X', 'Y', 'Z' },
    },
    {   // 1 letters, shifted
        /* (0,0) */ {  '^', 'A', 'B', 'C' },
        /* (1,0) */ {  '@', 'D', 'E', 'F' },
        /* (2,0) */ {  '*', 'G', 'H', 'I' },
        /* (0,1) */ {  '_', 'J', 'K', 'L' },
        /* (1,1) */ {  DEL, 'M', ' ', 'N' },
        /* (2,1) */ {  '"', 'O', 'P', 'Q' },
        /* (0,2) */ {  '=', 'R', 'S', 'T' },
        /* (1,2) */ {  ';', 'U', 'V', 'W' },
        /* (2,2) */ {  '/', 'X', 'Y', 'Z' },
    },
    {   // 2 numbers
        /* (0,0) */ {  STP, CNT, SHL, '1' },
        /* (1,0) */ {    0, RAZ, CAP, '2' },
        /* (2,0) */ {  NOK, TOP, SHR, '3' },
        /* (0,1) */ {    0, INS,   0, '4' },
        /* (1,1) */ {  DEL,   0, ' ', '5' },
        /* (2,1) */ {  RET,   0,   0, '6' },
        /* (0,2) */ {    0, ACC,   0, '7' },
        /* (1,2) */ {    0,   0,   0, '8' },
        /* (2,2) */ {    0,   0, '0', '9' },
    },
    {   // 3 numbers, shifted
        /* (0,0) */ {  ',', '(', '.', ')' },
        /* (1,0) */ {  '"', '<', '\'', '>' },
        /* (2,0) */ {  '-', '[', '_', ']' },
        /* (0,1) */ {  '!', '{', '?', '}' },
        /* (1,1) */ {  SHR,   0, ' ',   0 },
        /* (2,1) */ {  '+', '\\', '=', '/' },
        /* (0,2) */ {  ':', '@', ';', '#' },
        /* (1,2) */ {  '~', '$', '`', '%' },
        /* (2,2) */ {  '*', '^', '|', '&' },
    },
};

// First match wins. Lower-case letters, "_[]{}\~|" and NOK have no key:
// the TO7/70 keyboard has none for them.
const VkbdCharKey VKBD_CHAR_KEYS[] = {
    /* digits */   { '1',  0 }, { '2',  1 }, { '3',  2 }, { '4',  3 }, { '5',  4 },
                   { '6',  5 }, { '7',  6 }, { '8',  7 }, { '9',  8 }, { '0',  9 },
    /* symbols */  { '-', 10 }, { '+', 11 }, { '/', 13 }, { '*', 14 }, { ',', 15 },
                   { '.', 16 }, { '@', 17 }, { '!', 18 }, { '"', 19 }, { '#', 20 },
                   { '$', 21 }, { '%', 22 }, { '&', 23 }, { '\'', 24 }, { '(', 25 },
                   { ')', 26 }, { '`', 27 }, { '=', 28 }, { ';', 29 }, { '?', 30 },
                   { ':', 31 }, { '<', 32 }, { '>', 33 }, { '^', 34 },
    /* letters */  { 'A', 40 }, { 'B', 41 }, { 'C', 42 }, { 'D', 43 }, { 'E', 44 },
                   { 'F', 45 }, { 'G', 46 }, { 'H', 47 }, { 'I', 48 }, { 'J', 49 },
                   { 'K', 50 }, { 'L', 51 }, { 'M', 52 }, { 'N', 53 }, { 'O', 54 },
                   { 'P', 55 }, { 'Q', 56 }, { 'R', 57 }, { 'S', 58 }, { 'T', 59 },
                   { 'U', 60 }, { 'V', 61 }, { 'W', 62 }, { 'X', 63 }, { 'Y', 64 },
                   { 'Z', 65 },
    /* space */    { ' ', 66 },
    /* control */  { DEL, 69 }, { STP, 35 }, { SHL, 38 }, { SHR, 39 }, { RET, 67 },
                   { CNT, 36 }, { RAZ, 37 }, { TOP, 68 }, { INS, 70 }, { CAP, 71 },
                   { ACC, 12 },
    /* cursor */   {  -1, 73 }, {  -1, 75 }, {  -1, 72 }, {  -1, 74 },
};

const char *const VKBD_IMAGE_FILES[] = {
    "keys.png", "keys_t.png", "keys_s.png",             // page 0
    "keys_c.png", "keys_c_t.png", "keys_s_c.png",       // page 1
    "nums.png", "nums_t.png", "nums_s.png",             // page 2
    "nums_c.png", "nums_c_t.png", "nums_s_c.png",       // page 3
};

// The cursor rows carry no character: a byte of text that reads as -1
// (0xFF in Latin-1) must not move the TO7/70 cursor.
int vkbd_char_to_key(int code)
{
    if (code < 0)
        return -1;
    for (const VkbdCharKey &entry : VKBD_CHAR_KEYS) {
        if (entry.code == code)
            return entry.key;
    }
    return -1;
}
