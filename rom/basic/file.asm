* Free BASIC, program files on tape: SAVE "name"[,A], LOAD "name"[,R],
* RUN "name" and MERGE "name", through the monitor's cassette routine
* K7CO byte by byte. Included by basic.asm; called by the statements.
*
* A file is the blocks of every TO tape: leader, $01 $3C, type ($00
* header, $01 data, $FF end), length n, n bytes, and their sum with the
* type and the length. The header holds the name (8), the extension (3,
* BAS unless given), the file type (0: BASIC) and the mode ($00
* tokenized, $FF ASCII), padded to 20 bytes. A tokenized file is $FF, a
* word (the file's size - 2), the lines each led by its own length and
* ended by 0, then $00 $00; an ASCII file is the listing, each line ended
* by CR LF. Loading ignores the length words and links the lines again.
* The whole file is put together in free memory before it goes out, and
* an ASCII file read in before its lines are entered.
* "CASS:NAME" (or a name alone) names the tape, "0:NAME" to "3:NAME" a
* disk drive, "" the default device: in basic128.m7 the disk in drive 0
* when it holds a file of the kind (to be run, a boot sector alone will
* do), else the tape; in basic.m7 the tape (device.asm); RUN "" of
* machine code loads and runs it as LOADM "",,R.
* LOAD, RUN, MERGE and LOADM read files of the machine's DOS layout
* through the disk ROM's public entries (the allocation table,
* the directory search, the block's sectors, 255 bytes of the file in a
* full one), and SAVE and SAVEM write them: the data into the lowest free
* blocks, then the table, then the directory's first free entry, so a
* write cut short leaves no entry pointing at blocks half written. A name
* already on the disk is refused (error 5), never replaced. A file's
* chain is walked in the table before a byte of it is read (page 1's
* DO_CHAIN), so a damaged disk stops a load with Device I/O error,
* nothing loaded.

K7_OPEN EQU     $01
K7_READ EQU     $02
K7_WOPN EQU     $04
K7_WRIT EQU     $08
K7_CLOS EQU     $10
BLKMAX  EQU     128

* The name of a file statement into FNAME (8 + 3, space padded, BAS by
* default); FANY 1 for "" (or "0:" alone), 2 for "CASS:" alone. Then ",A"
* / ",R" (",,R" alike, as the start commands type it): the letter in
* TEMP3.
FILNAM  CLR     TEMP3+1         ; set when an extension is given
        CLR     FDISK
        LDX     #FNAME
        LDA     #' '
FILN0   STA     ,X+
        CMPX    #FNAME+8
        BLO     FILN0
        LDD     #'B'*256+'A'
        STD     FNAME+8
        LDA     #'S'
        STA     FNAME+10
        JSR     EVAL
        JSR     CHKSTR
        LDX     FACI
        LDB     ,X
        LDY     1,X
        JSR     FRETMP
        CLR     FANY
        TSTB
        BNE     FILN1
        INC     FANY
        BRA     FILN6
FILN1   CMPB    #5              ; CASS:
        BLO     FILN2
        LDA     ,Y
        CMPA    #'C'
        BNE     FILN2
        LDA     4,Y
        CMPA    #':'
        BNE     FILN2
        LEAY    5,Y
        SUBB    #5
        BEQ     FILN1A
        BRA     FILN2
FILN1A  LDA     #2              ; (2: the tape named, never a disk)
        STA     FANY
        BRA     FILN6
FILN2   CMPB    #2              ; 0: to 3: the disks
        BLO     FILN3
        LDA     1,Y
        CMPA    #':'
        BNE     FILN3
        LDA     ,Y
        CMPA    #'0'
        BLO     FILN3
        CMPA    #'3'
        BHI     FILN3
        SUBA    #'0'-1
        STA     FDISK
        LEAY    2,Y
        SUBB    #2
        BNE     FILN3
        INC     FANY
        BRA     FILN6
FILN3   LDX     #FNAME          ; the name, up to a point
FILN4   LDA     ,Y+
        CMPA    #'.'
        BEQ     FILN5
        CMPX    #FNAME+8
        BHS     FILN4B
        STA     ,X+
