* TO7/70 free disk controller ROM, written from scratch for the emulator
* and assembled at build time into "cd90-640.rom" (2048 bytes for
* $E000-$E7FF). It carries the sector services, which the machine
* replaces by its traps, and on top of them a small file system for the
* Thomson DOS layout that to7-sap writes: the directory and the
* allocation table of track 20, files found by name and read block by
* block, machine-code files written into free blocks, on disks of 40 or
* 80 tracks (80 or 160 blocks of 8 sectors), and the boot sector. Disk
* loaders written for the machine call its public entries; the free
* system ROM ($E800-$FFFF) reaches the rest through the table below and
* prints what it returns. The original controller ROM can take this one's place only
* together with the original system ROM: the free system ROM looks for
* our table and offers no disk commands without it.
*
* ---- The entries ----------------------------------------------------
*
*   $E000  "FDOS"  signature: the system ROM looks for it before it
*                  offers any disk command (romset 4 leaves zeros here)
*
* Public entries, where disk loaders written for the machine call them.
* They run in the caller's bank and on its stack, touch no variable of
* ours and keep every register they do not answer in; DK.DRV ($6049)
* names the drive:
*   $E004  DKCO   one sector operation, request in DK.OPC ($6048, $02
*                 read, $08 write, $01 reset; the others only answer
*                 done), DK.TRK ($604B), DK.SEC ($604C), DK.BUF ($604F):
*                 a jump to the monitor's DKCO ($E82A), which serves it
*                 with our sector services. Carry set on failure, DK.STA
*                 ($604E) saying why.
*   $E00D  LECFA  the allocation table (track 20, sector 2) into the 256
*                 bytes at [DKFAT $60ED]: byte 1 + b is block b's next
*                 block, or $C0 + the sectors its last block uses. Carry
*                 as DKCO's.
*   $E010  RECFI  finds the file whose 11-byte name (8 + 3, blank padded,
*                 compared as the disk stores it) is at [DKNAM $60E7],
*                 reading the directory sectors into the 256 bytes at
*                 [DKCAT $60E9]. Found: DKIFA ($60F9) its entry number
*                 (1-112), DKBLK ($60F6) its first block, DKTDS ($60F7,
*                 high byte first) the bytes its last sector holds, and
*                 the entry is still in the buffer. Not found: DKIFA 0.
*                 DKTYP ($60EB, file type and data type) and DKMOD ($60F0,
*                 1 read) are taken as callers set them, but only the
*                 name picks the file. Carry set only when a sector does
*                 not read.
*   $E01F  CONVB  block DKBLK ($60F6) to A = its first sector (1 or 9)
*                 and B = its track; carry clear.
*   $E007, $E00A, $E013, $E016, $E019, $E01C: entries of the original
*                 this ROM does not offer; they return at once with the
*                 carry set.
* A caller steps a file's blocks through the table itself and takes 255
* bytes of each full sector (below).
*
* The system ROM's own entries, after those:
*   $E022  3      version of this table (the monitor needs 3)
*   $E023  JMP DKDIR    list drive 0 on the screen
*   $E026  JMP DKLOADN  load the machine-code file named by the 11 bytes
*                       at X (name, then extension, blank padded), of
*                       which B (8 or 11) are compared
*   $E029  JMP DKLOADF  load the first machine-code file of the disk
*   $E02C  JMP DKCHECK  carry clear when drive 0 holds a disk
*   $E02F  JMP DKMSG    X := the message of the status in A
*   $E032  JMP DKSAVE   write a machine-code file: X at its 11-byte name,
*                       Y at four words: first address, byte count
*                       (1-$E000), last address, start address; a name
*                       already on the disk is refused, never replaced
*   $E035  JMP DKBOOT   the boot sector of drive 0: its code decoded to
*                       $6200 when it passes the check (below)
*
* DIR, the loads, SAVE and BOOT print through the system ROM's PUTCH,
* PUTS, PDEC and SHOWNM ($FFD0, $FFD3, $FFE8, $FFEB), want the caller's stack below
* $A000 (the monitor's is in page zero) and return:
*   carry clear  done; a load leaves the start address in D and X
*   carry set    A = status, X = its message (0-terminated), for the
*                caller to show; nothing was run, the stack is as it was
* Status: $01 write-protected, $04 sector unreadable or missing, $08 CRC
* error, $10 no disk in the drive (all four from the sector services),
* and ours: $20 file not found, $21 not machine code, $22 damaged file,
* $23 load address not allowed, $24 no machine-code file on the disk,
* $25 the name is already on the disk, $26 disk full, $27 no boot sector.
* A load keeps off page zero ($6000-$60FF) and off $E000-$FFFF, as the
* tape loader does: anything from $6100 to the end of RAM may be loaded.
*
* ---- File data ---------------------------------------------------------
*
* As the machine's own DOS stores them: a full sector holds 255 bytes of
* the file (its 256th is filler, written 0), and the last sector the
* count that the entry's bytes 14-15 give, 1 to 255 (0 only for an empty
* file). A file of n bytes takes ceil(n / 255) sectors.
*
* ---- Boot sector -------------------------------------------------------
*
* Track 0, sector 1: up to 120 bytes of code, each byte b stored as
* 256 - b, then "BASIC2" in bytes 120-125 and in byte 127 a check: $55
* plus the decoded bytes 0-125, modulo 256 (with "BASIC2" there, $55 +
* the code bytes + $6C). DKBOOT decodes the 120 code bytes to $6200; the
* monitor runs them at a cold start or on BOOT, with S at $60CC and DP
* at $60.
*
* ---- Request block and system ROM entries -----------------------------

