* Keyboard and joystick tester for the free ROMs: shows, live, every key
* of the matrix and every joystick line that is down, the tool to use
* when setting up button mappings. SHIFT and RAZ together go back to the
* monitor. Shipped on "k7/demo.k7" and "disk/demo.sap" as KEYTEST.BIN.
*
* Each picture it reads the eight matrix rows, the joystick port and the
* fire buttons into STATE (active low, as the hardware gives them) and
* recolours the label of every line that changed since the last picture.

        ORG     $8000
START   ORCC    #$50
        LBRA    INIT
        INCLUDE "demo_lib.asm"

NLINES  EQU     10              ; 8 matrix rows, joystick port, fire port
MATROW  EQU     3               ; text row of matrix row 0
JOYROW  EQU     13              ; text row of joystick 0
UPCOL   EQU     TEXTCOL
DOWNCOL EQU     $C0+3           ; black ink on yellow paper
FIREMSK EQU     $C0             ; port B: only the fire bits are inputs

INIT    JSR     CLS
        LDX     #MSCREEN
        JSR     PUTS
        LDX     #SHOWN
        LDA     #$FF
INIT1   STA     ,X+             ; nothing shown down yet
        CMPX    #SHOWN+NLINES
        BNE     INIT1

MAIN    JSR     FRWAIT
        BSR     READALL
        BSR     SHOWALL
        LDA     STATE+7
        BITA    #$01            ; SHIFT
        BNE     MAIN
        LDA     STATE+6
        BITA    #$08            ; RAZ
        BNE     MAIN
        JMP     DEMOEND

READALL LDX     #STATE
        CLRA
READ1   PSHS    A
        JSR     KEYROW
        STA     ,X+
        PULS    A
        INCA
        CMPA    #8
        BNE     READ1
        LDA     GAMPA
        STA     ,X+
        LDA     GAMPB
        ORA     #~FIREMSK&$FF   ; the DAC bits read back what we wrote
        STA     ,X
        RTS

* Paints the label of every bit of STATE that differs from SHOWN.
SHOWALL CLR     LINE
SHOWA1  LDX     #STATE
        LDB     LINE
        ABX
        LDA     ,X
        EORA    NLINES,X        ; SHOWN follows STATE
        STA     CHANGED
        LDA     ,X
        STA     NLINES,X
        CLR     BITNO
        LDA     #1
        STA     MASK
SHOWA2  LDA     CHANGED
        ANDA    MASK
        BEQ     SHOWA3
        LDA     LINE
        LDB     BITNO
        BSR     LABEL
SHOWA3  INC     BITNO
        LSL     MASK
        BNE     SHOWA2
        INC     LINE
        LDA     LINE
        CMPA    #NLINES
        BNE     SHOWA1
        RTS

* Paints the label of line A, bit B: lit when the bit is 0 (held down).
LABEL   PSHS    D,X,Y
        LDX     #STATE
        LDA     A,X
LABEL1  TSTB
        BEQ     LABEL2
        LSRA
        DECB
        BRA     LABEL1
LABEL2  LDB     #UPCOL
        BITA    #1
        BNE     LABEL3
        LDB     #DOWNCOL
LABEL3  STB     PAINTC
        LDD     ,S
        CMPA    #8
        BHS     LABELJ
        ADDA    #MATROW         ; matrix: row 3 + r, column 3 + (7 - bit) x 4
        NEGB
        ADDB    #7
        LSLB
        LSLB
        ADDB    #3
        LDY     #3
        BRA     LABELP
LABELJ  BNE     LABELF
        LDA     #JOYROW         ; joystick port: bits 0-3 joystick 0, 4-7 joystick 1
        CMPB    #4
        BLO     LABELJ1
        INCA
        SUBB    #4
LABELJ1 LDX     #JOYCOLS
        LDB     B,X
        LDY     #4
        BRA     LABELP
LABELF  LDA     #JOYROW-6       ; fire port: bit 6 joystick 0, bit 7 joystick 1
        ADDA    1,S
        LDB     #32
        LDY     #4
LABELP  JSR     PAINT
        PULS    D,X,Y,PC

JOYCOLS FCB     12,17,22,27

MSCREEN FCC     "KEYBOARD AND JOYSTICK TESTER"
        FCB     K_ENTER
        FCC     "Keys and lines held down light up."
        FCB     K_ENTER,K_ENTER
        FCC     "R0 6   7   Y   U   H   J   DEL N"
        FCB     K_ENTER
        FCC     "R1 5   8   T   I   G   K   INS ,"
        FCB     K_ENTER
        FCC     "R2 4   9   R   O   F   L   TOP ;"
        FCB     K_ENTER
        FCC     "R3 3   0   E   P   D   M   RGT <"
        FCB     K_ENTER
        FCC     "R4 2   %   Z   :   S   B   DWN SPC"
        FCB     K_ENTER
        FCC     "R5 1   +   A   *   Q   V   LFT X"
        FCB     K_ENTER
        FCC     "R6 -   -   CNT RET RAZ C   UP  W"
        FCB     K_ENTER
        FCC     "R7 -   -   -   -   -   -   -   SHF"
        FCB     K_ENTER,K_ENTER,K_ENTER
        FCC     "Joystick 0  UP   DOWN LEFT RGHT FIRE"
        FCB     K_ENTER
        FCC     "Joystick 1  UP   DOWN LEFT RGHT FIRE"
        FCB     K_ENTER,K_ENTER
        FCC     "SHIFT+RAZ: back to the monitor"
        FCB     0

* ---- Variables (not part of the file) -------------------------------------

CODEEND

STATE   RMB     NLINES
SHOWN   RMB     NLINES
PAINTC  RMB     1
LINE    RMB     1
BITNO   RMB     1
MASK    RMB     1
CHANGED RMB     1
