* Show-case demo for the free ROMs: the 16 colours as paper and as ink,
* a figure moved by joystick 0 whose fire button changes its colour
* (with a click on the buzzer), a tune on the game PIA's 6-bit DAC and
* the frame counter. RAZ goes back to the monitor. Shipped on
* "k7/demo.k7" and "disk/demo.sap" as SHOWCASE.BIN.
*
* Everything runs once per picture, started on the rise of the frame bit;
* the rest of the frame is spent playing the current note, so what is on
* the screen depends only on the frames since the start and the input.

        ORG     $8000
START   ORCC    #$50
        LBRA    INIT
        INCLUDE "demo_lib.asm"

AREATOP EQU     7               ; text rows of the play area
AREABOT EQU     21
FIGYMIN EQU     AREATOP*8
FIGYMAX EQU     AREABOT*8
AREACOL EQU     $C0+$38         ; white ink on black paper
CNTROW  EQU     1
CNTCOL  EQU     8
DACAMP  EQU     $30
ARTIC   EQU     2               ; the last frames of a note are silent

INIT    JSR     CLS
        LDX     #MSCREEN
        JSR     PUTS
        BSR     COLOURS
        LDA     #AREACOL
        STA     PAINTC
        LDA     #AREATOP
INIT1   CLRB
        LDY     #40
        JSR     PAINT
        INCA
        CMPA    #AREABOT+1
        BNE     INIT1
        LDD     #0
        STD     FRAMES
        STA     FIREWAS
        STA     NOTEI
        STA     HALFP
        STA     DACLVL
        LDA     #1
        STA     NOTET
        LDA     #19
        STA     FIGX
        LDA     #(FIGYMIN+FIGYMAX)/2&$F8
        STA     FIGY
        LDA     #11
        STA     FIGCOL
        JSR     DRAWFIG

MAIN    JSR     WAITFR
        LDD     FRAMES
        ADDD    #1
        STD     FRAMES
        JSR     DRAWCNT
        JSR     MUSIC
        JSR     FIRE
        LDA     FRAMES+1
        BITA    #1
        BNE     MAIN1
        JSR     MOVE
MAIN1   LDA     #6
        JSR     KEYROW
        BITA    #$08            ; RAZ
        BNE     MAIN
        JMP     DEMOEND

* Row 4: each colour as the paper of two cells; row 5: as the ink of its
* hex digit on black.
COLOURS CLRB
COLS1   TFR     B,A
        ANDA    #7
        ORA     #$38+$40
        CMPB    #8
        BHS     COLS2
        ORA     #$80            ; paper 0-7
COLS2   STA     PAINTC
        LDA     #4
        BSR     PAINT2C
        TFR     B,A
        ANDA    #7
        LSLA
        LSLA
        LSLA
        ORA     #$80            ; black paper
        CMPB    #8
        BHS     COLS3
        ORA     #$40            ; ink 0-7
COLS3   STA     PAINTC
        LDA     #5
        BSR     PAINT2C
        INCB
        CMPB    #16
        BNE     COLS1
        RTS

* Paints the two cells of colour B on row A.
PAINT2C PSHS    B
        LSLB
        LDY     #2
        JSR     PAINT
        PULS    B,PC

* ---- The figure ----------------------------------------------------------

* X := video address of the figure's top line.
FIGAD   LDA     FIGY
        LDB     #40
        MUL
        ADDB    FIGX
        ADCA    #0
        ADDD    #VIDEO
        TFR     D,X
        RTS

DRAWFIG BSR     FIGAD
        JSR     COLPL
        LDB     FIGCOL
        TFR     B,A
        ANDA    #7
        LSLA
        LSLA
        LSLA
        ORA     #$80
        CMPB    #8
        BHS     DRAWF1
        ORA     #$40
DRAWF1  LDB     #8
        PSHS    X
DRAWF2  STA     ,X
        LEAX    40,X
        DECB
        BNE     DRAWF2
        PULS    X
        JSR     FORMPL
        LDY     #SHAPE
        LDB     #8
DRAWF3  LDA     ,Y+
        STA     ,X
        LEAX    40,X
        DECB
        BNE     DRAWF3
        RTS

ERASFIG BSR     FIGAD
        LDB     #8
ERASF1  CLR     ,X
        LEAX    40,X
        DECB
        BNE     ERASF1
        RTS

* Joystick 0: one byte sideways or four lines up or down, within the area.
MOVE    LDA     GAMPA
        ANDA    #$0F
        CMPA    #$0F
        BEQ     MOVE9
        STA     JOYNOW
        BSR     ERASFIG
        LDA     JOYNOW
        BITA    #$01
        BNE     MOVE1
        LDB     FIGY
        CMPB    #FIGYMIN
        BLS     MOVE1
        SUBB    #4
        STB     FIGY
MOVE1   BITA    #$02
        BNE     MOVE2
        LDB     FIGY
        CMPB    #FIGYMAX
        BHS     MOVE2
        ADDB    #4
        STB     FIGY
MOVE2   BITA    #$04
        BNE     MOVE3
        LDB     FIGX
        BEQ     MOVE3
        DEC     FIGX
MOVE3   BITA    #$08
        BNE     MOVE4
        LDB     FIGX
        CMPB    #39
        BHS     MOVE4
        INC     FIGX
MOVE4   JMP     DRAWFIG
MOVE9   RTS

* Fire pressed (port B bit 6 low): the next colour, never black, and a click.
FIRE    LDA     GAMPB
        COMA
        ANDA    #$40
        CMPA    FIREWAS
        BEQ     FIRE9
        STA     FIREWAS
        BEQ     FIRE9
        JSR     CLICK
        LDA     FIGCOL
        INCA
        ANDA    #15
        BNE     FIRE1
        INCA
