* Free BASIC, RENUM [new][,[old][,step]]: the lines from old (the first)
* numbered new, new + step ... (10, 10 by default), and the line numbers
* after GO TO, GO SUB (ON's lists too), THEN, ELSE, RESTORE, RESUME and RUN
* changed with them; a number no line has is left as it is. Typed at the
* prompt (BASIC 1.0 has no token for it, so the prompt knows it by its
* letters, as MENU). Included by basic.asm; the statements' LET entry
* hands it over.
*
* TEMP1 new, TEMP2 old, TEMP3 step; the references are rewritten first
* (the text moves when a number's digits change count, lines are walked
* by their 0 ends, the links being stale meanwhile), then the lines'
* own numbers, then the links.
RNEW    EQU     TEMP1
ROLD    EQU     TEMP2
RSTEP   EQU     TEMP3
RPOS    EQU     TEMP5           ; where the number being changed starts
RLEN    EQU     TEMP6           ; its digits

RENUM   LDD     CURLIN
        CMPD    #$FFFF
        LBNE    DEFID
        LEAU    5,U
        LDD     #10
        STD     RNEW
        STD     RSTEP
        LDD     #0
        STD     ROLD
        JSR     CHRGOT
        BEQ     REN1
        CMPA    #','
        BEQ     REN0
        JSR     LINGET
        STD     RNEW
        JSR     CHRGOT
        CMPA    #','
        BNE     REN1
REN0    JSR     CHRGET
        CMPA    #','
        BEQ     REN0A
        JSR     LINGET
        STD     ROLD
        JSR     CHRGOT
        CMPA    #','
        BNE     REN1
REN0A   JSR     CHRGET
        JSR     LINGET
        STD     RSTEP
        LBEQ    FCERR
REN1    JSR     CHRGOT
        LBNE    SNERR
* The new numbers must stay above the line before old and below 65530.
        LDX     TXTTAB
        LDY     #0              ; the last line below old
        LDD     #0
        STD     TEMP4           ; lines to renumber
REN2    LDD     ,X
        BEQ     REN4
        LDD     2,X
        CMPD    ROLD
        BHS     REN3
        TFR     D,Y
        BRA     REN3A
REN3    LDD     TEMP4
        ADDD    #1
        STD     TEMP4
REN3A   LDX     ,X
        BRA     REN2
REN4    LDX     TEMP4
        LBEQ    RP4             ; nothing from old on
        CMPY    RNEW
        LBHS    FCERR
        LDD     RNEW
REN5    LEAX    -1,X
        BEQ     REN6
        ADDD    RSTEP
        LBCS    FCERR
        BRA     REN5
REN6    CMPD    #65529
        LBHI    FCERR
* The references.
        LDX     TXTTAB
RL1     LDD     ,X
        LBEQ    RPH2
        LEAX    4,X
RL2     LDA     ,X+
        BEQ     RL1
        CMPA    #'"'
        BEQ     RLSTR
        CMPA    #TK_REM
        BEQ     RLREM
        CMPA    #TK_QUOT
        BEQ     RLREM
        CMPA    #TK_FUNC
        BEQ     RLFN
        CMPA    #TK_GO
        BEQ     RLGO
        CMPA    #TK_THEN
        BEQ     RLONE
        CMPA    #TK_ELSE
        BEQ     RLONE
        CMPA    #$8A            ; RESTORE
        BEQ     RLONE
        CMPA    #$99            ; RESUME
        BEQ     RLONE
        CMPA    #$88            ; RUN
        BEQ     RLONE
        BRA     RL2
RLSTR   LDA     ,X+
        BEQ     RL1
        CMPA    #'"'
        BNE     RLSTR
        BRA     RL2
RLREM   LDA     ,X+
        BNE     RLREM
        BRA     RL1
RLFN    LEAX    1,X
        BRA     RL2
RLGO    BSR     RLSP
        CMPA    #TK_TO
        BEQ     RLGO1
        CMPA    #TK_SUB
        BNE     RL2
RLGO1   LEAX    1,X
RLLIST  BSR     RLNUM           ; a list: ON n GO TO a, b, c
        BSR     RLSP
        CMPA    #','
        BNE     RL2
        LEAX    1,X
        BRA     RLLIST
RLONE   BSR     RLNUM
        BRA     RL2
* Blanks at X passed; A the next character.
RLSP    LDA     ,X
        CMPA    #' '
        BNE     RLSP9
        LEAX    1,X
        BRA     RLSP
RLSP9   RTS

* The line number at X (if one is there) changed to its line's new one;
* X past it. The text after it moves when the digits change count.
RLNUM   BSR     RLSP
        STX     RPOS
        LDD     #0
        STD     TEMP4
RLN1    LDB     ,X
        SUBB    #'0'
        BLO     RLN2
        CMPB    #9
        BHI     RLN2
        PSHS    B
        LDD     TEMP4
        LSLB
        ROLA
        PSHS    D
        LSLB
        ROLA
        LSLB
        ROLA
        ADDD    ,S++
        ADDB    ,S+
        ADCA    #0
        STD     TEMP4
        LEAX    1,X
        BRA     RLN1
RLN2    CMPX    RPOS
        BEQ     RLN9            ; no digits: nothing to change
        TFR     X,D
        SUBD    RPOS
        STB     RLEN
        LDD     TEMP4
        BSR     NEWNUM
        LDX     #FBUF
        JSR     UNSSTR
        TFR     X,D
        SUBD    #FBUF
        STB     RLEN+1          ; the new digits
        SUBB    RLEN
        BEQ     RLN6
        BMI     RLN4
        CLRA                    ; more digits: the rest moves up
        STB     TEMP4
        ADDD    VARTAB
        PSHS    D
        ADDD    #64
        CMPD    STRBOT
        LBHS    OMERR
        PULS    D
        LDY     VARTAB
        STD     VARTAB
        TFR     D,X
        LDD     RPOS
        ADDB    RLEN
        ADCA    #0
        STD     TEMP4
RLN3    LDA     ,-Y
        STA     ,-X
        CMPY    TEMP4
        BHI     RLN3
        BRA     RLN6
RLN4    LDX     RPOS            ; fewer: the rest moves down
        LDB     RLEN+1
        ABX
        LDY     RPOS
        LDB     RLEN
        LEAY    B,Y
RLN5    LDA     ,Y+
        STA     ,X+
        CMPY    VARTAB
        BLO     RLN5
        STX     VARTAB
RLN6    LDX     RPOS            ; the new digits in place
        LDY     #FBUF
        LDB     RLEN+1
RLN7    LDA     ,Y+
        STA     ,X+
        DECB
        BNE     RLN7
RLN9    RTS

* D := the new number of line D (D itself below old or for no line).
NEWNUM  CMPD    ROLD
        BLO     NEWN9
        PSHS    D
        LDY     TXTTAB
        LDD     RNEW
        PSHS    D
NEWN1   LDD     ,Y
        BEQ     NEWN8
        LDD     2,Y
        CMPD    ROLD
        BLO     NEWN3
        CMPD    2,S
        BEQ     NEWN7
        LDD     ,S
        ADDD    RSTEP
        STD     ,S
NEWN3   LEAY    4,Y
NEWN4   TST     ,Y+
        BNE     NEWN4
        BRA     NEWN1
NEWN7   PULS    D
        LEAS    2,S
        RTS
NEWN8   LEAS    2,S
        PULS    D
NEWN9   RTS

* The lines' own numbers.
RPH2    LDX     TXTTAB
        LDD     RNEW
RP1     PSHS    D
        LDD     ,X
        BEQ     RP4A
        LDD     2,X
        CMPD    ROLD
        PULS    D
        BLO     RP2
        STD     2,X
        ADDD    RSTEP
RP2     LEAX    4,X
RP3     TST     ,X+
        BNE     RP3
        BRA     RP1
RP4A    LEAS    2,S
RP4     JSR     LINKER
        JSR     CLEARC
        JMP     READY
