* Free BASIC, the walk of PLAY's string, in page 1 (included by
* fppage.asm), called from sound.asm's PLAY in page 0 through the common
* block's stub X_PLAYS with B bytes of the string at Y. It needs nothing
* of page 0 but its errors (X_ERR), so it lives beside the
* floating-point package, where there is room. sound.asm says what the
* string holds.
MNOTE   EQU     $E81E           ; B: note $30-$3D
MGETC   EQU     $E806           ; B: key, 0 none
TEMPO   EQU     $6031           ; NOTE reads the low bytes of these three
DUREE   EQU     $6033
TIMBRE  EQU     $6035
OCTAVE  EQU     $6036
E_FC    EQU     5

* Semitones from DO by the note's first letter and its second.
PLAYTAB FCB     'D','O',1
        FCB     'R','E',3
        FCB     'M','I',5
        FCB     'F','A',6
        FCB     'S','O',8
        FCB     'L','A',10
        FCB     'S','I',12
        FCB     0

* B bytes of the string at Y.
PLAYS
PLAY1   TSTB
        LBEQ    PLAY9
        LDA     ,Y+
        DECB
        CMPA    #' '
        BEQ     PLAY1
        PSHS    B
        CMPA    #'P'
        LBEQ    PLREST
        CMPA    #'O'
        LBEQ    PLOCT
        CMPA    #'T'
        LBEQ    PLTEMP
        CMPA    #'A'
        LBEQ    PLATT
        CMPA    #'L'
        BNE     PLNOTE
        LDB     ,S              ; L: LA, or a length
        LBEQ    PLLEN
        LDB     ,Y
        CMPB    #'A'
        LBNE    PLLEN
        LDA     #'L'
PLNOTE  LDX     #PLAYTAB
PLN1    TST     ,X
        BEQ     PLFC
        CMPA    ,X
        BNE     PLN2
        TST     ,S
        BEQ     PLN2
        LDB     ,Y
        CMPB    1,X
        BEQ     PLN3
PLN2    LEAX    3,X
        BRA     PLN1
PLN3    LEAY    1,Y
        DEC     ,S
        LDB     2,X
        TST     ,S              ; a sharp or a flat after it
        BEQ     PLN5
        LDA     ,Y
        CMPA    #'#'
        BNE     PLN4
        INCB
        BRA     PLN4A
PLN4    CMPA    #'b'
        BNE     PLN5
        DECB
PLN4A   LEAY    1,Y
        DEC     ,S
PLN5    TSTB                    ; DO flat: the SI an octave down
        BNE     PLN6
        LDA     OCTAVE+1
        PSHS    A
        LSRA
        BNE     PLN5A
        INCA
PLN5A   STA     OCTAVE+1
        LDB     #$3C
        JSR     MNOTE
        PULS    A
        STA     OCTAVE+1
        BRA     PLKEY
PLN6    ADDB    #$30
PLAYB   JSR     MNOTE
* Then a key looked for: one typed leaves the walk for page 0 (PLAY1),
* X the key, B and Y where the walk stands.
PLKEY   JSR     MGETC
        TSTB
        BEQ     PLNEXT
        CLRA
        TFR     D,X
        PULS    B
        RTS
PLNEXT  PULS    B
        LBRA    PLAY1
PLAY9   LDX     #$FFFF
        RTS
PLFC    LDB     #E_FC
        JMP     X_ERR
PLREST  LDB     #$30
        BRA     PLAYB
* NOTE's variables are 16 bits, of which NOTE reads the low bytes.
PLOCT   BSR     PLNUM
        CMPD    #1
        BLO     PLFC
        CMPD    #5
        BHI     PLFC
        LDA     #1
PLO1    DECB
        BEQ     PLO2
        LSLA
        BRA     PLO1
PLO2    TFR     A,B
        CLRA
        STD     OCTAVE
        BRA     PLNEXT
PLLEN   BSR     PLNUM
        CMPD    #1
        BLO     PLFC
        CMPD    #96
        BHI     PLFC
        STD     DUREE
        BRA     PLNEXT
PLTEMP  BSR     PLNUM
        CMPD    #1
        BLO     PLFC
        CMPD    #255
        BHI     PLFC
        STD     TEMPO
        BRA     PLNEXT
PLATT   BSR     PLNUM
        CMPD    #255
        BHI     PLFC
        STB     TIMBRE
        BRA     PLNEXT
* The decimal number at Y into D, the caller's count of bytes left (on
* its stack's top) lowered by its digits; error 5 without one.
PLNUM   LDD     #0
        PSHS    D
        TST     4,S
        BEQ     PLFC
        LDB     ,Y
        SUBB    #'0'
        BLO     PLFC
        CMPB    #9
        BHI     PLFC
PLNUM1  TST     4,S
        BEQ     PLNUM9
        LDB     ,Y
        SUBB    #'0'
        BLO     PLNUM9
        CMPB    #9
        BHI     PLNUM9
        LEAY    1,Y
        DEC     4,S
        LDA     #10
        PSHS    B
        LDB     2,S             ; the number so far x 10, below 1000
        MUL
        ADDB    ,S+
        ADCA    #0
        TST     ,S
        LBNE    PLFC
        CMPD    #999
        LBHI    PLFC
        STD     ,S
        BRA     PLNUM1
PLNUM9  PULS    D,PC
