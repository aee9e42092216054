* Free BASIC, page 1: files of data on a disk of the DOS layout and the
* disk's own statements (DIR, KILL, NAME, DSKF, DSKINI), the sector work
* behind what dfile.asm and dkstmt.asm parse in page 0. Included by
* fppage.asm; reached through the common block's X_DISK stub with B the
* operation (the DO_ numbers of dkvars.asm), A a byte to write. It comes
* back with B = 0 when done (A the byte read, or DSKF's count), $FF at
* the end of a file read, else the BASIC error code for page 0 to raise;
* a failure anywhere unwinds to the entry's stack (DVSTK).
*
* The disk ROM's public DKCO ($E004) moves the sectors; the directory
* (track 20, sectors 3-16, 8 entries of 32 bytes), the allocation table
* (track 20, sector 2: byte 1 + b for block b, $FF free, $C1-$C8 the
* last block with its sectors used, else the next block) and the files'
* sectors (255 bytes of the file in a full one) are read and written here.
*
* An open file's buffer is reserved from the free memory just below the
* string space (STRFLR, the string space's floor, stays where CLEAR put
* it; STRBOT, the top of free memory, is lowered): 512 bytes for the
* table and a sector, and for a file being written every sector of it
* below them, 256 bytes each, the newest lowest, at STRBOT. Nothing goes
* onto the disk before CLOSE, which then checks that the file fits,
* writes its sectors into free blocks, the table with the new chain, the
* directory entry, and last, for a file replaced, the table with the old
* chain freed: a disk full or write-protected leaves the image as it
* was, and a write cut short at worst leaves blocks used that no entry
* reaches. OPEN for writing writes the table back as it is, so a
* write-protected disk is refused there. Every statement that follows a
* file's chain (OPEN, CLOSE over an old file, DIR, KILL, NAME) walks it
* first (CHKENT): one that loops, leaves the disk or ends wrongly stops
* it with Device I/O error before a sector is written.

* ---- The interpreter's places and error codes (basic.asm, file.asm:
* each P_name is page 0's name, which the BASIC tests check; E_FC and
* MPUTC come from play.asm and graph1.asm) ----------------------------
P_STREND EQU    $6156
P_STRBOT EQU    $615A
P_FNAME EQU     $61A6
P_OUTPTR EQU    $61E6           ; FBUF+24: the end of PRINT #'s text
P_FDISK EQU     $62C2
P_TEMP5 EQU     $619B
P_DKSBUF EQU    $62C5           ; SAVE's sector buffer
P_ZFAT  EQU     $60ED           ; the disk ROM's table buffer pointer
E_OM    EQU     7
E_IO    EQU     21
E_FNF   EQU     22

* ---- The disk ROM -------------------------------------------------------
DV_DKCO EQU     $E004
DV_OPC  EQU     $6048
DV_DRV  EQU     $6049
DV_TRKH EQU     $604A
DV_TRK  EQU     $604B
DV_SEC  EQU     $604C
DV_STA  EQU     $604E
DV_BUF  EQU     $604F

DIRTRK1 EQU     20

* ---- The entry ----------------------------------------------------------
DKOP    STS     DVSTK
        CLR     DVOPF
        CMPB    #DO_COUNT
        BHS     DVFC
        LDX     #DVDSP
        ASLB
        JMP     [B,X]
DVDSP   FDB     DVOPNI,DVOPNO,DVOPNA,DVGET,DVPUT,DVCLOS
        FDB     DVLIST,DVKILL,DVNAME,DVDSKF,DVINI,DVROOM,DVCHAIN
DVFC    LDB     #E_FC
* A failure: B the error code, back to the caller of DKOP; a file being
* opened or closed is dropped.
DVFAIL  LDS     DVSTK
        TST     DVOPF
        BEQ     DVFAIL1
        PSHS    B
        BSR     DVDROP
        PULS    B
DVFAIL1 RTS
DVOK    CLRB
        LDS     DVSTK
        RTS
DVOM    LDB     #E_OM
        BRA     DVFAIL
DVIO    LDB     #E_IO
        BRA     DVFAIL
DVFULL  BSR     DVDROP
        LDB     #E_DF
        BRA     DVFAIL
DVNF    LDB     #E_FNF
        BRA     DVFAIL

