* Free BASIC, the text screen's statements and functions: LOCATE,
* COLOR, SCREEN (a statement of the FF A4 token and the function
* SCREEN(x,y)), ATTRB and CONSOLE, and the argument helpers the other
* machine files (graph.asm, sound.asm, input.asm) share. Included by
* basic.asm; reached from the statement and function tables.
*
* Everything goes through the monitor's PUTC and its escapes, so a
* program mixing PRINT, LOCATE and its own JSR $E803 sees one cursor and
* one colour byte (COLOUR): US row col (biased by $40) places the
* cursor, ESC $4n / $5n / $6n set ink, paper and border. SCREEN's
* whole-screen colours are the one thing the monitor has no escape for
* that it acts on, so the colour plane is filled here.

* ---- The monitor's entries and variables these files use --------------
MDRAW   EQU     $E80C           ; line from PLOTX/Y to X, Y in FORME
MPLOT   EQU     $E80F           ; point X, Y in FORME
MGETL   EQU     $E818           ; light-pen position: X, Y; carry no pen
MLPIN   EQU     $E81B           ; light-pen switch: carry while pressed
MNOTE   EQU     $E81E           ; B: note $30-$3D
MGETP   EQU     $E821           ; B: colour of the point X, Y
MJOYS   EQU     $E827           ; A: stick; B direction, carry fire
TEMPO   EQU     $6031           ; NOTE reads the low bytes of these three
DUREE   EQU     $6033
TIMBRE  EQU     $6035
OCTAVE  EQU     $6036
FORME   EQU     $6038           ; PLOT's colour: 0-15 ink, -1..-8 paper
COLOUR  EQU     $603B           ; the colour byte of the next characters
PLOTX   EQU     $603D
PLOTY   EQU     $603F
CHDRAW  EQU     $6041           ; non-zero: points are this character
PRC     EQU     $E7C3           ; bit 0: the form plane (1) or colours (0)
K_ESC   EQU     $1B
K_US    EQU     $1F

