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
* instead of points, with CHDRAW holding that character. The character
* points and lines and the fast rows are graph1.asm's, in page 1 (the
* stubs X_CHPNT, X_CHLINE, X_HLINE).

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
        LBNE    X_CHPNT
        JMP     MPLOT

* A line from PLOTX, PLOTY to X, Y, both ends drawn, PLOTX/PLOTY at X, Y
* after it: the monitor's DRAW, or for characters the same error-term
* walk point by point. Every register kept.
LINETO  TST     CHDRAW
        LBNE    X_CHLINE
        CMPY    PLOTY
        LBEQ    X_HLINE
        JMP     MDRAW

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