* The open file forgotten: its buffer given back to the free memory.
DVDROP  LDD     STRFLR
        STD     P_STRBOT
        CLR     DFMODE
        CLR     DFDEV
        RTS

* ---- Sectors --------------------------------------------------------------
* Track A, sector B of drive DVDRV read into X (DVREAD) or written from
* it (DVWRIT); a failure ends the operation: write-protected, or a
* device error.
DVREAD  PSHS    A
        LDA     #2
        BRA     DVRW
DVWRIT  PSHS    A
        LDA     #8
DVRW    STA     DV_OPC
        PULS    A
        STA     DV_TRK
        STB     DV_SEC
        CLR     DV_TRKH
        STX     DV_BUF
        LDA     DVDRV
        STA     DV_DRV
        JSR     DV_DKCO
        BCS     DVRW1
        RTS
DVRW1   LDA     DV_STA
        CMPA    #$01
        BNE     DVIO
        LDB     #E_WP
        BRA     DVFAIL

* The table into / out of [DVFAT].
RDFAT1  LDD     #DIRTRK1*256+2
        LDX     DVFAT
        BRA     DVREAD
WRFAT1  LDD     #DIRTRK1*256+2
        LDX     DVFAT
        BRA     DVWRIT

* The buffers of a directory statement: the table and a sector in free
* memory, and the drive FDISK names.
DVSCR   LDD     P_STRBOT
        SUBD    P_STREND
        CMPD    #512
        BLO     DVOM
        LDD     P_STREND
DVSCR1  STD     DVFAT
        ADDD    #256
        STD     DVDIR
        LDA     P_FDISK
        DECA
        STA     DVDRV
        RTS
* The open file's buffers and drive.
DVFBUF  LDD     STRFLR
        SUBD    #512
        STD     DVFAT
        ADDD    #256
        STD     DVDIR
        LDA     DFDEV
        DECA
        STA     DVDRV
        RTS

* Sector B (0-7) of block A: A := its track, B := its sector. DRPOS:
* the sector DRSIDX of the block read.
DRPOS   LDA     DRBLK
        LDB     DRSIDX
BLKPOS  LSRA                    ; block b lies on track b / 2,
        BCC     BLKPOS1         ; sectors 1-8 or 9-16
        ADDB    #8
BLKPOS1 INCB
        RTS

* X := the table's byte for block B.
FATAT   LDX     DVFAT
        ABX
        LEAX    1,X
        RTS

* B := the free blocks the table counts, the directory's track left out.
NFREE   CLR     DVTMP
        LDB     #160
NFREE1  DECB
        BSR     ISFRE
        BNE     NFREE2
        INC     DVTMP
NFREE2  TSTB
        BNE     NFREE1
        LDB     DVTMP
        RTS
* Carry clear when the free blocks hold a file of D sectors (8 a block).
FITS    ADDD    #7
        LSRA
        RORB
        LSRA
        RORB
        LSRA
        RORB
        PSHS    B
        BSR     NFREE
        CMPB    ,S+
        RTS

* Z set when block B is free for a file. B kept.
ISFRE   TFR     B,A
        LSRA
        CMPA    #DIRTRK1
        BEQ     ISFRE1
        BSR     FATAT
        LDA     ,X
        CMPA    #$FF
        RTS
ISFRE1  ANDCC   #$FB            ; (Z clear)
        RTS

* The directory searched for the 11-byte name at DVNAMP: DVFS the sector
* of its entry and DVFO the entry's place in it (DVFS 0: not there),
* DVES and DVEO the first entry free for a new name (DVES 0: none).
DSCAN   CLR     DVFS
        CLR     DVES
        LDB     #3
DSCAN1  STB     DVSECN
        LDA     #DIRTRK1
        LDX     DVDIR
        LBSR    DVREAD
        CLRB
DSCAN2  LDX     DVDIR
        ABX
        LDA     ,X
        BEQ     DSCAN5          ; deleted
        CMPA    #$FF
        BEQ     DSCAN5          ; never used
        TST     DVFS
        BNE     DSCAN6
        PSHS    B
        LDY     DVNAMP
        LDB     #11