FILN4B  DECB
        BNE     FILN4
        BRA     FILN6
FILN5   INC     TEMP3+1
        LDX     #FNAME+8        ; the extension
        LDA     #' '
        STA     ,X
        STA     1,X
        STA     2,X
FILN5A  DECB
        BEQ     FILN6
        LDA     ,Y+
        CMPX    #FNAME+11
        BHS     FILN5A
        STA     ,X+
        BRA     FILN5A
FILN6   CLR     TEMP3
        LDD     #11             ; a BASIC program, by its whole name
        STD     TEMP4
        JSR     CHRGOT
        CMPA    #','
        BNE     FILN9
        JSR     CHRGET
        CMPA    #','            ; ",,R" as ",R"
        BNE     FILN7
        JSR     CHRGET
FILN7   CMPA    #'A'
        BLO     FILN9
        STA     TEMP3
        JSR     CHRGET
FILN9   RTS

* ---- The cassette ----------------------------------------------------
* A byte out; a tape that refuses it ends the statement.
K7OUT   PSHS    D
        TFR     A,B
        LDA     #K7_WRIT
        BSR     K7DO
        PULS    D,PC
K7DO    STA     K7OPC
        JSR     MK7CO
        BCS     K7ERR
        RTS
K7ERR   LDA     #K7_CLOS
        STA     K7OPC
        JSR     MK7CO
        LDB     #E_IO
        JMP     ERROR
* A byte in, into A.
K7IN    PSHS    B
        LDA     #K7_READ
        BSR     K7DO
        TFR     B,A
        PULS    B,PC

* One block: type A, B bytes from X; X past them.
K7BLK   PSHS    D
        CLR     K7STA
        LDB     #$FF
        LDA     #K7_WOPN        ; the leader
        BSR     K7DO
        LDA     #$01
        BSR     K7OUT
        LDA     #$3C
        BSR     K7OUT
        PULS    D
        STA     BLKSUM
        BSR     K7OUT
        TFR     B,A
        BSR     K7OUT
        ADDA    BLKSUM
        STA     BLKSUM
        TSTB
        BEQ     K7BLK2
K7BLK1  LDA     ,X+
        BSR     K7OUT
        ADDA    BLKSUM
        STA     BLKSUM
        DECB
        BNE     K7BLK1
K7BLK2  LDA     BLKSUM
        BRA     K7OUT

* The next block's type into A and its length into BLKLEFT: its sync is
* a $3C after a run of $FF or $01.
K7HEAD  CLRB
K7H1    BSR     K7IN
        CMPA    #$3C
        BNE     K7H2
        TSTB
        BNE     K7H3
K7H2    CLRB
        CMPA    #$FF
        BEQ     K7H2A
        CMPA    #$01
        BNE     K7H1
K7H2A   INCB
        BRA     K7H1
K7H3    BSR     K7IN
        STA     BLKSUM
        PSHS    A
        BSR     K7IN
        STA     BLKLEFT
        ADDA    BLKSUM
        STA     BLKSUM
        PULS    A,PC
* A data byte of the block into A, summed.
K7BYTE  BSR     K7IN
        DEC     BLKLEFT
        PSHS    A
        ADDA    BLKSUM
        STA     BLKSUM
        PULS    A,PC
* The rest of the block and its sum, checked.
K7BEND  TST     BLKLEFT
        BEQ     K7BE1
        BSR     K7BYTE
        BRA     K7BEND
K7BE1   LBSR    K7IN
        CMPA    BLKSUM
        LBNE    K7ERR
        RTS
* The file's next data byte into A; carry set at its end block.
K7FBYT  TST     BLKLEFT
        BEQ     K7FB1
        BSR     K7BYTE
        ANDCC   #$FE
        RTS
K7FB1   TST     BLKOPEN
        BEQ     K7FB2
        BSR     K7BEND
K7FB2   BSR     K7HEAD
        CMPA    #1
        BNE     K7FB3
        STA     BLKOPEN
        BRA     K7FBYT
K7FB3   CLR     BLKOPEN
        CMPA    #$FF
        LBNE    K7ERR
        BSR     K7BEND
        ORCC    #$01
        RTS

