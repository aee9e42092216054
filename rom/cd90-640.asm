* TO7/70 free disk controller ROM, written from scratch for the emulator
* and assembled at build time into "cd90-640.rom" (2048 bytes for
* $E000-$E7FF). It carries the sector services, which the machine
* replaces by its traps, and on top of them a small file system reader
* for the Thomson DOS layout that to7-sap writes: the directory and the
* allocation table of track 20, files found by name and read block by
* block, on disks of 40 or 80 tracks (80 or 160 blocks of 8 sectors). The free system ROM ($E800-$FFFF) reaches it through the table
* below and prints what it returns. The original controller ROM can
* take this one's place only together with the original system ROM: the
* free system ROM looks for our table and offers no disk commands
* without it.
*
* ---- The link with the system ROM -------------------------------------
*
*   $E000  "FDOS"  signature: the system ROM looks for it before it
*                  offers any disk command (romset 4 leaves zeros here)
*   $E004  1       version of this table
*   $E005  JMP DKDIR    list drive 0 on the screen
*   $E008  JMP DKLOADN  load the machine-code file named by the 11 bytes
*                       at X (name, then extension, blank padded), of
*                       which B (8 or 11) are compared
*   $E00B  JMP DKLOADF  load the first machine-code file of the disk
*   $E00E  JMP DKCHECK  carry clear when drive 0 holds a disk
*   $E011  JMP DKMSG    X := the message of the status in A
*
* The three that read the disk want U = a 256-byte sector buffer lent by
* the caller for the length of the call. They print through the system
* ROM's PUTCH and PUTS ($FFD0, $FFD3) and return:
*   carry clear  done; a load leaves the start address in D and X
*   carry set    A = status, X = its message (0-terminated), for the
*                caller to show; nothing was run, the stack is as it was
* Status: $01 write-protected, $04 sector unreadable or missing, $08 CRC
* error, $10 no disk in the drive (all four from the sector services),
* and ours: $20 file not found, $21 not machine code, $22 damaged file,
* $23 load address not allowed, $24 no machine-code file on the disk.
* A load keeps off the monitor's RAM ($6000-$67FF, which holds the lent
* buffer) and off $E000-$FFFF, as the tape loader does.
*
* ---- Fixed addresses --------------------------------------------------
*
* The machine writes its traps over the first bytes of the services, so
* they sit where their callers JSR: $E12E reset, $E17D write a sector,
* $E202 read a sector, $E23F and $E30C drive check, $E347 format. The
* format entry is followed by its own BRA at $E348 (offset $21) over the
* rest of the routine, to $E36B. The image already holds the very bytes
* the machine writes there, so the patches change nothing in it.
* Everything else fills the gaps; $E7C0-$E7FF is the register window and
* stays empty.
*
* Requests go in $6048-$6050 (the machine reads them there): control,
* drive, track, sector, status, buffer address. Our own variables live
* in $6051-$6095, below the system ROM's (from $6100) and clear of the
* bytes that the cold reset zeroes ($60D1, $60FE, $60FF). The allocation
* table is not copied: with 160 blocks it would not fit there, so it is
* read into the lent buffer whenever it is wanted (a trapped sector read
* costs nothing), and a bit per block remembers the blocks a load took.

* ---- Request block and system ROM entries -----------------------------

DKDRV   EQU     $6049
DKTRK   EQU     $604B
DKSEC   EQU     $604C
DKSTAT  EQU     $604E
DKBUFA  EQU     $604F           ; high byte first

PUTCH   EQU     $FFD0
PUTS    EQU     $FFD3
K_ENTER EQU     $0D

* ---- File system layout ------------------------------------------------

DIRTRK  EQU     20
FATSEC  EQU     2
DIRSEC1 EQU     3
DIRSECN EQU     16
NBLOCKS EQU     160             ; of 8 sectors, two per track, 80 tracks
NBLK40  EQU     80              ; on a disk of 40 tracks
TRK40   EQU     40              ; the first track a 40-track disk lacks
ENTSIZE EQU     32
BLKFREE EQU     $FF
LASTMIN EQU     $C1             ; $C1-$C8: last block, 1-8 sectors used
LASTMAX EQU     $C8
TYPEMC  EQU     2

* Directory entry offsets.
E_TYPE  EQU     11
E_MODE  EQU     12
E_FIRST EQU     13
E_LASTB EQU     14