DKOPC   EQU     $6048
DKDRV   EQU     $6049
DKTRKH  EQU     $604A           ; DK.TRK's high byte: callers write the low one
DKTRK   EQU     $604B
DKSEC   EQU     $604C
DKSTAT  EQU     $604E
DKBUFA  EQU     $604F           ; high byte first

PUTCH   EQU     $FFD0
PUTS    EQU     $FFD3
PDEC    EQU     $FFE8           ; the 24-bit number at X, 6 places when B is not 0
SHOWNM  EQU     $FFEB           ; "Found " and the 11-byte name at X
MDKCO   EQU     $E82A           ; the monitor's DKCO, over our sector services

* The public entries' page-zero variables, where their callers put them.
ZNAM    EQU     $60E7           ; DKNAM: address of the 11-byte name
ZCAT    EQU     $60E9           ; DKCAT: address of a 256-byte directory buffer
ZFAT    EQU     $60ED           ; DKFAT: address of a 256-byte table buffer
ZBLK    EQU     $60F6           ; DKBLK: a block
ZTDS    EQU     $60F7           ; DKTDS: bytes in the last sector, 2 bytes
ZIFA    EQU     $60F9           ; DKIFA: the entry found, 0 none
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
ST_NOBT EQU     $27

SECDATA EQU     255             ; file bytes in a full sector
BOOTAD  EQU     $6200           ; where the boot code runs
BOOTLEN EQU     120
BOOTCHK EQU     127             ; the check byte's place in the sector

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
DKNUM   EQU     DKVARS+$18      ; 24-bit number to print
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
DKVAREND EQU    DKNAME+ENTSIZE-1        ; the last byte we use
SECBUF  EQU     $DE00           ; the sector buffer
FATBUF  EQU     $DF00           ; the allocation table: byte 1 + b is block b's

* During a call the direct page is our variables' (DKOPEN sets it): every
* access to them is a byte shorter and a cycle quicker.
        SETDP   DKVARS/256

* ======================================================================
        ORG     $E000
        FCC     "FDOS"
        JMP     MDKCO           ; $E004
        ORCC    #$01            ; $E007
        RTS
        ORCC    #$01            ; $E00A
        RTS
        JMP     LECFA           ; $E00D
        JMP     RECFI           ; $E010
        ORCC    #$01            ; $E013
        RTS
        ORCC    #$01            ; $E016
        RTS
        ORCC    #$01            ; $E019
        RTS
        ORCC    #$01            ; $E01C
        RTS
        JMP     CONVB           ; $E01F
        FCB     3               ; $E022
        JMP     DKDIR
        JMP     DKLOADN
        JMP     DKLOADF
        JMP     DKCHECK
        JMP     DKMSG
        JMP     DKSAVE
        JMP     DKBOOT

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
        FCB     ST_NOBT
        FDB     MNOBOOT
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