* ---- SAVE --------------------------------------------------------------
SAVE    LDA     ,U
        CMPA    #'M'
        LBEQ    SAVEM
        JSR     FILNAM
        CLR     FTYPE
        CLR     FMODE
        LDA     TEMP3
        BEQ     SAVE0
        CMPA    #'A'
        LBNE    SNERR
        COM     FMODE
SAVE0   LDX     STREND          ; the file in free memory
        TST     FMODE
        BNE     SAVEA
        LDA     #$FF
        STA     ,X+
        LEAX    2,X
        LDY     TXTTAB
SAVE1   LDD     ,Y              ; each line with its own length
        BEQ     SAVE3
        PSHS    Y
        SUBD    ,S++
        STD     ,X++
        LDD     2,Y             ; its number
        STD     ,X++
        LEAY    4,Y
SAVE2   LDA     ,Y+
        STA     ,X+
        CMPX    STRBOT
        LBHS    OMERR
        TSTA
        BNE     SAVE2
        BRA     SAVE1
SAVE3   CLR     ,X+
        CLR     ,X+
        TFR     X,D             ; the size word: bytes after it + 1
        SUBD    STREND
        SUBD    #2
        LDY     STREND
        STD     1,Y
        BRA     SAVEOUT
* ASCII: the listing written into memory instead of on the screen.
SAVEA   STX     OUTPTR
        LDA     #1
        STA     OUTRED
        LDX     TXTTAB
SAVEA1  LDD     ,X
        BEQ     SAVEA2
        PSHS    X
        JSR     LISTLN
        JSR     OUTCR
        PULS    X
        LDX     ,X
        BRA     SAVEA1
SAVEA2  CLR     OUTRED
        LDX     OUTPTR
* The header, the data in blocks, the end block; X the file's end.
SAVEOUT STX     TEMP4
        TST     FDISK
        LBNE    DKSAVE
        LDX     #FBUF
        LDY     #FNAME
        LDB     #11
SAVO1   LDA     ,Y+
        STA     ,X+
        DECB
        BNE     SAVO1
        LDA     FTYPE           ; BASIC or machine code
        STA     ,X+
        LDA     FMODE
        STA     ,X+
        LDB     #7
SAVO2   CLR     ,X+
        DECB
        BNE     SAVO2
        LDX     #FBUF
        LDB     #20
        CLRA
        JSR     K7BLK
        LDX     STREND
SAVO3   LDD     TEMP4
        STX     TEMP5
        SUBD    TEMP5
        BEQ     SAVO4
        CMPD    #BLKMAX
        BLS     SAVO3A
        LDB     #BLKMAX
SAVO3A  LDA     #1
        JSR     K7BLK
        BRA     SAVO3
SAVO4   LDA     #$FF
        CLRB
        JSR     K7BLK
        LDA     #K7_CLOS
        JMP     K7DO

* SAVEM "name", first, last[, start]: the bytes as one record of a
* machine-code file (extension BIN unless given), then its end record
* with the start (the first byte when not given).
SAVEM   LEAU    1,U
        JSR     FILNAM
        LBSR    BINEXT
        JSR     GETADR          ; (FILNAM took the comma)
        PSHS    D
        JSR     CHKCOM
        JSR     GETADR
        SUBD    ,S
        LBLO    FCERR
        ADDD    #1
        PSHS    D               ; the count
        LDD     2,S
        PSHS    D               ; the start
        JSR     CHRGOT
        CMPA    #','
        BNE     SAVM1
        JSR     CHRGET
        JSR     GETADR
        STD     ,S
SAVM1   LDX     STREND          ; the records in free memory
        CLR     ,X+
        LDD     2,S
        STD     ,X++
        LDD     4,S
        STD     ,X++
        LDY     4,S
        LDD     2,S
        ADDD    STREND
        ADDD    #10
        LBCS    OMERR
        CMPD    STRBOT
        LBHS    OMERR
