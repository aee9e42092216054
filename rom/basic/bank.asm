* Free BASIC, BANK n: which of the TO7/70's RAM banks 2-7 shows at
* $A000-$DFFF (2 at start-up, the one the BASIC's memory never reaches),
* chosen by the upper five bits of the system PIA's port B as the machine
* decodes them, the keyboard's row select in its low three bits left as
* it is (the monitor's keyboard scan keeps the bank). Included by
* basic.asm; reached from FUNSTM2 (screen.asm): the token is FF BB.
SYSPB0  EQU     $E7C9
BANK    JSR     GETBYT
        SUBB    #2
        CMPB    #5
        LBHI    FCERR
        LDX     #BANKTAB
        LDA     SYSPB0
        ANDA    #$07
        ORA     B,X
        STA     SYSPB0
        RTS
BANKTAB FCB     $F0,$E8,$18,$98,$58,$D8
