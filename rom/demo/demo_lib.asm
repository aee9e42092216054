* Shared by the demo programs (INCLUDEd by showcase.asm and keytest.asm):
* the registers they drive, the monitor's entry points ($E800 table), the wait
* for the next picture, the plane switch and the colouring of text cells.
* The demos keep the interrupt masked while they run and read the
* keyboard matrix and the joysticks themselves, so nothing of the
* monitor's keyboard scan runs under their feet; they give it back on
* the way out.

PCR6846 EQU     $E7C1           ; CP2 drives the buzzer
PRT6846 EQU     $E7C3           ; bit 0: 1 form plane, 0 colour plane at $4000
SYSPA   EQU     $E7C8           ; keyboard row in, active low
SYSPB   EQU     $E7C9           ; row select in bits 0-2
GAMPA   EQU     $E7CC           ; joystick 0 in bits 0-3, joystick 1 in 4-7, active low
GAMPB   EQU     $E7CD           ; DAC out in bits 0-5, fire buttons in 6 (joy 0) and 7
FRAMEB  EQU     $E7E7           ; bit 7 set while the picture is drawn
BUZZHI  EQU     $30
BUZZLO  EQU     $38
* Every row select also writes the RAM bank bits; these keep bank 2.
KROW0   EQU     $F0
VIDEO   EQU     $4000
ROWBYT  EQU     320             ; one text row: 8 pixel lines of 40 bytes

* The monitor's entry points, as any TO7 program calls them.
PUTC    EQU     $E803           ; B: character or control code
MENU    EQU     $E82D           ; back to the monitor

K_ENTER EQU     $0D
* Colour bytes: ink in bits 3-5, paper in bits 0-2; bit 6 set keeps the
* ink in colours 0-7 (clear: 8-15), bit 7 the same for the paper.
TEXTCOL EQU     $C0+$38+4       ; the monitor's white on blue

* Prints the 0-terminated string at X through PUTC; a $0D ends a line,
* which on the screen takes a carriage return and a line feed.
PUTS    PSHS    B
PUTS1   LDB     ,X+
        BEQ     PUTS2
        JSR     PUTC
        CMPB    #K_ENTER
        BNE     PUTS1
        LDB     #$0A
        JSR     PUTC
        BRA     PUTS1
PUTS2   PULS    B,PC

CLS     PSHS    B
        LDB     #$0C
        JSR     PUTC
        PULS    B,PC

COLPL   PSHS    A
        LDA     PRT6846
        ANDA    #$FE
        STA     PRT6846
        PULS    A,PC

FORMPL  PSHS    A
        LDA     PRT6846
        ORA     #$01
        STA     PRT6846
        PULS    A,PC

* Returns at the start of the next picture, that is on the rise of the
* frame bit, so a demo's per-frame work always starts at the same line.
FRWAIT  LDA     FRAMEB
        BMI     FRWAIT
FRWAIT1 LDA     FRAMEB
        BPL     FRWAIT1
        RTS

* X := video address of the top line of text cell (row A, column B).
CELLAD  PSHS    D
        LDB     #160
        MUL
        LSLB
        ROLA
        ADDB    1,S
        ADCA    #0
        ADDD    #VIDEO
        TFR     D,X
        PULS    D,PC

* Colours Y cells from (row A, column B) on the same row with the colour
* byte in PAINTC. Only the colour plane changes.
PAINT   PSHS    D,X,Y
        BSR     CELLAD
        BSR     COLPL
PAINT1  LDA     PAINTC
        LDB     #8
PAINT2  STA     ,X
        LEAX    40,X
        DECB
        BNE     PAINT2
        LEAX    1-ROWBYT,X
        LEAY    -1,Y
        BNE     PAINT1
        BSR     FORMPL
        PULS    D,X,Y,PC

* Keyboard row A (0-7) into A, active low.
KEYROW  ORA     #KROW0
        STA     SYSPB
        LDA     SYSPA
        RTS

* A short tick on the buzzer.
CLICK   PSHS    D
        LDA     #BUZZHI
        STA     PCR6846
        LDB     #80
CLICK1  DECB
        BNE     CLICK1
        LDA     #BUZZLO
        STA     PCR6846
        PULS    D,PC

* Back to the monitor: sound off, form plane shown, a clear screen, the
* interrupt on again.
DEMOEND CLRA
        STA     GAMPB
        LDA     #BUZZLO
        STA     PCR6846
        BSR     FORMPL
        JSR     CLS
        ANDCC   #$AF
        JMP     MENU