SAVM2   LDA     ,Y+
        STA     ,X+
        LDD     2,S
        SUBD    #1
        STD     2,S
        BNE     SAVM2
        LDA     #$FF
        STA     ,X+
        CLR     ,X+
        CLR     ,X+
        PULS    D
        STD     ,X++
        LEAS    4,S
        LDA     #2
        STA     FTYPE
        CLR     FMODE
        JMP     SAVEOUT

* ---- LOAD, RUN "name", MERGE -----------------------------------------
* Finds the file's header: the first file of the type TEMP4 asks, or the
* one named. "" alone takes it from the disk in drive 0 when that holds
* one, else from the tape, as the monitor's own loads do; in the image
* whose default device is the tape (DKDEFLT 0) always from the tape.
FINDF   LDD     STRBOT
        STD     FLIMIT
        LDA     FANY
        DECA
        BNE     FINDF0
        TST     FDISK
        BNE     FINDF0
        LDA     #DKDEFLT        ; the tape's image never looks at a disk
        BEQ     FINDF0
        LBSR    DKPROBE
FINDF0  TST     FDISK
        LBNE    DKFIND
        LDA     #K7_OPEN        ; (the motor: its answer says nothing)
        STA     K7OPC
        JSR     MK7CO
        CLR     BLKOPEN
FINDF1  JSR     K7HEAD
        TSTA
        BEQ     FINDF2
        JSR     K7BEND          ; another block: passed
        BRA     FINDF1
FINDF2  LDX     #FBUF
FINDF3  TST     BLKLEFT
        BEQ     FINDF4
        JSR     K7BYTE
        CMPX    #FBUF+20
        BHS     FINDF3
        STA     ,X+
        BRA     FINDF3
FINDF4  JSR     K7BEND
        LDA     FBUF+11         ; of the type TEMP4 asks
        LBSR    TYPEOK
        BNE     FINDF1
        TST     FANY
        BNE     FINDF6
        LDX     #FBUF
        LDY     #FNAME
        LDB     TEMP4+1         ; the characters compared
FINDF5  LDA     ,X+
        CMPA    ,Y+
        BNE     FINDF1
        DECB
        BNE     FINDF5
FINDF6  CLR     BLKLEFT
        RTS
* Is A the file type TEMP4 asks? Z set when it is. TYPPROG asks for a
* program, BASIC or machine code, and TEMP4 then says which was found.
TYPPROG EQU     $80
TYPEOK  CMPA    TEMP4
        BEQ     TYPOK9
        LDB     TEMP4
        CMPB    #TYPPROG
        BNE     TYPOK9
        CMPA    #2
        BEQ     TYPOK1
        TSTA
        BNE     TYPOK9
TYPOK1  STA     TEMP4
        CLRB
TYPOK9  RTS

* LOADM "name"[,offset][,R]: a machine-code file's records, each moved
* by the offset, then its start run with R. The name alone picks it,
* whatever its extension.
LOADM   LEAU    1,U
        JSR     FILNAM
        JSR     BINEXT
        LDX     #0
        JSR     CHRGOT
        BEQ     LDM0A
        CMPA    #','
        BEQ     LDM0A
        JSR     GETADR
        TFR     D,X
LDM0A   PSHS    X
        JSR     CHRGOT
        CMPA    #','
        BNE     LDM0B
        JSR     CHRGET
        STA     TEMP3
        JSR     CHRGET
LDM0B   LDD     #$0208          ; machine code, by its name alone
        STD     TEMP4
        JSR     FINDF
        BRA     LDM1
* RUN "" that found machine code: loaded and run as LOADM "",,R would.
LDMRUN  LDX     #0
        PSHS    X
LDM1    JSR     FBYTE
        BCS     LDM5
        TSTA
        BNE     LDM3
        BSR     LDMW            ; length
        TFR     D,Y
        BSR     LDMW            ; address
        ADDD    ,S
        TFR     D,X
LDM2    JSR     FBYTE
        STA     ,X+
        LEAY    -1,Y
        BNE     LDM2
        BRA     LDM1
LDM3    BSR     LDMW
        BSR     LDMW            ; the start
        ADDD    ,S
        STD     ,S
LDM4    JSR     FBYTE          ; through the end block
        BCC     LDM4