MDISKER FCC     "Disk error"
        FCB     0

* ======================================================================
* Controller reset; the machine's trap answers $44 with the carry clear.
        ORG     $E12E
DKRESET FCB     $02,$39

* ---- DIR texts -----------------------------------------------------------

MDIRHD  FCC     "Name     Ext Type  Mode  Bytes"
        FCB     K_ENTER,0
MFILES  FCC     " file"
        FCB     0
        FCC     "s, "
        FCB     0
MFREE   FCC     " bytes free"
        FCB     K_ENTER,0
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

MEXIST  FCC     "File already on the disk"
        FCB     0
MNOBOOT FCC     "Disk not bootable"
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

* Two of the public entries' pieces (with the rest, after the format
* service).
* Track A, sector B of drive DK.DRV into the buffer at X; registers kept.
ZREAD   CLR     DKTRKH
        STA     DKTRK
        STB     DKSEC
        STX     DKBUFA
        JMP     DKREAD

CONVB   LDB     ZBLK
        LDA     #1
        LSRB
        BCC     CONVB1
        LDA     #9
CONVB1  ANDCC   #$FE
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
        JMP     FBLOCK





* DKNUM in decimal, as long as it needs (PNUM0) or in 6 places (PNUM6).
PNUM0   CLRB
        FCB     $8C             ; CMPX #: skips the LDB
PNUM6   LDB     #1
        LDX     #DKNUM
        JMP     PDEC

* DKNUM := D x 255, which is D x 256 - D: the bytes of D full sectors.
MUL255  STD     DKNUM
        CLR     DKNUM+2
        PSHS    D
        LDD     DKNUM+1
        SUBD    ,S++
        STD     DKNUM+1
        BCC     MUL2551
        DEC     DKNUM
MUL2551 RTS

* The public entry LECFA (see the top of this file).
LECFA   PSHS    D,X
        LDD     #DIRTRK*256+FATSEC
        LDX     ZFAT
        JSR     ZREAD
        PULS    D,X,PC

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
* The bytes the branch passes over are ours to fill.
MNOMC   FCC     "No machine-code file on the disk"
        FCB     0
        ORG     $E36B
DKFMTX  RTS

* BOOT: the boot sector of drive 0 checked, its code decoded to $6200.
DKBOOT  JSR     DKOPEN
        JSR     DKRESET
        LDD     #$0001          ; track 0, sector 1
        JSR     RDSEC
        LDX     #SECBUF
        LDB     #$55
DKBT1   SUBB    ,X+             ; a decoded byte is the stored one negated
        CMPX    #SECBUF+BOOTCHK-1
        BNE     DKBT1
        CMPB    SECBUF+BOOTCHK
        BNE     DKBT3
        LDX     #SECBUF
        LDU     #BOOTAD
DKBT2   LDA     ,X+
        NEGA
        STA     ,U+
        CMPX    #SECBUF+BOOTLEN
        BNE     DKBT2
        ANDCC   #$FE
        RTS
DKBT3   LDA     #ST_NOBT
        JMP     DKFAIL

* ---- Public entries ------------------------------------------------------
* In the caller's bank, on its stack, with none of our variables (see the
* top of this file); LECFA, ZREAD and CONVB sit in other gaps.

RECFI   PSHS    D,X,Y,U
        CLR     ZIFA            ; counts the entries up to the one found
        LDB     #DIRSEC1
RECF1   LDA     #DIRTRK
        LDX     ZCAT
        JSR     ZREAD
        BCS     RECF9
        TFR     X,Y
RECF2   INC     ZIFA
        LDA     ,Y
        BEQ     RECF5           ; deleted
        INCA
        BEQ     RECF5           ; never used
        LDX     ZNAM
        TFR     Y,U
        LDB     #11
