* Free BASIC, the disk's start: a cold start that finds AUTO.BAT on the
* disk in drive 0 runs it, as the DOS habit has it, once the banner is
* shown. Included by basic.asm; COLD ends here instead of at the prompt.
*
* A disk whose boot sector passes its check has taken the machine before
* the cartridge starts (the monitor's cold start runs it first), so this
* only ever sees disks that boot into BASIC. Without the disk ROM, with
* no disk in the drive or without the file, the prompt comes as usual
* and nothing is said: the look-up is the disk ROM's own (its table
* read, its directory searched by name, through the public entries
* $E00D and $E010), in free memory at STREND, and the program is then
* loaded as RUN "0:AUTO.BAT" would load it.
AUTONAM FCC     "AUTO    BAT"
DKTYP   EQU     $60EB           ; the disk ROM's look-up: file and data type
DKMOD   EQU     $60F0           ;   and the mode, 1 to read

AUTORUN LDD     $E000           ; the disk ROM's signature, "FDOS"
        CMPD    #'F'*256+'D'
        BNE     AUTOR9
        LDD     $E002
        CMPD    #'O'*256+'S'
        BNE     AUTOR9
        LDX     #AUTONAM
        LDY     #FNAME
AUTOR1  LDA     ,X+
        STA     ,Y+
        CMPY    #FNAME+11
        BLO     AUTOR1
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
        BCS     AUTOR9
        JSR     DK_RECFI
        BCS     AUTOR9
        TST     ZIFA
        BEQ     AUTOR9
        LDD     #$FFFF          ; as typed at the prompt
        STD     CURLIN
        LDA     #1              ; drive 0
        STA     FDISK
        CLR     FANY
        LDD     #11
        STD     TEMP4
        LDA     #'R'
        STA     TEMP3
        JMP     LOAD0
AUTOR9  JMP     READY
