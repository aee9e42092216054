// MC6809 constant tables: base cycles, lengths, addressing modes and
// mnemonics of the three opcode pages, and the EXG/TFR register names.
// Included by cpu/mc6809.h only. Read by the processor's interpreter
// (cpu/mc6809_ops.cpp, which builds each opcode's constants from them at
// compile time), the disassembler and the assembler (tools/asm6809), so
// all of them agree about every encoding.
//
// Page-2 and page-3 lengths count the prefix byte. Indexed lengths cover
// the opcode and the post-byte only; the handler adds the offset bytes.
// An undefined page-2 or page-3 code consumes only its prefix, so the byte
// after the prefix runs next as a page-1 opcode. Every undefined code costs
// at least one cycle: a field of them must still move the counter, or a
// program that runs into one would never reach the end of its frame.
#pragma once

namespace mc6809_table_data {
constexpr int32_t DIR = MC6809_MODE_DIRECT;
constexpr int32_t INH = MC6809_MODE_INHERENT;
constexpr int32_t REL = MC6809_MODE_RELATIVE;
constexpr int32_t IMM = MC6809_MODE_IMMEDIATE;
constexpr int32_t IDX = MC6809_MODE_INDEXED;
constexpr int32_t EXT = MC6809_MODE_EXTENDED;
constexpr int32_t PRE = MC6809_MODE_PREFIX;

// A mnemonic cell is four characters with no terminator.
#define M(s) { s[0], s[1], s[2], s[3] }
#define UNDEF  M("??  ")
#define PREFIX M("--  ")

constexpr int32_t cycles[MC6809_TABLE_SIZE] = {
    // page 1
    /*          0/8  1/9  2/A  3/B  4/C  5/D  6/E  7/F */
    /* 0x */    6,   2,   0,   6,   6,   1,   6,   6,
                6,   6,   6,   1,   6,   6,   3,   6,
    /* 1x */    0,   0,   2,   4,   1,   1,   5,   9,
                1,   2,   3,   1,   3,   2,   8,   6,
    /* 2x */    3,   3,   3,   3,   3,   3,   3,   3,
                3,   3,   3,   3,   3,   3,   3,   3,
    /* 3x */    4,   4,   4,   4,   5,   5,   5,   5,
                1,   5,   3,   3,  20,  11,   1,   7,
    /* 4x */    2,   1,   1,   2,   2,   1,   2,   2,
                2,   2,   2,   1,   2,   2,   1,   2,
    /* 5x */    2,   1,   1,   2,   2,   1,   2,   2,
                2,   2,   2,   1,   2,   2,   1,   2,
    /* 6x */    6,   1,   1,   6,   6,   1,   6,   6,
                6,   6,   6,   1,   6,   6,   3,   6,
    /* 7x */    7,   1,   1,   7,   7,   1,   7,   7,
                7,   7,   7,   1,   7,   7,   4,   7,
    /* 8x */    2,   2,   2,   4,   2,   2,   2,   1,
                2,   2,   2,   2,   4,   7,   3,   1,
    /* 9x */    4,   4,   4,   6,   4,   4,   4,   4,
                4,   4,   4,   4,   6,   7,   5,   5,
    /* Ax */    4,   4,   4,   6,   4,   4,   4,   4,
                4,   4,   4,   4,   6,   7,   5,   5,
    /* Bx */    5,   5,   5,   7,   5,   5,   5,   5,
                5,   5,   5,   5,   7,   8,   6,   6,
    /* Cx */    2,   2,   2,   4,   2,   2,   2,   1,
                2,   2,   2,   2,   3,   1,   3,   1,
    /* Dx */    4,   4,   4,   6,   4,   4,   4,   4,
                4,   4,   4,   4,   5,   5,   5,   5,
    /* Ex */    4,   4,   4,   6,   4,   4,   4,   4,
                4,   4,   4,   4,   5,   5,   5,   5,
    /* Fx */    5,   5,   5,   7,   5,   5,   5,   5,
                5,   5,   5,   5,   6,   6,   6,   6,
    // page 2: the byte after 0x10
    /*          0/8  1/9  2/A  3/B  4/C  5/D  6/E  7/F */
    /* 0x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 1x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 2x */    1,   5,   5,   5,   5,   5,   5,   5,
                5,   5,   5,   5,   5,   5,   5,   5,
    /* 3x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   8,
    /* 4x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 5x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 6x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 7x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 8x */    1,   1,   1,   5,   1,   1,   1,   1,
                1,   1,   1,   1,   5,   1,   4,   1,
    /* 9x */    1,   1,   1,   7,   1,   1,   1,   1,
                1,   1,   1,   1,   7,   1,   6,   6,
    /* Ax */    1,   1,   1,   7,   1,   1,   1,   1,
                1,   1,   1,   1,   7,   1,   6,   6,
    /* Bx */    1,   1,   1,   8,   1,   1,   1,   1,
                1,   1,   1,   1,   8,   1,   7,   7,
    /* Cx */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   4,   1,
    /* Dx */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   6,   6,
    /* Ex */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   6,   6,
    /* Fx */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   7,   7,
    // page 3: the byte after 0x11
    /*          0/8  1/9  2/A  3/B  4/C  5/D  6/E  7/F */
    /* 0x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 1x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 2x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 3x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   8,
    /* 4x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 5x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 6x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 7x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 8x */    1,   1,   1,   5,   1,   1,   1,   1,
                1,   1,   1,   1,   5,   1,   1,   1,
    /* 9x */    1,   1,   1,   7,   1,   1,   1,   1,
                1,   1,   1,   1,   7,   1,   1,   1,
    /* Ax */    1,   1,   1,   7,   1,   1,   1,   1,
                1,   1,   1,   1,   7,   1,   1,   1,
    /* Bx */    1,   1,   1,   8,   1,   1,   1,   1,
                1,   1,   1,   1,   8,   1,   1,   1,
    /* Cx */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* Dx */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* Ex */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* Fx */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
};

constexpr int32_t lengths[MC6809_TABLE_SIZE] = {
    // page 1
    /*          0/8  1/9  2/A  3/B  4/C  5/D  6/E  7/F */
    /* 0x */    2,   2,   1,   2,   2,   1,   2,   2,
                2,   2,   2,   1,   2,   2,   2,   2,
    /* 1x */    0,   0,   1,   1,   1,   1,   3,   3,
                1,   1,   2,   1,   2,   1,   2,   2,
    /* 2x */    2,   2,   2,   2,   2,   2,   2,   2,
                2,   2,   2,   2,   2,   2,   2,   2,
    /* 3x */    2,   2,   2,   2,   2,   2,   2,   2,
                1,   1,   1,   1,   2,   1,   1,   1,
    /* 4x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 5x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 6x */    2,   1,   1,   2,   2,   1,   2,   2,
                2,   2,   2,   1,   2,   2,   2,   2,
    /* 7x */    3,   1,   1,   3,   3,   1,   3,   3,
                3,   3,   3,   1,   3,   3,   3,   3,
    /* 8x */    2,   2,   2,   3,   2,   2,   2,   1,
                2,   2,   2,   2,   3,   2,   3,   1,
    /* 9x */    2,   2,   2,   2,   2,   2,   2,   2,
                2,   2,   2,   2,   2,   2,   2,   2,
    /* Ax */    2,   2,   2,   2,   2,   2,   2,   2,
                2,   2,   2,   2,   2,   2,   2,   2,
    /* Bx */    3,   3,   3,   3,   3,   3,   3,   3,
                3,   3,   3,   3,   3,   3,   3,   3,
    /* Cx */    2,   2,   2,   3,   2,   2,   2,   1,
                2,   2,   2,   2,   3,   1,   3,   1,
    /* Dx */    2,   2,   2,   2,   2,   2,   2,   2,
                2,   2,   2,   2,   2,   2,   2,   2,
    /* Ex */    2,   2,   2,   2,   2,   2,   2,   2,
                2,   2,   2,   2,   2,   2,   2,   2,
    /* Fx */    3,   3,   3,   3,   3,   3,   3,   3,
                3,   3,   3,   3,   3,   3,   3,   3,
    // page 2: the byte after 0x10
    /*          0/8  1/9  2/A  3/B  4/C  5/D  6/E  7/F */
    /* 0x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 1x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 2x */    1,   4,   4,   4,   4,   4,   4,   4,
                4,   4,   4,   4,   4,   4,   4,   4,
    /* 3x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   2,
    /* 4x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 5x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 6x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 7x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 8x */    1,   1,   1,   4,   1,   1,   1,   1,
                1,   1,   1,   1,   4,   1,   4,   1,
    /* 9x */    1,   1,   1,   3,   1,   1,   1,   1,
                1,   1,   1,   1,   3,   1,   3,   3,
    /* Ax */    1,   1,   1,   3,   1,   1,   1,   1,
                1,   1,   1,   1,   3,   1,   3,   3,
    /* Bx */    1,   1,   1,   4,   1,   1,   1,   1,
                1,   1,   1,   1,   4,   1,   4,   4,
    /* Cx */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   4,   1,
    /* Dx */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   3,   3,
    /* Ex */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   3,   3,
    /* Fx */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   4,   4,
    // page 3: the byte after 0x11
    /*          0/8  1/9  2/A  3/B  4/C  5/D  6/E  7/F */
    /* 0x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 1x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 2x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 3x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   2,
    /* 4x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 5x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 6x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 7x */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* 8x */    1,   1,   1,   4,   1,   1,   1,   1,
                1,   1,   1,   1,   4,   1,   1,   1,
    /* 9x */    1,   1,   1,   3,   1,   1,   1,   1,
                1,   1,   1,   1,   3,   1,   1,   1,
    /* Ax */    1,   1,   1,   3,   1,   1,   1,   1,
                1,   1,   1,   1,   3,   1,   1,   1,
    /* Bx */    1,   1,   1,   4,   1,   1,   1,   1,
                1,   1,   1,   1,   4,   1,   1,   1,
    /* Cx */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* Dx */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* Ex */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
    /* Fx */    1,   1,   1,   1,   1,   1,   1,   1,
                1,   1,   1,   1,   1,   1,   1,   1,
};

constexpr int32_t modes[MC6809_TABLE_SIZE] = {
    // page 1
    /*          0/8  1/9  2/A  3/B  4/C  5/D  6/E  7/F */
    /* 0x */  DIR, DIR, DIR, DIR, DIR, DIR, DIR, DIR,
              DIR, DIR, DIR, DIR, DIR, DIR, DIR, DIR,
    /* 1x */  PRE, PRE, INH, INH, INH, INH, REL, REL,
              INH, INH, IMM, INH, IMM, INH, INH, INH,
    /* 2x */  REL, REL, REL, REL, REL, REL, REL, REL,
              REL, REL, REL, REL, REL, REL, REL, REL,
    /* 3x */  IDX, IDX, IDX, IDX, IMM, IMM, IMM, IMM,
              INH, INH, INH, INH, IMM, INH, INH, INH,
    /* 4x */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* 5x */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* 6x */  IDX, IDX, IDX, IDX, IDX, IDX, IDX, IDX,
              IDX, IDX, IDX, IDX, IDX, IDX, IDX, IDX,
    /* 7x */  EXT, EXT, EXT, EXT, EXT, EXT, EXT, EXT,
              EXT, EXT, EXT, EXT, EXT, EXT, EXT, EXT,
    /* 8x */  IMM, IMM, IMM, IMM, IMM, IMM, IMM, IMM,
              IMM, IMM, IMM, IMM, IMM, REL, IMM, IMM,
    /* 9x */  DIR, DIR, DIR, DIR, DIR, DIR, DIR, DIR,
              DIR, DIR, DIR, DIR, DIR, DIR, DIR, DIR,
    /* Ax */  IDX, IDX, IDX, IDX, IDX, IDX, IDX, IDX,
              IDX, IDX, IDX, IDX, IDX, IDX, IDX, IDX,
    /* Bx */  EXT, EXT, EXT, EXT, EXT, EXT, EXT, EXT,
              EXT, EXT, EXT, EXT, EXT, EXT, EXT, EXT,
    /* Cx */  IMM, IMM, IMM, IMM, IMM, IMM, IMM, IMM,
              IMM, IMM, IMM, IMM, IMM, IMM, IMM, IMM,
    /* Dx */  DIR, DIR, DIR, DIR, DIR, DIR, DIR, DIR,
              DIR, DIR, DIR, DIR, DIR, DIR, DIR, DIR,
    /* Ex */  IDX, IDX, IDX, IDX, IDX, IDX, IDX, IDX,
              IDX, IDX, IDX, IDX, IDX, IDX, IDX, IDX,
    /* Fx */  EXT, EXT, EXT, EXT, EXT, EXT, EXT, EXT,
              EXT, EXT, EXT, EXT, EXT, EXT, EXT, EXT,
    // page 2: the byte after 0x10
    /*          0/8  1/9  2/A  3/B  4/C  5/D  6/E  7/F */
    /* 0x */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* 1x */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* 2x */  INH, REL, REL, REL, REL, REL, REL, REL,
              REL, REL, REL, REL, REL, REL, REL, REL,
    /* 3x */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* 4x */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* 5x */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* 6x */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* 7x */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* 8x */  INH, INH, INH, IMM, INH, INH, INH, INH,
              INH, INH, INH, INH, IMM, INH, IMM, INH,
    /* 9x */  INH, INH, INH, DIR, INH, INH, INH, INH,
              INH, INH, INH, INH, DIR, INH, DIR, DIR,
    /* Ax */  INH, INH, INH, IDX, INH, INH, INH, INH,
              INH, INH, INH, INH, IDX, INH, IDX, IDX,
    /* Bx */  INH, INH, INH, EXT, INH, INH, INH, INH,
              INH, INH, INH, INH, EXT, INH, EXT, EXT,
    /* Cx */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, IMM, INH,
    /* Dx */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, DIR, DIR,
    /* Ex */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, IDX, IDX,
    /* Fx */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, EXT, EXT,
    // page 3: the byte after 0x11
    /*          0/8  1/9  2/A  3/B  4/C  5/D  6/E  7/F */
    /* 0x */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* 1x */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* 2x */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* 3x */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* 4x */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* 5x */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* 6x */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* 7x */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* 8x */  INH, INH, INH, IMM, INH, INH, INH, INH,
              INH, INH, INH, INH, IMM, INH, INH, INH,
    /* 9x */  INH, INH, INH, DIR, INH, INH, INH, INH,
              INH, INH, INH, INH, DIR, INH, INH, INH,
    /* Ax */  INH, INH, INH, IDX, INH, INH, INH, INH,
              INH, INH, INH, INH, IDX, INH, INH, INH,
    /* Bx */  INH, INH, INH, EXT, INH, INH, INH, INH,
              INH, INH, INH, INH, EXT, INH, INH, INH,
    /* Cx */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* Dx */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* Ex */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
    /* Fx */  INH, INH, INH, INH, INH, INH, INH, INH,
              INH, INH, INH, INH, INH, INH, INH, INH,
};

constexpr char mnemonics[MC6809_TABLE_SIZE][4] = {
    // page 1
    /*                0/8        1/9        2/A        3/B        4/C        5/D        6/E        7/F */
    /* 0x */  M("NEG "),     UNDEF,     UNDEF, M("COM "), M("LSR "),     UNDEF, M("ROR "), M("ASR "),
              M("ASL "), M("ROL "), M("DEC "),     UNDEF, M("INC "), M("TST "), M("JMP "), M("CLR "),
    /* 1x */     PREFIX,    PREFIX, M("NOP "), M("SYNC"),     UNDEF,     UNDEF, M("LBRA"), M("LBSR"),
                  UNDEF, M("DAA "), M("ORCC"),     UNDEF, M("ANDC"), M("SEX "), M("EXG "), M("TFR "),
    /* 2x */  M("BRA "), M("BRN "), M("BHI "), M("BLS "), M("BCC "), M("BLO "), M("BNE "), M("BEQ "),
              M("BVC "), M("BVS "), M("BPL "), M("BMI "), M("BGE "), M("BLT "), M("BGT "), M("BLE "),
    /* 3x */  M("LEAX"), M("LEAY"), M("LEAS"), M("LEAU"), M("PSHS"), M("PULS"), M("PSHU"), M("PULU"),
                  UNDEF, M("RTS "), M("ABX "), M("RTI "), M("CWAI"), M("MUL "),     UNDEF, M("SWI "),
    /* 4x */  M("NEGA"),     UNDEF,     UNDEF, M("COMA"), M("LSRA"),     UNDEF, M("RORA"), M("ASRA"),
              M("ASLA"), M("ROLA"), M("DECA"),     UNDEF, M("INCA"), M("TSTA"),     UNDEF, M("CLRA"),
    /* 5x */  M("NEGB"),     UNDEF,     UNDEF, M("COMB"), M("LSRB"),     UNDEF, M("RORB"), M("ASRB"),
              M("LSLB"), M("ROLB"), M("DECB"),     UNDEF, M("INCB"), M("TSTB"),     UNDEF, M("CLRB"),
    /* 6x */  M("NEG "),     UNDEF,     UNDEF, M("COM "), M("LSR "),     UNDEF, M("ROR "), M("ASR "),
              M("ASL "), M("ROL "), M("DEC "),     UNDEF, M("INC "), M("TST "), M("JMP "), M("CLR "),
    /* 7x */  M("NEG "),     UNDEF,     UNDEF, M("COM "), M("LSR "),     UNDEF, M("ROR "), M("ASR "),
              M("ASL "), M("ROL "), M("DEC "),     UNDEF, M("INC "), M("TST "), M("JMP "), M("CLR "),
    /* 8x */  M("SUBA"), M("CMPA"), M("SBCA"), M("SUBD"), M("ANDA"), M("BITA"), M("LDA "),     UNDEF,
              M("EORA"), M("ADCA"), M("ORA "), M("ADDA"), M("CMPX"), M("BSR "), M("LDX "),     UNDEF,
    /* 9x */  M("SUBA"), M("CMPA"), M("SBCA"), M("SUBD"), M("ANDA"), M("BITA"), M("LDA "), M("STA "),
              M("EORA"), M("ADCA"), M("ORA "), M("ADDA"), M("CMPX"), M("JSR "), M("LDX "), M("STX "),
    /* Ax */  M("SUBA"), M("CMPA"), M("SBCA"), M("SUBD"), M("ANDA"), M("BITA"), M("LDA "), M("STA "),
              M("EORA"), M("ADCA"), M("ORA "), M("ADDA"), M("CMPX"), M("JSR "), M("LDX "), M("STX "),
    /* Bx */  M("SUBA"), M("CMPA"), M("SBCA"), M("SUBD"), M("ANDA"), M("BITA"), M("LDA "), M("STA "),
              M("EORA"), M("ADCA"), M("ORA "), M("ADDA"), M("CMPX"), M("JSR "), M("LDX "), M("STX "),
    /* Cx */  M("SUBB"), M("CMPB"), M("SBCB"), M("ADDD"), M("ANDB"), M("BITB"), M("LDB "),     UNDEF,
              M("EORB"), M("ADCB"), M("ORB "), M("ADDB"), M("LDD "),     UNDEF, M("LDU "),     UNDEF,
    /* Dx */  M("SUBB"), M("CMPB"), M("SBCB"), M("ADDD"), M("ANDB"), M("BITB"), M("LDB "), M("STB "),
              M("EORB"), M("ADCB"), M("ORB "), M("ADDB"), M("LDD "), M("STD "), M("LDU "), M("STU "),
    /* Ex */  M("SUBB"), M("CMPB"), M("SBCB"), M("ADDD"), M("ANDB"), M("BITB"), M("LDB "), M("STB "),
              M("EORB"), M("ADCB"), M("ORB "), M("ADDB"), M("LDD "), M("STD "), M("LDU "), M("STU "),
    /* Fx */  M("SUBB"), M("CMPB"), M("SBCB"), M("ADDD"), M("ANDB"), M("BITB"), M("LDB "), M("STB "),
              M("EORB"), M("ADCB"), M("ORB "), M("ADDB"), M("LDD "), M("STD "), M("LDU "), M("STU "),
    // page 2: the byte after 0x10
    /*                0/8        1/9        2/A        3/B        4/C        5/D        6/E        7/F */
    /* 0x */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
    /* 1x */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
    /* 2x */      UNDEF, M("LBRN"), M("LBHI"), M("LBLS"), M("LBCC"), M("LBLO"), M("LBNE"), M("LBEQ"),
              M("LBVC"), M("LBVS"), M("LBPL"), M("LBMI"), M("LBGE"), M("LBLT"), M("LBGT"), M("LBLE"),
    /* 3x */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF, M("SWI2"),
    /* 4x */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
    /* 5x */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
    /* 6x */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
    /* 7x */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
    /* 8x */      UNDEF,     UNDEF,     UNDEF, M("CMPD"),     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF, M("CMPY"),     UNDEF, M("LDY "),     UNDEF,
    /* 9x */      UNDEF,     UNDEF,     UNDEF, M("CMPD"),     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF, M("CMPY"),     UNDEF, M("LDY "), M("STY "),
    /* Ax */      UNDEF,     UNDEF,     UNDEF, M("CMPD"),     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF, M("CMPY"),     UNDEF, M("LDY "), M("STY "),
    /* Bx */      UNDEF,     UNDEF,     UNDEF, M("CMPD"),     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF, M("CMPY"),     UNDEF, M("LDY "), M("STY "),
    /* Cx */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF, M("LDS "),     UNDEF,
    /* Dx */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF, M("LDS "), M("STS "),
    /* Ex */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF, M("LDS "), M("STS "),
    /* Fx */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF, M("LDS "), M("STS "),
    // page 3: the byte after 0x11
    /*                0/8        1/9        2/A        3/B        4/C        5/D        6/E        7/F */
    /* 0x */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
    /* 1x */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
    /* 2x */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
    /* 3x */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF, M("SWI3"),
    /* 4x */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
    /* 5x */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
    /* 6x */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
    /* 7x */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
    /* 8x */      UNDEF,     UNDEF,     UNDEF, M("CMPU"),     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF, M("CMPS"),     UNDEF,     UNDEF,     UNDEF,
    /* 9x */      UNDEF,     UNDEF,     UNDEF, M("CMPU"),     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF, M("CMPS"),     UNDEF,     UNDEF,     UNDEF,
    /* Ax */      UNDEF,     UNDEF,     UNDEF, M("CMPU"),     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF, M("CMPS"),     UNDEF,     UNDEF,     UNDEF,
    /* Bx */      UNDEF,     UNDEF,     UNDEF, M("CMPU"),     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF, M("CMPS"),     UNDEF,     UNDEF,     UNDEF,
    /* Cx */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
    /* Dx */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
    /* Ex */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
    /* Fx */      UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
                  UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,     UNDEF,
};

#undef M
#undef UNDEF
#undef PREFIX

constexpr const char *register_names[16] = {
    "D", "X", "Y", "U", "S", "PC", "?", "?",
    "A", "B", "CC", "DP", "?", "?", "?", "?",
};
}  // namespace mc6809_table_data

