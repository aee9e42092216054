* TO7/70 free disk controller ROM, written from scratch for the emulator
* and assembled at build time into "cd90-640.rom" (2048 bytes for
* $E000-$E7FF). It carries the sector services, which the machine
* replaces by its traps, and on top of them a small file system for the
* Thomson DOS layout that to7-sap writes: the directory and the
* allocation table of track 20, files found by name and read block by
* block, machine-code files written into free blocks, on disks of 40 or
* 80 tracks (80 or 160 blocks of 8 sectors). The free system ROM
* ($E800-$FFFF) reaches it through the table below and prints what it
* returns. The original controller ROM can take this one's place only
* together with the original system ROM: the free system ROM looks for
* our table and offers no disk commands without it.
*
* ---- The link with the system ROM -------------------------------------
*
*   $E000  "FDOS"  signature: the system ROM looks for it before it
*                  offers any disk command (romset 4 leaves zeros here)
*   $E004  2       version of this table (1 had no DKSAVE)
*   $E005  JMP DKDIR    list drive 0 on the screen
*   $E008  JMP DKLOADN  load the machine-code file named by the 11 bytes
*                       at X (name, then extension, blank padded), of
*                       which B (8 or 11) are compared
*   $E00B  JMP DKLOADF  load the first machine-code file of the disk
*   $E00E  JMP DKCHECK  carry clear when drive 0 holds a disk
*   $E011  JMP DKMSG    X := the message of the status in A
*   $E014  JMP DKSAVE   write a machine-code file (version 2 on): X at
*                       its 11-byte name, Y at four words: first
*                       address, byte count (1-$E000), last address,
*                       start address; a name already on the disk is
*                       refused, never replaced
*
* DIR, the loads and SAVE print through the system ROM's PUTCH and PUTS
* ($FFD0, $FFD3), want the caller's stack below $A000 (the monitor's is
* in page zero) and return:
*   carry clear  done; a load leaves the start address in D and X
*   carry set    A = status, X = its message (0-terminated), for the
*                caller to show; nothing was run, the stack is as it was
* Status: $01 write-protected, $04 sector unreadable or missing, $08 CRC
* error, $10 no disk in the drive (all four from the sector services),
* and ours: $20 file not found, $21 not machine code, $22 damaged file,
* $23 load address not allowed, $24 no machine-code file on the disk,
* $25 the name is already on the disk, $26 disk full.
* A load keeps off page zero ($6000-$60FF) and off $E000-$FFFF, as the
* tape loader does: anything from $6100 to the end of RAM may be loaded.
*
* ---- Where we work ------------------------------------------------------
*
* Our variables, the allocation table and the sector buffer live in RAM
* bank 7, at the top of the $A000-$DFFF window ($DD00-$DFFF), which a
* program sees only if it switches that bank in itself: the monitor keeps
* bank 2 there, as every program finds it at its start. So no load and no
* saved range can touch them, and page zero keeps every documented
* variable and the stack to the monitor. Each entry masks the interrupts
* (the 50 Hz keyboard scan rewrites the bank bits of the system PIA's
* port B), brings bank 7 in, and on leaving puts back the caller's port
* B and interrupt masks. A file's bytes bound for the window, or saved
* from it, pass one at a time with the caller's bank switched in for that
* byte (UPUT, UGET); below $A000 the bank does not matter, so no bounce
* area is needed (the picture's unseen tails would have held little: the
* monitor keeps its line and SAVEM buffers in the form plane's). The
* price is a few cycles a byte for files in the window, and 768 bytes of
* bank 7 that a program using that bank must not expect to keep across a
* disk command.
*
* ---- Fixed addresses --------------------------------------------------
*
* The machine writes its traps over the first bytes of the services, so
* they sit where their callers JSR: $E12E reset, $E17D write a sector,
* $E202 read a sector, $E23F and $E30C drive check, $E347 format. The
* format entry is followed by its own BRA at $E348 (offset $21) over the
* rest of the routine, to $E36B. The image already holds the very bytes
* the machine writes there, so the patches change nothing in it.
* Everything else fills the gaps, routines placed by the room there is
* rather than by topic; $E7C0-$E7FF is the register window and stays
* empty.
*
* Requests go in $6048-$6050 (the machine reads them there): control,
* drive, track, sector, status, buffer address, the documented DK.*
* bytes that DKCO callers set themselves.

* ---- Request block and system ROM entries -----------------------------

DKDRV   EQU     $6049
DKTRK   EQU     $604B
DKSEC   EQU     $604C
DKSTAT  EQU     $604E
DKBUFA  EQU     $604F           ; high byte first

PUTCH   EQU     $FFD0
PUTS    EQU     $FFD3
K_ENTER EQU     $0D

* ---- The bank we work in ------------------------------------------------

SYSPB   EQU     $E7C9           ; system PIA port B: bits 3-7 pick the bank at $A000
DKBANK  EQU     $D8             ; bank 7, row select 0
WINDOW  EQU     $A000           ; the banked window, to $DFFF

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
E_USED  EQU     16              ; bytes we fill; the rest of an entry is 0

ST_NOTF EQU     $20
ST_NOTM EQU     $21
ST_BADF EQU     $22
ST_BADA EQU     $23
ST_NOMC EQU     $24
ST_EXIST EQU    $25
ST_FULL EQU     $26

PROTLO  EQU     $6000
PROTHI  EQU     $60FF

* ---- Variables, in bank 7 ------------------------------------------------

DKVARS  EQU     $DD00
DKSP    EQU     DKVARS          ; the stack at entry: every failure unwinds to it
DKUPB   EQU     DKVARS+$02      ; the caller's port B: its bank
DKPTR   EQU     DKVARS+$03      ; next byte of the sector in the buffer
DKLEFT  EQU     DKVARS+$05      ; bytes of it not yet taken
DKBLK   EQU     DKVARS+$07      ; block being read or written
DKNEXT  EQU     DKVARS+$08      ; the block after it
DKSIDX  EQU     DKVARS+$09      ; sectors of the block read or written so far
DKSCNT  EQU     DKVARS+$0A      ; sectors the file uses in the block
DKISLST EQU     DKVARS+$0B      ; non-zero: the block is the file's last
DKGUARD EQU     DKVARS+$0C      ; blocks a size count may still follow: a loop ends
DKMODE  EQU     DKVARS+$0D      ; 0 find by name, 1 the first machine code
DKNLEN  EQU     DKVARS+$0E      ; name bytes compared
DKSECN  EQU     DKVARS+$0F      ; directory sector being scanned
DKECNT  EQU     DKVARS+$10      ; entries left in it
DKHAND  EQU     DKVARS+$11      ; called for each entry the scan wants
DKFILES EQU     DKVARS+$13
DKSTART EQU     DKVARS+$14
DKRLEN  EQU     DKVARS+$16
DKNUM   EQU     DKVARS+$18      ; 24-bit number being printed
DKPAD   EQU     DKVARS+$1B      ; non-zero: leading zeros print as blanks
DKZERO  EQU     DKVARS+$1C      ; non-zero once a digit has been printed
DKNBLK  EQU     DKVARS+$1D      ; blocks of the disk in drive 0: 80 or 160
DKFREE  EQU     DKVARS+$1E      ; free blocks, counted by DIR and SAVE
DKSCANF EQU     DKVARS+$1F      ; 1: the scan wants the entries not in use
DKENTP  EQU     DKVARS+$20      ; SAVE: the free entry in the buffer
DKENTS  EQU     DKVARS+$22      ; and its directory sector
DKCAND  EQU     DKVARS+$23      ; SAVE: the next block to try
DKEXEC  EQU     DKVARS+$24      ; SAVE: the start address
* The name, then the rest of the entry SAVE writes: type, mode, first
* block, bytes in the last sector; a load keeps the last two here too.
DKNAME  EQU     DKVARS+$30
DKFIRST EQU     DKNAME+E_FIRST
DKLASTB EQU     DKNAME+E_LASTB
DKSEEN  EQU     DKVARS+$40      ; 20 bytes, a bit per block a load has taken
DKSEEND EQU     DKSEEN+NBLOCKS/8
DKVAREND EQU    DKSEEND-1       ; the last byte we use
SECBUF  EQU     $DE00           ; the sector buffer
FATBUF  EQU     $DF00           ; the allocation table: byte 1 + b is block b's

* During a call the direct page is our variables' (DKOPEN sets it): every
* access to them is a byte shorter and a cycle quicker.
        SETDP   DKVARS/256

* ======================================================================
        ORG     $E000
        FCC     "FDOS"
        FCB     2
        JMP     DKDIR
        JMP     DKLOADN
        JMP     DKLOADF
        JMP     DKCHECK
        JMP     DKMSG
        JMP     DKSAVE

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
        FCB     ST_EXIST
        FDB     MEXIST
        FCB     ST_FULL
        FDB     MFULL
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
MFULL   FCC     "Disk full"
        FCB     0

* ======================================================================
* Write a sector: the machine's trap writes it when the drive is writable.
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

MEXIST  FCC     "File already on the disk"
        FCB     0

* ---- Entering and leaving --------------------------------------------------

* Every entry that works in our variables starts with JSR DKOPEN, and the
* rest of the entry runs as its subroutine: interrupts masked, our bank
* in, our direct page, the caller's stack remembered for DKFAIL. DKSHUT
* puts the caller's bank, direct page and interrupt masks back; A, B, X
* and the carry are the entry's.
DKOPEN  PULS    U               ; the rest of the entry
        PSHS    CC,DP
        ORCC    #$50            ; the keyboard scan would put bank 2 back
        LDA     SYSPB
        PSHS    A
        LDA     #DKBANK
        STA     SYSPB
        LDA     #DKVARS/256
        TFR     A,DP
        PULS    A
        STA     DKUPB
        STS     DKSP
        JSR     ,U
DKSHUT  PSHS    A
        LDA     DKUPB
        STA     SYSPB
        LDA     1,S             ; the caller's CC, our carry
        ANDA    #$FE
        ADCA    #0
        STA     1,S
        PULS    A
        PULS    CC,DP,PC

* ======================================================================
* Read a sector: the request block names drive, track, sector, buffer.
        ORG     $E202
DKREAD  FCB     $02,$39

* A into the byte at X, or that byte into A, then X on by one, in the
* bank the caller sees; B and Y kept. In the window the caller's bank
* comes in for that byte alone (the stack is below the window).
UPUT    CMPX    #WINDOW
        BLO     UPUT1
        BSR     USERBK
        STA     ,X+
        BRA     OURBK
UPUT1   STA     ,X+
        RTS

UGET    CMPX    #WINDOW
        BLO     UGET1
        BSR     USERBK
        LDA     ,X+
        BRA     OURBK
UGET1   LDA     ,X+
        RTS

USERBK  PSHS    A
        LDA     DKUPB
        BRA     OURBK1
OURBK   PSHS    A
        LDA     #DKBANK
OURBK1  STA     SYSPB
        PULS    A,PC

* Failure from any depth: back to the caller with the carry set.
DKFAIL  LDS     DKSP
        JSR     DKMSG
        ORCC    #$01
        BRA     DKSHUT

* ======================================================================
* Drive check, two entries: carry clear when the drive holds a disk.
        ORG     $E23F
DKDRCHK FCB     $02,$39

* The 11 bytes at X into DKNAME.
GETNAM  LDY     #DKNAME
        LDB     #11
GETNAM1 BSR     UGET
        STA     ,Y+
        DECB
        BNE     GETNAM1
        RTS

* ---- Sectors ---------------------------------------------------------------

* Track A, sector B of drive 0 into the sector buffer (RDSEC) or the one
* at X (RDSECX), or out of it (WRSEC, WRSECX). A failure ends the call
* with the service's status.
RDSEC   LDX     #SECBUF
RDSECX  BSR     SECSET
        JSR     DKREAD
        BRA     SECDONE
WRSEC   LDX     #SECBUF
WRSECX  BSR     SECSET
        JSR     DKWRITE
SECDONE BCS     SECFAIL
        RTS
SECFAIL LDA     DKSTAT
        BRA     DKFAIL
SECSET  CLR     DKDRV
        STA     DKTRK
        STB     DKSEC
        STX     DKBUFA
        RTS

* The allocation table into FATBUF.
RDFAT   LDA     #DIRTRK
        LDB     #FATSEC
        LDX     #FATBUF
        BRA     RDSECX

* Track A, sector B of sector DKSIDX of block DKBLK: block b lies on
* track b / 2, sectors 1-8 or 9-16.
BLKPOS  LDB     DKBLK
        ANDB    #1
        LSLB
        LSLB
        LSLB
        ADDB    DKSIDX
        INCB
        LDA     DKBLK
        LSRA
        RTS

* Carry set when block B may take a file: the table marks it free and it
* is not on the directory track, whatever the table says. B kept.
ISFREE  TFR     B,A
        LSRA
        CMPA    #DIRTRK
        BEQ     ISFREE1         ; the carry is clear
        LDX     #FATBUF
        ABX
        LDA     1,X
        ADDA    #1              ; a carry out of $FF alone
ISFREE1 RTS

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

* Starts the chain at block DKBLK, no block taken yet.
FOPEN   LDD     #0
        STD     DKLEFT
        LDX     #DKSEEN
FOPEN1  STA     ,X+
        CMPX    #DKSEEND
        BNE     FOPEN1
        JMP     FBLOCK




* ======================================================================
        ORG     $E30C
DKDRCH2 FCB     $02,$39

* DKNBLK := the blocks of the disk (a 40-track disk answers $10 for its
* track 40, as for any track past its end); DKFREE := those of them free
* for a file (ISFREE), so blocks past a 40-track disk never count,
* whatever the table says of them. The table stays in FATBUF.
FREECNT LDA     #TRK40
        LDB     #1
        LDX     #SECBUF
        JSR     SECSET
        JSR     DKREAD
        LDB     #NBLOCKS
        LDA     DKSTAT
        CMPA    #$10
        BNE     FREEC1
        LDB     #NBLK40
FREEC1  STB     DKNBLK
        JSR     RDFAT
        CLR     DKFREE
        LDB     DKNBLK
FREEC2  DECB
        JSR     ISFREE
        BCC     FREEC3
        INC     DKFREE
FREEC3  TSTB
        BNE     FREEC2
        RTS

DKCHECK CLR     DKDRV
        JSR     DKDRCHK
        LDA     DKSTAT
        RTS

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
DKDIR   JSR     DKOPEN
        JSR     DKRESET
        JSR     FREECNT
        LDX     #MDIRHD
        JSR     PUTS
        CLR     DKFILES
        LDX     #DIRLINE
        CLRB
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

DKLOADN JSR     DKOPEN
        STB     DKNLEN
        JSR     GETNAM
        CLR     DKMODE
        BRA     DKLOAD

DKLOADF JSR     DKOPEN
        LDA     #1
        STA     DKMODE

* Finds the entry, then reads the file's records into memory.
DKLOAD  JSR     DKRESET
        JSR     RDFAT
        LDX     #FINDENT
        CLRB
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
        BRA     DKLD0
DKLD2   LDA     E_FIRST,Y
        STA     DKBLK
        LDD     E_LASTB,Y
        CMPD    #256
        BHI     BADFILE
        STD     DKLASTB
        JSR     FOPEN
DKLD3   JSR     DKBYTE
        TSTA
        BEQ     DKREC
        CMPA    #$FF
        BNE     BADFILE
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
        JSR     UPUT
        LEAY    -1,Y
        BNE     DKREC2
        BRA     DKLD3

BADADDR LDA     #ST_BADA
        BRA     DKLD0
BADFILE LDA     #ST_BADF
        BRA     DKLD0

* Calls the handler at X with Y at each directory entry in use (B = 0)
* or not in use (B = 1), sector by sector, until it returns the carry
* set; then so do we, Y still at the entry and DKSECN its sector.
DIRSCAN STX     DKHAND
        STB     DKSCANF
        LDA     #DIRSEC1
        STA     DKSECN
DIRS1   LDA     #DIRTRK
        LDB     DKSECN
        JSR     RDSEC
        LDY     #SECBUF
        LDA     #8
        STA     DKECNT
DIRS2   LDB     DKSCANF
        LDA     ,Y
        BEQ     DIRS2F          ; deleted
        INCA
        BNE     DIRS2U          ; $FF: never used
DIRS2F  EORB    #1
DIRS2U  TSTB
        BNE     DIRS3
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

* Directory handler of the loads and SAVE: the wanted name, or the first
* file of machine code; FINDOK alone takes any entry.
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

* Reads the table entry of block DKBLK: how many of its sectors the file
* uses and which block follows. Anything else is a damaged file, and so
* is a chain that comes back to a block it has taken: it ends at once
* instead of going round.
FBLOCK  LDB     DKBLK
        CMPB    #NBLOCKS
        BHS     FBLBAD
        JSR     TAKEBLK
        BCS     FBLBAD
        LDB     DKBLK
        LDX     #FATBUF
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
DKB2    JSR     BLKPOS
        JSR     RDSEC
        LDX     #SECBUF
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

* ---- Writing a file ----------------------------------------------------

* SAVE: the bytes from the first address on as a machine-code file (one
* record, then the end record with the start address) in the lowest free
* blocks, as to7-sap writes files. All that can refuse it is checked
* before the first write: the name not on the disk yet (a file is never
* replaced), an entry not in use, enough free blocks. Then the data
* sectors go out, then the table, then the entry, so a write that fails
* (on a write-protected drive, the first) leaves the directory as it was;
* failing between the last two would only leave blocks that no file owns.
DKSAVE  JSR     DKOPEN
        LDD     ,Y
        STD     DKSTART
        LDD     2,Y
        STD     DKRLEN
        LDD     6,Y
        STD     DKEXEC
        JSR     GETNAM
        LDD     #TYPEMC*256     ; type, mode 0 (binary)
        STD     DKNAME+E_TYPE
        LDA     #11
        STA     DKNLEN
        CLR     DKMODE
        JSR     DKRESET
        JSR     FREECNT
        LDX     #FINDENT
        CLRB
        JSR     DIRSCAN
        LDA     #ST_EXIST
        BCS     SVFAIL
        LDX     #FINDOK         ; the first entry not in use
        LDB     #1
        JSR     DIRSCAN
        BCC     SVFULL
        STY     DKENTP
        LDA     DKSECN
        STA     DKENTS
        LDD     DKRLEN          ; (bytes + 10 + 255) / 256 sectors, 8 a block
        ADDD    #10+255
        ADDA    #7
        LSRA
        LSRA
        LSRA
        CMPA    DKFREE
        BLS     SV1
SVFULL  LDA     #ST_FULL
SVFAIL  JMP     DKFAIL
SV1     LDD     DKRLEN          ; bytes in the last sector, 1-256
        ADDD    #10
        CLRA
        TSTB
        BNE     SV2
        INCA
SV2     STD     DKLASTB
        LDX     #SECBUF
        STX     DKPTR
        LDA     #$FF            ; no block yet, as if a full one were open
        STA     DKBLK
        LDA     #8
        STA     DKSIDX
        CLR     DKCAND
        CLRA                    ; the record: $00, count, address, bytes
        BSR     SVBYTE
        LDD     DKRLEN
        BSR     SVWORD
        LDD     DKSTART
        BSR     SVWORD
        LDX     DKSTART
        LDY     DKRLEN
SV3     JSR     UGET
        BSR     SVBYTE
        LEAY    -1,Y
        BNE     SV3
        LDA     #$FF            ; the end record: $FF, 0, start address
        BSR     SVBYTE
        CLRA
        CLRB
        BSR     SVWORD
        LDD     DKEXEC
        BSR     SVWORD
        LDX     DKPTR           ; the last sector, its tail 0
        CMPX    #SECBUF
        BEQ     SV5
SV4     CLR     ,X+
        CMPX    #SECBUF+256
        BNE     SV4
        BSR     SVFLUSH
SV5     LDB     DKBLK           ; the last block: $C0 + its sectors used
        LDX     #FATBUF
        ABX
        LDA     DKSIDX
        ADDA    #$C0
        STA     1,X
        LDA     #DIRTRK
        LDB     #FATSEC
        LDX     #FATBUF
        JSR     WRSECX
        LDA     #DIRTRK         ; the entry: DKNAME's 16 bytes, then 0
        LDB     DKENTS
        JSR     RDSEC
        LDX     #DKNAME
        LDY     DKENTP
        LDB     #ENTSIZE
SV6     LDA     ,X+
        CMPB    #ENTSIZE-E_USED
        BHI     SV7
        CLRA
SV7     STA     ,Y+
        DECB
        BNE     SV6
        LDA     #DIRTRK
        LDB     DKENTS
        JSR     WRSEC
        ANDCC   #$FE
        RTS

* A, or D high byte first, into the file; a full sector goes out. X and
* Y kept.
SVWORD  PSHS    B
        BSR     SVBYTE
        PULS    A
SVBYTE  PSHS    X
        LDX     DKPTR
        STA     ,X+
        STX     DKPTR
        CMPX    #SECBUF+256
        BNE     SVB1
        BSR     SVFLUSH
SVB1    PULS    X,PC

* The buffer into the file's next sector; after every eight a new block,
* the lowest free one past the last, linked after it in the table. SAVE
* counted the free blocks first, so the search finds one on the disk.
SVFLUSH LDA     DKSIDX
        CMPA    #8
        BLO     SVF3
        LDB     DKCAND
SVF1    JSR     ISFREE
        INCB                    ; the carry stays ISFREE's
        BCC     SVF1
        STB     DKCAND
        DECB
        LDA     DKBLK           ; the block before
        STB     DKBLK
        CLR     DKSIDX
        CMPA    #$FF
        BNE     SVF2
        STB     DKFIRST
        BRA     SVF3
SVF2    EXG     A,B
        LDX     #FATBUF
        ABX
        STA     1,X
SVF3    JSR     BLKPOS
        JSR     WRSEC
        INC     DKSIDX
        LDX     #SECBUF
        STX     DKPTR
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
        LDA     E_FIRST,Y
        STA     DKBLK
        LDD     E_LASTB,Y
        STD     DKLASTB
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
* FATBUF: (sectors - 1) x 256 + bytes of the last sector. Carry set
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
        LDX     #FATBUF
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