ST_NOTF EQU     $20
ST_NOTM EQU     $21
ST_BADF EQU     $22
ST_BADA EQU     $23
ST_NOMC EQU     $24

PROTLO  EQU     $6000
PROTHI  EQU     $67FF

* ---- Variables ---------------------------------------------------------

DKSP    EQU     $6051           ; caller's stack: every failure unwinds to it
DKBUF   EQU     $6053           ; the lent sector buffer
DKPTR   EQU     $6055           ; next byte of the sector in the buffer
DKLEFT  EQU     $6057           ; bytes of it not yet taken
DKBLK   EQU     $6059           ; block being read
DKNEXT  EQU     $605A           ; the block after it
DKSIDX  EQU     $605B           ; sectors of the block read so far
DKSCNT  EQU     $605C           ; sectors the file uses in the block
DKISLST EQU     $605D           ; non-zero: the block is the file's last
DKLASTB EQU     $605E           ; bytes used in the file's last sector
DKGUARD EQU     $6060           ; blocks a size count may still follow: a loop ends
DKMODE  EQU     $6061           ; 0 find by name, 1 the first machine code
DKNLEN  EQU     $6062           ; name bytes compared
DKNAME  EQU     $6063           ; 11 bytes
DKSECN  EQU     $606E           ; directory sector being scanned
DKECNT  EQU     $606F           ; entries left in it
DKHAND  EQU     $6070           ; called for each entry in use
DKFILES EQU     $6072
DKSTART EQU     $6073
DKRLEN  EQU     $6075
DKNUM   EQU     $6077           ; 24-bit number being printed
DKPAD   EQU     $607A           ; non-zero: leading zeros print as blanks
DKZERO  EQU     $607B           ; non-zero once a digit has been printed
DKSEEN  EQU     $6080           ; 20 bytes, a bit per block a load has taken
DKSEEND EQU     DKSEEN+NBLOCKS/8
DKNBLK  EQU     $6094           ; blocks of the disk in drive 0: 80 or 160
DKFREE  EQU     $6095           ; free blocks, counted by DIR
DKVAREND EQU    DKFREE          ; the last byte we use

* ======================================================================
        ORG     $E000
        FCC     "FDOS"
        FCB     1
        JMP     DKDIR
        JMP     DKLOADN
        JMP     DKLOADF
        JMP     DKCHECK
        JMP     DKMSG

* ---- Messages, status by status -----------------------------------------

MSGTAB  FCB     $01
        FDB     MPROT
        FCB     $04
        FDB     MUNREAD
        FCB     $08
        FDB     MCRC
        FCB     $10
        FDB     MNODISK
        FCB     ST_NOTF
        FDB     MNOTF
        FCB     ST_NOTM
        FDB     MNOTMC
        FCB     ST_BADF
        FDB     MBADF
        FCB     ST_BADA
        FDB     MBADADR
        FCB     ST_NOMC
        FDB     MNOMC
        FCB     0
        FDB     MDISKER

MPROT   FCC     "Disk write-protected"
        FCB     0
MUNREAD FCC     "Disk sector unreadable or missing"
        FCB     0
MCRC    FCC     "Disk CRC error"
        FCB     0
MNODISK FCC     "No disk in drive 0"
        FCB     0
MNOTF   FCC     "File not found on the disk"
        FCB     0
MNOTMC  FCC     "Not a machine-code file"
        FCB     0
MBADF   FCC     "Damaged disk file"
        FCB     0
MBADADR FCC     "Load address not allowed"
        FCB     0
MNOMC   FCC     "No machine-code file on the disk"
        FCB     0
MDISKER FCC     "Disk error"
        FCB     0

* ======================================================================
* Controller reset; the machine's trap answers $44 with the carry clear.
        ORG     $E12E
DKRESET FCB     $02,$39

* ---- DIR texts -----------------------------------------------------------

MDIRHD  FCC     "Name     Ext Type  Mode  Bytes"
        FCB     K_ENTER,0
MFILES  FCC     " files, "
        FCB     0
MFREE   FCC     " bytes free"
        FCB     K_ENTER,0
MFOUND  FCC     "Found "
        FCB     0

* ======================================================================
* Write a sector: refused by the machine, every disk is write-protected.
        ORG     $E17D
DKWRITE FCB     $02,$39

* Type names by directory type 0-3, five characters each.
TYPNAME FCC     "BASICDATA CODE TEXT ?    "
MODEBIN FCC     "BIN "
MODEASC FCC     "ASC "