* ---- Arguments ----------------------------------------------------------
* An optional byte argument: carry set when it is left out (a comma or
* the statement's end comes first), else B its value, carry clear.
OPTBYT  JSR     CHRGOT
        BEQ     OPTB1
        CMPA    #','
        BEQ     OPTB1
        JSR     GETBYT
        ANDCC   #$FE
        RTS
OPTB1   ORCC    #$01
        RTS
* A comma skipped when one comes: Z set when it did.
OPTCOM  JSR     CHRGOT
        CMPA    #','
        BNE     OPTC9
        LEAU    1,U
        ORCC    #$04
OPTC9   RTS
* An optional colour 0-15 into the escape B | A (A $40 ink, $50 paper,
* $60 border); nothing when it is left out.
OPTESC  PSHS    A
        BSR     OPTBYT
        BCS     OPTE9
        CMPB    #16
        LBHS    FCERR
        ORB     ,S
        BSR     PUTESC
OPTE9   PULS    A,PC
* ESC, then B, through PUTC.
PUTESC  PSHS    B
        LDB     #K_ESC
        JSR     PUTCHB
        PULS    B
        JMP     PUTCHB
* An integer expression in D, -32768..32767.
GETINT  JSR     EVAL
        JMP     FRCINT

* ---- LOCATE col,row[,cursor] -------------------------------------------
* Either place may be left out and stays as it is; the cursor argument
* shows (1) or hides (0) the monitor's cursor.
LOCATE  LDA     CURX
        LDB     CURY
        PSHS    D
        BSR     OPTBYT
        BCS     LOC1
        CMPB    #40
        LBHS    FCERR
        STB     ,S
LOC1    BSR     OPTCOM
        BNE     LOC3
        BSR     OPTBYT
        BCS     LOC2
        CMPB    #25
        LBHS    FCERR
        STB     1,S
LOC2    BSR     OPTCOM
        BNE     LOC3
        JSR     GETBYT
        CMPB    #1
        LBHI    FCERR
        LDB     #$14            ; 0: cursor off
        BCS     LOC2A
        LDB     #$11
LOC2A   JSR     PUTCHB
LOC3    LDB     #K_US
        JSR     PUTCHB
        PULS    D
        ADDB    #$40
        JSR     PUTCHB
        TFR     A,B
        ADDB    #$40
        JMP     PUTCHB

* ---- COLOR ink[,paper] -------------------------------------------------
* The colours of what is printed next (0-15, 8-15 the TO7/70's pastels);
* either may be left out.
COLOR   LDA     #$40
        BSR     OPTESC
        LBSR    OPTCOM
        BNE     COL9
        LDA     #$50
        BSR     OPTESC
COL9    RTS

* Statements that start with a function's token, past INPUT's
* (stmt.asm, FUNSTM): SCREEN, and BANK (bank.asm).
FN_SCREEN EQU   $A4
FN_BANK EQU     $BB
FUNSTM2 CMPA    #FN_SCREEN
        BEQ     SCREENS
        CMPA    #FN_BANK
        LBEQ    BANK
        JMP     SNERR

* ---- SCREEN ink,paper,border -------------------------------------------
* The colours of the whole screen: the colour byte takes ink and paper
* as COLOR sets them, the border its own, and every cell of the picture
* is given the new colour byte, its text left as it stands. The colour
* plane is filled with interrupts held off, so that nothing reads the
* form plane while it is switched out.
SCREENS LDA     #$40
        LBSR    OPTESC
        LBSR    OPTCOM
        BNE     SCR1
        LDA     #$50
        LBSR    OPTESC
        LBSR    OPTCOM
        BNE     SCR1
        LDA     #$60
        LBSR    OPTESC
SCR1    PSHS    CC
        ORCC    #$50
        LDA     PRC
        PSHS    A
        ANDA    #$FE
        STA     PRC
        LDX     #$4000
        LDA     COLOUR
SCR2    STA     ,X+
        CMPX    #$4000+8000
        BLO     SCR2
        PULS    A
        STA     PRC
        PULS    CC,PC

* ---- SCREEN(col,row) ---------------------------------------------------
* The code of the character shown in the cell, as the monitor's GETS
* reads it back from the picture; 0 where the cell shows no character.
FNSCRN  LDB     #'('
        JSR     SYNCHR
        JSR     GETBYT
        CMPB    #40
        LBHS    FCERR
        PSHS    B
        JSR     CHKCOM
        JSR     GETBYT
        CMPB    #25
        LBHS    FCERR
        PSHS    B
        JSR     CHKRPAR
        LDA     CURX
        LDB     CURY
        PSHS    D
        LDA     3,S
        STA     CURX
        LDA     2,S
        STA     CURY
        JSR     MGETS
        PULS    X
        EXG     D,X
        STA     CURX
        STB     CURY
        TFR     X,D
        LEAS    2,S
        CLRA
        JMP     SETINT

* ---- ATTRB width,height ------------------------------------------------
* Double width and height (each 0 or 1) for what is printed next, as
* the escapes ESC $70-$73 ask the monitor.
ATTRB   LBSR    OPTBYT
        BCC     ATR1
        CLRB
ATR1    CMPB    #1
        LBHI    FCERR
        LSLB
        PSHS    B
        JSR     OPTCOM
        BNE     ATR2
        LBSR    OPTBYT
        BCC     ATR3
ATR2    CLRB
ATR3    CMPB    #1
        LBHI    FCERR
        ORB     ,S+
        ORB     #$70
        JMP     PUTESC

* ---- CONSOLE top,bottom[,...] -------------------------------------------
* The text window: the monitor scrolls the whole screen and keeps no
* window, so the arguments are read and checked as numbers, nothing more.
CONSOLE JSR     CHRGOT
        BEQ     CONS9
        CMPA    #','
        BEQ     CONS1
        JSR     GETINT
CONS1   JSR     OPTCOM
        BEQ     CONSOLE
CONS9   RTS
