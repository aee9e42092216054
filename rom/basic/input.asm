* Free BASIC, the input devices: the functions STICK, STRIG and PTRIG,
* and the statement INPEN. Included by basic.asm; reached from the
* function and statement tables. The sticks come from the monitor's
* JOYS, the light pen (the mouse on the desktop) from GETL and LPIN.

* (n) for a stick: 0 or 1 in A.
GETSTK  JSR     PAREXP
        JSR     FRCBYT
        CMPB    #1
        LBHI    FCERR
        TFR     B,A
        RTS

* STICK(n): 0 at rest, 1 up, then clockwise to 8 up-left.
FNSTICK BSR     GETSTK
        JSR     MJOYS
        CLRA
        JMP     SETINT

* STRIG(n): -1 while the stick's fire button is down, else 0.
FNSTRIG BSR     GETSTK
        JSR     MJOYS
FNTRUE  LDD     #0
        BCC     FNTR1
        LDD     #-1
FNTR1   JMP     SETINT

* PTRIG: -1 while the pen's switch is pressed, else 0.
FNPTRIG JSR     MLPIN
        BRA     FNTRUE

* INPEN x,y: where the light pen points, x 0-319 and y 0-199 into the
* two variables; -1 and -1 when it points off the picture.
INPEN   JSR     MGETL
        BCC     INPEN1
        LDX     #-1
        LDY     #-1
INPEN1  PSHS    Y
        PSHS    X
        BSR     INPVAR1
        JSR     CHKCOM
        BSR     INPVAR1
        LEAS    4,S
        RTS
* The number at 2,S (the caller's stack's top) into the next variable,
* which must be numeric; the value's place moved on.
INPVAR1 JSR     PTRGET
        CMPA    #T_STR
        LBEQ    TMERR
        PSHS    X,A
        LDD     5,S
        JSR     SETINT
        PULS    A,X
        JSR     ASSIGN
        LDD     4,S             ; the second value up
        STD     2,S
        RTS