* Powers of ten for the 24-bit decimal print.
POW10   FCB     $01,$86,$A0     ; 100000
        FCB     $00,$27,$10     ; 10000
        FCB     $00,$03,$E8     ; 1000
        FCB     $00,$00,$64     ; 100
        FCB     $00,$00,$0A     ; 10
POW10L  FCB     $00,$00,$01     ; 1
POW10E

* ======================================================================
* Read a sector: the request block names drive, track, sector, buffer.
        ORG     $E202
DKREAD  FCB     $02,$39

* ======================================================================
* Drive check, two entries: carry clear when the drive holds a disk.
        ORG     $E23F
DKDRCHK FCB     $02,$39

* The allocation table into the lent buffer: byte 1 + b is block b's.
RDFAT   LDA     #DIRTRK
        LDB     #FATSEC
        JMP     RDSEC

* DKNBLK := the blocks of the disk (a 40-track disk answers $10 for its
* track 40, as for any track past its end); DKFREE := those of them the
* table marks free, so blocks past a 40-track disk never count, whatever
* the table says of them.
FREECNT CLR     DKDRV
        LDA     #TRK40
        STA     DKTRK
        LDA     #1
        STA     DKSEC
        LDX     DKBUF
        STX     DKBUFA
        JSR     DKREAD
        LDB     #NBLOCKS
        LDA     DKSTAT
        CMPA    #$10
        BNE     FREEC1
        LDB     #NBLK40
FREEC1  STB     DKNBLK
        BSR     RDFAT
        LDX     DKBUF
        LEAX    1,X
        CLR     DKFREE
        LDB     DKNBLK
FREEC2  LDA     ,X+
        CMPA    #BLKFREE
        BNE     FREEC3
        INC     DKFREE
FREEC3  DECB
        BNE     FREEC2
        RTS

* Marks block B taken in DKSEEN; carry set when it already was.
TAKEBLK TFR     B,A
        LSRA
        LSRA
        LSRA
        LDX     #DKSEEN
        LEAX    A,X             ; A is 0-19
        ANDB    #7
        LDA     #1
TAKEB1  DECB
        BMI     TAKEB2
        LSLA
        BRA     TAKEB1
TAKEB2  BITA    ,X
        BNE     TAKEB3
        ORA     ,X
        STA     ,X
        ANDCC   #$FE
        RTS
TAKEB3  ORCC    #$01
        RTS


* ======================================================================
        ORG     $E30C
DKDRCH2 FCB     $02,$39

* ======================================================================
* Format: the trap, then the branch over the rest of the routine.
        ORG     $E347
DKFORMT FCB     $02
        BRA     DKFMTX
        FCC     "Free disk ROM, no original code"
        ORG     $E36B
DKFMTX  RTS

* ---- Entry points ----------------------------------------------------------

* DIR: header, a line per file in use, the count and the free bytes.
DKDIR   STS     DKSP
        STU     DKBUF
        JSR     DKRESET
        JSR     FREECNT
        LDX     #MDIRHD
        JSR     PUTS
        CLR     DKFILES
        LDX     #DIRLINE
        STX     DKHAND
        JSR     DIRSCAN
        CLR     DKNUM
        CLR     DKNUM+1
        LDA     DKFILES
        STA     DKNUM+2
        CLR     DKPAD
        JSR     PDEC
        LDX     #MFILES
        JSR     PUTS
        LDB     DKFREE          ; free blocks x 2048 = (blocks x 8) x 256
        LDA     #8
        MUL
        STD     DKNUM
        CLR     DKNUM+2
        JSR     PDEC
        LDX     #MFREE
        JSR     PUTS
        ANDCC   #$FE
        RTS

DKLOADN STS     DKSP
        STU     DKBUF
        STB     DKNLEN
        LDY     #DKNAME
        LDB     #11
DKLN1   LDA     ,X+
        STA     ,Y+
        DECB
        BNE     DKLN1
        CLR     DKMODE
        BRA     DKLOAD

DKLOADF STS     DKSP
        STU     DKBUF
        LDA     #1
        STA     DKMODE

* Finds the entry, then reads the file's records into memory.
DKLOAD  JSR     DKRESET
        JSR     RDFAT
        LDX     #FINDENT
        STX     DKHAND
        JSR     DIRSCAN
        BCS     DKLD1
        LDA     #ST_NOTF
        TST     DKMODE
        BEQ     DKLD0
        LDA     #ST_NOMC
