* Free BASIC, the graphics' walks, in page 1 (included by fppage.asm):
* the character points and lines of a string colour (CHPNT, CHLINE) and
* the rows drawn a picture byte at a time (HLINE), called from
* graph.asm in page 0 through the common block's stubs X_CHPNT,
* X_CHLINE and X_HLINE. They need only the monitor (PUTC, PLOT) and its
* variables, so they live beside the floating-point package, where there
* is room. graph.asm says what they draw.
MPUTC   EQU     $E803
MPLOT   EQU     $E80F
CURY    EQU     $601B
CURX    EQU     $6020
FORME   EQU     $6038
PLOTX   EQU     $603D
PLOTY   EQU     $603F
CHDRAW  EQU     $6041
PRC     EQU     $E7C3
K_US    EQU     $1F

* CHDRAW's character in the cell X, Y (the cursor put back where it
* was); PLOTX/PLOTY := X/Y. Every register kept.
CHPNT   PSHS    D,X
        STX     PLOTX
        STY     PLOTY
        CMPX    #40
        BHS     CHPNT9
        CMPY    #25
        BHS     CHPNT9
        LDA     CURX
        LDB     CURY
        PSHS    D
        LDB     #K_US
        JSR     MPUTC
        TFR     Y,D
        ADDB    #$40
        JSR     MPUTC
        TFR     X,D
        ADDB    #$40
        JSR     MPUTC
        LDB     CHDRAW
        JSR     MPUTC
        PULS    D
        STA     CURX
        STB     CURY
CHPNT9  PULS    D,X,PC


* A row from PLOTX to X at PLOTY == Y, as DRAW would draw it but a
* picture byte at a time where the row covers all eight of its points:
* the form byte set (ink) or cleared (paper) and the colour byte's ink
* (or paper) changed as PLOT changes it for each point; the row's ends
* through PLOT. A BOXF of the whole screen takes seconds, not minutes.
* Every register kept; PLOTX/PLOTY end at X, Y.
HLINE   PSHS    D,X,Y,U
        LDD     PLOTX           ; D the left end, X the right one
        LDX     2,S
        CMPD    2,S
        BLE     HLIN1
        EXG     D,X
HLIN1   CMPX    #319            ; points off the screen draw nothing:
        BLE     HLIN1A          ; the walk kept within it
        LDX     #319
HLIN1A  TSTA
        BPL     HLIN1B
        CLRA
        CLRB
HLIN1B  PSHS    X               ; 0,S the right end
        TFR     D,X
        CMPY    #200
        BHS     HLIN8
HLIN2   CMPX    ,S
        BGT     HLIN8
        TFR     X,D
        ANDB    #7
        BNE     HLIN3
        LEAU    7,X             ; a whole byte within the row
        CMPU    ,S
        BGT     HLIN3
        BSR     HBYTE
        LEAX    8,X
        BRA     HLIN2
HLIN3   JSR     MPLOT
        LEAX    1,X
        BRA     HLIN2
HLIN8   LEAS    2,S
        LDX     2,S
        STX     PLOTX
        STY     PLOTY
        PULS    D,X,Y,U,PC
* The eight points of the byte at X (a multiple of 8), Y in FORME.
HBYTE   PSHS    D,X,Y,U
        TFR     Y,D
        LDA     #40
        MUL
        ADDD    #$4000
        TFR     D,U
        TFR     X,D
        LSRA
        RORB
        LSRA
        RORB
        LSRA
        RORB
        LEAU    D,U
        LDB     FORME
        BMI     HBYT2
        TFR     B,A             ; ink 0-15: its bits 3-5, and bit 6 for
        ANDB    #7              ; the saturated 0-7
        LSLB
        LSLB
        LSLB
        CMPA    #8
        BHS     HBYT1
        ORB     #$40
HBYT1   PSHS    B
        LDA     #$FF            ; the points set
        LDB     #$87            ; the colour byte's paper kept
        BRA     HBYT3
HBYT2   COMB                    ; -1..-8: paper 0-7, saturated
        ANDB    #7
        ORB     #$80
        PSHS    B
        CLRA                    ; the points cleared
        LDB     #$78            ; the ink kept
HBYT3   PSHS    CC
        ORCC    #$50
        PSHS    A
        LDA     PRC
        PSHS    A
        ORA     #1              ; the form plane
        STA     PRC
        LDA     1,S
        STA     ,U
        LDA     PRC             ; the colour plane
        ANDA    #$FE
        STA     PRC
        TFR     B,A
        ANDA    ,U
        ORA     3,S
        STA     ,U
        PULS    A
        STA     PRC
        LEAS    1,S
        PULS    CC
        LEAS    1,S
        PULS    D,X,Y,U,PC

* The frame on the stack: 0 x1, 2 y1, 4 dx, 6 -dy, 8 sx, 10 sy, 12 err.
CHLINE  PSHS    D,X,Y
        LEAS    -14,S
        STX     ,S
        STY     2,S
        LDD     #1
        STD     8,S
        STD     10,S
        TFR     X,D
        SUBD    PLOTX
        BPL     CHL1
        COMA                    ; negated
        COMB
        ADDD    #1
        LDX     #-1
        STX     8,S
CHL1    STD     4,S
        TFR     Y,D
        SUBD    PLOTY
        BMI     CHL2
        COMA                    ; negated
        COMB
        ADDD    #1
        BRA     CHL3
CHL2    LDX     #-1
        STX     10,S
CHL3    STD     6,S
        ADDD    4,S
        STD     12,S
        LDX     PLOTX
        LDY     PLOTY
CHL4    LBSR    CHPNT
        CMPX    ,S
        BNE     CHL5
        CMPY    2,S
        BEQ     CHL9
CHL5    LDD     12,S
        LSLB
        ROLA
        PSHS    D               ; 2 err, for both tests
        CMPD    8,S             ; >= -dy: a step in x
        BLT     CHL6
        LDD     14,S
        ADDD    8,S
        STD     14,S
        TFR     X,D
        ADDD    10,S
        TFR     D,X
CHL6    PULS    D
        CMPD    4,S             ; <= dx: a step in y
        BGT     CHL4
        LDD     12,S
        ADDD    4,S
        STD     12,S
        TFR     Y,D
        ADDD    10,S
        TFR     D,Y
        BRA     CHL4
CHL9    LEAS    14,S
        PULS    D,X,Y,PC