RECF3   LDA     ,X+
        CMPA    ,U+
        BNE     RECF5
        DECB
        BNE     RECF3
        LDA     E_FIRST,Y
        STA     ZBLK
        LDD     E_LASTB,Y
        STD     ZTDS
        BRA     RECF8
RECF5   LEAY    ENTSIZE,Y
        TFR     Y,D
        SUBD    ZCAT
        TSTA                    ; 256 once the sector is done
        BEQ     RECF2
        LDB     DKSEC
        INCB
        CMPB    #DIRSECN+1
        BNE     RECF1
        CLR     ZIFA
RECF8   ANDCC   #$FE
RECF9   PULS    D,X,Y,U,PC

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
        JSR     PNUM0
        LDX     #MFILES         ; " file", then "s" for any count but 1
        JSR     PUTS
        LDA     DKFILES
        DECA
        BNE     DKDIR1
        LEAX    1,X
DKDIR1  JSR     PUTS
        LDB     DKFREE          ; free blocks x 8 sectors x 255 bytes
        LDA     #8
        MUL
        JSR     MUL255
        JSR     PNUM0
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
DKLD1   TFR     Y,X             ; "Found NAME.EXT", as the tape loader says it
        JSR     SHOWNM
        LDA     E_TYPE,Y
        CMPA    #TYPEMC
        BEQ     DKLD2
        LDA     #ST_NOTM
        BRA     DKLD0
DKLD2   LDA     E_FIRST,Y
        STA     DKBLK
        LDD     E_LASTB,Y
        CMPD    #SECDATA
        BHI     BADFILE
        STD     DKLASTB
        JSR     FSIZE           ; a chain that loops or breaks is refused
        BCS     BADFILE         ; before a byte is loaded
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
* uses and which block follows. Anything else is a damaged file. (A
* chain that loops never gets here: the load measures it with FSIZE
* first.)
FBLOCK  LDB     DKBLK
        CMPB    #NBLOCKS
        BHS     FBLBAD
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
        LDD     #SECDATA        ; a full sector's 256th byte is filler
        TST     DKISLST
        BEQ     DKB3
        LDA     DKSIDX
        CMPA    DKSCNT
        BNE     DKB2A
        LDD     DKLASTB
        BRA     DKB3
DKB2A   LDD     #SECDATA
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
* failing between the last two would only leave blocks that no file owns
* (to7-sap verify names them, to7-sap reclaim frees them). Full sectors
* hold 255 of the file's bytes, their 256th written 0.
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
        LDD     DKRLEN          ; the file is the bytes and 10 more;
        ADDD    #10             ; a block holds 8 x 255 of them
        CLR     DKSIDX
SV0     INC     DKSIDX
        SUBD    #8*SECDATA
        BHI     SV0
        LDA     DKSIDX
        CMPA    DKFREE
        BLS     SV1
SVFULL  LDA     #ST_FULL
SVFAIL  JMP     DKFAIL
SV1     LDX     #SECBUF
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
        LDD     DKPTR           ; bytes in the last sector: 1-255
        SUBD    #SECBUF
        BNE     SV3A
        LDB     #SECDATA        ; it went out full
SV3A    STD     DKLASTB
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

* A, or D high byte first, into the file; a sector goes out once it
* holds 255. X and Y kept.
SVWORD  PSHS    B
        BSR     SVBYTE
        PULS    A
SVBYTE  PSHS    X
        LDX     DKPTR
        STA     ,X+
        STX     DKPTR
        CMPX    #SECBUF+SECDATA
        BNE     SVB1
        CLR     ,X              ; the filler byte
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
        JSR     PNUM6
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
* FATBUF: (sectors - 1) x 255 + bytes of the last sector. Carry set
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
        JSR     MUL255
        LDD     DKLASTB
        CMPD    #SECDATA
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

* ======================================================================
* The code above must end before the register window: a byte here makes
* the assembler refuse any overlap.
        ORG     $E7BF
        FCB     $FF
        END

