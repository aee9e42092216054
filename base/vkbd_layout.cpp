// Virtual keyboard layout: what each cell of the four pages types and the
// skin's image files. Read by the selection (controls/), and by the skin
// painter of tools/, which draws the pictures from VKBD_LAYOUT so they
// always show what the keys type.
#include "base/vkbd_layout.h"

#include "base/char_codes.h"

// Short names keep the table in columns.
#define NOK CHAR_NOK
#define DEL CHAR_DEL
#define STP CHAR_STP
#define SHL CHAR_SHL
#define SHR CHAR_SHR
#define RET CHAR_RET
#define CNT CHAR_CNT
#define RAZ CHAR_RAZ
#define TOP CHAR_TOP
#define INS CHAR_INS
#define CAP CHAR_CAP
#define ACC CHAR_ACC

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
    // The TO7/70 has no backquote key: where the grave accent would sit,
    // its ACCENT key, which puts the accents (the grave among them) on
    // the letter typed next.
    {   // 3 numbers, shifted
        /* (0,0) */ {  ',', '(', '.', ')' },
        /* (1,0) */ {  '"', '<', '\'', '>' },
        /* (2,0) */ {  '-', '[', '_', ']' },
        /* (0,1) */ {  '!', '{', '?', '}' },
        /* (1,1) */ {  SHR,   0, ' ',   0 },
        /* (2,1) */ {  '+', '\\', '=', '/' },
        /* (0,2) */ {  ':', '@', ';', '#' },
        /* (1,2) */ {  '~', '$', ACC, '%' },
        /* (2,2) */ {  '*', '^', '|', '&' },
    },
};

#undef NOK
#undef DEL
#undef STP
#undef SHL
#undef SHR
#undef RET
#undef CNT
#undef RAZ
#undef TOP
#undef INS
#undef CAP
#undef ACC

const char *const VKBD_IMAGE_FILES[] = {
    "keys.png", "keys_t.png", "keys_s.png",             // page 0
    "keys_c.png", "keys_c_t.png", "keys_s_c.png",       // page 1
    "nums.png", "nums_t.png", "nums_s.png",             // page 2
    "nums_c.png", "nums_c_t.png", "nums_s_c.png",       // page 3
};

