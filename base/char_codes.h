// Character codes of the TO7/70's typed text: ASCII for the printable
// characters, and 0x03-0x0F for the control keys, which have no ASCII
// character of their own. Shared by the virtual keyboard's layout (base/),
// the character-to-key table (machine/to7.h) and the skin painter.
#pragma once

enum : signed char {
    CHAR_NOK = 0x03,    // shown on the numbers page, types nothing
    CHAR_DEL = 0x04,
    CHAR_STP = 0x06,
    CHAR_SHL = 0x07,
    CHAR_SHR = 0x08,
    CHAR_RET = 0x09,
    CHAR_CNT = 0x0A,
    CHAR_RAZ = 0x0B,
    CHAR_TOP = 0x0C,
    CHAR_INS = 0x0D,
    CHAR_CAP = 0x0E,
    CHAR_ACC = 0x0F,
};