inline constexpr const int32_t (&mc6809_cycles)[MC6809_TABLE_SIZE] = mc6809_table_data::cycles;
inline constexpr const int32_t (&mc6809_lengths)[MC6809_TABLE_SIZE] = mc6809_table_data::lengths;
inline constexpr const int32_t (&mc6809_modes)[MC6809_TABLE_SIZE] = mc6809_table_data::modes;
// Four characters per cell, space padded, not terminated. "??  " for
// undefined codes and the trap opcode, "--  " for the page prefixes.
inline constexpr const char (&mc6809_mnemonics)[MC6809_TABLE_SIZE][4] = mc6809_table_data::mnemonics;
// EXG/TFR register codes; codes 1-4 also name the index registers.
inline constexpr const char *const (&mc6809_register_names)[16] = mc6809_table_data::register_names;

// The bounds come from cpu/mc6809.h, so a short initializer would be
// zero-filled silently. The last meaningful entry of each page sits at a
// known slot: a row that lost or gained a cell moves it and fails here.
static_assert(mc6809_cycles[0xFF] == 6 && mc6809_cycles[256 + 0xFF] == 7
              && mc6809_cycles[512 + 0xBC] == 8);
static_assert(mc6809_lengths[0xFF] == 3 && mc6809_lengths[256 + 0xFF] == 4
              && mc6809_lengths[512 + 0xBC] == 4 && mc6809_lengths[767] == 1);
static_assert(mc6809_modes[0xFF] == MC6809_MODE_EXTENDED && mc6809_modes[256 + 0xFF] == MC6809_MODE_EXTENDED
              && mc6809_modes[512 + 0xBC] == MC6809_MODE_EXTENDED && mc6809_modes[767] == MC6809_MODE_INHERENT);
static_assert(mc6809_mnemonics[0xFF][2] == 'U' && mc6809_mnemonics[256 + 0xFF][2] == 'S'
              && mc6809_mnemonics[512 + 0xBC][3] == 'S' && mc6809_mnemonics[767][0] == '?');

// Only the trap (whose answer brings its own cycles) and the two prefixes
// (whose second byte does) may cost nothing.
static_assert([] {
    for (int i = 0; i < MC6809_TABLE_SIZE; i++)
        if (mc6809_cycles[i] == 0 && i != MC6809_TRAP_OPCODE && i != 0x10 && i != 0x11)
            return false;
    return true;
}());