DKLD0   JMP     DKFAIL
DKLD1   JSR     SHOWNAM
        LDA     E_TYPE,Y
        CMPA    #TYPEMC
        BEQ     DKLD2
        LDA     #ST_NOTM
        JMP     DKFAIL
DKLD2   LDA     E_FIRST,Y
        STA     DKBLK
        LDD     E_LASTB,Y
        CMPD    #256
        LBHI    BADFILE
        STD     DKLASTB
        JSR     FOPEN
DKLD3   JSR     DKBYTE
        TSTA
        BEQ     DKREC
        CMPA    #$FF
        LBNE    BADFILE
        JSR     DKWORD
        JSR     DKWORD
        STD     DKSTART
        LDX     DKSTART
        ANDCC   #$FE
        RTS

* A record: length, load address, bytes.
DKREC   JSR     DKWORD
        STD     DKRLEN
        JSR     DKWORD
        TFR     D,X
        LDD     DKRLEN
        BEQ     DKLD3
        TFR     X,D
        ADDD    DKRLEN
        BCS     BADADDR
        SUBD    #1
        CMPD    #$E000
        BHS     BADADDR
        CMPX    #PROTHI
        BHI     DKREC1
        CMPD    #PROTLO
        BHS     BADADDR
DKREC1  LDY     DKRLEN
DKREC2  JSR     DKBYTE
        STA     ,X+
        LEAY    -1,Y
        BNE     DKREC2
        BRA     DKLD3

BADADDR LDA     #ST_BADA
        BRA     DKFAIL
BADFILE LDA     #ST_BADF
        BRA     DKFAIL

DKCHECK CLR     DKDRV
        JSR     DKDRCHK
        LDA     DKSTAT
        RTS

* X := the message of status A; the table ends on the catch-all.
DKMSG   PSHS    B
        LDX     #MSGTAB
DKMSG1  LDB     ,X
        BEQ     DKMSG2
        PSHS    A
        CMPB    ,S+
        BEQ     DKMSG2
        LEAX    3,X
        BRA     DKMSG1
DKMSG2  LDX     1,X
        PULS    B,PC

* Failure from any depth: back to the caller with the carry set.
DKFAIL  LDS     DKSP
        BSR     DKMSG
        ORCC    #$01
        RTS

* ---- Sectors ---------------------------------------------------------------

* Reads track A, sector B of drive 0 into the lent buffer.
RDSEC   CLR     DKDRV
        STA     DKTRK
        STB     DKSEC
        PSHS    X
        LDX     DKBUF
        STX     DKBUFA
        PULS    X
        JSR     DKREAD
        BCS     RDSEC1
        RTS
RDSEC1  LDA     DKSTAT
        BRA     DKFAIL

* Calls [DKHAND] with Y at each directory entry in use, sector by sector,
* until it returns the carry set (then so do we, Y still at the entry).
DIRSCAN LDA     #DIRSEC1
        STA     DKSECN
DIRS1   LDA     #DIRTRK
        LDB     DKSECN
        BSR     RDSEC
        LDY     DKBUF
        LDA     #8
        STA     DKECNT
DIRS2   LDA     ,Y
        BEQ     DIRS3           ; deleted
        CMPA    #$FF
        BEQ     DIRS3           ; never used
        JSR     [DKHAND]
        BCS     DIRS9
DIRS3   LEAY    ENTSIZE,Y
        DEC     DKECNT
        BNE     DIRS2
        INC     DKSECN
        LDA     DKSECN
        CMPA    #DIRSECN+1
        BNE     DIRS1
        ANDCC   #$FE
DIRS9   RTS

* Directory handler of the loads: the wanted name, or the first file of
* machine code.
FINDENT TST     DKMODE
        BEQ     FINDE1
        LDA     E_TYPE,Y
        CMPA    #TYPEMC
        BEQ     FINDOK
        BRA     FINDNO
FINDE1  LDX     #DKNAME
        LDB     DKNLEN
        PSHS    Y
FINDE2  LDA     ,X+
        CMPA    ,Y+
        BNE     FINDE3
        DECB
        BNE     FINDE2
        PULS    Y
FINDOK  ORCC    #$01
        RTS
FINDE3  PULS    Y
FINDNO  ANDCC   #$FE
        RTS

* ---- File bytes --------------------------------------------------------