LDM5    JSR     FCLOSE
        PULS    X
        LDA     TEMP3
        CMPA    #'R'
        BNE     LDM9
        JMP     EXEC1A
LDMW    JSR     FBYTE
        TFR     A,B
        JSR     FBYTE
        EXG     A,B
LDM9    RTS

RUNFILE JSR     FILNAM
        LDA     #'R'
        STA     TEMP3
        BRA     LOAD0
LOAD    LDA     ,U
        CMPA    #'M'
        LBEQ    LOADM
        JSR     FILNAM
LOAD0   LDA     TEMP3
        STA     FRUN
        CMPA    #'R'            ; RUN "" runs the next program, BASIC
        BNE     LOAD0A          ; or machine code
        TST     FANY
        BEQ     LOAD0A
        LDA     #TYPPROG
        STA     TEMP4
LOAD0A  JSR     FINDF
        LDA     TEMP4
        CMPA    #2
        BEQ     LDMRUN
        JSR     SCRTCH          ; (the stack starts afresh)
        JSR     FBYTE          ; tokenized or ASCII
        BCS     LOADND
        CMPA    #$FF
        BNE     LOADA
        JSR     FBYTE
        JSR     FBYTE
        LDX     TXTTAB
LOAD1   JSR     FBYTE
        BCS     LOAD2
        STA     ,X+
        CMPX    FLIMIT
        BLO     LOAD1
        JSR     SCRTCH
        JMP     OMERR
LOAD2   CLR     ,X+             ; a program cut short still ends
        CLR     ,X+
        JSR     LINKER
LOADND  JSR     CLEARC
        JSR     FCLOSE
        LDA     FRUN
        CMPA    #'R'
        LBEQ    RUN1
        JMP     READY
MERGE   JSR     FILNAM
        CLR     FRUN
        JSR     FINDF
        JSR     FBYTE
        BCS     LOADND
        CMPA    #$FF
        LBEQ    FCERR           ; only an ASCII file merges
* ASCII: the file read below the string space, then its lines entered
* as if typed. The text's next line keeps the program from growing into
* it.
LOADA   LDX     STREND
LOADA1  STA     ,X+
        CMPX    FLIMIT
        LBHS    OMERR
        JSR     FBYTE
        BCC     LOADA1
        JSR     FCLOSE
        LDY     STRBOT          ; moved up to end at the string space
        STY     TEMP4
LOADA2  LDA     ,-X
        STA     ,-Y
        CMPX    STREND
        BHI     LOADA2
        STY     FTEXT
        LDD     STRBOT
        STD     FSTRB
LOADA3  LDX     FTEXT           ; one line into LINBUF
        CMPX    FSTRB
        BHS     LOADA9
        LDY     #LINBUF
LOADA4  CMPX    FSTRB
        BHS     LOADA6
        LDA     ,X+
        CMPA    #K_ENTER
        BEQ     LOADA6
        CMPA    #K_LF
        BEQ     LOADA4
        CMPY    #LINBUF+LINMAX
        BHS     LOADA4
        STA     ,Y+
        BRA     LOADA4
LOADA6  CLR     ,Y
        STX     FTEXT
        STX     STRBOT          ; what is left of the text stays safe
        LDX     #LINBUF
        JSR     CRUNCH
        LDU     #CRNBUF
        JSR     CHRGOT
        BEQ     LOADA3
        CMPA    #'0'
        BLO     LOADA3
        CMPA    #'9'
        BHI     LOADA3
        JSR     LINGET
        JSR     EDITLN
        BRA     LOADA3
LOADA9  LDD     FSTRB
        STD     STRBOT
        JSR     CLEARC
        LDA     FRUN
        CMPA    #'R'
        LBEQ    RUN1
        JMP     READY

* A machine-code file's extension: BIN unless the name gave one.
BINEXT  TST     TEMP3+1
        BNE     BINEX9
        LDD     #'B'*256+'I'
        STD     FNAME+8
        LDA     #'N'
        STA     FNAME+10
BINEX9  RTS

* ---- Disks ---------------------------------------------------------------
* The next byte of the file, from the tape or the disk; carry at its end.
FBYTE   TST     FDISK
        LBNE    DKFBYT
        JMP     K7FBYT
