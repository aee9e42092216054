* Free BASIC, the disk's statements as page 0 reads them: OPEN's disk
* branch, KILL, NAME ... AS, DSKINI, DIR (no token of its own: its
* letters at a statement's start, as RENUM and MENU) and DSKF(n); the
* sector work is page 1's (dkdata.asm, through DKDO). Included by
* basic.asm; reached from the statement and function tables, OPEN
* (dfile.asm), LETST (DIR) and CLEARC and CLEAR (DFFORG).
*
* A name without "0:".."3:" names drive 0 for KILL and NAME, which have
* no tape to mean; the extension is BAS unless given, as for SAVE.

* Page 1's operation B (DO_ numbers, dkvars.asm); its error, if any,
* raised here. X, Y and U kept; A and B as it answers (B $FF: the end
* of the file read). Without the disk ROM a disk is a device error.
DKDO    PSHS    X,Y
        LDX     $E000           ; its signature, "FDOS"
        CMPX    #'F'*256+'D'
        BNE     DKDO8
        LDX     $E002
        CMPX    #'O'*256+'S'
        BNE     DKDO8
        JSR     X_DISK
        PULS    X,Y
        TSTB
        BEQ     DKDO9
        CMPB    #$FF
        BEQ     DKDO9
        JMP     ERROR
DKDO8   LDB     #E_IO
        JMP     ERROR
DKDO9   RTS

* An open disk file forgotten, its buffer given back to the free memory
* (the program's changes, RUN, NEW, CLEAR and MERGE forget any file).
DFFORG  TST     DFMODE
        BEQ     DFFOR9
        TST     DFDEV
        BEQ     DFFOR8
        PSHS    D
        LDD     STRFLR
        STD     STRBOT
        PULS    D
        CLR     DFDEV
DFFOR8  CLR     DFMODE
DFFOR9  RTS
MERGEH  LBSR     DFFORG
        JMP     MERGE

* OPEN on a disk, from OPEN: B the number, A the mode's letter, FNAME
* and FDISK the file.
DKOPEN  STB     DFNUM
        CLR     DFPEEK
        LDB     #DO_OPNI
        CMPA    #'I'
        BEQ     DKOPN1
        LDB     #DO_OPNO
        CMPA    #'O'
        BEQ     DKOPN1
        LDB     #DO_OPNA
        CMPA    #'A'
        LBNE    DFIOERR
DKOPN1  TST     FANY            ; a name is needed
        LBNE    FCERR
        LBRA     DKDO

* The file name of KILL and NAME: drive 0 unless it names another.
DKNAM   JSR     FILNAM
        TST     FANY
        LBNE    FCERR
        TST     FDISK
        BNE     DKNAM9
        INC     FDISK
DKNAM9  RTS

* SAVE's room on the disk (file.asm's DKSAVE, the table read at
* [ZFAT], TEMP5 the bytes): Disk full before anything is written when
* the free blocks or the directory's entries are too few.
DKROOM  LDB     #DO_ROOM
        LBRA    DKDO

* ---- KILL name$ -------------------------------------------------------------
KILL    LBSR     DKNAM
        LDB     #DO_KILL
        LBRA     DKDO

* ---- NAME old$ AS new$ -------------------------------------------------------
* On the old name's drive, whatever drive the new one names.
NAME    LBSR     DKNAM
        LDX     #FNAME
        LDY     #DVOLD
NAME1   LDA     ,X+
        STA     ,Y+
        CMPY    #DVOLD+11
        BLO     NAME1
        LDA     FDISK
        STA     DVOLDD
        JSR     CHRGOT
        CMPA    #'A'
        LBNE    SNERR
        LDA     1,U
        CMPA    #'S'
        LBNE    SNERR
        LEAU    2,U
        LBSR     DKNAM
        LDB     #DO_NAME
        LBRA     DKDO

* ---- DSKINI [drive] ------------------------------------------------------------
DSKINI  LBSR     DFFORG
        CLRB
        JSR     CHRGOT
        BEQ     DSKI1
        JSR     GETBYT
DSKI1   LBSR     DKDRVB
        LDB     #DO_INI
        LBRA     DKDO
* Drive B (0-3) into FDISK.
DKDRVB  CMPB    #3
        LBHI    FCERR
        INCB
        STB     FDISK
        RTS

* ---- DIR [drive] ------------------------------------------------------------------
* From LETST with A the statement's first character: DIR alone, or
* followed by a drive's number, lists the disk; anything else is LET's.
DIRCHK  CMPA    #'D'
        LBNE    LET
        LDD     ,U
        CMPD    #'D'*256+'I'
        LBNE    LET
        LDA     2,U
        CMPA    #'R'
        LBNE    LET
        PSHS    U
        LEAU    3,U
        CLRB
        JSR     CHRGOT
        BEQ     DIR1
        CMPA    #'0'
        BLO     DIRNO
        CMPA    #'3'
        BHI     DIRNO
        JSR     GETBYT
DIR1    LEAS    2,S
        LBSR     DKDRVB
        LDB     #DO_DIR
        LBRA     DKDO
DIRNO   PULS    U
        JMP     LET

* ---- DSKF(drive) -------------------------------------------------------------------
* The free blocks of the disk.
FNDSKF  JSR     PAREXP
        JSR     FRCBYT
        LBSR     DKDRVB
        LDB     #DO_DSKF
        LBSR     DKDO
        TFR     A,B
        CLRA
        JMP     SETINT