DSCAN3  LDA     ,X+
        CMPA    ,Y+
        BNE     DSCAN4
        DECB
        BNE     DSCAN3
        PULS    B
        STB     DVFO
        LDA     DVSECN
        STA     DVFS
        BRA     DSCAN6
DSCAN4  PULS    B
        BRA     DSCAN6
DSCAN5  TST     DVES
        BNE     DSCAN6
        STB     DVEO
        LDA     DVSECN
        STA     DVES
DSCAN6  ADDB    #32
        BNE     DSCAN2
        LDB     DVSECN
        INCB
        CMPB    #16
        BLS     DSCAN1
        RTS
* X := the entry found by DSCAN, its sector read again into [DVDIR].
FNDENT  LDA     #DIRTRK1
        LDB     DVFS
        LDX     DVDIR
        LBSR    DVREAD
        LDB     DVFO
        ABX
        RTS
* The directory sector of the entry found written back.
WRENT   LDA     #DIRTRK1
        LDB     DVFS
        LDX     DVDIR
        JMP     DVWRIT

* The file's chain from block B freed in the table (its blocks, through
* the last, as the table links them; 160 at most, so a loop ends).
FREECH  LDA     #160
        STA     DVTMP
FREEC1  CMPB    #160
        BHS     FREEC9
        LBSR    FATAT
        LDA     ,X
        LDB     #$FF
        STB     ,X
        CMPA    #$C1
        BHS     FREEC9
        TFR     A,B
        DEC     DVTMP
        BNE     FREEC1
FREEC9  RTS

