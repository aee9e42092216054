* Free BASIC, the graphics: PSET, LINE, BOX and BOXF, and the function
* POINT. Included by basic.asm; reached from the statement table (LINE
* through LINEST, which keeps LINE INPUT) and the function table.
*
* Points and lines go through the monitor's PLOT and DRAW, so FORME
* holds the colour drawn with, PLOTX/PLOTY the last point and CHDRAW 0,
* as a program calling those entries itself would find them. Coordinates
* are x 0-319, y 0-199; points off the screen are left out. A colour
* 0-15 draws ink, -1 to -8 the paper colours 0-7 (the pixel cleared),
* as PLOT's FORME does; without one, the ink COLOR set. A string for
* the colour draws its first character in the cells x 0-39, y 0-24
* instead of points, with CHDRAW holding that character.

* The ink of the colour byte COLOUR, 0-15, in B.
CURINK  LDA     COLOUR
        TFR     A,B
        LSRB
        LSRB
        LSRB
        ANDB    #7
        BITA    #$40            ; clear: the pastel half
        BNE     CURI9
        ORB     #8
CURI9   RTS

* (x,y) into X and Y.
GETXY   LDB     #'('
        JSR     SYNCHR
        JSR     GETINT
        PSHS    D
        JSR     CHKCOM
        JSR     GETINT
        PSHS    D
        JSR     CHKRPAR
        PULS    X,Y
        EXG     X,Y
        RTS

* The colour after the coordinates: ",c" with c -8..15 or a string,
* or none; FORME and CHDRAW set for it.
GCOLOR  CLR     CHDRAW
        BSR     CURINK
        STB     FORME
        JSR     OPTCOM
        BNE     GCOL9
        JSR     EVAL
        LDA     VALTYP
        CMPA    #T_STR
        BEQ     GCOLS
        JSR     FRCINT
        CMPD    #-8
        LBLT    FCERR
        CMPD    #15
        LBGT    FCERR
        STB     FORME
GCOL9   RTS
GCOLS   LDX     FACI
        LDB     ,X
        LBEQ    FCERR
        LDX     1,X
        LDA     ,X
        STA     CHDRAW
        JMP     FRETMP

* A point at X, Y: PLOT's, or CHDRAW's character in that cell (the
* cursor put back where it was).
GPOINT  TST     CHDRAW
        BNE     CHPNT
        JMP     MPLOT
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
        JSR     PUTCHB
        TFR     Y,D
        ADDB    #$40
        JSR     PUTCHB
        TFR     X,D
        ADDB    #$40
        JSR     PUTCHB
        LDB     CHDRAW
        JSR     PUTCHB
        PULS    D
        STA     CURX
        STB     CURY
CHPNT9  PULS    D,X,PC

* A line from PLOTX, PLOTY to X, Y, both ends drawn, PLOTX/PLOTY at X, Y
* after it: the monitor's DRAW, or for characters the same error-term
* walk point by point. Every register kept.
LINETO  TST     CHDRAW
        LBNE    CHLINE
        CMPY    PLOTY
        BEQ     HLINE
        JMP     MDRAW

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
        JSR     NEGD
        LDX     #-1
        STX     8,S
CHL1    STD     4,S
        TFR     Y,D
        SUBD    PLOTY
        BMI     CHL2
        JSR     NEGD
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

* ---- PSET (x,y)[,c] ------------------------------------------------------
PSET    LBSR    GETXY
        PSHS    X,Y
        LBSR    GCOLOR
        PULS    X,Y
        LBRA    GPOINT

* ---- LINE [(x1,y1)]-(x2,y2)[,c] ----------------------------------------
* Without its first point the line starts at the last point drawn.
GLINE   JSR     CHRGOT
        CMPA    #TK_MINUS
        BEQ     GLIN1
        LBSR    GETXY
        STX     PLOTX
        STY     PLOTY
GLIN1   LDB     #TK_MINUS
        JSR     SYNCHR
        LBSR    GETXY
        PSHS    X,Y
        LBSR    GCOLOR
        PULS    X,Y
        LBRA    LINETO

* ---- BOX[F] (x1,y1)-(x2,y2)[,c] ----------------------------------------
* The rectangle's outline, from the corner x1,y1 round and back to it;
* BOXF fills it a row at a time from y1 to y2, PLOTX/PLOTY ending at the
* corner x2,y2. The frame: 0 x2, 2 y2, 4 x1, 6 y1, 8 fill.
BOX     CLRA
        LDB     ,U
        CMPB    #'F'
        BNE     BOX1
        LEAU    1,U
        INCA
BOX1    PSHS    A
        LBSR    GETXY
        PSHS    X,Y
        LDB     #TK_MINUS
        JSR     SYNCHR
        LBSR    GETXY
        PSHS    X,Y
        LBSR    GCOLOR
        LDX     4,S
        STX     PLOTX
        LDY     6,S
        STY     PLOTY
        TST     8,S
        BNE     BOXF
        LDX     ,S              ; x2,y1
        LBSR    LINETO
        LDY     2,S             ; x2,y2
        LBSR    LINETO
        LDX     4,S             ; x1,y2
        LBSR    LINETO
        LDY     6,S             ; x1,y1
        LBSR    LINETO
        LEAS    9,S
        RTS
BOXF    LDX     #1              ; the step from y1 towards y2
        LDD     2,S
        SUBD    6,S
        BGE     BOXF1
        LDX     #-1
BOXF1   PSHS    X
BOXF2   LDX     6,S             ; a row: x1,y to x2,y
        STX     PLOTX
        LDY     8,S
        STY     PLOTY
        LDX     2,S
        LBSR    LINETO
        CMPY    4,S
        BEQ     BOXF9
        TFR     Y,D
        ADDD    ,S
        STD     8,S
        BRA     BOXF2
BOXF9   LEAS    11,S
        RTS

* ---- POINT(x,y) ------------------------------------------------------------
* The colour 0-15 of the point, as GETP reads it; -1 off the screen.
FNPOINT LBSR    GETXY
        JSR     MGETP
        BCS     FNPT1
        CLRA
        JMP     SETINT
FNPT1   LDD     #-1
        JMP     SETINT