FCLOSE  TST     FDISK
        BNE     FCLOS9
        LDA     #K7_CLOS
        JMP     K7DO
FCLOS9  RTS

ZNAM    EQU     $60E7           ; the disk ROM's entries' variables
ZCAT    EQU     $60E9
ZFAT    EQU     $60ED
ZBLK    EQU     $60F6
ZTDS    EQU     $60F7
ZIFA    EQU     $60F9
DKOPC   EQU     $6048
DKDRV   EQU     $6049
DKSEC   EQU     $604C
DKBUF   EQU     $604F
DK_DKCO EQU     $E004
DK_LECFA EQU    $E00D
DK_RECFI EQU    $E010
DK_CONVB EQU    $E01F

* The file FNAME of type TEMP4 on drive FDISK-1: its first block ready to
* be read. The table, the directory and a sector take 768 bytes below the
* string space while the file loads.
DKFIND  LDD     STRBOT
        SUBD    #768
        STD     FLIMIT
        SUBD    STREND
        LBLO    OMERR
        LDD     FLIMIT
        STD     ZFAT
        ADDD    #256
        STD     ZCAT
        ADDD    #256
        STD     DKSBUF
        LDX     #FNAME
        STX     ZNAM
        TST     FANY            ; no name: the first of the type
        BEQ     DKFN1
        LBSR    DKFIRST
        BCS     DKNF
DKFN1   BSR     DKDRIVE
        JSR     DK_LECFA
        BCS     DKERR
        JSR     DK_RECFI
        BCS     DKERR
        LDB     ZIFA
        BEQ     DKNF
        DECB                    ; its entry, still in the buffer
        ANDB    #7
        LDA     #32
        MUL
        ADDD    ZCAT
        TFR     D,X
        LDA     11,X
        CMPA    TEMP4
        BNE     DKNF
        LDA     ZTDS            ; at most 255 bytes in the last sector
        BNE     DKERR
        LDA     ZTDS+1
        STA     DKLSTN
        LDA     ZBLK            ; its chain sound before a byte is taken
        STA     DKBLKN
        LDB     #DO_CHAIN       ; (page 1's walk, dkdata.asm)
        JSR     DKDO
        BSR     DKBLOCK
        CLR     DKLEFT
        RTS
DKDRIVE LDA     FDISK
        DECA
        STA     DKDRV
        RTS
DKNF    LDB     #E_FNF
        JMP     ERROR
DKERR   LDB     #E_IO
        JMP     ERROR
* The block DKBLKN: its track, first sector and count of sectors, and
* the next one or that it is the last.
DKBLOCK LDA     DKBLKN
        STA     ZBLK
        JSR     DK_CONVB
        STA     DKSECN
        STB     DKTRKN
        LDX     ZFAT
        LDB     DKBLKN
        INCB
        ABX
        LDA     ,X
        CLR     DKLAST
        CMPA    #$C1
        BLO     DKBL1
        SUBA    #$C0
        INC     DKLAST
        BRA     DKBL2
DKBL1   STA     DKNEXT
        LDA     #8
DKBL2   STA     DKSLFT
        RTS
* The file's next byte into A, carry set at its end; B, X, Y kept.
DKFBYT  PSHS    B,X
DKF1    TST     DKLEFT
        BNE     DKF5
        TST     DKSLFT
        BNE     DKF3
        TST     DKLAST
        BNE     DKEND
        LDA     DKNEXT
        STA     DKBLKN
        BSR     DKBLOCK
DKF3    LDA     DKTRKN          ; the next sector
        CLR     DKTRKH
        STA     DKTRKH+1
        LDA     DKSECN
        STA     DKSEC
        LDD     DKSBUF
        STD     DKBUF
        LDA     #2
        STA     DKOPC
        BSR     DKDRIVE
        JSR     DK_DKCO
        BCS     DKERR
        INC     DKSECN
        DEC     DKSLFT
        LDA     #255            ; a full sector holds 255 of the file
        TST     DKSLFT
        BNE     DKF4
        TST     DKLAST
        BEQ     DKF4
        LDA     DKLSTN