* A damaged file stops every reader and writer before it takes a byte
* or writes a sector: the entry at X (kept) must count at most 255 bytes
* in its last sector, and its chain from its first block must stay on the
* disk, off the directory's track, link through blocks the table gives a
* next block or $C1-$C8 (the last one's sectors), and end within the
* disk's 160 blocks (a chain that loops never does). Device I/O error
* otherwise. CHKCH walks the chain from block B alone; DVTMP is then
* 161 less the blocks it has.
CHKENT  PSHS    X
        LDA     14,X
        LBNE    DVIO
        LDB     13,X
        BSR     CHKCH
        PULS    X,PC
CHKCH   LDA     #161
        STA     DVTMP
CHKCH1  DEC     DVTMP
        LBEQ    DVIO
        CMPB    #160
        LBHS    DVIO
        TFR     B,A
        LSRA
        CMPA    #DIRTRK1
        LBEQ    DVIO
        LBSR    FATAT
        LDB     ,X
        CMPB    #160
        BLO     CHKCH1
        CMPB    #$C1
        LBLO    DVIO
        CMPB    #$C8
        LBHI    DVIO
        RTS

* Before LOAD, RUN, MERGE and LOADM (file.asm, DKFIND) take a byte: the
* chain from block A in the table page 0 read at [ZFAT].
DVCHAIN LDX     P_ZFAT
        STX     DVFAT
        TFR     A,B
        BSR     CHKCH
        LBRA    DVOK

* ---- OPEN ---------------------------------------------------------------
* The file FNAME on drive FDISK-1: the buffer reserved, the table read.
DVOPEN  INC     DVOPF
        LDD     P_STREND        ; (no PRINT # text yet)
        STD     P_OUTPTR
        LDD     P_STRBOT
        SUBD    #512
        BLO     DVOPOM
        CMPD    P_STREND
        BLO     DVOPOM
        LDA     P_FDISK
        STA     DFDEV
        LDX     #P_FNAME
        LDY     #DFNAM
DVOPN1  LDA     ,X+
        STA     ,Y+
        CMPY    #DFNAM+11
        BLO     DVOPN1
        LDX     #DFNAM
        STX     DVNAMP
        LBSR    DVFBUF
        LDD     DVFAT
        STD     P_STRBOT
        LDA     #'I'            ; (a failure from here gives it back)
        STA     DFMODE
        LBSR    RDFAT1
        LBRA    DSCAN
DVOPOM  JMP     DVOM

* OPEN "I": the file's first block, nothing read yet.
DVOPNI  BSR     DVOPEN
        TST     DVFS
        BEQ     DVOPNF
        LBSR    FNDENT
        LBSR    CHKENT
        LDA     15,X
        STA     DRLSTN
        LDB     13,X
        BSR     DRBLOCK
        LBRA    DVOK
DVOPNF  LBSR    DVDROP
        LBRA    DVNF
* Block B the one being read: its sectors (8, or the last's count) and
* whether it ends the file; a chain that leaves the disk is a damaged
* file.
DRBLOCK CMPB    #160
        BHS     DRBLK9
        STB     DRBLK
        CLR     DRSIDX
        CLR     DRLEFT
        LBSR    FATAT
        LDA     ,X
        CLR     DRLAST
        CMPA    #$C1
        BLO     DRBLK1
        CMPA    #$C8
        BHI     DRBLK9
        SUBA    #$C0
        INC     DRLAST
        BRA     DRBLK2
DRBLK1  LDA     #8
DRBLK2  STA     DRNSEC
        RTS
DRBLK9  LBSR    DVDROP
        LBRA    DVIO

* OPEN "O" and "A": the table written back as it is (a disk that may
* not be written says so now), room for the file's entry, the free
* blocks counted; "A" takes the file's bytes in first.
DVOPNO  LBSR    DVOPEN
        BSR     DVOPNW
        LBRA    DVOK
DVOPNA  LBSR    DVOPEN
        BSR     DVOPNW
        TST     DVFS
        BEQ     DVOPA9
        LBSR    FNDENT          ; its sectors, one buffer each
        LDA     15,X
        STA     DRLSTN
        LDB     13,X
        BSR     DRBLOCK
        CLR     DFNCH
        CLR     DFNCH+1
        LDD     DVFAT           ; (no sector yet)
        STD     P_STRBOT
DVOPA1  LDA     DRSIDX
        CMPA    DRNSEC
        BLO     DVOPA2
        TST     DRLAST
        BNE     DVOPA8
        LDB     DRBLK
        LBSR    FATAT
        LDB     ,X
        BSR     DRBLOCK
        BRA     DVOPA1
DVOPA2  LBSR    NEWCHK
        LBSR    DRPOS
        LDX     P_STRBOT
        LBSR    DVREAD
        INC     DRSIDX
        LDA     #255
        STA     DFCCNT
        BRA     DVOPA1
DVOPA8  LDD     DFNCH           ; the last sector holds what the entry says
        BNE     DVOPA7
        LBSR    NEWCHK
DVOPA7  LDA     DRLSTN
        STA     DFCCNT
DVOPA9  LDA     #'O'
        STA     DFMODE
        LBRA    DVOK

DVOPNW  TST     DVFS            ; a file replaced or added to: sound?
        BEQ     DVOPW0
        LBSR    FNDENT
        LBSR    CHKENT
DVOPW0  LBSR    WRFAT1
        TST     DVFS
        BNE     DVOPW1
        TST     DVES
        LBEQ    DVFULL
DVOPW1  LBSR    NFREE
        STB     DFFREE
        TSTB
        LBEQ    DVFULL
        LDD     #0
        STD     DFNCH
        LBSR    NEWCHK
        CLR     DFCCNT
        LDA     #'O'
        STA     DFMODE
        RTS

* A new sector's buffer below the others, at STRBOT: the disk must have
* room for it (else the file is dropped: disk full) and the memory too,
* above PRINT #'s text still being copied (else out of memory, the file
* kept as it is).
NEWCHK  LDD     DFNCH
        ADDD    #1
        PSHS    D
        LDB     DFFREE
        LDA     #8
        MUL
        CMPD    ,S++
        LBLO    DVFULL
        LDD     P_STRBOT
        SUBD    #256
        BLO     NEWCH9
        CMPD    P_STREND
        BLO     NEWCH9
        CMPD    P_OUTPTR
        BLO     NEWCH9
        STD     P_STRBOT
        LDD     DFNCH
        ADDD    #1
        STD     DFNCH
        CLR     DFCCNT
        RTS
NEWCH9  LBRA    DVOM

* ---- Bytes ------------------------------------------------------------------
* The next byte into A; B $FF at the end.
DVGET   LBSR    DVFBUF
DVGET1  LDA     DRLEFT
        BEQ     DVGET3
        DEC     DRLEFT
        LDX     DRPTR
        LDA     ,X+
        STX     DRPTR
        CLRB
        RTS
DVGET3  LDA     DRSIDX
        CMPA    DRNSEC
        BLO     DVGET4
        LDB     #$FF
        TST     DRLAST
        BNE     DVGET9
        LDB     DRBLK
        LBSR    FATAT
        LDB     ,X
        LBSR    DRBLOCK
        BRA     DVGET3
DVGET4  LBSR    DRPOS
        LDX     DVDIR
        STX     DRPTR
        LBSR    DVREAD
        INC     DRSIDX
        LDA     #255
        LDB     DRSIDX
        CMPB    DRNSEC
        BLO     DVGET5
        TST     DRLAST
        BEQ     DVGET5
        LDA     DRLSTN
DVGET5  STA     DRLEFT
        BRA     DVGET1
DVGET9  RTS

* A into the file's newest sector; a full one gets another.
DVPUT   PSHS    A
        LDB     DFCCNT
        CMPB    #255
        BLO     DVPUT1
        LBSR    NEWCHK
DVPUT1  LDX     P_STRBOT
        LDB     DFCCNT
        ABX
        PULS    A
        STA     ,X
        INC     DFCCNT
        CLRB
        RTS

* ---- CLOSE --------------------------------------------------------------
* A file read is forgotten; a file written goes onto the disk whole.
DVCLOS  LDA     DFMODE
        CMPA    #'O'
        BEQ     DVCL1
        LBSR    DVDROP
        LBRA    DVOK
DVCL1   INC     DVOPF
        LBSR    DVFBUF
        LDX     #DFNAM
        STX     DVNAMP
        LBSR    RDFAT1          ; the disk as it is now
        LBSR    DSCAN
        LDA     #$FF
        STA     DFOLD
        TST     DVFS
        BEQ     DVCL2
        LBSR    FNDENT
        LBSR    CHKENT          ; (its chain is freed below)
        LDA     13,X
        STA     DFOLD
        BRA     DVCL3
DVCL2   TST     DVES
        LBEQ    DVFULL
DVCL3   LDD     DFNCH           ; blocks the file needs, all free?
        LBSR    FITS
        LBLO    DVFULL
* The chain: the lowest free blocks, linked in the table.
        LDA     #$FF
        STA     DVFIRST
        STA     DVPREV
        LDD     DFNCH
        STD     DVLEFT
DVCL4   LBSR    DVALLOC         ; B: the next block
        LDA     DVPREV
        CMPA    #$FF
        BNE     DVCL5
        STB     DVFIRST
        BRA     DVCL6
DVCL5   PSHS    B
        LDB     DVPREV
        LBSR    FATAT
        PULS    B
        STB     ,X
DVCL6   STB     DVPREV
        LDD     DVLEFT          ; sectors in this block: 8 or the rest
        SUBD    #8
        BLS     DVCL7
        STD     DVLEFT
        BRA     DVCL4
DVCL7   ADDD    #8              ; the last block: $C0 + its sectors
        ADDB    #$C0
        PSHS    B
        LDB     DVPREV
        LBSR    FATAT
        PULS    B
        STB     ,X
* The sectors, the oldest first, the last one's unused bytes zeroed.
        LDX     P_STRBOT
        LDB     DFCCNT
        ABX
DVCL8   CLR     ,X+
        INCB
        BNE     DVCL8
        LDD     STRFLR
        SUBD    #512
        STD     DVPTR
        LDB     DVFIRST
        STB     DVBLK
        CLR     DVSIDX
        LDD     DFNCH
        STD     DVLEFT
DVCL9   LDD     DVPTR
        SUBD    #256
        STD     DVPTR
        LDA     DVBLK
        LDB     DVSIDX
        LBSR    BLKPOS
        LDX     DVPTR
        LBSR    DVWRIT
        LDD     DVLEFT
        SUBD    #1
        STD     DVLEFT
        BEQ     DVCL11
        INC     DVSIDX
        LDA     DVSIDX
        CMPA    #8
        BLO     DVCL9
        CLR     DVSIDX
        LDB     DVBLK
        LBSR    FATAT
        LDB     ,X
        STB     DVBLK
        BRA     DVCL9
* The table, the entry, then the old chain freed.
DVCL11  LBSR    WRFAT1
        TST     DVFS
        BNE     DVCL12
        LDA     DVES
        STA     DVFS
        LDA     DVEO
        STA     DVFO
DVCL12  LBSR    FNDENT
        LDY     #DFNAM
        LDB     #11
DVCL13  LDA     ,Y+
        STA     ,X+
        DECB
        BNE     DVCL13
        LDD     #$01FF          ; data, ASCII
        STD     ,X++
        LDA     DVFIRST
        STA     ,X+
        CLR     ,X+
        LDA     DFCCNT
        STA     ,X+
        LDB     #16
DVCL14  CLR     ,X+
        DECB
        BNE     DVCL14
        LBSR    WRENT
        LDB     DFOLD
        CMPB    #$FF
        BEQ     DVCL15
        LBSR    FREECH
        LBSR    WRFAT1
DVCL15  LBSR    DVDROP
        LBRA    DVOK

* B := the lowest free block, marked used ($C1) until linked.
DVALLOC CLRB
DVAL1   LBSR    ISFRE
        BEQ     DVAL2
        INCB
        CMPB    #160
        BLO     DVAL1
        LBRA    DVFULL
DVAL2   LDA     #$C1
        STA     ,X
        RTS

* ---- DIR ------------------------------------------------------------------
* Each file: its name, extension, type, form (B binary or tokenized, A
* ASCII) and blocks; then the free blocks.
DVLIST  LBSR    DVSCR
        LBSR    RDFAT1
        LDB     #3
DVDIR1  STB     DVSECN
        LDA     #DIRTRK1
        LDX     DVDIR
        LBSR    DVREAD
        CLRB
DVDIR2  LDX     DVDIR
        ABX
        LDA     ,X
        BEQ     DVDIR6
        CMPA    #$FF
        BEQ     DVDIR6
        PSHS    B
        LDB     #8
        BSR     DVPUTN
        BSR     DVSPC
        LDB     #3
        BSR     DVPUTN
        BSR     DVSPC
        LDB     ,X+             ; the type
        ADDB    #'0'
        BSR     DVOUT
        BSR     DVSPC
        LDB     #'B'
        LDA     ,X+
        BEQ     DVDIR3
        LDB     #'A'
DVDIR3  BSR     DVOUT
        LEAX    -13,X           ; its blocks along the chain
        LBSR    CHKENT
        LDB     #161
        SUBB    DVTMP
        BSR     DVNUM
        BSR     DVCRLF
        PULS    B
DVDIR6  ADDB    #32
        BNE     DVDIR2
        LDB     DVSECN
        INCB
        CMPB    #16
        BLS     DVDIR1
        LBSR    NFREE
        BSR     DVNUM
        LDX     #MFREEB
DVDIR7  LDB     ,X+
        BEQ     DVDIR8
        BSR     DVOUT
        BRA     DVDIR7
DVDIR8  BSR     DVCRLF
        LBRA    DVOK
MFREEB  FCC     " free blocks"
        FCB     0

* B characters from X, X past them.
DVPUTN  PSHS    B
        LDB     ,X+
        BSR     DVOUT
        PULS    B
        DECB
        BNE     DVPUTN
        RTS
DVSPC   LDB     #' '
DVOUT   PSHS    D,X,Y,U
        JSR     MPUTC
        PULS    D,X,Y,U,PC
DVCRLF  LDB     #$0D
        BSR     DVOUT
        LDB     #$0A
        BRA     DVOUT
* B in four places, right-aligned (0-255).
DVNUM   PSHS    X
        LDX     #DVDIG
        LDA     #' '
        STA     ,X
        STA     1,X
        STA     2,X
        LEAX    4,X
DVNUM1  CLRA                    ; B / 10 by subtraction
DVNUM2  CMPB    #10
        BLO     DVNUM3
        SUBB    #10
        INCA
        BRA     DVNUM2
DVNUM3  ADDB    #'0'
        STB     ,-X
        TFR     A,B
        TSTB
        BNE     DVNUM1
        LDX     #DVDIG
        LDB     #4
        BSR     DVPUTN
        PULS    X,PC

* ---- KILL, NAME ---------------------------------------------------------
* KILL: the entry marked deleted first, then its blocks freed, so a
* write cut short leaves blocks used but no entry pointing at free ones.
DVKILL  LBSR    DVSCR
        LDX     #P_FNAME
        STX     DVNAMP
        LBSR    RDFAT1
        LBSR    DSCAN
        TST     DVFS
        LBEQ    DVNF
        LBSR    FNDENT
        LBSR    CHKENT          ; a damaged chain is never freed
        LDB     13,X
        CLR     ,X
        PSHS    B
        LBSR    WRENT
        PULS    B
        LBSR    FREECH
        LBSR    WRFAT1
        LBRA    DVOK
* NAME: DVOLD's file takes the name FNAME, which must not be there yet.
DVNAME  LBSR    DVSCR
        LDA     DVOLDD
        DECA
        STA     DVDRV
        LBSR    RDFAT1          ; the file renamed must be sound
        LDX     #P_FNAME
        STX     DVNAMP
        LBSR    DSCAN
        LDB     #E_FE
        TST     DVFS
        LBNE    DVFAIL
        LDX     #DVOLD
        STX     DVNAMP
        LBSR    DSCAN
        TST     DVFS
        LBEQ    DVNF
        LBSR    FNDENT
        LBSR    CHKENT
        LDY     #P_FNAME
        LDB     #11
DVNAM1  LDA     ,Y+
        STA     ,X+
        DECB
        BNE     DVNAM1
        LBSR    WRENT
        LBRA    DVOK

* ---- SAVE's room -------------------------------------------------------------
* Before SAVE (file.asm, DKSAVE) writes anything: the table it read at
* [ZFAT] must have the blocks for its TEMP5 bytes free (255 to a
* sector, 8 sectors to a block, one block at least) and the directory
* an entry free for its name, else Disk full, the disk untouched.
DVROOM  LDD     P_ZFAT
        STD     DVFAT
        LDD     P_DKSBUF
        STD     DVDIR
        LDA     P_FDISK
        DECA
        STA     DVDRV
        LDX     #P_FNAME
        STX     DVNAMP
        LBSR    DSCAN
        TST     DVES
        BEQ     DVROOM9
        LDD     P_TEMP5         ; its sectors
        LDX     #0
DVROOM1 LEAX    1,X
        SUBD    #255
        BHI     DVROOM1
        TFR     X,D
        LBSR    FITS
        LBHS    DVOK
DVROOM9 LDB     #E_DF
        LBRA    DVFAIL

* ---- DSKF, DSKINI ---------------------------------------------------------
* DSKF: the free blocks into A.
DVDSKF  LBSR    DVSCR
        LBSR    RDFAT1
        LBSR    NFREE
        TFR     B,A
        CLRB
        RTS
* DSKINI: the directory's track written afresh (every file forgotten,
* the other tracks as they were): its sectors all $FF, the table with
* every block free but the directory's and none past the disk, whose
* size the track-40 read tells (a 40-track disk has none).
DVINI   LBSR    DVSCR
        LDA     #40
        LDB     #1
        LDX     DVDIR
        STA     DV_TRK
        STB     DV_SEC
        CLR     DV_TRKH
        STX     DV_BUF
        LDA     #2
        STA     DV_OPC
        LDA     DVDRV
        STA     DV_DRV
        JSR     DV_DKCO
        LDB     #160
        BCC     DVINI1
        LDA     DV_STA
        CMPA    #$10
        LBNE    DVIO
        LDB     #80
DVINI1  STB     DVTMP
        LDX     DVFAT           ; the table
        CLR     ,X+
        CLRB
DVINI2  LDA     #$FF
        CMPB    DVTMP
        BLO     DVINI3
        LDA     #$FE
DVINI3  PSHS    B
        LSRB
        CMPB    #DIRTRK1
        PULS    B
        BNE     DVINI4
        LDA     #$FE
DVINI4  STA     ,X+
        INCB
        CMPB    #255
        BLO     DVINI2
        LDX     DVDIR           ; the other sectors
        LDA     #$FF
        CLRB
DVINI5  STA     ,X+
        DECB
        BNE     DVINI5
        LDB     #1
DVINI6  CMPB    #2
        BEQ     DVINI7
        LDA     #DIRTRK1
        LDX     DVDIR
        PSHS    B
        LBSR    DVWRIT
        PULS    B
DVINI7  INCB
        CMPB    #16
        BLS     DVINI6
        LBSR    WRFAT1
        LBRA    DVOK