FIRE1   STA     FIGCOL
        JMP     DRAWFIG
FIRE9   RTS

* ---- Frame counter ---------------------------------------------------------

* FRAMES in five decimal digits of our own font at row CNTROW.
DRAWCNT LDD     FRAMES
        STD     CNTV
        LDA     #CNTROW
        LDB     #CNTCOL
        JSR     CELLAD
        LDY     #POWERS
DRAWC1  CLRA
        PSHS    A
        LDD     CNTV
DRAWC2  SUBD    ,Y
        BCS     DRAWC3
        INC     ,S
        BRA     DRAWC2
DRAWC3  ADDD    ,Y++
        STD     CNTV
        PULS    A
        LSLA
        LSLA
        LSLA
        LDU     #DIGITS
        LEAU    A,U
        PSHS    X
        LDB     #8
DRAWC4  LDA     ,U+
        STA     ,X
        LEAX    40,X
        DECB
        BNE     DRAWC4
        PULS    X
        LEAX    1,X
        CMPY    #POWERSE
        BNE     DRAWC1
        RTS

POWERS  FDB     10000,1000,100,10,1
POWERSE

* ---- Sound -------------------------------------------------------------------

* Once a frame: the next note when the current one is over, and silence
* for its last ARTIC frames so that repeated notes are heard apart.
MUSIC   DEC     NOTET
        BNE     MUSIC2
MUSIC1  LDX     #TUNE
        LDB     NOTEI
        LSLB
        ABX
        LDD     ,X
        TSTB
        BNE     MUSIC3
        CLR     NOTEI           ; the end: round again
        BRA     MUSIC1
MUSIC3  STA     HALFP
        STB     NOTET
        INC     NOTEI
        RTS
MUSIC2  LDA     NOTET
        CMPA    #ARTIC
        BNE     MUSIC9
        CLR     HALFP
        CLR     DACLVL
        CLR     GAMPB
MUSIC9  RTS

* Waits for the next picture while it plays the note: the DAC toggles
* every HALFP turns of a 5-cycle loop.
WAITFR
WAITF1  BSR     TONE
        LDA     FRAMEB
        BMI     WAITF1
WAITF2  BSR     TONE
        LDA     FRAMEB
        BPL     WAITF2
        RTS

TONE    LDB     HALFP
        BEQ     TONE9
TONE1   DECB
        BNE     TONE1
        LDA     DACLVL
        EORA    #DACAMP
        STA     DACLVL
        STA     GAMPB
TONE9   RTS

* Half periods for the loop above (about 1 MHz / 2 / (5 x n + 30)) and
* lengths in frames; a length of 0 ends the tune.
N_G4    EQU     249
N_C5    EQU     185
N_D5    EQU     164
N_E5    EQU     146
N_F5    EQU     137
N_G5    EQU     121
N_A5    EQU     108
TUNE    FCB     N_C5,12,N_D5,12,N_E5,12,N_C5,12
        FCB     N_C5,12,N_D5,12,N_E5,12,N_C5,12
        FCB     N_E5,12,N_F5,12,N_G5,24
        FCB     N_E5,12,N_F5,12,N_G5,24
        FCB     N_G5,6,N_A5,6,N_G5,6,N_F5,6,N_E5,12,N_C5,12
        FCB     N_G5,6,N_A5,6,N_G5,6,N_F5,6,N_E5,12,N_C5,12
        FCB     N_C5,12,N_G4,12,N_C5,24
        FCB     N_C5,12,N_G4,12,N_C5,24
        FCB     0,0

* ---- Pictures and texts ------------------------------------------------------

SHAPE   FCB     $3C,$7E,$DB,$FF,$FF,$DB,$66,$3C

DIGITS  FCB     $3C,$66,$6E,$76,$66,$66,$3C,$00
        FCB     $18,$38,$18,$18,$18,$18,$7E,$00
        FCB     $3C,$66,$06,$0C,$30,$60,$7E,$00
        FCB     $3C,$66,$06,$1C,$06,$66,$3C,$00
        FCB     $0C,$1C,$3C,$6C,$7E,$0C,$0C,$00
        FCB     $7E,$60,$7C,$06,$06,$66,$3C,$00
        FCB     $3C,$60,$7C,$66,$66,$66,$3C,$00
        FCB     $7E,$06,$0C,$18,$30,$30,$30,$00
        FCB     $3C,$66,$66,$3C,$66,$66,$3C,$00
        FCB     $3C,$66,$66,$3E,$06,$0C,$38,$00

MSCREEN FCC     "TO7/70 SHOW-CASE"
        FCB     K_ENTER
        FCC     "Frame"
        FCB     K_ENTER,K_ENTER
        FCC     "The 16 colours, as paper and as ink:"
        FCB     K_ENTER,K_ENTER
        FCC     "0 1 2 3 4 5 6 7 8 9 A B C D E F"
        FCB     K_ENTER
        FILL    K_ENTER,AREABOT-AREATOP+2
        FCC     "Joystick 0 moves it, fire: colour"
        FCB     K_ENTER
        FCC     "RAZ: back to the monitor"
        FCB     0

* ---- Variables (not part of the file) -------------------------------------

CODEEND

FRAMES  RMB     2
CNTV    RMB     2
PAINTC  RMB     1
FIGX    RMB     1
FIGY    RMB     1
FIGCOL  RMB     1
JOYNOW  RMB     1
FIREWAS RMB     1
NOTEI   RMB     1
NOTET   RMB     1
HALFP   RMB     1
DACLVL  RMB     1