* Starts the chain at block DKBLK, no block taken yet.
FOPEN   LDD     #0
        STD     DKLEFT
        LDX     #DKSEEN
FOPEN1  STA     ,X+
        CMPX    #DKSEEND
        BNE     FOPEN1
        BRA     FBLOCK

* Reads the table entry of block DKBLK: how many of its sectors the file
* uses and which block follows. Anything else is a damaged file, and so
* is a chain that comes back to a block it has taken: it ends at once
* instead of going round. The buffer's sector has been all taken when
* this runs, so the table may be read into it.
FBLOCK  LDB     DKBLK
        CMPB    #NBLOCKS
        BHS     FBLBAD
        JSR     TAKEBLK
        BCS     FBLBAD
        JSR     RDFAT
        LDB     DKBLK
        LDX     DKBUF
        ABX
        LDA     1,X
        CLR     DKSIDX
        CMPA    #NBLOCKS
        BLO     FBLMID
        CMPA    #LASTMIN
        BLO     FBLBAD
        CMPA    #LASTMAX
        BHI     FBLBAD
        SUBA    #$C0
        STA     DKSCNT
        STA     DKISLST
        RTS
FBLMID  STA     DKNEXT
        LDA     #8
        STA     DKSCNT
        CLR     DKISLST
        RTS
FBLBAD  JMP     BADFILE

* The file's next byte into A; B, X and Y kept. Running past its end is a
* damaged file: every machine-code file ends with its end record.
DKBYTE  PSHS    B,X
DKB1    LDD     DKLEFT
        BNE     DKB4
        LDA     DKSIDX
        CMPA    DKSCNT
        BLO     DKB2
        TST     DKISLST
        BNE     FBLBAD
        LDA     DKNEXT
        STA     DKBLK
        BSR     FBLOCK
        BRA     DKB1
DKB2    LDB     DKBLK           ; block b: track b / 2, sectors 1-8 or 9-16
        ANDB    #1
        LSLB
        LSLB
        LSLB
        ADDB    DKSIDX
        INCB
        LDA     DKBLK
        LSRA
        JSR     RDSEC
        LDX     DKBUF
        STX     DKPTR
        INC     DKSIDX
        LDD     #256
        TST     DKISLST
        BEQ     DKB3
        LDA     DKSIDX
        CMPA    DKSCNT
        BNE     DKB2A
        LDD     DKLASTB
        BRA     DKB3
DKB2A   LDD     #256
DKB3    STD     DKLEFT
        BRA     DKB1
DKB4    SUBD    #1
        STD     DKLEFT
        LDX     DKPTR
        LDA     ,X+
        STX     DKPTR
        PULS    B,X,PC

* The next 16-bit big-endian value into D.
DKWORD  BSR     DKBYTE
        TFR     A,B
        BSR     DKBYTE
        EXG     A,B
        RTS

* ---- Listing -----------------------------------------------------------

* One line of DIR for the entry at Y; never stops the scan.
DIRLINE INC     DKFILES
        TFR     Y,X
        LDB     #8
        BSR     PCHARS
        BSR     PSPACE
        LDB     #3
        BSR     PCHARS
        BSR     PSPACE
        LDB     E_TYPE,Y
        CMPB    #4
        BLO     DIRL1
        LDB     #4
DIRL1   LDA     #5
        MUL
        LDX     #TYPNAME
        ABX
        LDB     #5
        BSR     PCHARS
        BSR     PSPACE
        LDX     #MODEBIN
        LDA     E_MODE,Y
        BEQ     DIRL2
        LDX     #MODEASC
DIRL2   LDB     #4
        BSR     PCHARS
        BSR     PSPACE
        LDA     E_FIRST,Y       ; the size wants the table in the buffer:
        STA     DKBLK           ; keep what it needs of the entry, then
        LDD     E_LASTB,Y       ; read the directory sector back after
        STD     DKLASTB
        JSR     RDFAT
        JSR     FSIZE
        BCS     DIRL3
        LDA     #1
        STA     DKPAD
        JSR     PDEC
        BRA     DIRL4
DIRL3   LDX     #MUNKSZ
        JSR     PUTS
DIRL4   LDA     #K_ENTER
        JSR     PUTCH
        LDA     #DIRTRK
        LDB     DKSECN
        JSR     RDSEC
        ANDCC   #$FE
        RTS

MUNKSZ  FCC     "     ?"
        FCB     0

