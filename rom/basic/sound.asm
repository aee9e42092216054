* Free BASIC, the music: PLAY string. Included by basic.asm; reached
* from the statement table (BEEP is PUTC's bell, in stmt.asm).
*
* Each note goes to the monitor's NOTE, which plays it on the buzzer for
* DUREE x TEMPO units of 4 ms in OCTAVE, counted in the processor's own
* cycles: a tune takes the same emulated time whatever the host's speed.
* The string's commands set NOTE's variables and keep them for the next
* PLAY, as the monitor's start-up left them before the first (T5, L24,
* O2: a crotchet of about half a second, the A at 440 Hz):
*   DO RE MI FA SO LA SI   a note, # after it a semitone up, b down
*   P                      a rest of the length in force
*   O1-O5                  the octave (OCTAVE 1, 2, 4, 8, 16)
*   L1-L96                 the length (DUREE; 24 a crotchet)
*   T1-T255                the tempo (TEMPO: units of 4 ms per length step)
*   A0-A255                the attack (TIMBRE, which the buzzer's
*                          square wave leaves unheard)
* Blanks are skipped; anything else is error 5. The STOP key breaks
* between two notes.

* Semitones from DO by the note's first letter and its second.
PLAYTAB FCB     'D','O',1
        FCB     'R','E',3
        FCB     'M','I',5
        FCB     'F','A',6
        FCB     'S','O',8
        FCB     'L','A',10
        FCB     'S','I',12
        FCB     0

PLAY    JSR     EVAL
        JSR     CHKSTR
        LDX     FACI
        LDB     ,X
        LDY     1,X
        PSHS    B,Y
        JSR     FRETMP
        PULS    B,Y             ; Y walks the string, B its bytes left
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
        LBSR    PLNOTE1
        PULS    A
        STA     OCTAVE+1
        BRA     PLNEXT
PLN6    ADDB    #$30
PLAYB   LBSR    PLNOTE1
PLNEXT  PULS    B
        LBRA    PLAY1
PLAY9   RTS
PLFC    JMP     FCERR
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
* One note or rest B to NOTE, then the STOP key looked at (another key
* is kept for INKEY$).
PLNOTE1 JSR     MNOTE
        PSHS    B
        JSR     MGETC
        TSTB
        BEQ     PLNT9
        CMPB    #K_BREAK
        LBEQ    BREAK
        STB     KEYSAV
PLNT9   PULS    B,PC