DKF4    STA     DKLEFT
        LDD     DKSBUF
        STD     DKBPTR
        BRA     DKF1
DKF5    LDX     DKBPTR
        LDA     ,X+
        STX     DKBPTR
        DEC     DKLEFT
        ANDCC   #$FE
        PULS    B,X,PC
DKEND   ORCC    #$01
        PULS    B,X,PC
DKTRKH  EQU     $604A

* SAVE onto a disk: the file at STREND up to TEMP4, its name FNAME, its
* type FTYPE and mode FMODE. The table, the directory and a sector take
* 768 bytes past the file.
DKSAVE  LDD     TEMP4
        STD     ZFAT
        ADDD    #256
        STD     ZCAT
        ADDD    #256
        STD     DKSBUF
        ADDD    #256
        CMPD    STRBOT
        LBHS    OMERR
        LDX     #FNAME
        STX     ZNAM
        TST     FANY
        LBNE    DKNF
        LBSR    DKDRIVE
        JSR     DK_LECFA
        LBCS    DKERR
        JSR     DK_RECFI
        LBCS    DKERR
        TST     ZIFA
        LBNE    FCERR
        LDD     TEMP4           ; bytes to write
        SUBD    STREND
        STD     TEMP5
        JSR     DKROOM          ; (dkstmt.asm: room for them, or Disk full)
        LDY     STREND
        LBSR    DKFREE
        STA     DKNEXT          ; the first block
DKS1    STA     DKBLKN
        STA     ZBLK
        JSR     DK_CONVB
        STA     DKSECN
        STB     DKTRKN
        CLR     DKSLFT
DKS2    LDX     DKSBUF          ; a sector: 255 bytes of the file, or
        CLRB                    ; the rest, and zeros after them
DKS2A   CLR     ,X+
        DECB
        BNE     DKS2A
        LDX     DKSBUF
        LDB     #255
        LDA     TEMP5
        BNE     DKS3
        CMPB    TEMP5+1
        BLS     DKS3
        LDB     TEMP5+1
DKS3    STB     DKLSTN
DKS4    LDA     ,Y+
        STA     ,X+
        DECB
        BNE     DKS4
        LDA     DKTRKN
        LDB     DKSECN
        LDX     DKSBUF
        LBSR    DKWRITE
        INC     DKSECN
        INC     DKSLFT
        LDD     TEMP5
        SUBB    DKLSTN
        SBCA    #0
        STD     TEMP5
        BEQ     DKS7
        LDA     DKSLFT
        CMPA    #8
        BLO     DKS2
        LBSR    DKFREE          ; the block is full: the next one
        LDX     ZFAT
        LDB     DKBLKN
        INCB
        ABX
        STA     ,X
        BRA     DKS1
DKS7    LDX     ZFAT            ; the last block: $C0 + its sectors
        LDB     DKBLKN
        INCB
        ABX
        LDA     DKSLFT
        ORA     #$C0
        STA     ,X
        LDD     #20*256+2       ; the table
        LDX     ZFAT
        BSR     DKWRITE
        LDB     #3              ; the directory's first free entry
DKS8    PSHS    B
        LDA     #20
        LDX     ZCAT
        BSR     DKREAD
        LDX     ZCAT
DKS9    LDA     ,X
        BEQ     DKS10
        CMPA    #$FF
        BEQ     DKS10
        LEAX    32,X
        TFR     X,D
        SUBD    ZCAT
        TSTA
        BEQ     DKS9
        PULS    B
        INCB
        CMPB    #16
        BLS     DKS8
        LBRA    DKERR           ; no room in the directory
DKS10   LDY     #FNAME
        LDB     #11
DKS11   LDA     ,Y+
        STA     ,X+
        DECB
        BNE     DKS11
        LDA     FTYPE
        STA     ,X+
        LDA     FMODE
        STA     ,X+
        LDA     DKNEXT
        STA     ,X+
        CLR     ,X+
        LDA     DKLSTN
        STA     ,X+
        LDB     #16
DKS12   CLR     ,X+
        DECB
        BNE     DKS12
        PULS    B
        LDA     #20
        LDX     ZCAT