PSPACE  LDA     #$20
        JMP     PUTCH

* Prints B characters from X on; a control code in a damaged entry shows
* as "?" rather than moving the cursor.
PCHARS  LDA     ,X+
        CMPA    #$20
        BLO     PCHAR1
        CMPA    #$7F
        BLO     PCHAR2
PCHAR1  LDA     #'?'
PCHAR2  JSR     PUTCH
        DECB
        BNE     PCHARS
        RTS

* DKNUM := the size in bytes of the file starting at block DKBLK with
* DKLASTB bytes in its last sector, following its chain in the table in
* the buffer: (sectors - 1) x 256 + bytes of the last sector. Carry set
* when the chain or the last-sector count is damaged.
FSIZE   LDD     #0
        STD     DKRLEN          ; sectors
        LDA     #NBLOCKS+1
        STA     DKGUARD
        LDB     DKBLK
FSIZE1  DEC     DKGUARD
        BEQ     FSZBAD
        CMPB    #NBLOCKS
        BHS     FSZBAD
        LDX     DKBUF
        ABX
        LDA     1,X
        CMPA    #NBLOCKS
        BLO     FSIZE3
        CMPA    #LASTMIN
        BLO     FSZBAD
        CMPA    #LASTMAX
        BHI     FSZBAD
        SUBA    #$C0
        TFR     A,B
        CLRA
        ADDD    DKRLEN
        SUBD    #1
        STD     DKNUM
        CLR     DKNUM+2
        LDD     DKLASTB
        CMPD    #256
        BHI     FSZBAD
        ADDD    DKNUM+1
        STD     DKNUM+1
        BCC     FSIZE2
        INC     DKNUM
FSIZE2  ANDCC   #$FE
        RTS
FSIZE3  PSHS    A
        LDD     DKRLEN
        ADDD    #8
        STD     DKRLEN
        PULS    B
        BRA     FSIZE1
FSZBAD  ORCC    #$01
        RTS

* Prints DKNUM in decimal, 6 places when DKPAD is set, else as long as
* it needs; DKNUM ends at 0. A, B and X are used.
PDEC    CLR     DKZERO
        LDX     #POW10
PDEC1   CLRB
PDEC2   LDA     DKNUM+2
        SUBA    2,X
        STA     DKNUM+2
        LDA     DKNUM+1
        SBCA    1,X
        STA     DKNUM+1
        LDA     DKNUM
        SBCA    ,X
        STA     DKNUM
        BCS     PDEC3
        INCB
        BRA     PDEC2
PDEC3   LDA     DKNUM+2         ; one too many: add it back
        ADDA    2,X
        STA     DKNUM+2
        LDA     DKNUM+1
        ADCA    1,X
        STA     DKNUM+1
        LDA     DKNUM
        ADCA    ,X
        STA     DKNUM
        TSTB
        BNE     PDEC4
        TST     DKZERO
        BNE     PDEC4
        CMPX    #POW10L
        BEQ     PDEC4
        TST     DKPAD
        BEQ     PDEC5
        LDA     #$20
        JSR     PUTCH
        BRA     PDEC5
PDEC4   STB     DKZERO
        INC     DKZERO
        TFR     B,A
        ADDA    #'0'
        JSR     PUTCH
PDEC5   LEAX    3,X
        CMPX    #POW10E
        BNE     PDEC1
        RTS

* "Found NAME.EXT" for the entry at Y, as the tape loader says it.
SHOWNAM LDX     #MFOUND
        JSR     PUTS
        TFR     Y,X
        LDB     #8
        BSR     PTRIM
        LEAX    8,Y
        LDA     ,X
        CMPA    #$20
        BEQ     SHOWN1
        LDA     #'.'
        JSR     PUTCH
        LDB     #3
        BSR     PTRIM
SHOWN1  LDA     #K_ENTER
        JMP     PUTCH

* Prints the B characters at X without their trailing blanks.
PTRIM   PSHS    X
        DECB
PTRIM1  LDA     B,X
        CMPA    #$20
        BNE     PTRIM2
        DECB
        BPL     PTRIM1
PTRIM2  INCB
        BEQ     PTRIM3
        LBSR    PCHARS
PTRIM3  PULS    X,PC

* ======================================================================
* The code above must end before the register window: a byte here makes
* the assembler refuse any overlap.
        ORG     $E7BF
        FCB     $FF
        END
