* Free BASIC, the disk's start: a cold start that finds AUTO.BAT on the
* disk in drive 0 runs it, as the DOS habit has it, once the banner is
* shown, and so does RUN"" (the start command the front-ends type for a
* disk as for a tape), which otherwise takes the tape's next program.
* Included by basic.asm; COLD ends here instead of at the prompt, and
* the statement table's RUN goes through RUNH.
*
* A disk whose boot sector passes its check has taken the machine before
* the cartridge starts (the monitor's cold start runs it first), so this
* only ever sees disks that boot into BASIC. Without the disk ROM, with
* no disk in the drive or without the file, the prompt comes as usual
* and nothing is said: the look-up is the disk ROM's own (its table
* read, its directory searched by name, through the public entries
* $E00D and $E010), in free memory at STREND, and the program is then
* loaded as RUN "0:AUTO.BAT" would load it. All this in the image whose
* default device is the disk (DKDEFLT 1, basic128.m7) only: the tape's
* image starts at the prompt and its RUN "" takes the tape.
AUTONAM FCC     "AUTO    BAT"
DKTYP   EQU     $60EB           ; the disk ROM's look-up: file and data type
DKMOD   EQU     $60F0           ;   and the mode, 1 to read

AUTORUN LDA     #DKDEFLT        ; the tape's image: no AUTO.BAT
        BEQ     AUTOR9
        BSR     AUTOFND
        BCS     AUTOR9
        LDD     #$FFFF          ; as typed at the prompt
        STD     CURLIN
        BRA     AUTOGO
AUTOR9  JMP     READY

* RUN "": AUTO.BAT when drive 0 holds it, else RUN's own.
RUNH    JSR     CHRGOT
        LDD     ,U
        CMPD    #'"'*256+'"'
        LBNE    RUN
        LDA     #DKDEFLT
        LBEQ    RUN
        BSR     AUTOFND
        LBCS    RUN
        LEAU    2,U
AUTOGO  LDA     #1              ; drive 0
        STA     FDISK
        CLR     FANY
        LDD     #11
        STD     TEMP4
        LDA     #'R'
        STA     TEMP3
        JMP     LOAD0

* Is AUTO.BAT on the disk in drive 0? Carry clear when it is, FNAME
* holding its name; carry set without the disk ROM, a disk, the file or
* the 512 bytes of free memory the look-up takes.
AUTOFND BSR     DKROM
        BCS     AUTOF9
        LDX     #AUTONAM
        LDY     #FNAME
AUTOF1  LDA     ,X+
        STA     ,Y+
        CMPY    #FNAME+11
        BLO     AUTOF1
        LDD     STRBOT          ; the table and a directory sector
        SUBD    STREND          ; in free memory
        CMPD    #512
        BLO     AUTOF8
        LDD     STREND
        STD     ZFAT
        ADDD    #256
        STD     ZCAT
        LDX     #FNAME
        STX     ZNAM
        LDD     #0              ; a BASIC program, tokenized, to read
        STD     DKTYP
        LDA     #1
        STA     DKMOD
        CLR     DKDRV
        JSR     DK_LECFA
        BCS     AUTOF9
        JSR     DK_RECFI
        BCS     AUTOF9
        TST     ZIFA
        BEQ     AUTOF8
        ANDCC   #$FE
        RTS
AUTOF8  ORCC    #$01
AUTOF9  RTS

* Carry clear when the disk ROM is there: its signature, "FDOS".
DKROM   LDD     $E000
        CMPD    #'F'*256+'D'
        BNE     DKROM8
        LDD     $E002
        CMPD    #'O'*256+'S'
        BNE     DKROM8
        ANDCC   #$FE
        RTS
DKROM8  ORCC    #$01
        RTS