* One sector (track A, sector B) written from X, or read into it.
DKWRITE PSHS    A
        LDA     #8
        BRA     DKRW
DKREAD  PSHS    A
        LDA     #2
DKRW    STA     DKOPC
        PULS    A
        CLR     DKTRKH
        STA     DKTRKH+1
        STB     DKSEC
        STX     DKBUF
        LBSR    DKDRIVE
        JSR     DK_DKCO
        LBCS    DKERR
        RTS
* A := the lowest free block, marked used; error 21 when the disk is full.
DKFREE  LDX     ZFAT
        LEAX    1,X
        CLRB
DKFR1   LDA     ,X
        CMPA    #$FF
        BEQ     DKFR2
        LEAX    1,X
        INCB
        CMPB    #160
        BLO     DKFR1
        LBRA    DKERR
DKFR2   LDA     #$C0            ; taken, until its real value is known
        STA     ,X
        TFR     B,A
        RTS
* The directory's first file of the type TEMP4 asks, on drive FDISK-1,
* read into [ZCAT]: its name into FNAME, FANY cleared, carry clear; carry
* set when there is none or a sector does not read.
DKFIRST LDB     #3
DKFI1   PSHS    B
        STB     DKSEC
        LDD     #20
        STD     DKTRKH
        LDX     ZCAT
        STX     DKBUF
        LDA     #2
        STA     DKOPC
        LBSR    DKDRIVE
        JSR     DK_DKCO
        BCS     DKFI8
DKFI2   LDA     ,X
        BEQ     DKFI4           ; deleted
        INCA
        BEQ     DKFI4           ; never used
        LDA     11,X
        LBSR    TYPEOK
        BEQ     DKFI5
DKFI4   LEAX    32,X
        TFR     X,D
        SUBD    ZCAT
        TSTA
        BEQ     DKFI2
        PULS    B
        INCB
        CMPB    #16
        BLS     DKFI1
        ORCC    #$01
        RTS
DKFI5   LDY     #FNAME
        LDB     #11
DKFI6   LDA     ,X+
        STA     ,Y+
        DECB
        BNE     DKFI6
        CLR     FANY
        ANDCC   #$FE
DKFI8   PULS    B,PC
* "" alone: drive 0 when the disk ROM is there and the disk holds a file
* of the type asked (looked up quietly, in free memory at STREND), FDISK
* then naming it and FNAME the file; else the tape, FDISK left 0.
DKPROBE LBSR    DKROM
        BCS     DKPR9
        LDD     STRBOT
        SUBD    STREND
        CMPD    #256
        BLO     DKPR9
        LDD     STREND
        STD     ZCAT
        INC     FDISK
        BSR     DKFIRST
        BCC     DKPR9
        CLR     FDISK
        LDA     TEMP3           ; to be run: the disk's boot sector, if any
        CMPA    #'R'
        BEQ     DKBOOTR
DKPR9   RTS
* A disk put in after the start had no cold start to boot it: a boot
* sector that passes its check (track 0, sector 1: 120 bytes of code
* stored negated, "BASIC2", and at 127 $55 less the stored bytes 0-125)
* runs as the monitor's cold start runs it, decoded to $6200, on a clear
* screen, with S at $60CC and DP at $60; should it return, the machine
* starts again. Anything else comes back for the tape.
DKBOOTR LDX     STREND
        STX     DKBUF
        LDD     #1              ; track 0, sector 1
        STB     DKSEC
        CLRB
        STD     DKTRKH
        LDA     #2
        STA     DKOPC
        CLR     DKDRV
        JSR     DK_DKCO
        BCS     DKBT9
        LDA     #126
        LDB     #$55
DKBT1   SUBB    ,X+
        DECA
        BNE     DKBT1
        CMPB    1,X
        BNE     DKBT9
        LDX     STREND
        LDU     #$6200
        LDB     #120
DKBT2   LDA     ,X+
        NEGA
        STA     ,U+
        DECB
        BNE     DKBT2
        LDS     #$60CE
        LDA     #$60
        TFR     A,DP
        LDB     #$0C
        JSR     MPUTC
        JSR     $6200
        JMP     [$FFFE]
DKBT9   RTS
